// The X server killed under the program at chosen moments of a windowed run, with a window manager and
// without one, as a crashed server or the system's killer of processes ends it. Whatever the moment,
// the program ends by itself, soon, never by a signal, by Xlib's own exit or not at all, says why on
// standard error and in its report, and ends with the status the moment gives: 3 while a second copy
// asks whether to end the running one, 4 while SDL's video starts or the main window and its renderer
// are made, 6 after the window exists and before play began, and 0 once it began, with the saves of a
// close, each written once also when the server goes during the close. The moments inside SDL's calls
// are hit by a library preloaded into the program (shim/DisplayKill.cpp), which kills the server on the
// chosen call; the others are reached by the test, which kills the server there itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace display_loss {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

// What the program says when it ends because the display went (Shift-JIS).
const std::string kLost = "ディスプレイとの接続が切れたため終了します。";
// What the preloaded library says when it has killed the server.
const std::string kKilled = "display_kill: killed the X server";
// How long the program may take to end after the server went: its close waits up to 5 s for its
// threads, then saves.
constexpr auto kEndBound = std::chrono::seconds(15);

class DisplayLossTest;

struct Moment {
    const char* name;
    // Leads the program there; the server is killed by the test at its end, or by the preloaded
    // library at `killAt`.
    void (DisplayLossTest::*reach)();
    const char* killAt;  // "<function>[:<call>]", nullptr when the test kills the server
    int status;
};

struct LossCase {
    Moment moment;
    bool managed;  // with a window manager (openbox)
};

void PrintTo(const LossCase& c, std::ostream* out) {
    *out << c.moment.name << (c.managed ? " with openbox" : " without a window manager");
}

class DisplayLossTest : public windowed_program::WindowedProgramTest,
                        public ::testing::WithParamInterface<LossCase> {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    void TearDown() override {
        if (runningCopy_ > 0) {
            ::kill(runningCopy_, SIGKILL);
            ::waitpid(runningCopy_, nullptr, 0);
        }
        WindowedProgramTest::TearDown();
    }

    // The program started on the test's display, with these arguments; with the preloaded library
    // when the moment is one of its calls, and with the preloaded disk when the test holds a file.
    void StartTheProgram(const std::vector<std::string>& arguments = {}) {
        Environment environment;
        std::string preload;
        if (!heldOpen_.empty()) {
            preload = SLOW_DISK_LIBRARY;
            environment.emplace_back("RT_HOLD_OPEN", heldOpen_);
        }
        if (const char* at = GetParam().moment.killAt) {
            preload += (preload.empty() ? "" : ":") + std::string(DISPLAY_KILL_LIBRARY);
            environment.insert(environment.end(), {{"RT_KILL_DISPLAY_AT", at},
                                                   {"RT_KILL_DISPLAY_PID", std::to_string(X().Server())}});
        }
        if (!preload.empty()) {
            // The address sanitizer's runtime comes after the libraries in the program's libraries.
            const char* asan = std::getenv("ASAN_OPTIONS");
            environment.insert(environment.end(),
                               {{"LD_PRELOAD", preload},
                                {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}});
        }
        testing_support::ChildProcess copy = Copy(X().Name(), "stderr.txt", environment, arguments);
        child_ = notices_.GiveTo(copy).Start();
        ASSERT_GT(child_, 0);
        notices_.CloseWriteEnd();
    }

    // The program presents frames in its window: `window_` is that window.
    void WaitForFrames() {
        ASSERT_TRUE(notices_.Arrive(30)) << "no frames came\n" << StandardError() << WhereItWaits(child_);
        ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }));
    }

    // Where the window is on the screen now: what a close stores for the next start.
    void NotePlacement() { placed_ = X().PlacementOf(window_); }

    void KillTheServer() {
        if (window_) NotePlacement();
        X().Kill();
    }

public:
    // The moments: each leads the program there.
    void Starting() { ASSERT_NO_FATAL_FAILURE(StartTheProgram()); }

    void SecondCopysQuestion() {
        // The running copy, headless: the display's loss is none of its business.
        testing_support::ChildProcess first = Copy("", "first-stderr.txt", {}, {"--headless"});
        windowed_program::FrameNoticePipe running;
        runningCopy_ = running.GiveTo(first).Start();
        ASSERT_GT(runningCopy_, 0);
        running.CloseWriteEnd();
        ASSERT_TRUE(running.Arrive(10)) << "the first copy did not run";
        report_ = testing_support::ReadText("Report_Game.txt");
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        ASSERT_NE(WaitForBox(platform::SjisToUtf8("二重起動")), 0u)
            << "the second copy did not ask\n" << StandardError();
        KillTheServer();
    }

    void DataCopyQuestion() {
        fs::remove_all("data");
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        ASSERT_NE(WaitForBox(platform::SjisToUtf8("デフォルトデータ作成の確認")), 0u)
            << "the question did not show\n" << StandardError();
        KillTheServer();
    }

    void DrawingModeQuestion() {
        testing_support::WriteText("System.ini", "Direct3D=2\nWindowMode=1\nExit\n");
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        ASSERT_TRUE(testing_support::Eventually([&] { return windowed_program::CaptionShown(X().Screen()); }))
            << "the question did not show\n" << StandardError();
        KillTheServer();
    }

    // A first start: the copy of default\ asked for and answered Yes, then the drawing-mode question.
    void DrawingModeQuestionOfAFirstStart() {
        testing_support::WriteText("System.ini", "Direct3D=2\nWindowMode=1\nExit\n");
        fs::remove_all("data");
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        const unsigned long copy = WaitForBox(platform::SjisToUtf8("デフォルトデータ作成の確認"));
        ASSERT_NE(copy, 0u) << "the copy's question did not show\n" << StandardError();
        PressKeyOn(copy, "Return");
        ASSERT_TRUE(testing_support::Eventually([&] { return windowed_program::CaptionShown(X().Screen()); }))
            << "the drawing-mode question did not show\n" << StandardError();
        KillTheServer();
    }

    void Title() {
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        ASSERT_NO_FATAL_FAILURE(WaitForFrames());
        KillTheServer();
    }

    void TestPlay() {
        ASSERT_NO_FATAL_FAILURE(StartTheProgram({"data/stg4/Stage1.stg4_967"}));
        ASSERT_NO_FATAL_FAILURE(WaitForFrames());
        KillTheServer();
    }

    void QuitQuestion() {
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        ASSERT_NO_FATAL_FAILURE(WaitForFrames());
        ASSERT_NE(OpenTheQuitQuestion(platform::SjisToUtf8("終了確認")), 0u) << "the quit question did not show";
        KillTheServer();
    }

    void FileChooser() {
        ASSERT_NO_FATAL_FAILURE(windowed_program::RecordReplaysWithTheFileChooser());
        testing_support::WriteText("System.ini",
                                   "Direct3D=1\nWindowMode=1\nFreeStage=data\\stg4\\Stage1.stg4_967\nExit\n");
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        ASSERT_NO_FATAL_FAILURE(WaitForFrames());
        ASSERT_TRUE(HoldUntil("F1", windowed_program::CaptionShown)) << "the file chooser did not show";
        KillTheServer();
    }

    void CloseOnTheTitle() {
        ASSERT_NO_FATAL_FAILURE(StartTheProgram());
        ASSERT_NO_FATAL_FAILURE(WaitForFrames());
        NotePlacement();
        // The close takes the window off the screen first: the server goes then.
        PressKeyOn(window_, "Escape");
    }

protected:
    // Whether the preloaded library has said that it killed the server.
    static bool Killed() { return StandardError().find(kKilled) != std::string::npos; }

    // Whether the program has ended, looked at without reaping it.
    bool Ended() const {
        siginfo_t ended{};
        return ::waitid(P_PID, child_, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0;
    }

    static std::string HowItEnded(int status) {
        if (WIFSIGNALED(status)) return std::string("ended by ") + strsignal(WTERMSIG(status));
        return "ended with " + std::to_string(WEXITSTATUS(status));
    }

    // The record a close stores of where the window was.
    std::vector<uint8_t> PlacementRecord() const {
        return windowed_program::StoredPlacement(placed_);
    }

    windowed_program::FrameNoticePipe notices_;
    // RT_HOLD_OPEN for the preloaded disk: "<file name>:<release file>"; empty when nothing is held.
    std::string heldOpen_;
    pid_t runningCopy_ = -1;
    std::string report_;  // the running copy's, as it was before the second copy started
    VirtualDisplay::Placement placed_;
};

bool HasLine(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = testing_support::SplitLines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const Moment kMoments[] = {
    {"SecondCopysQuestion", &DisplayLossTest::SecondCopysQuestion, nullptr, EXIT_OTHER_COPY_RUNS},
    // SDL's video starts: Xlib opens SDL's first connection (and makes its first graphics context on
    // the way), then SDL asks the server for the atoms it uses.
    {"ConnectionOpens", &DisplayLossTest::Starting, "XCreateGC:1", EXIT_NO_DISPLAY},
    {"VideoStarts", &DisplayLossTest::Starting, "XInternAtom:1", EXIT_NO_DISPLAY},
    // The main window is made, with a colour map of its visual, and then its surface, with the
    // graphics context that draws it (on Xvfb OpenGL could only draw on the processor: no renderer).
    {"WindowMade", &DisplayLossTest::Starting, "SDL_CreateWindow:1", EXIT_NO_DISPLAY},
    {"WindowColourMapMade", &DisplayLossTest::Starting, "XCreateColormap:1", EXIT_NO_DISPLAY},
    {"SurfaceMade", &DisplayLossTest::Starting, "SDL_GetWindowSurface:1", EXIT_NO_DISPLAY},
    {"SurfaceGraphicsContextMade", &DisplayLossTest::Starting, "XCreateGC:3", EXIT_NO_DISPLAY},
    {"WindowShown", &DisplayLossTest::Starting, "SDL_ShowWindow:1", EXIT_START_FAILED},
    {"DataCopyQuestion", &DisplayLossTest::DataCopyQuestion, nullptr, EXIT_START_FAILED},
    {"DrawingModeQuestion", &DisplayLossTest::DrawingModeQuestion, nullptr, EXIT_START_FAILED},
    {"Title", &DisplayLossTest::Title, nullptr, EXIT_CLOSED},
    {"TestPlay", &DisplayLossTest::TestPlay, nullptr, EXIT_CLOSED},
    {"QuitQuestion", &DisplayLossTest::QuitQuestion, nullptr, EXIT_CLOSED},
    {"FileChooser", &DisplayLossTest::FileChooser, nullptr, EXIT_CLOSED},
    {"Close", &DisplayLossTest::CloseOnTheTitle, "SDL_HideWindow:1", EXIT_CLOSED},
};

std::vector<LossCase> Cases() {
    std::vector<LossCase> cases;
    for (const Moment& moment : kMoments)
        for (const bool managed : {true, false}) cases.push_back({moment, managed});
    return cases;
}

TEST_P(DisplayLossTest, TheProgramEndsAsTheMomentPromises) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const Moment& moment = GetParam().moment;
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, GetParam().managed));

    ASSERT_NO_FATAL_FAILURE((this->*moment.reach)());
    if (moment.killAt) {
        ASSERT_TRUE(testing_support::Eventually([&] { return Killed() || Ended(); }));
        ASSERT_TRUE(Killed())
            << "the server was not killed at " << moment.killAt << ": " << WhereItWaits(child_) << StandardError();
    }
    std::string where;
    const int status = EndWithin(kEndBound, where);

    ASSERT_NE(status, -1) << "still running " << kEndBound.count() << " s after the kill\n"
                          << where << StandardError();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == moment.status)
        << HowItEnded(status) << ", not with " << moment.status << "\n" << StandardError();
    EXPECT_EQ(StandardError().find("XIO:"), std::string::npos) << "Xlib's own exit\n" << StandardError();
    EXPECT_TRUE(HasLine(StandardError(), platform::SjisToUtf8(kLost))) << StandardError();
    const std::string report = testing_support::ReadText("Report_Game.txt");
    if (moment.status == EXIT_OTHER_COPY_RUNS) {
        // The report is the running copy's, which goes on.
        EXPECT_EQ(report.substr(0, report_.size()), report_);
        EXPECT_FALSE(HasLine(report, kLost)) << platform::SjisToUtf8(report);
        EXPECT_EQ(::waitpid(runningCopy_, nullptr, WNOHANG), 0) << "the running copy ended";
    } else {
        EXPECT_TRUE(HasLine(report, kLost)) << platform::SjisToUtf8(report);
        EXPECT_TRUE(TheNextCopyMayRun());
    }
    if (moment.status == EXIT_CLOSED) {
        EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), PlacementRecord())
            << "not where the window was: " << placed_.x - placed_.left << ", " << placed_.y - placed_.top << ", "
            << placed_.width << " x " << placed_.height;
        windowed_program::ExpectTheSavesOfAClose();
    } else {
        for (const char* save : {"user_data/Window.dat", "user_data/Replay.dat", "user_data/Free.dat"})
            EXPECT_FALSE(fs::exists(save)) << save << " was saved";
    }
    EXPECT_TRUE(!fs::exists("user_data/rpl4") || fs::is_empty("user_data/rpl4")) << "a replay was saved";
}

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLossTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                             return std::string(info.param.moment.name) +
                                    (info.param.managed ? "WithOpenbox" : "WithoutWindowManager");
                         });

// The display goes during a close on the title: as the close takes the window off the screen, before
// the close's work (the end of the lost display does that work), and as the window is destroyed, after
// it (the end finds it done and ends with its status). Either way each save of the close is written
// once, as the window was placed on the screen and as the lists are.
class DisplayLossDuringTheCloseTest : public DisplayLossTest {};

TEST_P(DisplayLossDuringTheCloseTest, EachSaveOfTheCloseIsWrittenOnce) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, GetParam().managed));
    fs::create_directories("user_data");
    testing_support::FilesMovedIn saves("user_data");
    ASSERT_TRUE(saves.Watching());

    ASSERT_NO_FATAL_FAILURE((this->*GetParam().moment.reach)());
    ASSERT_TRUE(testing_support::Eventually([&] { return Killed() || Ended(); }));
    ASSERT_TRUE(Killed()) << "the server was not killed at " << GetParam().moment.killAt << ": "
                          << WhereItWaits(child_) << StandardError();
    std::string where;
    const int status = EndWithin(kEndBound, where);

    ASSERT_NE(status, -1) << "still running " << kEndBound.count() << " s after the kill\n"
                          << where << StandardError();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_CLOSED)
        << HowItEnded(status) << "\n" << StandardError();
    EXPECT_TRUE(HasLine(testing_support::ReadText("Report_Game.txt"), kLost));
    const std::map<std::string, int> once = {{"Free.dat", 1}, {"Replay.dat", 1}, {"Window.dat", 1}};
    EXPECT_EQ(saves.Counts(), once);
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), PlacementRecord());
    windowed_program::ExpectTheSavesOfAClose();
}

std::string MomentName(const ::testing::TestParamInfo<LossCase>& info) { return info.param.moment.name; }

const LossCase kCloseCases[] = {
    {{"WindowHidden", &DisplayLossTest::CloseOnTheTitle, "SDL_HideWindow:1", EXIT_CLOSED}, false},
    {{"WindowDestroyed", &DisplayLossTest::CloseOnTheTitle, "SDL_DestroyWindow:1", EXIT_CLOSED}, false},
};

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLossDuringTheCloseTest, ::testing::ValuesIn(kCloseCases), MomentName);

// A first start whose display goes while its drawing-mode question is open, after the copy of
// default\ and before the display opened: the start ends at once with the status of its step, also when
// the SoundFont's preparation, which began as the window was made, is still held by a disk that does
// not give the file; and the report keeps the copy's line for the FIFO it left out (which waits for the
// display's description), before the line of the lost display.
class DisplayLossAtAFirstStartTest : public DisplayLossTest {};

TEST_P(DisplayLossAtAFirstStartTest, TheStartEndsAtOnceAndTellsWhatTheCopyLeftOut) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string soundFont = "TimGM6mb.sf2";
    if (!fs::exists("/usr/share/sounds/sf2/" + soundFont)) GTEST_SKIP() << "no " << soundFont << " to hold";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, GetParam().managed));
    ASSERT_EQ(::mkfifo("default/Pipe.dat", 0644), 0);
    // The preparation is held to the end of the process: the test never makes the release file.
    heldOpen_ = soundFont + ":never";

    ASSERT_NO_FATAL_FAILURE((this->*GetParam().moment.reach)());
    std::string where;
    const int status = EndWithin(kEndBound, where);

    ASSERT_NE(status, -1) << "still running " << kEndBound.count() << " s after the kill\n"
                          << where << StandardError();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_START_FAILED)
        << HowItEnded(status) << ", not with " << EXIT_START_FAILED << "\n" << StandardError();
    std::vector<std::string> report;
    for (const std::string& line : Report()) report.push_back(platform::SjisToUtf8(line));
    const std::vector<std::string> end = {
        platform::SjisToUtf8("default\\Pipe.dat は通常のファイルではないためコピーしませんでした！"),
        platform::SjisToUtf8(kLost)};
    ASSERT_GE(report.size(), end.size());
    report.erase(report.begin(), report.end() - static_cast<std::ptrdiff_t>(end.size()));
    EXPECT_EQ(report, end);
}

const LossCase kFirstStartCases[] = {
    {{"DrawingModeQuestion", &DisplayLossTest::DrawingModeQuestionOfAFirstStart, nullptr, EXIT_START_FAILED}, false},
};

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLossAtAFirstStartTest, ::testing::ValuesIn(kFirstStartCases), MomentName);

}  // namespace display_loss
