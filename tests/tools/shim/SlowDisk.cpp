// A disk that holds the program's files, as a hung network share or a failing device holds them:
// preloaded into the program by a test (LD_PRELOAD), it holds every rename onto a file of a chosen
// name, and every opening (fopen) of a file of a chosen name, until a file of the test's appears.
//
//   RT_HOLD_RENAME="<file name>:<release file>"  renames onto the file (the program's saves)
//   RT_HOLD_OPEN="<file name>:<release file>"    openings of the file (a library reading a large file)
//
// The release file's path is relative to the program's folder; when the test never makes it, the call
// is held until the process ends. Without a variable those calls go through at once.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using RenameFunction = int (*)(const char*, const char*);
using OpenFunction = FILE* (*)(const char*, const char*);

// The release file when the call on `target` is held by the setting `variable`; empty when it goes
// through.
std::string ReleaseFileFor(const char* variable, const char* target) {
    const char* setting = std::getenv(variable);
    if (!setting || !target) return {};
    const char* colon = std::strchr(setting, ':');
    if (!colon) return {};
    const std::string name(setting, colon);
    const std::string path(target);
    const size_t at = path.size() - name.size();
    if (path.size() <= name.size() || path.compare(at, name.size(), name) != 0 || path[at - 1] != '/') return {};
    return colon + 1;
}

void HoldUntilReleased(const char* variable, const char* target) {
    const std::string release = ReleaseFileFor(variable, target);
    if (release.empty()) return;
    while (::access(release.c_str(), F_OK) != 0) ::usleep(10000);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto real = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
    HoldUntilReleased("RT_HOLD_RENAME", to);
    return real(from, to);
}

extern "C" FILE* fopen(const char* path, const char* mode) {
    static const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "fopen"));
    HoldUntilReleased("RT_HOLD_OPEN", path);
    return real(path, mode);
}
