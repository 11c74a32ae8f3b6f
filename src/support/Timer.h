#pragma once
// The millisecond timers: the shared stopwatch, the frame-time measurement, a frame counter that fires
// every n frames, the frames-per-second counter, the frame limiter of the DirectDraw path and the frame
// pacing of the Direct3D path with its overlay. Times are milliseconds of the program's clock
// (platform::CurrentClock), so tests drive them with a fake clock; wrap-around after 49 days is not
// handled.
#include <atomic>
#include <cstdint>

struct DDSURFACEDATA;

// Start-up, the game thread and the sound code all use the stopwatch.
extern std::atomic<uint32_t> dwTimerStart;
// The rest is the game thread's (or the interlude thread's while the game thread waits for it).
extern uint32_t dwLastFrameTime;
extern uint32_t nTickCount;
extern uint32_t dwFpsStart, nFpsCount, nFpsLatched;
extern uint32_t dwNextFrameTime;
extern uint32_t dwTime_OneSec, nFrameCt_OneSec;
extern int bFpsSample;

uint32_t ResetTimer();
uint32_t GetElapsedTime(int restart);
uint32_t StartFrameTimer();
uint32_t GetFrameTime(int measure);
int TickEvery(int mode, uint32_t n);
int CountFPS(int count);
// Frame limiter: the next frame is due 1000 / fps ms (integer division) after this one. 60 thus gives
// 16 ms frames, 62.5 frames per second, and that speed of the DirectDraw path is kept as it is.
bool IsFrameTime(uint32_t fps);
// Frame pacing: frame k of the current second is due 1000.0 / fps x k ms after the second's start.
bool IsFlipTime(uint32_t fps, int show, DDSURFACEDATA* font);

// The timer state of a fresh run (for tests).
void ResetTimerState();
