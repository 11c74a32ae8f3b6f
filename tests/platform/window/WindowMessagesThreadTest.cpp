/*
 * Checks how requests sent to the window thread get their answers, with the test thread in that
 * role once it has called Serve. A sender on another thread waits until the test thread takes
 * messages, until serving stops or until a quit reaches the sender; the last two give it 0. The
 * procedure records what it is asked, which tells a served request from an abandoned one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/WindowMessages.h"

namespace {

const HWND kWnd = reinterpret_cast<HWND>(0x200);

class WindowRequestTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetProgramState(); }
    void TearDown() override { testing_support::ResetProgramState(); }

    // The window procedure: doubles wParam and keeps what it was asked.
    void Serve() {
        // The procedure holds the fixture's this, so it must not be called after the fixture is
        // gone.
        platform::ServeWindowRequests([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            asked.push_back(msg);
            return static_cast<LRESULT>(wParam) * 2;
        });
    }

    // Needs no lock: the procedure runs on the test thread, which also reads this.
    std::vector<UINT> asked;
};

TEST_F(WindowRequestTest, WithoutAWindowThreadOrWindowTheAnswerIs0AtOnce) {
    EXPECT_EQ(platform::SendWindowMessage(kWnd, WM_USER, 5, 0), 0) << "nobody serves yet";
    // Another thread must not block here either, or the join would never return.
    std::thread([] { EXPECT_EQ(platform::SendWindowMessage(kWnd, WM_USER, 5, 0), 0); }).join();
    Serve();
    EXPECT_EQ(platform::SendWindowMessage(nullptr, WM_USER, 5, 0), 0) << "no window";
    EXPECT_TRUE(asked.empty());
}

TEST_F(WindowRequestTest, TheWindowThreadCallsItsProcedureDirectly) {
    Serve();
    // The answer, 4 doubled, comes without any message being taken; a thread waiting for itself to
    // take the request would hang.
    EXPECT_EQ(platform::SendWindowMessage(kWnd, WM_USER + 3, 4, 0), 8);
    EXPECT_EQ(asked, std::vector<UINT>{WM_USER + 3});
}

TEST_F(WindowRequestTest, RequestsAreAnsweredWhileTheWindowThreadTakesItsMessages) {
    Serve();
    platform::PostWindowMessage(kWnd, WM_CLOSE, 0, 0);
    std::vector<LRESULT> answers;
    std::atomic<int> done{0};
    std::thread sender([&] {
        for (WPARAM w = 1; w <= 3; ++w) answers.push_back(platform::SendWindowMessage(kWnd, WM_USER + 1, w, 0));
        done.store(1);
    });
    std::vector<UINT> taken;
    // The second callable stands in for the message loop: the sender's three requests are answered
    // while it keeps taking messages, and just the posted WM_CLOSE lands in taken.
    EXPECT_TRUE(testing_support::Eventually([&] { return done.load() == 1; }, [&] {
        platform::WindowMessage m;
        if (platform::TakeWindowMessage(m)) taken.push_back(m.msg);
    }));
    sender.join();
    EXPECT_EQ(answers, (std::vector<LRESULT>{2, 4, 6}));
    EXPECT_EQ(asked, (std::vector<UINT>{WM_USER + 1, WM_USER + 1, WM_USER + 1}));
    EXPECT_EQ(taken, std::vector<UINT>{WM_CLOSE}) << "requests are not handed out as posted messages";
}

TEST_F(WindowRequestTest, AClosingWindowThreadReleasesItsSenders) {
    Serve();
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer.store(platform::SendWindowMessage(kWnd, WM_USER + 1, 9, 0)); });
    // Whether the request is already waiting or comes later, it gets 0 and is never served.
    platform::StopServingWindowRequests();
    sender.join();
    EXPECT_EQ(answer.load(), 0);
    platform::WindowMessage m;
    EXPECT_FALSE(platform::TakeWindowMessage(m));
    EXPECT_TRUE(asked.empty());
}

struct Sender {
    // Starts at -1, so a 0 shows that the send returned and did not merely fail to happen.
    std::atomic<LRESULT> answer{-1};
    std::atomic<int> quitTaken{0};
};

int SendThenQuit(void* argument) {
    auto& s = *static_cast<Sender*>(argument);
    s.answer.store(platform::SendWindowMessage(kWnd, WM_USER + 1, 9, 0));
    platform::ThreadMessage m;
    if (platform::PeekThreadMessage(m) && m.msg == WM_QUIT) s.quitTaken.store(1);
    return 0;
}

TEST_F(WindowRequestTest, QuitReleasesASenderThatTheWindowThreadDoesNotServe) {
    Serve();
    Sender sender;
    DWORD id = 0;
    platform::ThreadHandle th = platform::StartThread(SendThenQuit, &sender, &id);
    ASSERT_NE(th, nullptr);
    // The window thread is busy stopping the thread and takes no messages meanwhile.
    EXPECT_TRUE(platform::PostThreadMessage(id, WM_QUIT, 0, 0));
    ASSERT_TRUE(testing_support::Eventually([&] { return !platform::IsThreadRunning(th); }));
    platform::CloseThread(th);
    // Had the procedure served the request, the answer would be 18 (9 doubled).
    EXPECT_EQ(sender.answer.load(), 0);
    EXPECT_EQ(sender.quitTaken.load(), 1) << "the quit message is still there to be taken";
    platform::WindowMessage m;
    EXPECT_FALSE(platform::TakeWindowMessage(m));
    EXPECT_TRUE(asked.empty()) << "the abandoned request is not served later";
}

TEST_F(WindowRequestTest, WorkForTheWindowThreadRunsThereWhileItsSenderWaits) {
    LRESULT result = 0;
    // The returned bool says whether the work was handed over and run; the work's own value comes
    // back through the second argument.
    EXPECT_FALSE(platform::RunOnWindowThread([] { return LRESULT{1}; }, result)) << "nobody serves yet";
    Serve();
    EXPECT_FALSE(platform::RunOnWindowThread([] { return LRESULT{1}; }, result)) << "the window thread runs it itself";
    const std::thread::id windowThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<int> done{0};
    std::thread sender([&] {
        LRESULT answer = 0;
        // Capturing by reference is sound because the sender waits here until the work has run on
        // the test thread.
        EXPECT_TRUE(platform::RunOnWindowThread([&] { ranOn = std::this_thread::get_id(); return LRESULT{42}; }, answer));
        EXPECT_EQ(answer, 42);
        done.store(1);
    });
    // What is taken does not matter; the calls give the window thread its chance to run the
    // sender's work.
    EXPECT_TRUE(testing_support::Eventually([&] { return done.load() == 1; }, [] {
        platform::WindowMessage m;
        platform::TakeWindowMessage(m);
    }));
    sender.join();
    EXPECT_EQ(ranOn, windowThread);
    EXPECT_TRUE(asked.empty()) << "the procedure is not involved";
}

}  // namespace
