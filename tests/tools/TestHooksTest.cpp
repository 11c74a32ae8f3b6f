// The hooks through which tests and benchmarks drive the shipped program take only what is meant for
// them and say on standard error what they refuse: RT_FRAME_NOTICE_FD a pipe or a socket the program
// was given and may write to, RT_MESSAGE_BOX_ANSWERS a list of known words that the boxes have.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/instance/SingleInstance.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace {

using testing_support::VirtualDisplay;
using windowed_program::FrameNoticePipe;

// A terminal: the test keeps its other side open, the program gets it as standard input.
class Terminal {
public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (name) side_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Terminal() {
        if (side_ >= 0) ::close(side_);
        if (master_ >= 0) ::close(master_);
    }
    int Side() const { return side_; }

private:
    int master_ = -1;
    int side_ = -1;
};

bool NonBlocking(int fd) { return (::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0; }

class TestHooksTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    // The program in a window with RT_FRAME_NOTICE_FD=`value`, `give` giving it its descriptors,
    // until the title shows (frames have been presented), and then closed. Its standard error.
    std::string RunToTheTitle(const std::string& value,
                              const std::function<void(testing_support::ChildProcess&)>& give) {
        testing_support::ChildProcess copy = Copy(X().Name(), "stderr.txt", {{"RT_FRAME_NOTICE_FD", value}});
        give(copy);
        child_ = copy.Start();
        EXPECT_GT(child_, 0);
        EXPECT_TRUE(testing_support::Eventually([&] {
            return (window_ = X().FindWindow("game")) != 0 &&
                   windowed_program::ScreenPixels(X().Screen(), windowed_program::kPanelBlue) > 10000;
        })) << "the title did not show";
        EXPECT_EQ(testing_support::ReadText("game.lock"), std::to_string(child_) + "\n")
            << "the lock no longer holds the program's id";
        EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), EXIT_CLOSED));
        return StandardError();
    }
};

// Descriptors that are not the program's to write notices to: its lock's (3, free when it starts and
// then the lock's own), standard input on a terminal or from a file, a pipe's end it may only read,
// and what is no descriptor number. Each is refused with its reason; the lock keeps the program's id
// and the terminal is left as it was (not non-blocking after the program has ended).
TEST_F(TestHooksTest, TheFrameNoticeHookRefusesWhatIsNoPipeOrSocketGivenToWriteTo) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    Terminal terminal;
    ASSERT_GE(terminal.Side(), 0) << "no terminal to be had";
    testing_support::WriteText("input.txt", "typed ahead\n");
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    using testing_support::ChildProcess;
    struct Case {
        const char* what;
        std::string value;
        std::function<void(ChildProcess&)> give;
        std::string reason;
    };
    const Case cases[] = {
        // Nothing else is open past standard error, so the lock the program opens first gets 3.
        {"the lock's descriptor", "3", [](ChildProcess& copy) { copy.CloseFrom(3); },
         "no descriptor the program was given"},
        {"a terminal as standard input", "0", [&](ChildProcess& copy) { copy.Give(STDIN_FILENO, terminal.Side()); },
         "not a pipe or a socket"},
        {"a file as standard input", "0", [](ChildProcess& copy) { copy.Open(STDIN_FILENO, "input.txt", O_RDONLY); },
         "not a pipe or a socket"},
        {"a pipe's read end", "50", [&](ChildProcess& copy) { copy.Give(50, pipeEnds[0]); }, "not open for writing"},
        {"no number", "3x", [](ChildProcess&) {}, "not a descriptor number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string told = RunToTheTitle(c.value, c.give);
        EXPECT_NE(told.find("RT_FRAME_NOTICE_FD=" + c.value + " refused: " + c.reason + "\n"), std::string::npos)
            << told;
        EXPECT_FALSE(NonBlocking(terminal.Side())) << "the terminal was left non-blocking";
    }
    EXPECT_EQ(testing_support::ReadText("input.txt"), "typed ahead\n");
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// A pipe's write end that the program was given gets a byte per frame, and is left as the giver
// made it: blocking, for whoever else writes to it. A reader that goes away (a test that ended early)
// ends the notices, not the program.
TEST_F(TestHooksTest, TheFrameNoticeHookWritesToAGivenPipeAndLeavesItAsItWas) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    FrameNoticePipe notices;
    testing_support::ChildProcess copy = Copy(X().Name(), "stderr.txt");
    child_ = notices.GiveTo(copy).Start();
    ASSERT_GT(child_, 0);
    EXPECT_TRUE(notices.Arrive(10));
    EXPECT_FALSE(NonBlocking(notices.WriteEnd()));
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }));

    notices.CloseReadEnd();
    // The title goes on presenting a frame every 60th of a second, each notice failing.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    ASSERT_EQ(::waitpid(child_, &status, WNOHANG), 0)
        << "the program ended once the reader had gone: " << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "")
        << StandardError();
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), EXIT_CLOSED));
    EXPECT_EQ(StandardError().find("refused"), std::string::npos) << StandardError();
}

// The answers for the headless boxes, the first of which asks whether to end the running copy (the
// test holds the lock, as a copy of another program that cannot be ended). A list with a word that is
// no answer is taken not at all; an answer the box has not got is refused with every answer after
// it; either way the box gets the answer that changes nothing (No). Answers that fit are taken, in
// any case of letters: Yes, then OK for the box that says the copy could not be ended.
TEST_F(TestHooksTest, TheMessageBoxHookTakesOnlyKnownWordsThatTheBoxesHave) {
    platform::SingleInstance running;
    ASSERT_EQ(running.Acquire("game.lock"), platform::SingleInstance::Result::Acquired);
    const std::string question = platform::SjisToUtf8(
        "[message box] 二重起動: 既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\n"
        "Would you like to restart the game? -> ");
    const std::string ends = platform::SjisToUtf8("既に起動しているため終了します。\n");
    struct Case {
        std::string answers;
        std::string told;  // standard error, whole
    };
    const Case cases[] = {
        {"yes, no, ok",
         "RT_MESSAGE_BOX_ANSWERS=\"yes, no, ok\" refused: \"yes,\" is no answer (ok cancel yes no)\n" + question +
             "No\n" + ends},
        {"ok yes",
         platform::SjisToUtf8("message box answer \"OK\" refused: the box \"二重起動\" has no such button; 1 after it "
                              "dropped\n") +
             question + "No\n" + ends},
        {"YES ok", question + "Yes\n" +
                       platform::SjisToUtf8("実行中のプログラムの終了を待っています。\nプログラムの終了に失敗しました。\n"
                                            "[message box] 二重起動: プログラムの終了に失敗しました。 -> OK\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        const pid_t copy = Copy("", "stderr.txt", {{"RT_MESSAGE_BOX_ANSWERS", c.answers}}, {"--headless"}).Start();
        ASSERT_GT(copy, 0);
        EXPECT_TRUE(ExitedWith(WaitForEndOf(copy), EXIT_OTHER_COPY_RUNS));
        EXPECT_EQ(StandardError(), c.told);
        EXPECT_EQ(testing_support::ReadText("game.lock"), std::to_string(::getpid()) + "\n");
    }
}

}  // namespace
