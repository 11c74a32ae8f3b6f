#pragma once
// The main window under an X server. Xlib's own handlers end the process on an error about a window
// that is gone and on the loss of the connection, while the game thread still draws, and the exit
// crashes; a window closed from outside (a window manager's kill, xdotool windowclose) or a server
// that went away must end the program as a close does. The watch notes each loss for the window thread
// instead (NoteDisplayLoss) and leaves every other error to the handler that was there before.
struct SDL_Window;

namespace platform {

// Watches the window when SDL shows it through X11; nothing under any other video driver. While the
// window is being made (`making`), its renderer may make the X window anew, more than once: any
// window of the program's own X connection found gone then counts as the window's loss. The making
// ends with the next call, which watches the window the renderer ended with.
void WatchX11Window(SDL_Window* window, bool making = false);
// Asks the X server about the watched window (a round trip), so that a window destroyed from outside
// is noted as lost now, before SDL is asked to show, hide or destroy it: SDL would wait for ever for
// the X server to tell it that a window that no longer exists was mapped or unmapped. Window thread.
void ProbeX11Window();
// The window is about to be destroyed by the program itself: its errors are no loss any more.
void UnwatchX11Window();

}  // namespace platform
