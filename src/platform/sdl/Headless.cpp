#include "platform/sdl/Headless.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace platform {
namespace {

bool FromEnvironment() { return NamesHeadlessDriver(std::getenv("SDL_VIDEODRIVER")); }

std::atomic<int>& State() {
    static std::atomic<int> state{FromEnvironment() ? 1 : 0};
    return state;
}

// A name of SDL_VIDEODRIVER's list is a driver's name whole, in any case.
bool SameDriver(std::string_view named, std::string_view driver) {
    return named.size() == driver.size() && ::strncasecmp(named.data(), driver.data(), driver.size()) == 0;
}

// The first name of the list (null: not set) that `wanted` takes.
template <typename Wanted>
std::optional<std::string_view> FirstListed(const char* drivers, Wanted wanted) {
    if (!drivers) return std::nullopt;
    std::string_view rest(drivers);
    for (;;) {
        const size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (wanted(name)) return name;
        if (comma == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

bool NamesHeadlessDriver(const char* drivers) {
    if (drivers && ::strcasecmp(drivers, "dummy") == 0) return true;
    // The first name SDL may start a driver of.
    const auto first = FirstListed(drivers, [](std::string_view name) {
        return !name.empty() && !SameDriver(name, "dummy") && !SameDriver(name, "evdev");
    });
    return first && SameDriver(*first, "offscreen");
}

bool ListsVideoDriver(const char* drivers, const char* driver) {
    return FirstListed(drivers, [&](std::string_view name) { return SameDriver(name, driver); }).has_value();
}

bool IsHeadless() { return State().load() != 0; }
void SetHeadless(bool headless) { State().store(headless ? 1 : 0); }

}  // namespace platform
