#pragma once
// A clock for the waits of one thread for another (a thread's end, a load): each of its polls returns
// at once after moving the clock on by a set step (none by default: it stands still) and running a
// hook of the test's with the poll's number (1 for the first). A test decides in polls, not in real
// time, how long the other thread seems to take: "busy for 300 polls" is the same on a quiet and on a
// loaded machine, and a wait against a deadline on the clock reaches it after a known number of polls.
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/system/Clock.h"

namespace testing_support {

class PollHookClock : public platform::FakeClock {
public:
    explicit PollHookClock(std::function<void(int poll)> onPoll = {}, uint32_t msPerPoll = 0)
        : onPoll_(std::move(onPoll)), msPerPoll_(msPerPoll) {}
    void PollMs(uint32_t) override {
        AdvanceMs(msPerPoll_);
        const int poll = ++polls_;
        if (onPoll_) onPoll_(poll);
    }
    int Polls() const { return polls_.load(); }

private:
    std::function<void(int)> onPoll_;
    const uint32_t msPerPoll_;
    std::atomic<int> polls_{0};
};

}  // namespace testing_support
