#pragma once
// Messages to the program's windows from any thread: posted ones (what PostMessage does on Windows),
// which the window thread takes in order and never waits for, and sent requests (what SendMessage
// does from another thread), whose sender waits until the window thread has answered.
#include <cstddef>
#include <functional>

#include "platform/Types.h"

namespace platform {

struct WindowMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using WindowProcedure = std::function<LRESULT(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)>;

bool PostWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Takes the oldest posted message; false when none is waiting. On the window thread it first answers
// every waiting request through the window procedure, as the Windows message functions do.
bool TakeWindowMessage(WindowMessage& out);
// Waits up to `timeoutMs` until a posted message or a request is waiting; true when one is (WaitMessage).
bool WaitWindowMessage(int timeoutMs);
// How many messages of this kind were posted since the start or the last reset (tests watch WM_CLOSE).
size_t CountPostedWindowMessages(UINT msg);
// Forgets every message and stops serving requests (answering the waiting ones with 0).
void ResetWindowMessages();

// The calling thread becomes the window thread, answering requests through the procedure.
void ServeWindowRequests(WindowProcedure procedure);
// On the window thread: answers every request waiting for it now (nothing on any other thread). A
// window thread that waits for one of its game threads calls it, so that the two never wait for
// each other.
void ServeWaitingWindowRequests();
// The window thread is going away: waiting and later requests are answered with 0 at once.
void StopServingWindowRequests();
// True on the window thread while it serves.
bool IsWindowThread();

// Sends a request and waits for the window procedure's result. The window thread itself calls the
// procedure directly. The result is 0 without waiting for a null window or while no window thread
// serves, and 0 as soon as WM_QUIT reaches the sending thread: a thread told to quit must be able to
// take its quit message even when the window thread is busy stopping it.
LRESULT SendWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the task on the window thread, as a sent request, and waits for its result. False (nothing run)
// when no window thread serves or the caller is the window thread itself: the caller then runs it.
bool RunOnWindowThread(const std::function<LRESULT()>& task, LRESULT& result);

}  // namespace platform
