#include "play/WindowWait.h"

#include "platform/Clock.h"
#include "platform/ThreadHost.h"
#include "support/Log.h"

void SleepGameThread() {
    platform::ThreadWaitPoint();
    platform::CurrentClock().SleepMs(1);
}

void WaitForWindowFlag(const std::atomic<int>& done) {
    while (!done.load()) {
        if (bForceQuit.load() || !hMainWnd.load() || platform::IsQuitPending()) return;
        SleepGameThread();
    }
}
