// The end of a process whose display connection is lost: each case runs in a process of its own (the
// test program started again for it), which the loss ends. The thread that meets the loss never comes
// back from the library it met it in; the close runs once, on a thread of its own, and its status ends
// the process; a close held up past its deadline gives way to the late status. What the process says
// on standard error (a pipe to the test) is all it leaves: a line for each close, and one for each
// thread that came back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "VirtualDisplay.h"
#include "platform/x11/DisplayLoss.h"
#include "platform/x11/XConnectionLoss.h"

namespace {

namespace fs = std::filesystem;

std::thread::id metTheLoss;

// The end of the lost display, called through a pointer of a plain function's type: what follows the
// call stays in the program, as it would not after a call the compiler knows never to return.
void (*const volatile endOnLostDisplay)() = platform::EndOnLostDisplay;

void MarkTheClose() {
    std::fprintf(stderr, "close on %s thread, the display %s\n",
                 std::this_thread::get_id() == metTheLoss ? "the same" : "its own",
                 platform::NotedDisplayLoss() == platform::DisplayLoss::Display ? "lost" : "there");
}

int TellTheClose() {
    MarkTheClose();
    return 42;
}

int TellLate() {
    std::fprintf(stderr, "late\n");
    return 43;
}

// Whether every thread of the process but the calling one waits (sleeps in the kernel).
bool TheOtherThreadsWait() {
    const std::string self = std::to_string(::gettid());
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        if (task.path().filename() == self) continue;
        std::ifstream in(task.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // The state follows the name, which is in parentheses and may hold anything.
        const size_t name = stat.rfind(')');
        if (name == std::string::npos || name + 2 >= stat.size()) continue;  // the thread has ended
        if (stat[name + 2] != 'S') return false;
    }
    return !ec;
}

// The callers of the end that have come to it.
std::atomic<int> callers{0};

void EndOnLostDisplayAndSayIfBack() {
    ++callers;
    endOnLostDisplay();
    std::fprintf(stderr, "a thread came back\n");
}

// The close of the two callers' end: it ends the process only once both callers are in and every other
// thread of the process waits (seen so a few times over), which a second close started meanwhile does
// only once it has left its line.
int TellTheCloseOnceTheOtherThreadsWait() {
    MarkTheClose();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int seen = 0; seen < 3;) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the other threads did not come to wait\n");
            return 44;
        }
        seen = callers == 2 && TheOtherThreadsWait() ? seen + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 42;
}

class DisplayLossThreadTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DisplayLossThreadTest, TheCloseRunsOnceOnAThreadOfItsOwnAndNoThreadThatMetTheLossComesBack) {
    EXPECT_EXIT(
        {
            metTheLoss = std::this_thread::get_id();
            platform::SetDisplayLostEnd({TellTheCloseOnceTheOtherThreadsWait, 5000, TellLate});
            std::thread other(EndOnLostDisplayAndSayIfBack);
            EndOnLostDisplayAndSayIfBack();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(42), ::testing::Eq("close on its own thread, the display lost\n"));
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
            if (!platform::InstallXConnectionLossHandler() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::_Exit(10);
            SDL_Window* window = SDL_CreateWindow("lost", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
            if (!window) std::_Exit(11);
            server.reset();
            for (;;) {
                SDL_PumpEvents();
                SDL_SetWindowTitle(window, "still there");
                SDL_Delay(10);
            }
        },
        ::testing::ExitedWithCode(42), "close on its own thread, the display lost");
}

}  // namespace
