#include "platform/VideoStart.h"

#include "platform/SdlLibrary.h"

#include <cstdlib>

namespace platform {
namespace {

// The drivers SDL has for running without a display.
bool ShowsNothing(const std::string& driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver.c_str(), name) == 0) return true;
    return false;
}

// The waits before each new try at an X server that turned the program away: 7 s in all.
constexpr Uint32 RETRY_WAITS_MS[] = {50, 100, 200, 400, 800, 1600, 2000, 2000};

bool InitVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

VideoStart Start() {
    // SIGTERM keeps its default action: a second copy ends the running one with it, as Windows ends
    // a process, and the program writes its files through a temporary file, so none is left
    // half-written. SDL's own quit on the last window's close would report the close button twice.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // As on Windows, the click that activates the window reaches it too: SDL would drop a click that
    // comes with the focus, as one pressed while the program starts up does.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    VideoStart start;
    const bool asked = Environment("SDL_VIDEODRIVER") != nullptr;
    bool up = false;
    if (const char* display = Environment("DISPLAY"); display && !asked) {
        start.display = display;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        up = InitVideo();
        for (const Uint32 wait : RETRY_WAITS_MS) {
            if (up) break;
            SDL_Delay(wait);
            up = InitVideo();
        }
    } else {
        up = InitVideo();
    }
    if (!up) return start;
    start.driver = SDL_GetCurrentVideoDriver();
    if (!asked && ShowsNothing(start.driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return start;
    }
    start.started = true;
    return start;
}

}  // namespace

const VideoStart& StartVideo() {
    static const VideoStart start = Start();
    return start;
}

}  // namespace platform
