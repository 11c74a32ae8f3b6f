#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/system/LibrarySymbol.h"
#include "platform/system/StandardError.h"

namespace platform {
namespace {

constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

struct Opened {
    SdlLibrary library;
    bool loaded = false;
    std::string why;
};

// Opened once, by the first caller on any thread. A library that is missing, or lacks a function the
// program calls, is no library: the caller that needs a window says so and ends the program in order.
const Opened& Open() {
    static const Opened opened = [] {
        Opened o;
        void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_GLOBAL);
        bool found = handle != nullptr;
#define RT_SDL_FIND(name) found = found && FindSymbol(handle, #name, o.library.name##_);
        RT_SDL_FUNCTIONS(RT_SDL_FIND)
#undef RT_SDL_FIND
        found = found && FindSymbol(handle, "SDL_GetWindowWMInfo", o.library.SDL_GetWindowWMInfo_);
        if (!found) {
            const char* why = ::dlerror();
            o.why = why ? why : kLibraryName;
            o.library = SdlLibrary{};
            return o;
        }
        o.loaded = true;
        return o;
    }();
    return opened;
}

}  // namespace

bool SdlLoaded() { return Open().loaded; }

const std::string& SdlLoadError() { return Open().why; }

const SdlLibrary& Sdl() {
    const Opened& o = Open();
    if (!o.loaded) {
        // Every way to SDL asks SdlLoaded first: a call that did not is the program's own fault.
        WriteStderrLine("SDL is called without its library (" + o.why + ")");
        std::abort();
    }
    return o.library;
}

}  // namespace platform
