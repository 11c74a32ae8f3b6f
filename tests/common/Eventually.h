#pragma once
// Waiting on other threads in tests: no pass or fail hangs on how fast the machine is, only on a limit
// far beyond any honest delay.
#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// Waits until the condition holds, doing `meanwhile` (the window thread's work, say) between looks;
// false when 30 seconds of real time pass first.
inline bool Eventually(const std::function<bool()>& done, const std::function<void()>& meanwhile = [] {}) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
