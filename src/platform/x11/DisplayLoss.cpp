#include "platform/x11/DisplayLoss.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

std::atomic<DisplayLoss> displayLoss{DisplayLoss::NoLoss};

std::mutex endMutex;
DisplayLostEnd lostEnd;
std::atomic<bool> ending{false};

DisplayLostEnd TheEnd() {
    std::lock_guard lock(endMutex);
    return lostEnd;
}

// A thread whose library met the loss stays inside it, doing nothing, until the process ends.
[[noreturn]] void WaitForTheEnd() {
    for (;;) ::pause();
}

}  // namespace

void NoteDisplayLoss(DisplayLoss loss) {
    // A lost display outweighs a lost window: it decides how the window is closed.
    DisplayLoss noted = displayLoss.load();
    while (noted < loss && !displayLoss.compare_exchange_weak(noted, loss)) {
    }
}

DisplayLoss NotedDisplayLoss() { return displayLoss.load(); }

void ForgetDisplayLoss() { displayLoss = DisplayLoss::NoLoss; }

void SetDisplayLostEnd(const DisplayLostEnd& end) {
    std::lock_guard lock(endMutex);
    lostEnd = end;
}

void EndOnLostDisplay() {
    NoteDisplayLoss(DisplayLoss::Display);
    if (ending.exchange(true)) WaitForTheEnd();
    const DisplayLostEnd end = TheEnd();
    if (!end.close) ::_exit(end.late ? end.late() : EXIT_FAILURE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(end.deadlineMs);
    try {
        // The thread that starts it also gives it everything this one did before: what the close
        // reads of the run is the run's as it was when the display went.
        std::thread([end] { ::_exit(end.close()); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the close touches no display, so it runs here.
        ::_exit(end.close());
    }
    std::this_thread::sleep_until(deadline);
    ::_exit(end.late ? end.late() : EXIT_FAILURE);
}

void HoldIfDisplayLost() {
    if (NotedDisplayLoss() == DisplayLoss::Display) WaitForTheEnd();
}

}  // namespace platform
