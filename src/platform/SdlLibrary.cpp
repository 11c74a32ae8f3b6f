/*
 * Loads SDL 2 at run time on the first call of Sdl and fills one table of function pointers that
 * later calls share; if the library or a symbol is missing, the process ends with status 1.
 */
#include "platform/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/LibrarySymbol.h"

namespace platform {

const SdlLibrary& Sdl() {
    static const SdlLibrary library = [] {
        SdlLibrary l;
        void* handle = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        bool found = handle != nullptr;
// After the first failure the && skips the remaining lookups.
#define RT_SDL_FIND(name) found = found && FindSymbol(handle, #name, l.name##_);
        RT_SDL_FUNCTIONS(RT_SDL_FIND)
#undef RT_SDL_FIND
        found = found && FindSymbol(handle, "SDL_GetWindowWMInfo", l.SDL_GetWindowWMInfo_);
        if (!found) {
            const char* why = ::dlerror();
            std::fprintf(stderr, "SDL 2 のライブラリを読み込めません！（%s）\n", why ? why : "libSDL2-2.0.so.0");
            std::_Exit(1);
        }
        return l;
    }();
    return library;
}

}  // namespace platform
