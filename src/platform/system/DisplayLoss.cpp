#include "platform/system/DisplayLoss.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<DisplayLoss> displayLoss{DisplayLoss::NoLoss};

}  // namespace

void NoteDisplayLoss(DisplayLoss loss) {
    // A lost display outweighs a lost window: it decides how the window is closed.
    DisplayLoss noted = displayLoss.load();
    while (noted < loss && !displayLoss.compare_exchange_weak(noted, loss)) {
    }
}

DisplayLoss NotedDisplayLoss() { return displayLoss.load(); }

void ForgetDisplayLoss() { displayLoss = DisplayLoss::NoLoss; }

}  // namespace platform
