#include "platform/x11/XlibLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

#include "platform/system/LibrarySymbol.h"

namespace platform {
namespace {

// `load`: Xlib is loaded here when nothing has loaded it yet; otherwise only a library already loaded
// is taken, so that a program without X11 video loads none. The reference taken here is kept, so that
// the table outlives SDL's own.
std::optional<XlibLibrary> Load(bool load) {
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | (load ? 0 : RTLD_NOLOAD));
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

const XlibLibrary* XlibTable(bool load) {
    static std::mutex mutex;
    static std::optional<XlibLibrary> table;
    std::lock_guard<std::mutex> lock(mutex);
    if (!table) table = Load(load);
    return table ? &*table : nullptr;
}

}  // namespace

const XlibLibrary* Xlib() { return XlibTable(false); }

const XlibLibrary* LoadXlib() { return XlibTable(true); }

}  // namespace platform
