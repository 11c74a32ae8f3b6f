#pragma once
// The game thread's wait for a request it handed to the window thread (a dialog, a replay save):
// 1 ms sleeps until the window thread raises the request's done flag.
#include <atomic>

// Returns when `done` is 1, or earlier when the program is ending (the quit flag, no main window, the
// thread told to quit), since then nobody may serve the request any more.
void WaitForWindowFlag(const std::atomic<int>& done);
