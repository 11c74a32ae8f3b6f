// The program itself in a window, ended from its terminal: Ctrl-C (SIGINT) and the terminal closed
// (SIGHUP). In play, and with the quit question open on the world map, the run ends through its close,
// without the question: the status of a close, the window's place and the lists' states saved, the
// lock free, the reason in the report. At the first start's question, before play began, the start
// ends at once with the status of a failed start, having made nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace interrupt {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

// The close's deadline (10 s) and a margin for a loaded machine: an end that waited for the deadline
// would still come within it, so the test also asks for the close's status and saves.
constexpr auto kEndBound = std::chrono::seconds(15);

enum class Moment { TestPlay, QuitQuestionOpen, FirstStartQuestion };
const char* const kMomentNames[] = {"InATestPlay", "WithTheQuitQuestionOpen", "AtTheFirstStartsQuestion"};

struct InterruptCase {
    int signal;
    Moment moment;
};

void PrintTo(const InterruptCase& c, std::ostream* out) {
    *out << strsignal(c.signal) << " " << kMomentNames[static_cast<int>(c.moment)];
}

// The program's line for the signal (Shift-JIS, as the report has it).
std::string LineFor(int signal) {
    return signal == SIGINT ? "Ctrl-C（SIGINT）を受けたため終了します。" : "端末が閉じられた（SIGHUP）ため終了します。";
}

class InterruptTest : public windowed_program::WindowedProgramTest,
                      public ::testing::WithParamInterface<InterruptCase> {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

};

TEST_P(InterruptTest, EndsAsACloseWithItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const InterruptCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    if (c.moment == Moment::FirstStartQuestion) fs::remove_all("data");

    const std::vector<std::string> arguments =
        c.moment == Moment::TestPlay ? std::vector<std::string>{"data/stg4/Stage1.stg4_967"} : std::vector<std::string>{};
    windowed_program::FrameNoticePipe frames;
    testing_support::ChildProcess copy = Copy(X().Name(), "stderr.txt", {}, arguments);
    child_ = frames.GiveTo(copy).Start();
    ASSERT_GT(child_, 0);
    frames.CloseWriteEnd();
    VirtualDisplay::Placement placed{};
    switch (c.moment) {
        case Moment::TestPlay:
            ASSERT_TRUE(frames.Arrive(30)) << "the play does not go on\n" << WhereItWaits(child_);
            ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }));
            placed = X().PlacementOf(window_);
            break;
        case Moment::QuitQuestionOpen:
            ASSERT_TRUE(frames.Arrive(30)) << "the title does not show\n" << WhereItWaits(child_);
            ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }));
            ASSERT_NE(OpenTheQuitQuestion(platform::SjisToUtf8("終了確認")), 0u) << "the quit question did not show";
            placed = X().PlacementOf(window_);
            break;
        case Moment::FirstStartQuestion:
            ASSERT_NE(WaitForBox(platform::SjisToUtf8("デフォルトデータ作成の確認")), 0u)
                << "the first start's question did not show\n" << WhereItWaits(child_);
            break;
    }

    ASSERT_EQ(::kill(child_, c.signal), 0);
    std::string where;
    const int status = EndWithin(kEndBound, where);
    ASSERT_NE(status, -1) << "still running " << kEndBound.count() << " s after the signal\n" << where;
    const int expected = c.moment == Moment::FirstStartQuestion ? EXIT_START_FAILED : EXIT_CLOSED;
    EXPECT_TRUE(ExitedWith(status, expected));
    EXPECT_TRUE(TheNextCopyMayRun());
    const std::vector<std::string> report = Report();
    EXPECT_NE(std::find(report.begin(), report.end(), LineFor(c.signal)), report.end())
        << "the report does not say why:\n" << platform::SjisToUtf8(testing_support::ReadText("Report_Game.txt"));
    if (c.moment == Moment::FirstStartQuestion) {
        // The start made nothing of the player's and copied nothing.
        EXPECT_FALSE(fs::exists("data"));
        EXPECT_FALSE(fs::exists("user_data/Window.dat"));
        return;
    }
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), windowed_program::StoredPlacement(placed));
    windowed_program::ExpectTheSavesOfAClose();
}

std::vector<InterruptCase> Cases() {
    std::vector<InterruptCase> cases;
    for (const int signal : {SIGINT, SIGHUP})
        for (const Moment moment : {Moment::TestPlay, Moment::QuitQuestionOpen, Moment::FirstStartQuestion})
            cases.push_back({signal, moment});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                             return std::string(info.param.signal == SIGINT ? "Sigint" : "Sighup") +
                                    kMomentNames[static_cast<int>(info.param.moment)];
                         });

}  // namespace interrupt
