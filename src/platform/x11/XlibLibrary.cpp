#include "platform/x11/XlibLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

#include "platform/system/LibrarySymbol.h"

namespace platform {
namespace {

std::optional<XlibLibrary> Load() {
    // Only the library SDL loaded: a program without X11 video loads none. The reference taken here is
    // kept, so that the table outlives SDL's own.
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return std::nullopt;
    XlibLibrary x;
    bool found = true;
#define RT_XLIB_FIND(name) found = FindSymbol(xlib, #name, x.name) && found;
    RT_XLIB_FUNCTIONS(RT_XLIB_FIND)
#undef RT_XLIB_FIND
    if (!found) {
        ::dlclose(xlib);
        return std::nullopt;
    }
    // Xlib itself speaks through libxcb, which is therefore loaded; the Xlib-XCB bridge is a small
    // library of its own, loaded here when it is installed.
    if (void* bridge = ::dlopen("libX11-xcb.so.1", RTLD_NOW)) FindSymbol(bridge, "XGetXCBConnection", x.XGetXCBConnection);
    if (void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD)) FindSymbol(xcb, "xcb_get_setup", x.xcb_get_setup);
    return x;
}

}  // namespace

const XlibLibrary* Xlib() {
    static std::mutex mutex;
    static std::optional<XlibLibrary> table;
    std::lock_guard<std::mutex> lock(mutex);
    if (!table) table = Load();
    return table ? &*table : nullptr;
}

}  // namespace platform
