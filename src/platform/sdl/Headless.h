#pragma once
// Headless mode: no window, no audio device, no real message boxes. Chosen at start-up when
// SDL_VIDEODRIVER asks SDL for a driver that shows nothing before any other (see
// NamesHeadlessDriver), or by the test harness.
namespace platform {

bool IsHeadless();
void SetHeadless(bool headless);

// SDL_VIDEODRIVER (null: not set) names one video driver or several, separated by commas, which SDL
// tries in turn until one starts; it takes each name in any case, and passes over a name it has no
// driver of and an empty one. Whether SDL would start a driver that shows nothing before any other:
// "offscreen" wherever SDL comes to it, or "dummy" as the whole value (in any case: SDL's dummy
// driver, and its evdev driver, start only when the value is their own name, and are passed over in
// a list). A name SDL may have a display's driver of (x11, wayland, KMSDRM, a name the program does not
// know) before them asks for a display.
bool NamesHeadlessDriver(const char* drivers);

// Whether SDL_VIDEODRIVER's list (null: not set) names the driver, as SDL compares the names.
bool ListsVideoDriver(const char* drivers, const char* driver);

}  // namespace platform
