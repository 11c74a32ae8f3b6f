#include "platform/window/VerticalBlank.h"

#include "platform/system/Clock.h"

namespace platform {

void VerticalBlank::Wait() {
    Clock& clock = CurrentClock();
    int64_t perSecond = clock.TicksPerSecond();
    int64_t now = clock.NowTicks();
    // After a pause longer than a second the display's rhythm starts again from now.
    if (next_ == 0 || now - next_ > perSecond) next_ = now;
    while (clock.NowTicks() < next_) clock.SleepMs(1);
    next_ += perSecond / 60;
}

}  // namespace platform
