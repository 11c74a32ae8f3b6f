#include "platform/X11Watch.h"

// Before Xlib's headers, whose macros (None, Bool) would break the program's own names.
#include "platform/MainWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL_syswm.h, whose declarations keep their names.
#include "platform/SdlLibrary.h"
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// SDL loads Xlib itself; the watch takes the handlers' setters from that same library, so that the
// program needs no X library of its own and runs where there is none.
using SetErrorHandlerFn = XErrorHandler (*)(XErrorHandler);
using SetIOErrorHandlerFn = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandlerFn = void (*)(Display*, XIOErrorExitHandler, void*);

using GetWindowAttributesFn = Status (*)(Display*, ::Window, XWindowAttributes*);
using QueryExtensionFn = Bool (*)(Display*, const char*, int*, int*, int*);
using SyncFn = int (*)(Display*, Bool);

// GLX's error GLXBadDrawable, counted from the extension's first error.
constexpr int GLX_BAD_DRAWABLE = 2;

std::atomic<Display*> watchedDisplay{nullptr};
GetWindowAttributesFn getWindowAttributes = nullptr;
std::atomic<::Window> watchedWindow{0};
// GLX's request code and first error on the watched display (the accelerated renderer presents
// through it); 0 without GLX.
std::atomic<int> glxRequest{0};
std::atomic<int> glxFirstError{0};
std::atomic<bool> makingWindow{false};
// The ids of the resources the watched display's connection makes: every id with these bits outside
// the mask (the X server hands them out at the connection's set-up).
std::atomic<XID> ownIdBase{0};
std::atomic<XID> ownIdMask{0};
XErrorHandler earlierHandler = nullptr;
XIOErrorHandler earlierIOHandler = nullptr;
bool handlersInstalled = false;

// A request about a window that failed because the window does not exist: the core errors, and GLX's
// when the renderer presents to a window that is gone.
bool MadeByTheWatchedConnection(XID id) {
    const XID mask = ownIdMask.load();
    return mask != 0 && (id & ~mask) == ownIdBase.load();
}

bool SaysAWindowIsGone(const XErrorEvent& e) {
    if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
    const int glx = glxRequest.load();
    return glx != 0 && e.request_code == glx && e.error_code == glxFirstError.load() + GLX_BAD_DRAWABLE;
}

// Called on whichever thread's request failed, inside Xlib: it only notes.
int OnXError(Display* display, XErrorEvent* e) {
    const ::Window window = watchedWindow.load();
    // While the window is made, the renderer may make it anew under names not known yet, more than
    // once: then a window of the program's own connection that is gone is the window. Windows of other
    // clients (an input method's, a window manager's) are not.
    if (display == watchedDisplay.load() && window && SaysAWindowIsGone(*e) &&
        (e->resourceid == window || (makingWindow.load() && MadeByTheWatchedConnection(e->resourceid)))) {
        NoteDisplayLoss(DisplayLoss::Window);
        return 0;
    }
    // Once the window is gone, what was still asked of it fails in other ways too.
    if (display == watchedDisplay.load() && NotedDisplayLoss() != DisplayLoss::NoLoss) return 0;
    return earlierHandler ? earlierHandler(display, e) : 0;
}

// Xlib's own handler of a broken connection exits at once, from whichever thread noticed it. For the
// window's connection the loss is noted and told instead; Xlib then calls the exit handler below.
int OnXConnectionBroken(Display* display) {
    if (display != watchedDisplay.load()) return earlierIOHandler ? earlierIOHandler(display) : 0;
    std::fprintf(stderr, "The connection to the X display was lost: the program closes.\n");
    NoteDisplayLoss(DisplayLoss::Display);
    return 0;
}

// Xlib's default exit handler exits; returning leaves the connection marked broken, and every later
// call on it does nothing.
void OnXConnectionLost(Display*, void*) { NoteDisplayLoss(DisplayLoss::Display); }

}  // namespace

void WatchX11Window(SDL_Window* window, bool making) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    auto setErrorHandler = reinterpret_cast<SetErrorHandlerFn>(::dlsym(xlib, "XSetErrorHandler"));
    auto setIOHandler = reinterpret_cast<SetIOErrorHandlerFn>(::dlsym(xlib, "XSetIOErrorHandler"));
    // Xlib before 1.7 has no exit handler: a lost connection still ends the process there.
    auto setExitHandler = reinterpret_cast<SetIOErrorExitHandlerFn>(::dlsym(xlib, "XSetIOErrorExitHandler"));
    // The errors of the requests made while the window was being made arrive now, while they are
    // still taken as such.
    auto sync = reinterpret_cast<SyncFn>(::dlsym(xlib, "XSync"));
    if (makingWindow.load() && sync) sync(info.info.x11.display, False);
    getWindowAttributes = reinterpret_cast<GetWindowAttributesFn>(::dlsym(xlib, "XGetWindowAttributes"));
    int glxEvent = 0, glxError = 0, glxMajor = 0;
    auto queryExtension = reinterpret_cast<QueryExtensionFn>(::dlsym(xlib, "XQueryExtension"));
    if (queryExtension && queryExtension(info.info.x11.display, "GLX", &glxMajor, &glxEvent, &glxError)) {
        glxRequest = glxMajor;
        glxFirstError = glxError;
    }
    // Xlib's public view of the connection (the one its macros such as ConnectionNumber read) names
    // the resource id base and mask private3 and private4; its internal header, which names them,
    // cannot be included beside the program's own BOOL.
    const auto connection = reinterpret_cast<_XPrivDisplay>(info.info.x11.display);
    ownIdBase = connection->private3;
    ownIdMask = connection->private4;
    watchedDisplay = info.info.x11.display;
    watchedWindow = info.info.x11.window;
    makingWindow = making;
    if (setErrorHandler && !handlersInstalled) earlierHandler = setErrorHandler(OnXError);
    if (setIOHandler && setExitHandler && !handlersInstalled) earlierIOHandler = setIOHandler(OnXConnectionBroken);
    handlersInstalled = true;
    if (setExitHandler) setExitHandler(info.info.x11.display, OnXConnectionLost, nullptr);
    // SDL keeps the library loaded as long as its video runs, which is to the end of the process.
    ::dlclose(xlib);
}

void ProbeX11Window() {
    Display* display = watchedDisplay.load();
    const ::Window window = watchedWindow.load();
    if (!display || !window || !getWindowAttributes || NotedDisplayLoss() != DisplayLoss::NoLoss) return;
    // A window that is gone answers with BadWindow, which the error handler above notes.
    XWindowAttributes attributes;
    getWindowAttributes(display, window, &attributes);
}

void UnwatchX11Window() {
    watchedWindow = 0;
    makingWindow = false;
}

}  // namespace platform
