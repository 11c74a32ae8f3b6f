#pragma once
// Installs a clock of the test's for the life of the object.
#include "platform/system/Clock.h"

namespace testing_support {

class ScopedClock {
public:
    explicit ScopedClock(platform::Clock& clock) { platform::SetClock(&clock); }
    ~ScopedClock() { platform::SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace testing_support
