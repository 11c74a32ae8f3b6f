#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScopedClock.h"
#include "support/DisplayHooks.h"
#include "support/Timer.h"

using testing_support::ScopedClock;

namespace {

// A display drawing through Direct3D that keeps the overlay texts.
class Direct3DDisplay : public DisplayHooks {
public:
    bool HasDirect3D() override { return true; }
    bool HasDirectDraw() override { return false; }
    bool IsWindowed() override { return true; }
    int Bpp() override { return 32; }
    unsigned MonitorFrequency() override { return 60; }
    void BmpTextOut(int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                    const std::string& text) override {
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 16);
        EXPECT_EQ(cellWidth, 8);
        EXPECT_EQ(cellHeight, 16);
        EXPECT_EQ(sheet, font);
        overlays.push_back(text);
    }

    DDSURFACEDATA* font = reinterpret_cast<DDSURFACEDATA*>(0x10);
    std::vector<std::string> overlays;
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTimerState(); }
    void TearDown() override {
        ResetTimerState();
        SetDisplayHooks(nullptr);
    }

    // Asks once per millisecond from now up to the given time, as the callers do between their 1 ms
    // sleeps; returns the times at which the answer was true.
    template <class Ask>
    std::vector<uint32_t> PollUntil(uint32_t last, Ask ask) {
        std::vector<uint32_t> passed;
        for (uint32_t t = clock.NowMs(); t <= last; ++t) {
            clock.SetMs(t);
            if (ask()) passed.push_back(t);
        }
        return passed;
    }

    platform::FakeClock clock;
    ScopedClock useClock{clock};
};

TEST_F(TimerTest, StopwatchAndFrameTime) {
    clock.SetMs(100);
    EXPECT_EQ(ResetTimer(), 100u);
    clock.AdvanceMs(30);
    EXPECT_EQ(GetElapsedTime(0), 30u);
    EXPECT_EQ(GetElapsedTime(1), 30u) << "measured before the restart";
    clock.AdvanceMs(5);
    EXPECT_EQ(GetElapsedTime(0), 5u);

    EXPECT_EQ(StartFrameTimer(), 135u);
    clock.AdvanceMs(12);
    EXPECT_EQ(GetFrameTime(0), 0u) << "nothing measured yet";
    EXPECT_EQ(GetFrameTime(1), 12u);
    clock.AdvanceMs(50);
    EXPECT_EQ(GetFrameTime(0), 12u) << "the last measurement";
}

TEST_F(TimerTest, TickEveryFiresOnEveryNthCount) {
    EXPECT_EQ(TickEvery(0, 60), 0);
    EXPECT_EQ(TickEvery(2, 60), 1) << "at the start of a count";
    for (int i = 1; i < 60; ++i) ASSERT_EQ(TickEvery(1, 60), 0) << "call " << i;
    EXPECT_EQ(TickEvery(2, 60), 0);
    EXPECT_EQ(TickEvery(1, 60), 1);
    EXPECT_EQ(TickEvery(2, 60), 1) << "right after it fired";
    EXPECT_EQ(TickEvery(1, 60), 0);
    EXPECT_EQ(TickEvery(0, 60), 0);
    EXPECT_EQ(nTickCount, 0u);
}

TEST_F(TimerTest, CountFpsLatchesWholeSecondsWithoutTheClosingFrame) {
    // A frame every 16 ms from t=0: frames 0 ... 62 fall into the first second, frame 63 (t=1008)
    // closes it, frames 64 ... 125 fill the next one and frame 126 (t=2016) closes that.
    std::vector<int> seen;
    for (uint32_t t = 0; t <= 2016; t += 16) {
        clock.SetMs(t);
        seen.push_back(CountFPS(1));
        EXPECT_EQ(CountFPS(0), seen.back()) << "asking does not count";
    }
    ASSERT_EQ(seen.size(), 127u);
    std::vector<int> expected(127, 63);
    std::fill(expected.begin(), expected.begin() + 63, 0);
    expected[126] = 62;
    EXPECT_EQ(seen, expected);
}

TEST_F(TimerTest, IsFrameTimeStepsByWholeMilliseconds) {
    auto passed = PollUntil(100, [] { return IsFrameTime(60); });
    EXPECT_EQ(passed, (std::vector<uint32_t>{0, 16, 32, 48, 64, 80, 96}));
    EXPECT_EQ(dwNextFrameTime, 112u);

    // 1000 / 60 is 16, so a second holds 63 frames (62.5 frames per second).
    ResetTimerState();
    clock.SetMs(5000);
    EXPECT_EQ(PollUntil(5999, [] { return IsFrameTime(60); }).size(), 63u);

    EXPECT_TRUE(IsFrameTime(0));
    EXPECT_TRUE(IsFrameTime(0)) << "no limit at 0 frames per second";
}

TEST_F(TimerTest, IsFlipTimePassesAtOnceWithoutDirect3D) {
    clock.SetMs(7);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsFlipTime(60, 1, nullptr));
    EXPECT_EQ(nFrameCt_OneSec, 0u) << "the DirectDraw path does not count";
}

TEST_F(TimerTest, IsFlipTimePacesFrameKOfEachSecond) {
    Direct3DDisplay display;
    SetDisplayHooks(&display);
    clock.SetMs(1000);
    auto passed = PollUntil(1984, [] { return IsFlipTime(60, 0, nullptr); });
    ASSERT_EQ(passed.size(), 60u);
    // Frame k is due at start + 1000 / 60 x k, reached at the first whole millisecond not before it.
    for (uint32_t k = 0; k < 60; ++k) EXPECT_EQ(passed[k], 1000 + (k * 1000 + 59) / 60) << "frame " << k;
    EXPECT_EQ(passed[3], 1050u);
    EXPECT_EQ(passed[59], 1984u);
    // The 60th frame starts the next second at its own time.
    EXPECT_EQ(dwTime_OneSec, 1984u);
    EXPECT_EQ(nFrameCt_OneSec, 0u);
    EXPECT_TRUE(display.overlays.empty());
}

TEST_F(TimerTest, IsFlipTimeOverlayShowsBlockAverages) {
    Direct3DDisplay display;
    SetDisplayHooks(&display);
    clock.SetMs(1000);
    dwLastFrameTime = 7;
    nFpsLatched = 58;
    PollUntil(1000 + 15 * 17, [&] { return IsFlipTime(60, 1, display.font); });
    ASSERT_EQ(display.overlays.size(), 16u);
    EXPECT_EQ(display.overlays[0], "FPS-Ave 0(0)\ndwTime_OneSec 1000\nnFrameCt_OneSec 1");
    EXPECT_EQ(display.overlays[14], "FPS-Ave 0(0)\ndwTime_OneSec 1000\nnFrameCt_OneSec 15");
    // One sample per drawn frame, however often it was asked in between: the 16th completes a block.
    EXPECT_EQ(display.overlays[15], "FPS-Ave 58(7)\ndwTime_OneSec 1000\nnFrameCt_OneSec 16");

    IsFlipTime(60, 1, nullptr);
    EXPECT_EQ(display.overlays.size(), 16u) << "no font, no overlay";
}

}  // namespace
