#pragma once
// What a window manager does to the main window under an X server, and what the program does itself
// where none does it. SDL learns the sides of the frame a window manager draws when it announces them,
// which it does once the window is on the screen; but the program places and sizes its window while it
// is still hidden, and the largest scale that fits the desktop depends on the frame. The window manager
// is asked beforehand what frame it will draw. Full screen is a state SDL asks the window manager for:
// without one the window would keep its place and size while SDL draws the picture for the whole desktop.
#include <optional>

struct SDL_Window;

namespace platform {

// When SDL shows the window through X11 and the window manager takes such requests: asks it for the
// frame of the (hidden) window and waits, a bounded time, until SDL knows the answer. Nothing happens
// without a window manager or under any other video driver.
void LearnX11Frame(SDL_Window* window);

// When the window is on the screen in full screen under X11 and no running window manager takes the
// full-screen state: puts the window over its whole display. Nothing happens otherwise.
void CoverX11Display(SDL_Window* window);

// Before the window is first shown under X11: asks the window manager to let the player move and close
// it and nothing else (no minimising, maximising or resizing), in a frame with a title, as a Windows
// message box is framed. Nothing happens under any other video driver.
void FrameX11Dialog(SDL_Window* window);

// Before the dialog is first shown: makes it a modal dialog of `owner` to the window manager. SDL
// tells the window manager whose dialog it is (which keeps it above its owner, also over a full-screen
// owner, and no higher); under X11 the dialog is also in the modal state, so that a window manager
// asked to activate the owner hands the keyboard to the dialog, as a click on the owner does.
void MakeX11ModalFor(SDL_Window* dialog, SDL_Window* owner);

// Under X11: puts the window on the screen, above the others, without waiting for the server to say it
// is there (false under any other video driver: SDL_ShowWindow then). SDL's own show waits for that
// word, and for ever when the window is destroyed from outside before it came; SDL learns of it from
// its event (SDL_WINDOWEVENT_SHOWN) as it comes.
bool MapX11Window(SDL_Window* window);

// What OpenGL of the graphics card needs of an X connection: a local socket rather than TCP (DRI3
// hands the client the graphics device over the socket, and DRI2 reaches a device of the server's
// machine; over TCP the server may be anywhere), and a server that offers DRI3 or DRI2.
struct X11DirectRendering {
    bool localConnection = false;
    bool dri3 = false;
    bool dri2 = false;
};
// What the window's X connection and server offer; nothing under any other video driver.
std::optional<X11DirectRendering> X11DirectRenderingOf(SDL_Window* window);
// Whether OpenGL could draw on the graphics card there. Elsewhere (a virtual server such as Xvfb, a
// remote display: ssh -X's forwarding, a DISPLAY that names a host) it could only draw on the
// processor, through Mesa's software path, or send every frame across the connection (an indirect
// context).
bool GlMayDrawOnTheCard(const X11DirectRendering& offer);

// Whether OpenGL on the window's X server could draw only as above. Mesa's software path speaks to the
// server through XCB on its own, and reads an answer a lost connection never gave as if it had come:
// such a window is drawn through its surface, and no OpenGL context is made for it. False under any
// other video driver.
bool X11GlDrawsInSoftware(SDL_Window* window);

// Whether the OpenGL context current on this thread, made for the window, is an indirect one: each of
// its calls crosses the X connection (LIBGL_ALWAYS_INDIRECT, a server that gives the client no direct
// one). False under any other video driver and for a context SDL made through EGL.
bool X11GlContextIsIndirect(SDL_Window* window);

}  // namespace platform
