#pragma once
// The vertical blank of the emulated 60 Hz display: waiting for it sleeps on the program's clock
// until the next sixtieth of a second, so that a test's fake clock runs through it at once.
#include <cstdint>

namespace platform {

class VerticalBlank {
public:
    void Wait();

private:
    int64_t next_ = 0;
};

}  // namespace platform
