#include "platform/system/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

class SteadyClock : public Clock {
public:
    uint32_t NowMs() override {
        auto d = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    int64_t NowTicks() override {
        auto d = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    }
    int64_t TicksPerSecond() override { return 1000000000; }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

std::atomic<Clock*> installedClock{nullptr};

}  // namespace

Clock& SystemClock() {
    // Never destroyed: the program's threads of static storage read the clock as they end at exit,
    // after the objects of the functions' statics are gone.
    static SteadyClock* const clock = new SteadyClock;
    return *clock;
}

Clock& CurrentClock() {
    Clock* c = installedClock.load();
    return c ? *c : SystemClock();
}

void SetClock(Clock* clock) { installedClock.store(clock); }

void FakeClock::PollMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform
