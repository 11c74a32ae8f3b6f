// The player's copy killed (kill -9, the system's out-of-memory killer) and the game started again at
// once, in a window under a window manager. The kill returns before the system has taken the killed
// copy down, and until then its lock is still held: the new copy waits for it and starts as usual,
// with no question about a copy that no longer runs, and a close ends it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "Eventually.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "TestSupport.h"

namespace killed_copy {

using testing_support::VirtualDisplay;

class KilledCopyTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }
};

// Each round kills the copy the round before started; the copy killed by the round's kill may or may
// not be gone when the next one looks at the lock, which is why there are several rounds.
TEST_F(KilledCopyTest, AStartRightAfterAKillWaitsForTheKilledCopyInsteadOfAskingAboutIt) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        X().Run({"xdotool", "windowactivate", "--sync", Window()});
        const pid_t killed = child_;
        ::kill(killed, SIGKILL);
        child_ = Copy(X().Name(), "stderr.txt").Start();
        ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
        // The first window the new copy shows: its game window of 640 x 480, not the box of the
        // question whether to end the running copy.
        std::string shown;
        ASSERT_TRUE(testing_support::Eventually([&] {
            shown = X().Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(child_), "--class", "game"});
            return !shown.empty();
        }));
        window_ = std::stoul(shown);
        const VirtualDisplay::Placement placement = X().PlacementOf(window_);
        EXPECT_TRUE(placement.width == 640 && placement.height == 480)
            << X().Run({"xdotool", "getwindowname", Window()}) << " shows instead of the game";
    }
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
}

}  // namespace killed_copy
