#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "PollHookClock.h"
#include "ScopedClock.h"
#include "TestSupport.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"
#include "support/cThread.h"

using namespace testing_support;

namespace {

const HWND kMainWnd = reinterpret_cast<HWND>(0x100);
const std::string kExitLines = "Exit A\r\nExit B\r\nExit C\r\nExit D\r\nExit E\r\n";

// Exit and Wait poll with 1 ms sleeps of the program's clock. With this clock a sleep lasts until the
// thread has ended, so a thread that quits is never taken for one that will not, however slow the
// machine.
class UntilEndedClock : public platform::Clock {
public:
    explicit UntilEndedClock(const cThread& thread) : thread_(thread) {}
    uint32_t NowMs() override { return platform::SystemClock().NowMs(); }
    int64_t NowTicks() override { return platform::SystemClock().NowTicks(); }
    int64_t TicksPerSecond() override { return platform::SystemClock().TicksPerSecond(); }
    void SleepMs(uint32_t) override { Eventually([&] { return !platform::IsThreadRunning(thread_.m_hThread); }); }

private:
    const cThread& thread_;
};

void ServeOnce() {
    platform::WindowMessage m;
    platform::TakeWindowMessage(m);
}

class cThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        SetDebugLog(1, "RU_Didu.txt");
        CreateReport("Report_Game.txt");
    }
    void TearDown() override { ResetProgramState(); }

    TempFolder folder;
};

// A game loop: takes its thread messages (its wait point) once per pass and ends at WM_QUIT; WM_APP
// and everything else is discarded.
struct GameLoopState {
    std::atomic<LRESULT> answer{-1};
    std::atomic<int> passes{0};
};

int GameLoop(void* argument) {
    auto& state = *static_cast<GameLoopState*>(argument);
    state.answer.store(platform::SendWindowMessage(kMainWnd, WM_USER + 1, 20, 22));
    for (;;) {
        platform::ThreadMessage m;
        while (platform::PeekThreadMessage(m))
            if (m.msg == WM_QUIT) return 1;
        state.passes.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(cThreadTest, StartRequestSuspendResumeExitInOrder) {
    std::vector<UINT> served;
    platform::ServeWindowRequests([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        EXPECT_EQ(hwnd, kMainWnd);
        served.push_back(msg);
        return static_cast<LRESULT>(wParam) + lParam;
    });
    GameLoopState state;
    cThread th;
    ASSERT_EQ(th.Start(GameLoop, &state), 1);
    EXPECT_NE(th.m_dwThreadId, 0u);
    EXPECT_TRUE(platform::PostThreadMessage(th.m_dwThreadId, WM_APP, 0, 0)) << "the start handshake";

    ASSERT_TRUE(Eventually([&] { return state.answer.load() != -1; }, ServeOnce));
    EXPECT_EQ(state.answer.load(), 42);
    EXPECT_EQ(served, std::vector<UINT>{WM_USER + 1});

    EXPECT_EQ(th.Suspend(), 1);
    ASSERT_TRUE(Eventually([&] { return platform::IsThreadParked(th.m_hThread); }));
    int passes = state.passes.load();
    EXPECT_EQ(th.Resume(), 1);
    ASSERT_TRUE(Eventually([&] { return state.passes.load() > passes + 1; })) << "runs again";
    EXPECT_FALSE(platform::IsThreadParked(th.m_hThread));

    UntilEndedClock clock(th);
    ScopedClock use(clock);
    th.Exit();
    EXPECT_EQ(th.m_hThread, nullptr);
    EXPECT_EQ(ReadText("RU_Didu.txt"), kExitLines);
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
}

TEST_F(cThreadTest, ExitTakesEverySuspensionAway) {
    // No window thread serves here: the loop's request is answered with 0 at once.
    GameLoopState state;
    cThread th;
    ASSERT_EQ(th.Start(GameLoop, &state), 1);
    EXPECT_EQ(th.Suspend(), 1);
    EXPECT_EQ(th.Suspend(), 1);
    ASSERT_TRUE(Eventually([&] { return platform::IsThreadParked(th.m_hThread); }));

    UntilEndedClock clock(th);
    ScopedClock use(clock);
    th.Exit();
    EXPECT_EQ(ReadText("RU_Didu.txt"), kExitLines) << "it took its quit message: not left running";
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
}

TEST_F(cThreadTest, IdleThreadObjectDoesNothing) {
    cThread th;
    th.Exit();
    th.Wait();
    EXPECT_EQ(th.Suspend(), 1);
    EXPECT_EQ(th.Resume(), 1);
    EXPECT_EQ(th.m_dwThreadId, 0u);
    EXPECT_EQ(th.m_hThread, nullptr);
    EXPECT_EQ(ReadText("RU_Didu.txt"), "") << "no line written, not even the log created";
}

int ReturnAtOnce(void*) { return 0; }

TEST_F(cThreadTest, WaitAndExitOnAnEndedThreadReturnAtOnce) {
    cThread th;
    ASSERT_EQ(th.Start(ReturnAtOnce, nullptr), 1);
    ASSERT_TRUE(Eventually([&] { return !platform::IsThreadRunning(th.m_hThread); }));
    DWORD id = th.m_dwThreadId;
    EXPECT_TRUE(platform::PostThreadMessage(id, WM_APP, 0, 0)) << "accepted while the handle is open";
    // A clock that may not be slept on: neither call polls.
    platform::FakeClock clock;
    ScopedClock use(clock);
    th.Wait();
    EXPECT_EQ(th.m_hThread, nullptr);
    EXPECT_EQ(th.m_dwThreadId, id);
    EXPECT_FALSE(platform::PostThreadMessage(id, WM_APP, 0, 0));

    ASSERT_EQ(th.Start(ReturnAtOnce, nullptr), 1);
    EXPECT_NE(th.m_dwThreadId, id) << "started again under a new id";
    ASSERT_TRUE(Eventually([&] { return !platform::IsThreadRunning(th.m_hThread); }));
    th.Exit();
    EXPECT_EQ(th.m_hThread, nullptr);
    EXPECT_EQ(clock.NowMs(), 0u);
    EXPECT_EQ(ReadText("RU_Didu.txt"), kExitLines);
}

struct Stubborn {
    std::atomic<int> release{0};
    std::atomic<int> finished{0};
    // The quit messages queued for it when it was let go.
    std::atomic<int> quits{-1};
};

// Takes no messages until it is released, then counts the quit messages it was given.
int IgnoreQuit(void* argument) {
    auto& s = *static_cast<Stubborn*>(argument);
    while (!s.release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int quits = 0;
    platform::ThreadMessage m;
    while (platform::PeekThreadMessage(m)) quits += m.msg == WM_QUIT;
    s.quits.store(quits);
    s.finished.store(1);
    return 0;
}

// Lets the thread go and waits until it has taken its messages and ended.
void LetGo(Stubborn& stubborn) {
    stubborn.release.store(1);
    EXPECT_TRUE(Eventually([&] { return stubborn.finished.load() == 1; }));
}

std::string WithId(std::string line, DWORD id) { return line.replace(line.find("%u"), 2, std::to_string(id)); }

// The close waits for a thread against a deadline on the clock, however slow each poll is: a thread
// that quits within 200 ms is waited for without a word; a longer wait is reported with the thread it
// waits for, and then how it ended; a thread still running at the deadline is left. It is told to quit
// once. The clock moves 10 ms a poll; the last case's deadline lies past the clock's wrap.
TEST_F(cThreadTest, ExitWaitsForABusyThreadUntilTheDeadline) {
    struct Case {
        uint32_t startMs;
        int busyMs;  // when the thread is let go, after the start; 0 never
        int result;
        int polls;  // polls made by Exit
        std::vector<std::string> report;  // with %u for the thread's id
    };
    const std::string note = "Exit: thLoad (thread %u) has not quit after 200 ms; waiting for it up to 4800 ms more";
    const std::string left = "Exit: thLoad (thread %u) did not quit by the deadline (waited 5000 ms) and was left running";
    const Case cases[] = {
        {1000, 150, 1, 15, {}},
        // Let go in the poll that reaches 200 ms, it has ended when the next look would note the wait.
        {1000, 200, 1, 20, {}},
        {1000, 210, 1, 21, {note, "Exit: thLoad (thread %u) quit after 210 ms"}},
        {1000, 4990, 1, 499, {note, "Exit: thLoad (thread %u) quit after 4990 ms"}},
        {1000, 0, 0, 500, {note, left}},
        {0xFFFFFF00u, 0, 0, 500, {note, left}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busyMs);
        CreateReport("Report_Game.txt");
        Stubborn stubborn;
        cThread th("thLoad");
        ASSERT_EQ(th.Start(IgnoreQuit, &stubborn), 1);
        const DWORD id = th.m_dwThreadId;
        PollHookClock clock(
            [&](int poll) {
                if (poll * 10 == c.busyMs) LetGo(stubborn);
            },
            10);
        clock.SetMs(c.startMs);
        int result;
        {
            ScopedClock use(clock);
            result = th.Exit();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(clock.Polls(), c.polls);
        EXPECT_EQ(th.m_hThread, nullptr);
        std::string report;
        for (const std::string& line : c.report) report += WithId(line, id) + "\r\n";
        EXPECT_EQ(ReadText("Report_Game.txt"), report);
        EXPECT_FALSE(platform::PostThreadMessage(id, WM_QUIT, 0, 0));
        LetGo(stubborn);
        EXPECT_EQ(stubborn.quits.load(), 1) << "told to quit once";
        EXPECT_TRUE(Eventually([] { return platform::LiveThreadCount() == 0; }));
    }
}

// Threads stopped one after another share the close's deadline: what the first takes, the later ones
// do not get; one whose turn comes after the deadline is still told to quit and looked at once.
TEST_F(cThreadTest, ThreadsStoppedInTurnShareOneDeadline) {
    Stubborn slow, late, ended;
    cThread thFirst("thPause"), thSecond("thGame"), thThird("thRanking");
    ASSERT_EQ(thFirst.Start(IgnoreQuit, &slow), 1);
    ASSERT_EQ(thSecond.Start(IgnoreQuit, &late), 1);
    ASSERT_EQ(thThird.Start(IgnoreQuit, &ended), 1);
    LetGo(ended);
    // The first thread quits after 4000 ms, the second never.
    PollHookClock clock(
        [&](int poll) {
            if (poll == 400) LetGo(slow);
        },
        10);
    const uint32_t deadline = clock.NowMs() + THREAD_EXIT_WAIT_MS;
    const DWORD first = thFirst.m_dwThreadId;
    const DWORD second = thSecond.m_dwThreadId;
    {
        ScopedClock use(clock);
        EXPECT_EQ(thFirst.ExitBy(deadline), 1);
        EXPECT_EQ(clock.Polls(), 400);
        EXPECT_EQ(thSecond.ExitBy(deadline), 0);
        EXPECT_EQ(clock.Polls(), 500);
        EXPECT_EQ(thThird.ExitBy(deadline), 1) << "it had ended: no wait";
        EXPECT_EQ(clock.Polls(), 500);
    }
    const std::vector<std::string> lines = SplitLines(ReadText("Report_Game.txt"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], WithId("Exit: thPause (thread %u) has not quit after 200 ms; waiting for it up to 4800 ms more", first));
    EXPECT_EQ(lines[1], WithId("Exit: thPause (thread %u) quit after 4000 ms", first));
    EXPECT_EQ(lines[2], WithId("Exit: thGame (thread %u) has not quit after 200 ms; waiting for it up to 800 ms more", second));
    EXPECT_EQ(lines[3], WithId("Exit: thGame (thread %u) did not quit by the deadline (waited 1000 ms) and was left running", second));

    // A thread whose turn comes after the deadline: told to quit, looked at once, left.
    Stubborn past;
    cThread thLate("thLoad");
    ASSERT_EQ(thLate.Start(IgnoreQuit, &past), 1);
    const DWORD id = thLate.m_dwThreadId;
    {
        ScopedClock use(clock);
        EXPECT_EQ(thLate.ExitBy(deadline), 0);
    }
    EXPECT_EQ(clock.Polls(), 500);
    EXPECT_EQ(SplitLines(ReadText("Report_Game.txt")).back(),
              WithId("Exit: thLoad (thread %u) did not quit by the deadline (waited 0 ms) and was left running", id));
    EXPECT_EQ(ended.quits.load(), 0) << "it had ended before its turn";
    for (Stubborn* s : {&slow, &late, &past}) {
        LetGo(*s);
        EXPECT_EQ(s->quits.load(), 1);
    }
    EXPECT_TRUE(Eventually([] { return platform::LiveThreadCount() == 0; }));
}

// A thread that, told to quit, starts another thread and waits for it (the game thread starting an
// interlude or the ranking display after the close has stopped those): the other thread runs until
// its quit message, which only the waiting thread can give it.
struct Starter {
    cThread child;
    std::atomic<int> childEnded{0};
};

int RunUntilQuit(void*) {
    for (;;) {
        platform::ThreadMessage m;
        while (platform::PeekThreadMessage(m))
            if (m.msg == WM_QUIT) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int StartAChildOnceToldToQuit(void* argument) {
    auto& s = *static_cast<Starter*>(argument);
    while (!platform::IsQuitPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s.child.Start(RunUntilQuit, nullptr)) s.child.Wait();
    s.childEnded.store(1);
    return 0;
}

TEST_F(cThreadTest, AThreadToldToQuitWhileWaitingForAnotherHandsTheQuitOn) {
    Starter starter;
    cThread th;
    ASSERT_EQ(th.Start(StartAChildOnceToldToQuit, &starter), 1);
    // The stopping thread's first poll lasts until the thread has ended (the other thread's waits poll
    // the same clock and go on at once).
    const std::thread::id stopper = std::this_thread::get_id();
    std::atomic<bool> firstPoll{true};
    PollHookClock clock([&](int) {
        if (std::this_thread::get_id() == stopper && firstPoll.exchange(false))
            Eventually([&] { return !platform::IsThreadRunning(th.m_hThread); });
    });
    int result;
    {
        ScopedClock use(clock);
        result = th.Exit();
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(starter.childEnded.load(), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
}

// A thread that waits for its messages.
struct Receiver {
    std::vector<UINT> taken;
    int last = -2;
};

int Receive(void* argument) {
    auto& r = *static_cast<Receiver*>(argument);
    platform::ThreadMessage m;
    while ((r.last = platform::GetThreadMessage(m)) == 1) r.taken.push_back(m.msg);
    r.taken.push_back(m.msg);
    return 0;
}

TEST_F(cThreadTest, GetThreadMessageWaitsAndEndsAtQuit) {
    Receiver receiver;
    cThread th;
    ASSERT_EQ(th.Start(Receive, &receiver), 1);
    EXPECT_TRUE(platform::PostThreadMessage(th.m_dwThreadId, WM_APP, 1, 2));
    EXPECT_TRUE(platform::PostThreadMessage(th.m_dwThreadId, WM_USER + 5, 0, 0));
    UntilEndedClock clock(th);
    ScopedClock use(clock);
    th.Exit();
    EXPECT_EQ(receiver.taken, (std::vector<UINT>{WM_APP, WM_USER + 5, WM_QUIT}));
    EXPECT_EQ(receiver.last, 0);

    platform::ThreadMessage m;
    EXPECT_EQ(platform::GetThreadMessage(m), -1) << "this thread has no queue";
    EXPECT_FALSE(platform::PeekThreadMessage(m));
    EXPECT_FALSE(platform::PostThreadMessage(0, WM_APP, 0, 0));
}

int ShortRun(void*) {
    platform::ThreadWaitPoint();
    return 0;
}

// The thread that starts and waits for a thread while the window thread suspends, resumes and finally
// stops the same object (a dialog opened, the window closed during a stage load): neither side may
// use a handle the other has closed.
TEST_F(cThreadTest, StartingAndWaitingWhileAnotherThreadSuspendsAndStopsIt) {
    SetDebugLog(0, "");
    cThread th;
    std::atomic<int> runs{0};
    std::thread owner([&] {
        for (int i = 0; i < 200; ++i) {
            if (th.Start(ShortRun, nullptr)) th.Wait();
            runs.fetch_add(1);
        }
    });
    while (runs.load() < 200) {
        th.Suspend();
        th.Resume();
        th.IsRunning();
    }
    owner.join();
    th.Exit();
    EXPECT_EQ(th.m_hThread.load(), nullptr);
    EXPECT_FALSE(th.IsRunning());
}

}  // namespace
