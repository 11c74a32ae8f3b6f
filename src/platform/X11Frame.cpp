#include "platform/X11Frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL_syswm.h, whose declarations keep their names.
#include "platform/SdlLibrary.h"
#include <dlfcn.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A window manager that takes the request answers at once; one that announced it and never answers
// costs the start this much.
constexpr auto kAnswerLimit = std::chrono::seconds(2);

// SDL loads Xlib itself; its functions are taken from that same library, so that the program needs no
// X library of its own and runs where there is none.
struct Xlib {
    Atom (*internAtom)(Display*, const char*, int);
    int (*getWindowProperty)(Display*, ::Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    int (*free)(void*);
    int (*deleteProperty)(Display*, ::Window, Atom);
    int (*sendEvent)(Display*, ::Window, int, long, XEvent*);
    ::Window (*defaultRootWindow)(Display*);
    int (*flush)(Display*);
    int (*getWindowAttributes)(Display*, ::Window, XWindowAttributes*);
    int (*moveResizeWindow)(Display*, ::Window, int, int, unsigned, unsigned);

    bool Load() {
        void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return false;
        Take(lib, internAtom, "XInternAtom");
        Take(lib, getWindowProperty, "XGetWindowProperty");
        Take(lib, free, "XFree");
        Take(lib, deleteProperty, "XDeleteProperty");
        Take(lib, sendEvent, "XSendEvent");
        Take(lib, defaultRootWindow, "XDefaultRootWindow");
        Take(lib, flush, "XFlush");
        Take(lib, getWindowAttributes, "XGetWindowAttributes");
        Take(lib, moveResizeWindow, "XMoveResizeWindow");
        // SDL keeps the library loaded as long as its video runs, which is to the end of the process.
        ::dlclose(lib);
        return internAtom && getWindowProperty && free && deleteProperty && sendEvent && defaultRootWindow && flush &&
               getWindowAttributes && moveResizeWindow;
    }

    template <typename F>
    static void Take(void* lib, F& f, const char* name) {
        f = reinterpret_cast<F>(::dlsym(lib, name));
    }

    // The 32-bit items of a window property (Xlib hands them over as longs); empty when it is missing.
    std::vector<long> Property(Display* display, ::Window window, Atom property, Atom type) const {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> items;
        if (getWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                              &after, &data) == Success &&
            data && format == 32) {
            const long* values = reinterpret_cast<const long*>(data);
            items.assign(values, values + count);
        }
        if (data) free(data);
        return items;
    }
};

// The window manager announces `name` among the requests it takes (_NET_SUPPORTED on the root window).
bool Announces(const Xlib& x, Display* display, ::Window root, const char* name) {
    const Atom atom = x.internAtom(display, name, False);
    for (long a : x.Property(display, root, x.internAtom(display, "_NET_SUPPORTED", False), XA_ATOM))
        if (static_cast<Atom>(a) == atom) return true;
    return false;
}

// A window manager is running: it, and only it, redirects the requests to place the root's children.
// (A window manager that has ended may leave its announcements on the root window behind.)
bool WindowManagerRuns(const Xlib& x, Display* display, ::Window root) {
    XWindowAttributes attributes{};
    return x.getWindowAttributes(display, root, &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// The X11 window of an SDL window, with the functions to reach it; false under any other video driver.
bool X11WindowOf(SDL_Window* window, Xlib& x, Display*& display, ::Window& own) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !x.Load()) return false;
    display = info.info.x11.display;
    own = info.info.x11.window;
    return true;
}

}  // namespace

void CoverX11Display(SDL_Window* window) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & SDL_WINDOW_FULLSCREEN) == 0 || (flags & SDL_WINDOW_SHOWN) == 0) return;
    Xlib x;
    Display* display = nullptr;
    ::Window own = 0;
    if (!X11WindowOf(window, x, display, own)) return;
    const ::Window root = x.defaultRootWindow(display);
    if (WindowManagerRuns(x, display, root) && Announces(x, display, root, "_NET_WM_STATE_FULLSCREEN")) return;
    SDL_Rect bounds{};
    const int index = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return;
    // SDL learns the new place and size from the server's notice, as of any move.
    x.moveResizeWindow(display, own, bounds.x, bounds.y, static_cast<unsigned>(bounds.w), static_cast<unsigned>(bounds.h));
    x.flush(display);
}

void LearnX11Frame(SDL_Window* window) {
    Xlib x;
    Display* display = nullptr;
    ::Window own = 0;
    if (!X11WindowOf(window, x, display, own)) return;
    const ::Window root = x.defaultRootWindow(display);
    if (!Announces(x, display, root, "_NET_REQUEST_FRAME_EXTENTS")) return;
    const Atom request = x.internAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = x.internAtom(display, "_NET_FRAME_EXTENTS", False);

    // An answer to an earlier request (before the window's decorations changed) is no answer to this one.
    x.deleteProperty(display, own, extents);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = own;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    x.sendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    x.flush(display);
    // The window manager answers by setting the property on the window; SDL reads it when its event
    // reaches SDL, which the pump that follows the answer makes sure of.
    const auto limit = std::chrono::steady_clock::now() + kAnswerLimit;
    while (x.Property(display, own, extents, XA_CARDINAL).size() != 4) {
        if (std::chrono::steady_clock::now() > limit) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    SDL_PumpEvents();
}

}  // namespace platform
