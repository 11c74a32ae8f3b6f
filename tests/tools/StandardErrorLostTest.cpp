// The program itself with a standard error that nobody reads: closed (`2>&-`), a pipe that a launcher
// never drains and that is full, and a pipe whose reader has gone (`./game 2>&1 >/dev/null | true`).
// Whatever it has to say on standard error then (a refused notice file at a test play's start, the
// lost display) is lost, and only that: it ends by itself, never by a signal, within its close's
// deadline and a margin, with the status of a close, the saves of a close and its lock free, and no
// line in a file of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "FullStreams.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/editor/EditorNotice.h"
#include "shell/App.h"

namespace standard_error_lost {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

// What the program writes in its report when the display has gone, and when its close did not end by
// the deadline (Shift-JIS).
const std::string kLostLine = "ディスプレイとの接続が切れたため終了します。";
const std::string kLeftRunningLine = "終了しないスレッドが残ったため、後始末をせずに終了します。";
// The longest close: the lost display's deadline (10 s), and a margin for a loaded machine.
constexpr auto kEndBound = std::chrono::seconds(15);

enum class Given { Closed, FullPipe, PipeWithoutReader };
const char* const kGivenNames[] = {"Closed", "FullPipe", "PipeWithoutReader"};

// Where the program has something to say on standard error, and how it ends there.
struct Moment {
    const char* name;
    bool refusedNotice;  // a test play whose notice file is refused at its start
    bool displayLost;  // the display goes (otherwise the player closes the window)
    bool closeHeld;  // the close's first save never ends: the deadline ends the program
    int status;
};

const Moment kMoments[] = {
    {"NoticeRefusedAtATestPlaysStart", true, false, false, EXIT_CLOSED},
    {"DisplayLost", false, true, false, EXIT_CLOSED},
    {"DisplayLostAndTheCloseHeldPastItsDeadline", false, true, true, EXIT_THREAD_LEFT_RUNNING},
};

struct LostCase {
    Given given;
    Moment moment;
};

void PrintTo(const LostCase& c, std::ostream* out) {
    *out << kGivenNames[static_cast<int>(c.given)] << " at " << c.moment.name;
}

class StandardErrorLostTest : public windowed_program::WindowedProgramTest,
                              public ::testing::WithParamInterface<LostCase> {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    void TearDown() override {
        WindowedProgramTest::TearDown();
        if (reader_ >= 0) ::close(reader_);
        if (writer_ >= 0) ::close(writer_);
    }

    // The copy gets the standard error of the case in place of the test's file.
    void GiveStandardError(testing_support::ChildProcess& copy) {
        if (GetParam().given == Given::Closed) {
            copy.Close(STDERR_FILENO);
            return;
        }
        ASSERT_TRUE(testing_support::OnePagePipe(reader_, writer_));
        if (GetParam().given == Given::FullPipe) testing_support::FillUp(writer_);
        if (GetParam().given == Given::PipeWithoutReader) {
            ::close(reader_);
            reader_ = -1;
        }
        copy.Give(STDERR_FILENO, writer_);
    }

    int reader_ = -1;
    int writer_ = -1;
};

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) return std::string("ended by ") + strsignal(WTERMSIG(status));
    return "ended with " + std::to_string(WEXITSTATUS(status));
}

TEST_P(StandardErrorLostTest, OnlyTheLinesAreLost) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const Moment& moment = GetParam().moment;
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));

    Environment environment;
    std::vector<std::string> arguments;
    if (moment.refusedNotice) {
        // The notice file named is a folder, which the play refuses and says so.
        fs::create_directory("notices");
        environment.emplace_back(platform::EDITOR_NOTICE_VARIABLE, (fs::current_path() / "notices").string());
        arguments = {"data/stg4/Stage1.stg4_967"};
    }
    if (moment.closeHeld) {
        // The window's placement, the close's first save, is held on a disk that never lets it go. The
        // address sanitizer's runtime comes after the disk in the program's libraries.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.emplace_back("LD_PRELOAD", SLOW_DISK_LIBRARY);
        environment.emplace_back("RT_HOLD_RENAME", "Window.dat:never_released");
        environment.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0");
    }
    testing_support::ChildProcess copy = Copy(X().Name(), "stderr.txt", environment, arguments);
    ASSERT_NO_FATAL_FAILURE(GiveStandardError(copy));
    windowed_program::FrameNoticePipe frames;
    child_ = frames.GiveTo(copy).Start();
    ASSERT_GT(child_, 0);
    frames.CloseWriteEnd();
    ASSERT_TRUE(frames.Arrive(30)) << "the play does not go on\n" << WhereItWaits(child_);
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }));
    const VirtualDisplay::Placement placed = X().PlacementOf(window_);
    // No line goes into a file of the program's own that took standard error's number: the lock holds
    // its copy's id and nothing else while the copy runs, and nothing once it has ended; the pipe of
    // frame notices (the first file the program opens) gets notices only.
    EXPECT_EQ(testing_support::ReadText("game.lock"), std::to_string(child_) + "\n");

    if (moment.displayLost) {
        X().Kill();
    } else {
        PressKeyOn(window_, "Escape");
    }
    std::string where;
    const int status = EndWithin(kEndBound, where);

    ASSERT_NE(status, -1) << "still running " << kEndBound.count() << " s after the end began\n" << where;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == moment.status) << HowItEnded(status);
    EXPECT_TRUE(TheNextCopyMayRun());
    EXPECT_EQ(testing_support::ReadText("game.lock"), "");
    EXPECT_TRUE(frames.OnlyNoticesCame()) << "a line went into the pipe of frame notices";
    const std::vector<std::string> report = Report();
    if (moment.displayLost) {
        EXPECT_NE(std::find(report.begin(), report.end(), kLostLine), report.end()) << "the report does not say why";
    }
    if (moment.closeHeld) {
        EXPECT_TRUE(!report.empty() && report.back() == kLeftRunningLine) << "the deadline's line is not the last";
        EXPECT_FALSE(fs::exists("user_data/Window.dat")) << "the held save ended";
        return;
    }
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), windowed_program::StoredPlacement(placed));
    windowed_program::ExpectTheSavesOfAClose();
}

// Every standard error at the moments of a close; the deadline's own path with the stream that would
// hold it, a full pipe.
std::vector<LostCase> Cases() {
    std::vector<LostCase> cases;
    for (const Moment& moment : kMoments)
        for (const Given given : {Given::Closed, Given::FullPipe, Given::PipeWithoutReader})
            if (!moment.closeHeld || given == Given::FullPipe) cases.push_back({given, moment});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Streams, StandardErrorLostTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                             return std::string(kGivenNames[static_cast<int>(info.param.given)]) + "At" +
                                    info.param.moment.name;
                         });

}  // namespace standard_error_lost
