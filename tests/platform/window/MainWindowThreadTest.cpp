/*
 * The test thread plays the window thread while three short-lived threads in turn post a message,
 * send a request and inject a close. Each round blocks in WaitMainMessage and then checks with
 * PeekMainMessage what is left to take: a posted or injected close comes out as WM_CLOSE, while a
 * sent request leaves nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestSupport.h"
#include "platform/window/MainWindow.h"

using namespace platform;

// The window thread blocks in WaitMainMessage while the program is inactive; a message posted or a
// request sent by a game thread must wake it.
TEST(MainWindowThreadTest, WaitingEndsWhenAnotherThreadPostsOrSends) {
    testing_support::ResetProgramState();
    std::atomic<int> served{0};
    HWND hwnd = CreateMainWindow(0, 0, 646, 505, WS_POPUP | WS_CAPTION, [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER + 5) ++served;
        return msg == WM_USER + 5 ? 7 : 0;
    });
    ASSERT_NE(hwnd, nullptr);
    ServeWindowRequests([&](HWND h, UINT msg, WPARAM w, LPARAM l) { return DispatchMainMessage({h, msg, w, l}); });

    std::thread poster([hwnd] {
        // Gives the test thread time to block first, so that the post has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostWindowMessage(hwnd, WM_CLOSE, 0, 0);
    });
    WaitMainMessage();
    poster.join();
    WindowMessage m;
    ASSERT_TRUE(PeekMainMessage(m));
    EXPECT_EQ(m.msg, WM_CLOSE);

    LRESULT answer = 0;
    std::thread sender([&] { answer = SendWindowMessage(hwnd, WM_USER + 5, 0, 0); });
    WaitMainMessage();
    EXPECT_FALSE(PeekMainMessage(m)) << "the request is answered, nothing is left to take";
    // The sender writes answer without a lock, so it may be read only after this join.
    sender.join();
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(served.load(), 1);

    std::thread injector([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        InjectWindowEvent(InjectedEvent::Close);
    });
    WaitMainMessage();
    injector.join();
    ASSERT_TRUE(PeekMainMessage(m));
    EXPECT_EQ(m.msg, WM_CLOSE);

    StopServingWindowRequests();
    DestroyMainWindow(hwnd);
    ResetWindowMessages();
}
