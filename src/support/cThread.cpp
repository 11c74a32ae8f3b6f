#include "support/cThread.h"

#include "platform/Clock.h"
#include "support/Log.h"

namespace {
constexpr int kExitPolls = 200;
}

cThread::~cThread() { Exit(); }

int cThread::Start(platform::ThreadProcedure procedure, void* argument) {
    // A handle left open by an earlier run is given up rather than lost.
    if (m_hThread) platform::CloseThread(m_hThread);
    m_hThread = platform::StartThread(procedure, argument, &m_dwThreadId);
    return m_hThread ? 1 : 0;
}

void cThread::Wait() {
    if (!m_hThread) return;
    platform::Clock& clock = platform::CurrentClock();
    while (platform::IsThreadRunning(m_hThread)) clock.SleepMs(1);
    platform::CloseThread(m_hThread);
    m_hThread = nullptr;
}

int cThread::Suspend() {
    if (!m_hThread) return 1;
    return platform::SuspendThread(m_hThread) >= 0 ? 1 : 0;
}

int cThread::Resume() {
    if (!m_hThread) return 1;
    return platform::ResumeThread(m_hThread) >= 0 ? 1 : 0;
}

void cThread::Exit() {
    if (!m_hThread) return;
    // A parked thread must run to take its quit message. It may have been suspended more than once
    // (a dialog opened from another dialog), so every suspension is undone; each call lowers the
    // count, so this ends.
    while (platform::ResumeThread(m_hThread) > 1) {
    }
    WriteDebugLog("Exit A");
    platform::PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    WriteDebugLog("Exit B");
    WriteDebugLog("Exit C");
    platform::Clock& clock = platform::CurrentClock();
    for (int polls = 0; platform::IsThreadRunning(m_hThread); ++polls) {
        if (polls == kExitPolls) {
            // Killing it could leave a file half written or a lock held for ever; the process ends
            // without it instead.
            WriteReportLogF("Exit: thread %u did not quit after %d polls and was left running", m_dwThreadId,
                            kExitPolls);
            break;
        }
        clock.SleepMs(1);
        platform::PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    }
    WriteDebugLog("Exit D");
    platform::CloseThread(m_hThread);
    m_hThread = nullptr;
    WriteDebugLog("Exit E");
}
