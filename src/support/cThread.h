#pragma once
// The thread object through which the shell runs its game, interlude, ranking and stage-loading
// threads. Waiting is done by polling with 1 ms sleeps of the program's clock.
//
// One object is used from two threads: the thread that starts and waits for it, and the window thread,
// which suspends, resumes and stops every game thread when a dialog opens or the window closes. The
// handle is therefore only touched under the object's lock, and only the call that sees the thread
// ended closes it.
#include <atomic>
#include <mutex>

#include "platform/ThreadHost.h"
#include "platform/Types.h"

class cThread {
public:
    cThread() = default;
    // Stops a thread that is still running when the object goes away.
    ~cThread();
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    // 1 when the thread runs, 0 when it cannot be created (the handle then stays 0).
    int Start(platform::ThreadProcedure procedure, void* argument);
    // Polls until the thread has ended, then closes the handle. Called on the window thread, it goes on
    // answering the requests of the thread it waits for; a thread told to quit while it waits passes
    // the quit message on to the thread it waits for, so that both reach their end.
    void Wait();
    // Both return 1 when there is no thread or the call succeeded. A suspended thread parks at its
    // next wait point.
    int Suspend();
    int Resume();
    // Posts WM_QUIT and waits for the thread to end, in polls of 1 ms: however busy the machine, a
    // thread that quits is waited for (after 200 polls the report says that the wait goes on). Only a
    // thread still running after 30,000 polls is logged and left to run on by itself. 1 when the
    // thread has ended (or there was none), 0 when it was left.
    int Exit();
    // The thread exists and has not ended.
    bool IsRunning();

    std::atomic<DWORD> m_dwThreadId{0};
    std::atomic<platform::ThreadHandle> m_hThread{nullptr};

private:
    // Closes the handle when it is still `handle` (another caller may have closed it already).
    void CloseIfCurrent(platform::ThreadHandle handle);

    std::mutex m_mutex;
};
