#pragma once
// SDL's video for the program's window: started on first use and kept to the end of the process.
//
// A window needs a display. When SDL_VIDEODRIVER names no driver, SDL would try its drivers in turn
// and, finding no display, settle on one that shows nothing (offscreen), where the program would run
// unseen for ever. So a DISPLAY that is set is reached through the X11 driver alone; an X server that
// turns a connection away for a moment (one whose client slots are all taken does) is asked again
// for a few seconds, as long as a server listens there: a display with no server behind it (no
// socket, or one that an ended server left behind), and one whose server refuses the program's
// authorization (a stale cookie), are known at once. Without a DISPLAY, SDL chooses among the
// drivers of real displays. SDL_VIDEODRIVER's list is SDL's to go through, and the driver SDL
// settles on decides: one that shows nothing is no display unless the list asks for it first, as the
// headless mode does (the tests' windows; NamesHeadlessDriver).
//
// Xlib waits without a limit for the X server it connects to. Before SDL does, the server is asked
// on a connection of the program's own (AskXServer), and one that does not answer within a few
// seconds is no display either, nor is one that refuses the program's authorization.
#include <string>

namespace platform {

struct VideoStart {
    bool started = false;
    // The X display SDL was to reach (DISPLAY), empty when it was not to reach one.
    std::string display;
    // The driver SDL runs, or the one it fell back to that shows nothing; empty when none started.
    std::string driver;
    // No X server listens at that display.
    bool noServer = false;
    // The X server there took the connection and did not answer in time.
    bool noAnswer = false;
    // Why the X server last turned the program away, in its own words (printable ASCII): a cookie it
    // does not take ("Invalid MIT-MAGIC-COOKIE-1 key"), client slots all taken. Empty when it did not.
    std::string reason;
    // Why SDL could not be opened (the system loader's words, UTF-8); empty when it was.
    std::string sdlError;
};

// Starts the video once (later calls answer what the first found) and answers how it went.
const VideoStart& StartVideo();

}  // namespace platform
