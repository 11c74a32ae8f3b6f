#pragma once
// A clock for the waits of one thread for another (a thread's end, a load): it stands still, and each
// of its polls returns at once after a hook of the test's has run with the poll's number (1 for the
// first). A test decides in polls, not in time, how long the other thread seems to take: "busy for
// 300 polls" is the same on a quiet and on a loaded machine.
#include <atomic>
#include <functional>
#include <utility>

#include "platform/Clock.h"

namespace testing_support {

class PollHookClock : public platform::FakeClock {
public:
    explicit PollHookClock(std::function<void(int poll)> onPoll = {}) : onPoll_(std::move(onPoll)) {}
    void PollMs(uint32_t) override {
        const int poll = ++polls_;
        if (onPoll_) onPoll_(poll);
    }
    int Polls() const { return polls_.load(); }

private:
    std::function<void(int)> onPoll_;
    std::atomic<int> polls_{0};
};

}  // namespace testing_support
