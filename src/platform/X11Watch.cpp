#include "platform/X11Watch.h"

// Before Xlib's headers, whose macros (None, Bool) would break the program's own names.
#include "platform/MainWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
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

std::atomic<Display*> watchedDisplay{nullptr};
std::atomic<::Window> watchedWindow{0};
XErrorHandler earlierHandler = nullptr;
XIOErrorHandler earlierIOHandler = nullptr;
bool handlersInstalled = false;

// Called on whichever thread's request failed, inside Xlib: it only notes.
int OnXError(Display* display, XErrorEvent* e) {
    const ::Window window = watchedWindow.load();
    if (window && e->resourceid == window && (e->error_code == BadWindow || e->error_code == BadDrawable)) {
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

void WatchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    auto setErrorHandler = reinterpret_cast<SetErrorHandlerFn>(::dlsym(xlib, "XSetErrorHandler"));
    auto setIOHandler = reinterpret_cast<SetIOErrorHandlerFn>(::dlsym(xlib, "XSetIOErrorHandler"));
    // Xlib before 1.7 has no exit handler: a lost connection still ends the process there.
    auto setExitHandler = reinterpret_cast<SetIOErrorExitHandlerFn>(::dlsym(xlib, "XSetIOErrorExitHandler"));
    watchedDisplay = info.info.x11.display;
    watchedWindow = info.info.x11.window;
    if (setErrorHandler && !handlersInstalled) earlierHandler = setErrorHandler(OnXError);
    if (setIOHandler && setExitHandler && !handlersInstalled) earlierIOHandler = setIOHandler(OnXConnectionBroken);
    handlersInstalled = true;
    if (setExitHandler) setExitHandler(info.info.x11.display, OnXConnectionLost, nullptr);
    // SDL keeps the library loaded as long as its video runs, which is to the end of the process.
    ::dlclose(xlib);
}

void UnwatchX11Window() {
    watchedWindow = 0;
}

}  // namespace platform
