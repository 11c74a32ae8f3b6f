#pragma once
// The window system took the window away: it was destroyed from outside (Window) or the connection to
// the display is gone (Display). Noted from any thread (the X watch does it inside Xlib's handlers);
// the window thread's next pump or wait turns it into one WM_CLOSE, and from then on the window shows
// no frame.

namespace platform {

enum class DisplayLoss { NoLoss, Window, Display };
// A lost display outweighs a lost window: the heavier loss noted stays.
void NoteDisplayLoss(DisplayLoss loss);
DisplayLoss NotedDisplayLoss();
// A new window, or a test's fresh case, starts with no loss noted.
void ForgetDisplayLoss();

}  // namespace platform
