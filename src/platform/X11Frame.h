#pragma once
// The frame a window manager draws around the main window under an X server. SDL learns the frame's
// sides when the window manager announces them, which it does once the window is on the screen; but
// the program places and sizes its window while it is still hidden, and the largest scale that fits
// the desktop depends on the frame. The window manager is asked beforehand what frame it will draw.
struct SDL_Window;

namespace platform {

// When SDL shows the window through X11 and the window manager takes such requests: asks it for the
// frame of the (hidden) window and waits, a bounded time, until SDL knows the answer. Nothing happens
// without a window manager or under any other video driver.
void LearnX11Frame(SDL_Window* window);

}  // namespace platform
