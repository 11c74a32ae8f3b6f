#include "support/DisplayHooks.h"

#include <atomic>

namespace {
// Installed by the window thread, read by the game thread's present.
std::atomic<DisplayHooks*> installed{nullptr};
}  // namespace

DisplayHooks* CurrentDisplayHooks() { return installed.load(); }
void SetDisplayHooks(DisplayHooks* hooks) { installed.store(hooks); }
