#include "platform/video/VideoStart.h"

#include "platform/sdl/Headless.h"
#include "platform/sdl/SdlLibrary.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/x11/XConnectionLoss.h"
#include "platform/x11/XServerProbe.h"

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

// How long an X server has for the connection and the first byte of its answer. A server started on
// the first connection (Xwayland as some desktops run it) or reached over a slow network answers
// within it; a stopped one never does.
constexpr std::chrono::seconds kXAnswerLimit{5};

bool InitVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

VideoStart Start() {
    VideoStart start;
    const char* drivers = Environment("SDL_VIDEODRIVER");
    const char* xDisplay = Environment("DISPLAY");
    // SDL reaches the X server through its X11 driver: alone when no driver is named (below), or
    // where the list names it.
    if (xDisplay && (!drivers || ListsVideoDriver(drivers, "x11"))) start.display = xDisplay;
    if (!SdlLoaded()) {
        start.sdlError = SdlLoadError();
        return start;
    }
    // SIGTERM keeps its default action: a second copy ends the running one with it, as Windows ends
    // a process, and the program writes its files through a temporary file, so none is left
    // half-written. SDL's own quit on the last window's close would report the close button twice.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // As on Windows, the click that activates the window reaches it too: SDL would drop a click that
    // comes with the focus, as one pressed while the program starts up does.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Before SDL opens a connection to an X server (the one DISPLAY names, also when SDL_VIDEODRIVER
    // asks for a driver): a connection lost at any moment from then on ends the program the one way
    // it can end then.
    if (xDisplay) InstallXConnectionLossHandler();
    // Whether the X server is there to be asked: one that is not there, or refused the program for good
    // (a cookie it does not take), is not asked again, and one that does not answer would hold SDL for
    // as long as it is silent.
    HeldXConnection question;
    bool refused = false;
    auto serverThere = [&] {
        XServerReply reply = AskXServer(start.display, kXAnswerLimit);
        start.noServer = reply.answer == XServerAnswer::NoServer;
        start.noAnswer = reply.answer == XServerAnswer::Silent;
        refused = reply.answer == XServerAnswer::Refuses;
        start.reason = std::move(reply.reason);
        question = std::move(reply.connection);
        return !start.noServer && !start.noAnswer && !refused;
    };
    // A server that took the question's connection for a client's keeps it until SDL's own connections
    // are made, or have failed: a server whose last client leaves resets itself, and drops a connection
    // that comes meanwhile.
    auto initVideoBesideQuestion = [&] {
        const bool initialised = InitVideo();
        question.Close();
        return initialised;
    };
    bool up = false;
    if (!start.display.empty() && !drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        up = serverThere() && initVideoBesideQuestion();
        // Only a server that answers may turn the program away for a moment: where none listens, or it
        // refused the program, asking again would only keep the player waiting.
        for (const Uint32 wait : RETRY_WAITS_MS) {
            if (up || start.noServer || start.noAnswer || refused) break;
            SDL_Delay(wait);
            up = serverThere() && initVideoBesideQuestion();
        }
    } else if (!start.display.empty()) {
        // Past an X server that is not there, or refused the program, SDL goes on down the list.
        serverThere();
        up = !start.noAnswer && initVideoBesideQuestion();
    } else {
        up = InitVideo();
    }
    if (!up) return start;
    start.driver = SDL_GetCurrentVideoDriver();
    // Only a list that asks for the headless mode may start a driver that shows nothing (tests open
    // windows on it); where SDL came to one past the display's drivers of the list, or by another name
    // (evdev), it would play unseen.
    if (ShowsNothing(start.driver) && !NamesHeadlessDriver(drivers)) {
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
