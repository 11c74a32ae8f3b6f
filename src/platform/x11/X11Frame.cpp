#include "platform/x11/X11Frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL_syswm.h, whose declarations keep their names.
#include "platform/sdl/SdlLibrary.h"
#include "platform/x11/XlibLibrary.h"

#include <sys/socket.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A window manager that takes the request answers at once; one that announced it and never answers
// costs the start this much.
constexpr auto kAnswerLimit = std::chrono::seconds(2);

// The 32-bit items of a window property (Xlib hands them over as longs); empty when it is missing.
std::vector<long> Property(const XlibLibrary& x, Display* display, ::Window window, Atom property, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (x.XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                             &data) == Success &&
        data && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data) x.XFree(data);
    return items;
}

// The window manager announces `name` among the requests it takes (_NET_SUPPORTED on the root window).
bool Announces(const XlibLibrary& x, Display* display, ::Window root, const char* name) {
    const Atom atom = x.XInternAtom(display, name, False);
    for (long a : Property(x, display, root, x.XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM))
        if (static_cast<Atom>(a) == atom) return true;
    return false;
}

// A window manager is running: it, and only it, redirects the requests to place the root's children.
// (A window manager that has ended may leave its announcements on the root window behind.)
bool WindowManagerRuns(const XlibLibrary& x, Display* display, ::Window root) {
    XWindowAttributes attributes{};
    return x.XGetWindowAttributes(display, root, &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// The X11 window of an SDL window, with the functions to reach it; null under any other video driver.
const XlibLibrary* X11WindowOf(SDL_Window* window, Display*& display, ::Window& own) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    display = info.info.x11.display;
    own = info.info.x11.window;
    return Xlib();
}

}  // namespace

void CoverX11Display(SDL_Window* window) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & SDL_WINDOW_FULLSCREEN) == 0 || (flags & SDL_WINDOW_SHOWN) == 0) return;
    Display* display = nullptr;
    ::Window own = 0;
    const XlibLibrary* xlib = X11WindowOf(window, display, own);
    if (!xlib) return;
    const XlibLibrary& x = *xlib;
    const ::Window root = x.XDefaultRootWindow(display);
    if (WindowManagerRuns(x, display, root) && Announces(x, display, root, "_NET_WM_STATE_FULLSCREEN")) return;
    SDL_Rect bounds{};
    const int index = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return;
    // SDL learns the new place and size from the server's notice, as of any move.
    x.XMoveResizeWindow(display, own, bounds.x, bounds.y, static_cast<unsigned>(bounds.w), static_cast<unsigned>(bounds.h));
    x.XFlush(display);
}

void LearnX11Frame(SDL_Window* window) {
    Display* display = nullptr;
    ::Window own = 0;
    const XlibLibrary* xlib = X11WindowOf(window, display, own);
    if (!xlib) return;
    const XlibLibrary& x = *xlib;
    const ::Window root = x.XDefaultRootWindow(display);
    if (!Announces(x, display, root, "_NET_REQUEST_FRAME_EXTENTS")) return;
    const Atom request = x.XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = x.XInternAtom(display, "_NET_FRAME_EXTENTS", False);

    // An answer to an earlier request (before the window's decorations changed) is no answer to this one.
    x.XDeleteProperty(display, own, extents);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = own;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    x.XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    x.XFlush(display);
    // The window manager answers by setting the property on the window; SDL reads it when its event
    // reaches SDL, which the pump that follows the answer makes sure of.
    const auto limit = std::chrono::steady_clock::now() + kAnswerLimit;
    while (Property(x, display, own, extents, XA_CARDINAL).size() != 4) {
        if (std::chrono::steady_clock::now() > limit) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    SDL_PumpEvents();
}

void MakeX11ModalFor(SDL_Window* dialog, SDL_Window* owner) {
    SDL_SetWindowModalFor(dialog, owner);
    Display* display = nullptr;
    ::Window own = 0;
    const XlibLibrary* x = X11WindowOf(dialog, display, own);
    if (!x) return;
    // A window manager reads the states of a window from this property when the window is mapped;
    // SDL's own states of the window stay.
    const Atom modal = x->XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    x->XChangeProperty(display, own, x->XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                       reinterpret_cast<const unsigned char*>(&modal), 1);
    x->XFlush(display);
}

bool MapX11Window(SDL_Window* window) {
    Display* display = nullptr;
    ::Window own = 0;
    const XlibLibrary* x = X11WindowOf(window, display, own);
    if (!x) return false;
    x->XMapRaised(display, own);
    x->XFlush(display);
    return true;
}

void FrameX11Dialog(SDL_Window* window) {
    Display* display = nullptr;
    ::Window own = 0;
    const XlibLibrary* x = X11WindowOf(window, display, own);
    if (!x) return;
    // The Motif hints, which window managers read for what a window allows and how it is framed:
    // the functions and decorations fields are given; move and close; border, title and window menu.
    constexpr long kFunctionsAndDecorations = 1 | 2;
    constexpr long kMoveAndClose = 4 | 32;
    constexpr long kBorderTitleAndMenu = 2 | 8 | 16;
    const long hints[5] = {kFunctionsAndDecorations, kMoveAndClose, kBorderTitleAndMenu, 0, 0};
    const Atom motif = x->XInternAtom(display, "_MOTIF_WM_HINTS", False);
    x->XChangeProperty(display, own, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
    x->XFlush(display);
}

std::optional<X11DirectRendering> X11DirectRenderingOf(SDL_Window* window) {
    Display* display = nullptr;
    ::Window own = 0;
    const XlibLibrary* x = X11WindowOf(window, display, own);
    if (!x) return std::nullopt;
    X11DirectRendering offer;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    offer.localConnection = ::getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
                            address.ss_family == AF_UNIX;
    int opcode = 0, event = 0, error = 0;
    offer.dri3 = x->XQueryExtension(display, "DRI3", &opcode, &event, &error);
    offer.dri2 = x->XQueryExtension(display, "DRI2", &opcode, &event, &error);
    return offer;
}

bool GlMayDrawOnTheCard(const X11DirectRendering& offer) { return offer.localConnection && (offer.dri3 || offer.dri2); }

bool X11GlDrawsInSoftware(SDL_Window* window) {
    const std::optional<X11DirectRendering> offer = X11DirectRenderingOf(window);
    return offer && !GlMayDrawOnTheCard(*offer);
}

bool X11GlContextIsIndirect(SDL_Window* window) {
    Display* display = nullptr;
    ::Window own = 0;
    if (!X11WindowOf(window, display, own)) return false;
    // GLX's own functions, from the OpenGL library SDL loaded for the context.
    using CurrentContext = void* (*)();
    using IsDirect = Bool (*)(Display*, void*);
    auto current = reinterpret_cast<CurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto isDirect = reinterpret_cast<IsDirect>(SDL_GL_GetProcAddress("glXIsDirect"));
    void* context = SDL_GL_GetCurrentContext();
    // SDL makes its contexts under X11 through GLX, or through EGL where asked to: only GLX's tells.
    return current && isDirect && context && current() == context && !isDirect(display, context);
}

}  // namespace platform
