/*
 * Starts xdg-open on a folder and returns without waiting for it; in headless mode or without a
 * display it does nothing.
 */
#include "platform/system/FileManager.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "platform/system/Headless.h"
#include "platform/system/HostPath.h"

extern char** environ;

namespace platform {
namespace {

bool HasDesktop() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void OpenFolderInFileManager(std::string_view storedFolder) {
    if (IsHeadless() || !HasDesktop()) return;
    const std::string folder = ToHostPath(storedFolder).string();
    char program[] = "xdg-open";
    std::string argument = folder.empty() ? std::string(".") : folder;
    // The folder travels as one argument with no shell between, so spaces in it need no quoting.
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
    // The file manager outlives the call; its starter is reaped in the background.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace platform
