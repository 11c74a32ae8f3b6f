#pragma once
// The program's windows under an X server. Xlib's own error handler ends the process on an error about
// a window that is gone, while the game thread still draws; a window closed from outside (a window
// manager's kill, xdotool windowclose) must end the program as a close does, and a message box closed
// from outside must answer as its close button does. The watch notes each loss instead: the main
// window's for the window thread (NoteDisplayLoss), a box's for the box. No error of a request of the
// program's own about its own resources ends the program: one that does not tell of a window gone is
// written to the log below, with its codes. Nor does one that says another client's window is gone (a
// window manager's frame, when it ends); the other errors about other clients' windows go to the
// handler that was there before. (A lost connection is no error of a request: DisplayLoss.h.)
//
// The connection's facts (the ids it makes, GLX's codes) and the handler are taken on the thread that
// first watched a window of that connection, the window thread (the handler already before it makes
// its first window): only there does the handler in place belong to nobody else (SDL puts a catch-all
// handler of its own in place for a moment while it asks the server what may fail, on the thread that
// asks). They are taken again at every watch on that thread, also after SDL's video, ending, put its
// own handler back; a box watched on another thread leaves them as they are.
#include <string_view>

struct SDL_Window;

namespace platform {

// Called on the window thread before the main window is made, when SDL's video is X11: the requests
// that make a window fail when another client destroys it as soon as it exists (a window manager's
// kill, xdotool), and their errors may come while SDL still makes it, before it can be watched. From
// now on the handler is in place and the making counts, as with WatchX11Window's `making`. No main
// window may be watched meanwhile: the connection is learnt anew from the window made.
void ExpectX11Window();
// Watches the main window when SDL shows it through X11; nothing under any other video driver. While
// the window is being made (`making`), its renderer may make the X window anew, more than once: any
// window of the program's own X connection found gone then counts as the window's loss. The making
// ends with the next call, which watches the window the renderer ended with.
void WatchX11Window(SDL_Window* window, bool making = false);
// Asks the X server about the watched window (a round trip), so that a window destroyed from outside
// is noted as lost now, before SDL is asked to show, hide or destroy it: SDL would wait for ever for
// the X server to tell it that a window that no longer exists was mapped or unmapped. Window thread.
void ProbeX11Window();
// The window is about to be destroyed by the program itself: its errors are no loss any more.
void UnwatchX11Window();

// Watches a message box's window (one at a time) from its making until the box destroys it.
void WatchX11BoxWindow(SDL_Window* box);
// True once the watched box's window is gone (destroyed from outside); asks the X server first (a
// round trip), since nothing else tells of it. Window thread.
bool X11BoxWindowGone();
void UnwatchX11BoxWindow();

// Waits up to `timeoutMs` for the watched connection to bring something from the X server (an event,
// an error); true when it waited. False at once when no X connection is watched: the caller then
// waits its own way. Asks the server nothing. Window thread.
bool WaitForX11Input(int timeoutMs);

// Where an error of the program's own request is told (one line: the error code, the request's major
// and minor code, the resource or value the server named); nullptr tells nobody. Called on whichever
// thread's request failed.
using X11ErrorLog = void (*)(std::string_view line);
void SetX11ErrorLog(X11ErrorLog log);

}  // namespace platform
