#pragma once
// The window system took the window away: it was destroyed from outside (Window), or the connection
// to the display is gone (Display).
//
// A window destroyed from outside is noted from any thread (the X watch does it inside Xlib's error
// handler); the window thread's next pump turns it into one WM_CLOSE, and the program closes as a
// close does.
//
// A lost connection is the end of every call on it: Xlib's, SDL's, Mesa's and the program's own. So
// the thread that meets the loss, inside whatever library met it, never returns into it: it waits
// here for the end of the process, while the close's work that needs no display (the saves, the
// report's last lines) runs on a thread of its own, against a deadline, and ends the process with
// the status that work gives. Xlib's handler of a lost connection (platform/x11/XConnectionLoss.h)
// calls EndOnLostDisplay; it is in place before the first connection is opened, so that no connection
// of the program's ends it another way.
#include <cstdint>

namespace platform {

enum class DisplayLoss { NoLoss, Window, Display };
// A lost display outweighs a lost window: the heavier loss noted stays.
void NoteDisplayLoss(DisplayLoss loss);
DisplayLoss NotedDisplayLoss();
// A new window, or a test's fresh case, starts with no window loss noted (a lost display stays).
void ForgetDisplayLoss();

// The end of a run whose display went away. `close` does the close's work that touches no display and
// answers the exit status; it runs on a thread of its own. Should it not have ended the process
// `deadlineMs` after the loss, `late` says so where it can and answers the status the process ends
// with then.
struct DisplayLostEnd {
    int (*close)() = nullptr;
    uint32_t deadlineMs = 0;
    int (*late)() = nullptr;
};
void SetDisplayLostEnd(const DisplayLostEnd& end);

// Called on the thread that met the loss of the connection, inside the library that met it: starts
// the end above once (a later caller only waits) and never returns.
[[noreturn]] void EndOnLostDisplay();

// On a thread that speaks to the display (the window thread): once the loss was met elsewhere, it
// speaks to it no more and waits for the end as the thread that met it does.
void HoldIfDisplayLost();

}  // namespace platform
