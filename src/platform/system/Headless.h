#pragma once
// Headless mode: no window, no audio device, no real message boxes. Chosen at start-up when
// SDL_VIDEODRIVER is "offscreen" or "dummy" (in any case, as SDL reads it), or by the test harness.
namespace platform {

bool IsHeadless();
void SetHeadless(bool headless);

// Whether an SDL_VIDEODRIVER value (null: not set) asks for the headless mode.
bool NamesHeadlessDriver(const char* driver);

}  // namespace platform
