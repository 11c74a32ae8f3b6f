#pragma once
// Xlib, the library through which SDL's X11 video speaks to the X server. SDL loads it for itself;
// the platform layer's own calls to the server (the window watch, what the window manager is told
// and asked) and the handler of a lost connection (XConnectionLoss.h) take its functions from that
// same library, through this one table, so that the program needs no X library of its own and runs
// where there is none.
//
// Xlib's headers define None, Bool, Status and the like as macros: a source includes this header
// after the program's own headers, and stays out of any unity batch.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#define RT_XLIB_FUNCTIONS(X) \
    X(XChangeProperty) \
    X(XDefaultRootWindow) \
    X(XDeleteProperty) \
    X(XFlush) \
    X(XFree) \
    X(XGetWindowAttributes) \
    X(XGetWindowProperty) \
    X(XInternAtom) \
    X(XMapRaised) \
    X(XMoveResizeWindow) \
    X(XQueryExtension) \
    X(XSendEvent) \
    X(XSetErrorHandler) \
    X(XSetIOErrorHandler) \
    X(XSync)

namespace platform {

struct XlibLibrary {
#define RT_XLIB_POINTER(name) decltype(&::name) name = nullptr;
    RT_XLIB_FUNCTIONS(RT_XLIB_POINTER)
#undef RT_XLIB_POINTER
    // The connection's XCB side, which tells the ids the connection makes its windows with; null
    // where the small Xlib-XCB library is missing.
    // (Its one function is declared here: its header comes in a development package of its own.)
    xcb_connection_t* (*XGetXCBConnection)(Display*) = nullptr;
    decltype(&::xcb_get_setup) xcb_get_setup = nullptr;
};

// The table, once Xlib is loaded (by LoadXlib, or by SDL for its X11 video); null before, and where
// nothing loaded it. Once found it stays valid to the end of the process.
const XlibLibrary* Xlib();
// The table, loading Xlib when nothing has yet: before SDL's video reaches an X server, whose
// connections get their handler from it before SDL opens the first. Null where Xlib cannot be loaded.
const XlibLibrary* LoadXlib();

}  // namespace platform
