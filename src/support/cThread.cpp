#include "support/cThread.h"

#include "platform/Clock.h"
#include "platform/WindowMessages.h"
#include "support/Log.h"

namespace {
// A thread told to quit takes its message within a frame or two; on a busy machine it may take much
// longer, and the close waits for it, since what it still does may be the player's data. After this
// many polls the report says that the close is still waiting.
constexpr int kExitPolls = 200;
// A thread that has not quit after this many polls (half a minute at least) is stuck for good: it is
// left running, and what it may be changing is not saved over.
constexpr int kExitPollLimit = 30000;
}

cThread::~cThread() { Exit(); }

int cThread::Start(platform::ThreadProcedure procedure, void* argument) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A handle left open by an earlier run is given up rather than lost.
    if (m_hThread) platform::CloseThread(m_hThread);
    DWORD id = 0;
    m_hThread = platform::StartThread(procedure, argument, &id);
    m_dwThreadId = id;
    return m_hThread ? 1 : 0;
}

bool cThread::IsRunning() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hThread && platform::IsThreadRunning(m_hThread);
}

void cThread::CloseIfCurrent(platform::ThreadHandle handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!handle || m_hThread != handle) return;
    platform::CloseThread(handle);
    m_hThread = nullptr;
}

void cThread::Wait() {
    platform::Clock& clock = platform::CurrentClock();
    platform::ThreadHandle handle;
    bool quitHandedOn = false;
    for (;;) {
        DWORD id;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            handle = m_hThread;
            if (!handle) return;
            if (!platform::IsThreadRunning(handle)) break;
            id = m_dwThreadId;
        }
        // A waiting thread told to quit cannot take its message before the thread it waits for has
        // ended: the message is handed on (the window thread may have stopped the threads in order
        // before this one was started, as an interlude or the ranking display can be at a close).
        if (!quitHandedOn && platform::IsQuitPending()) {
            platform::PostThreadMessage(id, WM_QUIT, 0, 0);
            quitHandedOn = true;
        }
        // The window thread waits for an interlude when it runs the game frames itself (a headless
        // test run); the interlude's sounds are requests to it.
        platform::ServeWaitingWindowRequests();
        clock.PollMs(1);
    }
    CloseIfCurrent(handle);
}

int cThread::Suspend() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hThread) return 1;
    return platform::SuspendThread(m_hThread) >= 0 ? 1 : 0;
}

int cThread::Resume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hThread) return 1;
    return platform::ResumeThread(m_hThread) >= 0 ? 1 : 0;
}

int cThread::Exit() {
    platform::ThreadHandle handle;
    DWORD id;
    bool ended = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle = m_hThread;
        if (!handle) return 1;
        id = m_dwThreadId;
        // A parked thread must run to take its quit message. It may have been suspended more than
        // once (a dialog opened from another dialog), so every suspension is undone; each call lowers
        // the count, so this ends.
        while (platform::ResumeThread(handle) > 1) {
        }
    }
    WriteDebugLog("Exit A");
    platform::PostThreadMessage(id, WM_QUIT, 0, 0);
    WriteDebugLog("Exit B");
    WriteDebugLog("Exit C");
    platform::Clock& clock = platform::CurrentClock();
    int polls = 0;
    for (;; ++polls) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Whoever waits for the thread may have seen it end and closed it meanwhile.
            if (m_hThread != handle || !platform::IsThreadRunning(handle)) break;
        }
        if (polls == kExitPolls) WriteReportLogF("Exit: thread %u did not quit after %d polls; still waiting for it", id, polls);
        if (polls == kExitPollLimit) {
            // Killing it could leave a file half written or a lock held for ever; the process ends
            // without it instead.
            WriteReportLogF("Exit: thread %u did not quit after %d polls and was left running", id, polls);
            ended = false;
            break;
        }
        clock.PollMs(1);
        platform::PostThreadMessage(id, WM_QUIT, 0, 0);
    }
    if (ended && polls > kExitPolls) WriteReportLogF("Exit: thread %u quit after %d polls", id, polls);
    WriteDebugLog("Exit D");
    CloseIfCurrent(handle);
    WriteDebugLog("Exit E");
    return ended ? 1 : 0;
}
