#pragma once
// The program's clocks: a millisecond counter (what timeGetTime gives) and a fine counter with its
// frequency (what QueryPerformanceCounter gives). Tests install a clock of their own.
#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32 as the Windows counter does.
    virtual uint32_t NowMs() = 0;
    // Ticks of the fine counter and their number per second.
    virtual int64_t NowTicks() = 0;
    virtual int64_t TicksPerSecond() = 0;
    // Sleeps the calling thread (a fake clock advances itself instead).
    virtual void SleepMs(uint32_t ms) = 0;
    // One poll of a wait for another thread's work (a load, a thread's end): a sleep, except that a
    // fake clock lets the real time pass without moving itself, so that how long the other thread
    // takes on a busy machine never shows in the time the program sees.
    virtual void PollMs(uint32_t ms) { SleepMs(ms); }
};

// The steady clock of the host.
Clock& SystemClock();
// The clock in use: the system clock unless a test installed another (nullptr restores it).
Clock& CurrentClock();
void SetClock(Clock* clock);

// A clock that stands still until told to move: NowMs is the set time, ticks are microseconds.
class FakeClock : public Clock {
public:
    uint32_t NowMs() override { return static_cast<uint32_t>(us_ / 1000); }
    int64_t NowTicks() override { return us_; }
    int64_t TicksPerSecond() override { return 1000000; }
    void SleepMs(uint32_t ms) override { AdvanceMs(ms); }
    void PollMs(uint32_t ms) override;
    void SetMs(uint64_t ms) { us_ = static_cast<int64_t>(ms) * 1000; }
    void AdvanceMs(uint64_t ms) { us_ += static_cast<int64_t>(ms) * 1000; }
    void AdvanceUs(int64_t us) { us_ += us; }

private:
    // The game thread and the interlude thread may both wait on it.
    std::atomic<int64_t> us_{0};
};

}  // namespace platform
