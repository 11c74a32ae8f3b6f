#include "support/cThread.h"

#include "platform/system/Clock.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {
// A thread told to quit takes its message within a frame or two. A wait longer than this is one a
// player may notice: the report says which thread the close waits for, and later how it ended.
constexpr uint32_t kExitNoteMs = 200;

// The clock wraps at 2^32 ms: a deadline is reached when it lies at or behind `now`.
bool Reached(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(deadline - now) <= 0; }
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

std::string cThread::Describe(DWORD id) const {
    return m_szName ? StrFormat("%s (thread %u)", m_szName, id) : StrFormat("thread %u", id);
}

int cThread::Exit() { return ExitBy(platform::CurrentClock().NowMs() + THREAD_EXIT_WAIT_MS); }

int cThread::ExitBy(uint32_t deadlineMs) {
    platform::ThreadHandle handle;
    DWORD id;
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
    // Once: every loop that takes its thread's messages leaves the quit for the loop around it, and
    // every wait of a thread looks for it without taking it.
    platform::PostThreadMessage(id, WM_QUIT, 0, 0);
    WriteDebugLog("Exit B");
    WriteDebugLog("Exit C");
    platform::Clock& clock = platform::CurrentClock();
    const uint32_t start = clock.NowMs();
    bool noted = false;
    bool ended = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Whoever waits for the thread may have seen it end and closed it meanwhile.
            ended = m_hThread != handle || !platform::IsThreadRunning(handle);
        }
        const uint32_t now = clock.NowMs();
        if (ended || Reached(deadlineMs, now)) break;
        if (!noted && now - start >= kExitNoteMs) {
            WriteReportLogF("Exit: %s has not quit after %u ms; waiting for it up to %u ms more",
                            Describe(id).c_str(), now - start, deadlineMs - now);
            noted = true;
        }
        clock.PollMs(1);
    }
    const uint32_t waited = clock.NowMs() - start;
    if (!ended) {
        // Killing it could leave a file half written or a lock held for ever; the process ends
        // without it instead.
        WriteReportLogF("Exit: %s did not quit by the deadline (waited %u ms) and was left running",
                        Describe(id).c_str(), waited);
    } else if (noted) {
        WriteReportLogF("Exit: %s quit after %u ms", Describe(id).c_str(), waited);
    }
    WriteDebugLog("Exit D");
    // A thread left running is let go of: it runs on by itself (detached) to the end of the process.
    CloseIfCurrent(handle);
    WriteDebugLog("Exit E");
    return ended ? 1 : 0;
}
