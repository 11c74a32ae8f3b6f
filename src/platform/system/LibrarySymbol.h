#pragma once
// Functions of a library opened at run time (dlopen), found by name.
#include <dlfcn.h>

namespace platform {

// Sets `function` to the library's function of that name; false (and null) when it has none.
template <typename F>
bool FindSymbol(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace platform
