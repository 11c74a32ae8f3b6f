#pragma once
// The program's threads: a host thread with a message queue of its own (what _beginthreadex and the
// thread message queue give on Windows).
//
// There is no safe way to freeze or kill a thread here, so both are cooperative. A suspended thread
// runs on until its next wait point (every loop of the program takes its thread messages or sleeps
// there) and parks at it until resumed; a thread that will not stop is left running on its own
// (detached), never killed in the middle of a file write or while it holds a lock.
#include <cstdint>

#include "platform/Types.h"

namespace platform {

struct PlatformThread;
// The handle of a started thread; it stays valid until CloseThread, also after the thread has ended.
using ThreadHandle = PlatformThread*;

struct ThreadMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using ThreadProcedure = int (*)(void* argument);

// Starts procedure(argument) on a new thread and gives its id; nullptr when the system cannot create
// it. The thread's queue exists before the procedure runs, so the first post is already accepted.
ThreadHandle StartThread(ThreadProcedure procedure, void* argument, DWORD* threadId);
// Threads started here whose procedure has not returned, those given up as left running included.
int LiveThreadCount();
// True until the procedure has returned. Everything the thread wrote before returning is visible to
// the caller that sees false.
bool IsThreadRunning(ThreadHandle thread);
// Gives the handle up: an ended thread is joined, a running one is left to run on by itself.
void CloseThread(ThreadHandle thread);

// Suspension counts as on Windows: each Suspend adds one, each Resume takes one away, and the thread
// runs while the count is 0. Both return the count before the call, or -1 for a null handle.
int SuspendThread(ThreadHandle thread);
int ResumeThread(ThreadHandle thread);
// True while the thread sits at a wait point because it is suspended.
bool IsThreadParked(ThreadHandle thread);

// Queues a message for a thread. Accepted while the thread's handle is open, even when the thread
// has already ended (nobody reads it then), so a caller that posts until the post is accepted always
// stops; false for an id that names no open thread.
bool PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);

// The calling thread's side. Each is a wait point; on a thread not started by StartThread there is
// no queue and no suspension.
void ThreadWaitPoint();
// Takes the oldest message without waiting; false when none is queued.
bool PeekThreadMessage(ThreadMessage& out);
// The same for a loop inside the thread's own loop: while WM_QUIT is queued nothing is taken (false),
// so the quit stays for the loop around it. Looking and taking are one step: a quit posted between
// a look for it and a take is never taken and lost.
bool PeekThreadMessageLeavingQuit(ThreadMessage& out);
// Waits for a message and takes it: 1 for a message, 0 for WM_QUIT (taken too), -1 without a queue.
int GetThreadMessage(ThreadMessage& out);
// True when WM_QUIT is queued for the calling thread and not yet taken.
bool IsQuitPending();

}  // namespace platform
