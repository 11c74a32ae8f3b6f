/*
 * Turns readings of one millisecond clock into elapsed times, rates and yes-or-no answers on
 * whether a frame is due; nothing here sleeps, so a caller told false has to ask again.
 * StartFrameTimer and then GetFrameTime(1) measure a frame, and CountFPS(1) counts one. IsFlipTime
 * only reads those two results for its overlay, which therefore shows fresh figures only while the
 * measuring calls are made as well.
 */
#include "support/Timer.h"

#include "platform/system/Clock.h"
#include "support/DisplayHooks.h"
#include "support/StrFormat.h"

std::atomic<uint32_t> dwTimerStart{0};
uint32_t dwLastFrameTime = 0;
uint32_t nTickCount = 0;
uint32_t dwFpsStart = 0, nFpsCount = 0, nFpsLatched = 0;
uint32_t dwNextFrameTime = 0;
uint32_t dwTime_OneSec = 0, nFrameCt_OneSec = 0;
int bFpsSample = 1;

namespace {

uint32_t Now() { return platform::CurrentClock().NowMs(); }

// The start times of the counters are taken from the clock on their first call of the run.
bool bFpsStarted = false;
bool bFrameLimiterStarted = false;
bool bFlipStarted = false;

// The overlay shows averages over blocks of 16 samples; they change once per block.
struct SampleRing {
    static constexpr int kSize = 16;
    uint32_t samples[kSize] = {};
    int next = 0;
    uint32_t average = 0;

    // The average stays 0 until the first block is full, and the division drops the fraction:
    // fifteen samples of 16 and one of 17 add up to 257 and give 16.
    void Put(uint32_t value) {
        samples[next++] = value;
        if (next < kSize) return;
        next = 0;
        uint32_t sum = 0;
        for (uint32_t s : samples) sum += s;
        average = sum / kSize;
    }
};

SampleRing frameTimes;
SampleRing frameRates;

}  // namespace

uint32_t ResetTimer() {
    uint32_t now = Now();
    dwTimerStart.store(now);
    return now;
}

uint32_t GetElapsedTime(int restart) {
    uint32_t elapsed = Now() - dwTimerStart.load();
    if (restart) ResetTimer();
    return elapsed;
}

// This moves the start of the shared stopwatch, so a GetElapsedTime(1) before the frame is
// measured shortens the measured time.
uint32_t StartFrameTimer() { return ResetTimer(); }

uint32_t GetFrameTime(int measure) {
    if (measure) dwLastFrameTime = Now() - dwTimerStart.load();
    return dwLastFrameTime;
}

// Mode 0 restarts the count and mode 2 asks without counting whether it stands at zero, as it does
// after a restart or a firing. Any other mode counts: with n = 3 the calls return 0, 0, 1 and then
// begin again.
int TickEvery(int mode, uint32_t n) {
    if (mode == 0) {
        nTickCount = 0;
        return 0;
    }
    if (mode == 2) return nTickCount == 0 ? 1 : 0;
    if (++nTickCount != n) return 0;
    nTickCount = 0;
    return 1;
}

int CountFPS(int count) {
    if (!bFpsStarted) {
        bFpsStarted = true;
        dwFpsStart = Now();
    }
    if (!count) return static_cast<int>(nFpsLatched);
    uint32_t now = Now();
    if (now - dwFpsStart >= 1000) {
        // The frame that closes a second is counted in neither second.
        dwFpsStart = now;
        nFpsLatched = nFpsCount;
        nFpsCount = 0;
    } else {
        ++nFpsCount;
    }
    return static_cast<int>(nFpsLatched);
}

bool IsFrameTime(uint32_t fps) {
    uint32_t now = Now();
    if (!bFrameLimiterStarted) {
        bFrameLimiterStarted = true;
        dwNextFrameTime = now;
    }
    if (fps == 0) return true;
    if (now < dwNextFrameTime) return false;
    // Counted from now and not from the missed due time, so a late frame delays the following ones
    // instead of letting them bunch up.
    dwNextFrameTime = now + 1000 / fps;
    return true;
}

bool IsFlipTime(uint32_t fps, int show, DDSURFACEDATA* font) {
    DisplayHooks* display = CurrentDisplayHooks();
    if (!display || !display->HasDirect3D() || fps == 0) return true;
    if (!bFlipStarted) {
        bFlipStarted = true;
        dwTime_OneSec = Now();
    }
    // One sample per shown frame: the flag stays 0 through the calls that return false below, so
    // repeated asking does not fill the averages.
    if (show && font && bFpsSample == 1) {
        bFpsSample = 0;
        frameTimes.Put(GetFrameTime(0));
        frameRates.Put(static_cast<uint32_t>(CountFPS(0)));
    }
    uint32_t now = Now();
    // Pacing by the n-th frame of the second keeps the long-run rate without adding up rounding.
    double due = static_cast<double>(dwTime_OneSec) + (1000.0 / fps) * nFrameCt_OneSec;
    if (due > static_cast<double>(now)) return false;
    if (++nFrameCt_OneSec == fps) {
        nFrameCt_OneSec = 0;
        dwTime_OneSec = now;
    }
    if (show && font) {
        display->BmpTextOut(0, 16, 8, 16, font,
                            StrFormat("FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u", frameRates.average,
                                      frameTimes.average, dwTime_OneSec, nFrameCt_OneSec));
        bFpsSample = 1;
    }
    return true;
}

void ResetTimerState() {
    dwTimerStart.store(0);
    dwLastFrameTime = 0;
    nTickCount = 0;
    dwFpsStart = nFpsCount = nFpsLatched = 0;
    dwNextFrameTime = 0;
    dwTime_OneSec = nFrameCt_OneSec = 0;
    bFpsSample = 1;
    // Cleared together with the start times, so that the next calls read them from the clock again
    // instead of measuring from 0.
    bFpsStarted = bFrameLimiterStarted = bFlipStarted = false;
    frameTimes = SampleRing{};
    frameRates = SampleRing{};
}
