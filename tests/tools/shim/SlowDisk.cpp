// A disk that holds the program's saves, as a hung network share or a failing device holds them:
// preloaded into the program by a test (LD_PRELOAD), it holds every rename onto a file of a chosen
// name until a file of the test's appears. RT_HOLD_RENAME="<file name>:<release file>" (the release
// file's path relative to the program's folder); when the test never makes it, the rename is held
// until the process ends. Without the variable every rename goes through at once.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using RenameFunction = int (*)(const char*, const char*);

// The release file when the rename onto `target` is held; empty when it goes through.
std::string ReleaseFileFor(const char* target) {
    const char* setting = std::getenv("RT_HOLD_RENAME");
    if (!setting || !target) return {};
    const char* colon = std::strchr(setting, ':');
    if (!colon) return {};
    const std::string name(setting, colon);
    const std::string path(target);
    const size_t at = path.size() - name.size();
    if (path.size() <= name.size() || path.compare(at, name.size(), name) != 0 || path[at - 1] != '/') return {};
    return colon + 1;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto real = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
    const std::string release = ReleaseFileFor(to);
    if (!release.empty()) {
        while (::access(release.c_str(), F_OK) != 0) ::usleep(10000);
    }
    return real(from, to);
}
