#include "platform/system/Headless.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool FromEnvironment() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::atomic<int>& State() {
    static std::atomic<int> state{FromEnvironment() ? 1 : 0};
    return state;
}

}  // namespace

bool IsHeadless() { return State().load() != 0; }
void SetHeadless(bool headless) { State().store(headless ? 1 : 0); }

}  // namespace platform
