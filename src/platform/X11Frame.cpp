#include "platform/X11Frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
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
        // SDL keeps the library loaded as long as its video runs, which is to the end of the process.
        ::dlclose(lib);
        return internAtom && getWindowProperty && free && deleteProperty && sendEvent && defaultRootWindow && flush;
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

bool Offers(const std::vector<long>& supported, Atom atom) {
    for (long a : supported)
        if (static_cast<Atom>(a) == atom) return true;
    return false;
}

}  // namespace

void LearnX11Frame(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Xlib x;
    if (!x.Load()) return;
    Display* display = info.info.x11.display;
    const ::Window own = info.info.x11.window;
    const ::Window root = x.defaultRootWindow(display);
    const Atom request = x.internAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = x.internAtom(display, "_NET_FRAME_EXTENTS", False);
    if (!Offers(x.Property(display, root, x.internAtom(display, "_NET_SUPPORTED", False), XA_ATOM), request)) return;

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
