#include "platform/X11Watch.h"

// Before Xlib's headers, whose macros (None, Bool) would break the program's own names.
#include "platform/MainWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL_syswm.h, whose declarations keep their names.
#include "platform/SdlLibrary.h"
#include "platform/XlibLibrary.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// GLX's error GLXBadDrawable, counted from the extension's first error.
constexpr int GLX_BAD_DRAWABLE = 2;

std::atomic<Display*> watchedDisplay{nullptr};
std::atomic<::Window> watchedWindow{0};
// GLX's request code and first error on the watched display (the accelerated renderer presents
// through it); 0 without GLX.
std::atomic<int> glxRequest{0};
std::atomic<int> glxFirstError{0};
std::atomic<bool> makingWindow{false};
// The ids of the resources the watched display's connection makes: every id with these bits outside
// the mask (the X server hands them out at the connection's set-up). A mask of 0: not known.
std::atomic<XID> ownIdBase{0};
std::atomic<XID> ownIdMask{0};
// The box's window while it is watched, and the last one watched (whose late errors are its own).
std::atomic<::Window> boxWindow{0};
std::atomic<::Window> lastBoxWindow{0};
std::atomic<bool> boxGone{false};
std::atomic<XErrorHandler> earlierHandler{nullptr};
std::atomic<XIOErrorHandler> earlierIOHandler{nullptr};
// A handler that was put in place while ours was (SDL's, which calls the one it found) calls ours
// again: that call ends there.
thread_local bool inHandler = false;

bool MadeByTheWatchedConnection(XID id) {
    const XID mask = ownIdMask.load();
    return mask != 0 && (id & ~mask) == ownIdBase.load();
}

// A request about a window that failed because the window does not exist: the core errors, and GLX's
// when the renderer presents to a window that is gone.
bool SaysAWindowIsGone(const XErrorEvent& e) {
    if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
    const int glx = glxRequest.load();
    return glx != 0 && e.request_code == glx && e.error_code == glxFirstError.load() + GLX_BAD_DRAWABLE;
}

// What an error about the watched display tells; false when it is no business of the watch.
bool TakeError(const XErrorEvent& e) {
    const XID id = e.resourceid;
    const ::Window window = watchedWindow.load();
    const ::Window box = boxWindow.load();
    if (SaysAWindowIsGone(e)) {
        if (box && id == box) {
            boxGone = true;
            return true;
        }
        // While the window is made, the renderer may make it anew under names not known yet, more
        // than once: then a window of the program's own connection that is gone is the window (a
        // box's window is a box's). Windows of other clients (an input method's, a window manager's)
        // are not.
        if (window && (id == window || (makingWindow.load() && id != lastBoxWindow.load() && MadeByTheWatchedConnection(id)))) {
            NoteDisplayLoss(DisplayLoss::Window);
            return true;
        }
    }
    // What was still asked of a window of the program's own that is gone, or of what went with it,
    // ends nothing: the watch tells of the loss itself.
    if (id != 0 && (id == window || id == box || id == lastBoxWindow.load() || MadeByTheWatchedConnection(id))) return true;
    // A window of another client that went away (the frame a window manager drew around a window of
    // the program's, when the window manager ends) fails what SDL still asked of it, and that is all.
    if (SaysAWindowIsGone(e)) return true;
    // Once the window is gone, what was still asked of it fails in other ways too.
    return NotedDisplayLoss() != DisplayLoss::NoLoss;
}

// Called on whichever thread's request failed, inside Xlib: it only notes.
int OnXError(Display* display, XErrorEvent* e) {
    if (inHandler) return 0;
    inHandler = true;
    int result = 0;
    if (display != watchedDisplay.load() || !TakeError(*e)) {
        if (XErrorHandler earlier = earlierHandler.load()) result = earlier(display, e);
    }
    inHandler = false;
    return result;
}

// Xlib's own handler of a broken connection exits at once, from whichever thread noticed it. For the
// watched connection the loss is noted and told instead; Xlib then calls the exit handler below.
int OnXConnectionBroken(Display* display) {
    if (display != watchedDisplay.load()) {
        XIOErrorHandler earlier = earlierIOHandler.load();
        return earlier ? earlier(display) : 0;
    }
    std::fprintf(stderr, "The connection to the X display was lost: the program closes.\n");
    NoteDisplayLoss(DisplayLoss::Display);
    return 0;
}

// Xlib's default exit handler exits; returning leaves the connection marked broken, and every later
// call on it does nothing.
void OnXConnectionLost(Display*, void*) { NoteDisplayLoss(DisplayLoss::Display); }

// The resource ids the connection makes, as the server handed them out at its set-up (XCB keeps the
// set-up); unknown without the Xlib-XCB bridge.
void LearnOwnIds(const XlibLibrary& x, Display* display) {
    ownIdMask = 0;
    xcb_connection_t* connection = x.XGetXCBConnection ? x.XGetXCBConnection(display) : nullptr;
    const xcb_setup_t* setup = connection && x.xcb_get_setup ? x.xcb_get_setup(connection) : nullptr;
    if (!setup) return;
    ownIdBase = setup->resource_id_base;
    ownIdMask = setup->resource_id_mask;
}

// The handlers in place, ahead of whatever is there now: SDL's video puts back the one it found when
// it ends, and a video started again puts its own first.
void InstallHandlers(const XlibLibrary& x, Display* display) {
    const XErrorHandler before = x.XSetErrorHandler(OnXError);
    if (before != OnXError) earlierHandler = before;
    // Without an exit handler, Xlib exits after the connection handler returns: it is left alone.
    if (!x.XSetIOErrorExitHandler) return;
    const XIOErrorHandler beforeIO = x.XSetIOErrorHandler(OnXConnectionBroken);
    if (beforeIO != OnXConnectionBroken) earlierIOHandler = beforeIO;
    x.XSetIOErrorExitHandler(display, OnXConnectionLost, nullptr);
}

// SDL asks the server for the name of every property changed on the root window (it looks for a new
// colour profile) and compares the name without looking whether there is one. A window manager that
// ends changes several, and when the server is gone by the time SDL reads those changes the name is
// missing and the comparison crashes the program, which was about to end in order. The program needs
// none of those changes: the root window's are not asked for.
void IgnoreRootPropertyChanges(const XlibLibrary& x, Display* display) {
    const ::Window root = x.XDefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!x.XGetWindowAttributes(display, root, &attributes)) return;
    const long mask = attributes.your_event_mask;
    if (mask & PropertyChangeMask) x.XSelectInput(display, root, mask & ~PropertyChangeMask);
}

// The X window of an SDL window, with its connection watched; 0 under any other video driver.
::Window WatchConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    const XlibLibrary* x = Xlib();
    if (!x) return 0;
    // Learnt afresh at every watch: a video started again speaks through another connection, which
    // may even lie at the same address.
    Display* display = info.info.x11.display;
    int glxEvent = 0, glxError = 0, glxMajor = 0;
    const bool glx = x->XQueryExtension(display, "GLX", &glxMajor, &glxEvent, &glxError);
    glxRequest = glx ? glxMajor : 0;
    glxFirstError = glx ? glxError : 0;
    LearnOwnIds(*x, display);
    watchedDisplay = display;
    InstallHandlers(*x, display);
    IgnoreRootPropertyChanges(*x, display);
    return info.info.x11.window;
}

// Asks the server about a window; an error says it is gone, which the error handler notes.
void AskAbout(::Window window) {
    Display* display = watchedDisplay.load();
    const XlibLibrary* x = Xlib();
    if (!display || !window || !x || NotedDisplayLoss() == DisplayLoss::Display) return;
    XWindowAttributes attributes;
    x->XGetWindowAttributes(display, window, &attributes);
}

}  // namespace

void WatchX11Window(SDL_Window* window, bool making) {
    // The errors of the requests made while the window was being made arrive now, while they are
    // still taken as such.
    Display* display = watchedDisplay.load();
    if (makingWindow.load() && display && Xlib()) Xlib()->XSync(display, False);
    const ::Window own = WatchConnectionOf(window);
    if (!own) return;
    watchedWindow = own;
    makingWindow = making;
}

void ProbeX11Window() {
    if (NotedDisplayLoss() == DisplayLoss::NoLoss) AskAbout(watchedWindow.load());
}

void UnwatchX11Window() {
    watchedWindow = 0;
    makingWindow = false;
}

void WatchX11BoxWindow(SDL_Window* box) {
    boxGone = false;
    const ::Window own = WatchConnectionOf(box);
    boxWindow = own;
    if (own) lastBoxWindow = own;
}

bool X11BoxWindowGone() {
    if (!boxGone.load()) AskAbout(boxWindow.load());
    return boxGone.load();
}

void UnwatchX11BoxWindow() {
    // What the box's destruction still asks of the server fails now, while the window is the box's.
    Display* display = watchedDisplay.load();
    if (display && boxWindow.load() && Xlib() && NotedDisplayLoss() != DisplayLoss::Display) Xlib()->XSync(display, False);
    boxWindow = 0;
    boxGone = false;
}

}  // namespace platform
