#pragma once
// The thread object through which the shell runs its game, interlude, ranking and stage-loading
// threads. Waiting is done by polling with 1 ms sleeps of the program's clock.
//
// One object is used from two threads: the thread that starts and waits for it, and the window thread,
// which suspends, resumes and stops every game thread when a dialog opens or the window closes. The
// handle is therefore only touched under the object's lock, and only the call that sees the thread
// ended closes it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/Types.h"
#include "platform/system/ThreadHost.h"

// How long a close waits, on the program's clock, for the threads it stops. A thread told to quit
// answers within a frame or two: a stage load stops at its next entry, a save ends once its file is
// written. A loaded machine stretches that many times over and still stays well inside a few seconds;
// much longer, and a player who sees nothing happen kills the program, in the middle of whatever it was
// writing. The window is off the screen while the close waits, so the wait costs the player nothing.
constexpr uint32_t THREAD_EXIT_WAIT_MS = 5000;

class cThread {
public:
    // The name says which thread the report means ("thGame"); without one it says the thread's id only.
    explicit cThread(const char* name = nullptr) : m_szName(name) {}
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
    // Posts WM_QUIT once and waits, in polls of 1 ms, until the thread has ended or the program's
    // clock reaches `deadlineMs`; several threads stopped one after another share one deadline. A wait
    // the player could notice is reported with the thread it waits for, and so is its end. A thread
    // still running at the deadline is reported and left to run on by itself, never killed. 1 when the
    // thread has ended (or there was none), 0 when it was left.
    int ExitBy(uint32_t deadlineMs);
    // ExitBy with a deadline of its own, THREAD_EXIT_WAIT_MS from now.
    int Exit();
    // The thread exists and has not ended.
    bool IsRunning();

    std::atomic<DWORD> m_dwThreadId{0};
    std::atomic<platform::ThreadHandle> m_hThread{nullptr};

private:
    // Closes the handle when it is still `handle` (another caller may have closed it already).
    void CloseIfCurrent(platform::ThreadHandle handle);

    // "thGame (thread 3)" or "thread 3", for the report.
    std::string Describe(DWORD id) const;

    const char* m_szName;
    std::mutex m_mutex;
};
