#include "platform/system/Headless.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

bool FromEnvironment() { return NamesHeadlessDriver(std::getenv("SDL_VIDEODRIVER")); }

std::atomic<int>& State() {
    static std::atomic<int> state{FromEnvironment() ? 1 : 0};
    return state;
}

}  // namespace

bool NamesHeadlessDriver(const char* driver) {
    // SDL takes a driver's name in any case: "Offscreen" starts its offscreen driver all the same.
    if (!driver) return false;
    for (const char* name : {"offscreen", "dummy"})
        if (::strcasecmp(driver, name) == 0) return true;
    return false;
}

bool IsHeadless() { return State().load() != 0; }
void SetHeadless(bool headless) { State().store(headless ? 1 : 0); }

}  // namespace platform
