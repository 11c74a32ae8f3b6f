// The full-screen display's dialog-box mode asked for by boxes of two threads at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "GraphicsFixture.h"
#include "media/graphics/DDMesBox.h"

namespace {

// The headless desktop, whose first showing of the cursor (the last step of entering the mode) waits
// until the test lets it go or a while has passed.
class SlowCursorHost : public platform::HeadlessDisplayHost {
public:
    int ShowCursor(bool show) override {
        if (show && !held_.exchange(true)) {
            std::unique_lock lock(mutex_);
            entering_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::milliseconds(500), [this] { return released_; });
        }
        return HeadlessDisplayHost::ShowCursor(show);
    }
    void WaitUntilEntering() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entering_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::atomic<bool> held_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entering_ = false;
    bool released_ = false;
};

// While a box of one thread is still entering the mode, a box of another finds it neither on nor off:
// it waits, and when its own call returns, the mode is entered (the cursor shown, Direct3D's mode on).
// Both leave it; the last one out switches it off. (A second box that took the mode for on at once
// would return while the cursor is still hidden; the first box's thread lets the cursor go when the
// second returns, or after half a second.)
TEST_F(GraphicsTest, ABoxOfAnotherThreadFindsTheModeEnteredOrWaitsForIt) {
    for (int direct3D : {1, 0}) {
        SCOPED_TRACE(direct3D);
        SlowCursorHost host;
        platform::SetDisplayHost(&host);
        const std::shared_ptr<void> headlessAgain(nullptr, [](void*) { platform::SetDisplayHost(nullptr); });
        ASSERT_TRUE(Open(direct3D, 32, 0));
        const auto cursor = [&] { return host.Get().cursorCount; };
        ASSERT_EQ(cursor(), -1);
        std::atomic<int> firstEntered{-1};
        std::thread first([&] { firstEntered = DDSetDialogBoxMode(1); });
        host.WaitUntilEntering();
        int secondEntered = -1, cursorThen = -2;
        bool modeThen = false;
        std::thread second([&] {
            secondEntered = DDSetDialogBoxMode(1);
            cursorThen = cursor();
            modeThen = !lpDevice || lpDevice->InDialogBoxMode();
            host.Release();
        });
        second.join();
        first.join();
        EXPECT_EQ(firstEntered.load(), 1);
        EXPECT_EQ(secondEntered, 1);
        EXPECT_EQ(cursorThen, 0) << "the second box returned before the mode was entered";
        EXPECT_TRUE(modeThen);
        EXPECT_EQ(DDSetDialogBoxMode(0), 1);
        EXPECT_EQ(cursor(), 0) << "the other box still holds the mode";
        EXPECT_EQ(DDSetDialogBoxMode(0), 1);
        EXPECT_EQ(cursor(), -1);
        EXPECT_FALSE(lpDevice && lpDevice->InDialogBoxMode());
        DDRelease();
    }
}

}  // namespace
