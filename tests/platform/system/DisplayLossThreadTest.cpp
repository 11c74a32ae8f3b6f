// The end of a process whose display connection is lost: each case runs in a process of its own (the
// test program started again for it), which the loss ends. The thread that meets the loss never comes
// back from the library it met it in; the close runs once, on a thread of its own, and its status ends
// the process; a close held up past its deadline gives way to the late status.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "VirtualDisplay.h"
#include "platform/system/DisplayLoss.h"

namespace {

std::thread::id metTheLoss;
std::atomic<int> closes{0};

int TellTheClose() {
    const int n = ++closes;
    std::fprintf(stderr, "close %d on %s thread, the display %s\n", n,
                 std::this_thread::get_id() == metTheLoss ? "the same" : "its own",
                 platform::NotedDisplayLoss() == platform::DisplayLoss::Display ? "lost" : "there");
    // A second close, or a thread that came back (which ends the process with 1), would show before
    // the process ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return n == 1 ? 42 : 44;
}

int TellLate() {
    std::fprintf(stderr, "late\n");
    return 43;
}

class DisplayLossThreadTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DisplayLossThreadTest, TheCloseRunsOnceOnAThreadOfItsOwnAndNoThreadThatMetTheLossComesBack) {
    EXPECT_EXIT(
        {
            metTheLoss = std::this_thread::get_id();
            platform::SetDisplayLostEnd({TellTheClose, 5000, TellLate});
            std::thread other([] {
                platform::EndOnLostDisplay();
                std::fprintf(stderr, "a thread came back\n");
            });
            platform::EndOnLostDisplay();
            std::fprintf(stderr, "a thread came back\n");
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(42), "close 1 on its own thread, the display lost");
}

TEST_F(DisplayLossThreadTest, ACloseHeldUpPastItsDeadlineGivesWayToTheLateStatus) {
    EXPECT_EXIT(
        {
            platform::SetDisplayLostEnd({[] {
                                             std::this_thread::sleep_for(std::chrono::minutes(1));
                                             return 42;
                                         },
                                         300, TellLate});
            platform::EndOnLostDisplay();
        },
        ::testing::ExitedWithCode(43), "late");
}

// Xlib's handler is the program's for the connection SDL opens afterwards: the X server killed under
// it ends the process through the close, wherever SDL meets the loss.
TEST_F(DisplayLossThreadTest, AConnectionOpenedAfterwardsEndsThroughTheCloseWhenItsServerDies) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EXIT(
        {
            auto server = std::make_unique<testing_support::VirtualDisplay>(320, 240);
            ::setenv("DISPLAY", server->Name().c_str(), 1);
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            metTheLoss = std::this_thread::get_id();
            platform::SetDisplayLostEnd({TellTheClose, 5000, TellLate});
            if (!platform::ExpectXConnections() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::_Exit(10);
            SDL_Window* window = SDL_CreateWindow("lost", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
            if (!window) std::_Exit(11);
            server.reset();
            for (;;) {
                SDL_PumpEvents();
                SDL_SetWindowTitle(window, "still there");
                SDL_Delay(10);
            }
        },
        ::testing::ExitedWithCode(42), "close 1 on its own thread, the display lost");
}

}  // namespace
