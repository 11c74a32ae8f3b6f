#include "platform/x11/X11Watch.h"

// Before Xlib's headers, whose macros (None, Bool) would break the program's own names.
#include "platform/x11/DisplayLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL_syswm.h, whose declarations keep their names.
#include "platform/sdl/SdlLibrary.h"
#include "platform/x11/XlibLibrary.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// GLX's error GLXBadDrawable, counted from the extension's first error.
constexpr int GLX_BAD_DRAWABLE = 2;

// What a connection is, learnt on the thread that owns it and published whole, so that a handler on
// any thread sees one connection's facts together, never a mix or a gap.
struct Connection {
    Display* display = nullptr;
    // The ids of the resources the connection makes: every id with these bits outside the mask (the X
    // server hands them out at the connection's set-up). A mask of 0: not known.
    XID idBase = 0;
    XID idMask = 0;
    // GLX's request code and first error (the accelerated renderer presents through it); 0 without GLX.
    int glxRequest = 0;
    int glxFirstError = 0;

    bool Made(XID id) const { return idMask != 0 && (id & ~idMask) == idBase; }
};

std::mutex connectionMutex;
Connection connection;
// The connection whose owner is known, and its owner: the thread that first watched a window of it.
Display* ownedDisplay = nullptr;
std::thread::id owner;

std::atomic<::Window> watchedWindow{0};
std::atomic<bool> makingWindow{false};
// The box's window while it is watched, and the last one watched (whose late errors are its own).
std::atomic<::Window> boxWindow{0};
std::atomic<::Window> lastBoxWindow{0};
std::atomic<bool> boxGone{false};
std::atomic<XErrorHandler> earlierHandler{nullptr};
std::atomic<X11ErrorLog> errorLog{nullptr};
// A handler that was put in place while ours was (SDL's, which calls the one it found) calls ours
// again: that call ends there.
thread_local bool inHandler = false;

Connection WatchedConnection() {
    std::lock_guard lock(connectionMutex);
    return connection;
}

// A request about a window that failed because the window does not exist: the core errors, and GLX's
// when the renderer presents to a window that is gone.
bool SaysAWindowIsGone(const XErrorEvent& e, const Connection& c) {
    if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
    return c.glxRequest != 0 && e.request_code == c.glxRequest && e.error_code == c.glxFirstError + GLX_BAD_DRAWABLE;
}

// The core errors whose resource field names no resource of any client (a value, an atom, a name, or
// nothing): only what the program itself asked on its connection causes them.
bool NamesNoResource(int code) {
    switch (code) {
        case BadRequest:
        case BadValue:
        case BadAtom:
        case BadAlloc:
        case BadName:
        case BadLength:
        case BadImplementation: return true;
        default: return false;
    }
}

// A request of the program's own that the server refused for another reason than a window gone: a
// fault of the program's, which it survives, but which must not pass unseen.
void TellOwnError(const XErrorEvent& e) {
    const X11ErrorLog log = errorLog.load();
    if (!log) return;
    char line[128];
    std::snprintf(line, sizeof line, "X error %d, request %d.%d, resource 0x%lx", e.error_code, e.request_code,
                  e.minor_code, static_cast<unsigned long>(e.resourceid));
    log(line);
}

// What an error about the watched connection tells; false when it is no business of the watch.
bool TakeError(const XErrorEvent& e, const Connection& c) {
    const XID id = e.resourceid;
    const ::Window window = watchedWindow.load();
    const ::Window box = boxWindow.load();
    const ::Window lastBox = lastBoxWindow.load();
    const bool windowGone = SaysAWindowIsGone(e, c);
    if (windowGone) {
        if (box && id == box) {
            boxGone = true;
            return true;
        }
        // While the window is made, the renderer may make it anew under names not known yet, more
        // than once: then a window of the program's own connection that is gone is the window (a
        // box's window is a box's). Windows of other clients (an input method's, a window manager's)
        // are not.
        if ((window && id == window) || (makingWindow.load() && id != lastBox && c.Made(id))) {
            NoteDisplayLoss(DisplayLoss::Window);
            return true;
        }
    }
    // What was still asked of a window of the program's own that is gone, or of what went with it,
    // ends nothing: the watch tells of the loss itself. Any other refusal of the program's own
    // requests ends nothing either, but is told.
    const bool own = NamesNoResource(e.error_code) ||
                     (id != 0 && (id == window || id == box || id == lastBox || c.Made(id)));
    if (own) {
        if (!windowGone) TellOwnError(e);
        return true;
    }
    // A window of another client that went away (the frame a window manager drew around a window of
    // the program's, when the window manager ends) fails what SDL still asked of it, and that is all.
    if (windowGone) return true;
    // Once the window is gone, what was still asked of it fails in other ways too.
    return NotedDisplayLoss() != DisplayLoss::NoLoss;
}

Connection IdsOf(const XlibLibrary& x, Display* display);

// Called on whichever thread's request failed, inside Xlib: it only notes.
int OnXError(Display* display, XErrorEvent* e) {
    if (inHandler) return 0;
    inHandler = true;
    int result = 0;
    Connection c = WatchedConnection();
    // While the first window is made its connection is not known yet: it is the one the error came
    // on, SDL's, the program's only X connection.
    if (!c.display && makingWindow.load()) {
        if (const XlibLibrary* x = Xlib()) c = IdsOf(*x, display);
    }
    if (display != c.display || !TakeError(*e, c)) {
        if (XErrorHandler earlier = earlierHandler.load()) result = earlier(display, e);
    }
    inHandler = false;
    return result;
}

// True on the thread that owns the connection: the first to watch a window of it.
bool OwnsConnection(Display* display) {
    std::lock_guard lock(connectionMutex);
    if (ownedDisplay != display) {
        ownedDisplay = display;
        owner = std::this_thread::get_id();
    }
    return owner == std::this_thread::get_id();
}

// The ids a connection makes, as the server handed them out at its set-up (XCB keeps the set-up;
// unknown without the Xlib-XCB bridge). Asks the server nothing: also called inside the handler.
Connection IdsOf(const XlibLibrary& x, Display* display) {
    Connection c;
    c.display = display;
    xcb_connection_t* xcb = x.XGetXCBConnection ? x.XGetXCBConnection(display) : nullptr;
    const xcb_setup_t* setup = xcb && x.xcb_get_setup ? x.xcb_get_setup(xcb) : nullptr;
    if (setup) {
        c.idBase = setup->resource_id_base;
        c.idMask = setup->resource_id_mask;
    }
    return c;
}

// The connection's facts: the ids it makes and GLX's codes (a round trip).
Connection Learn(const XlibLibrary& x, Display* display) {
    Connection c = IdsOf(x, display);
    int glxEvent = 0, glxError = 0, glxMajor = 0;
    if (x.XQueryExtension(display, "GLX", &glxMajor, &glxEvent, &glxError)) {
        c.glxRequest = glxMajor;
        c.glxFirstError = glxError;
    }
    return c;
}

// The error handler in place, ahead of whatever is there now: SDL's video puts back the one it found
// when it ends, and a video started again puts its own first.
void InstallErrorHandler(const XlibLibrary& x) {
    const XErrorHandler before = x.XSetErrorHandler(OnXError);
    if (before != OnXError) earlierHandler = before;
}

// The X window of an SDL window, with its connection watched; 0 under any other video driver.
::Window WatchConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    const XlibLibrary* x = Xlib();
    if (!x) return 0;
    Display* display = info.info.x11.display;
    if (OwnsConnection(display)) {
        // Learnt afresh at every watch: a video started again speaks through another connection, which
        // may even lie at the same address.
        const Connection learnt = Learn(*x, display);
        {
            std::lock_guard lock(connectionMutex);
            connection = learnt;
        }
        InstallErrorHandler(*x);
    }
    return info.info.x11.window;
}

// Asks the server about a window; an error says it is gone, which the error handler notes.
void AskAbout(::Window window) {
    Display* display = WatchedConnection().display;
    const XlibLibrary* x = Xlib();
    if (!display || !window || !x) return;
    XWindowAttributes attributes;
    x->XGetWindowAttributes(display, window, &attributes);
}

}  // namespace

void ExpectX11Window() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    const XlibLibrary* x = Xlib();
    if (!x) return;
    // The connection is learnt anew from the window: SDL's video may have been started again since
    // the last window, on another connection, and the one known may be closed.
    {
        std::lock_guard lock(connectionMutex);
        connection = Connection{};
    }
    makingWindow = true;
    InstallErrorHandler(*x);
}

void WatchX11Window(SDL_Window* window, bool making) {
    // The errors of the requests made while the window was being made arrive now, while they are
    // still taken as such.
    Display* display = WatchedConnection().display;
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
    Display* display = WatchedConnection().display;
    if (display && boxWindow.load() && Xlib()) Xlib()->XSync(display, False);
    boxWindow = 0;
    boxGone = false;
}

bool WaitForX11Input(int timeoutMs) {
    Display* display = WatchedConnection().display;
    if (!display) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    ::poll(&p, 1, std::max(timeoutMs, 0));
    return true;
}

void SetX11ErrorLog(X11ErrorLog log) { errorLog.store(log); }

}  // namespace platform
