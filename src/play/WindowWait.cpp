/*
 * Polls another thread's flag, testing it before the signs of shutdown on each round.
 */
#include "play/WindowWait.h"

#include "platform/system/ThreadHost.h"
#include "shell/cGame.h"
#include "support/Log.h"

void WaitForWindowFlag(const std::atomic<int>& done) {
    while (!done.load()) {
        if (bForceQuit.load() || !hMainWnd.load() || platform::IsQuitPending()) return;
        SleepOneMs();
    }
}
