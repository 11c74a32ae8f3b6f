#pragma once
// Headless mode: no window, no audio device, no real message boxes. Chosen at start-up when
// SDL_VIDEODRIVER is "offscreen" or "dummy", or by the test harness.
namespace platform {

bool IsHeadless();
void SetHeadless(bool headless);

}  // namespace platform
