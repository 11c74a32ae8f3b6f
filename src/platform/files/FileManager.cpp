#include "platform/files/FileManager.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/files/HostPath.h"
#include "platform/sdl/Headless.h"
#include "platform/system/StandardError.h"

extern char** environ;

namespace platform {
namespace {

bool HasDesktop() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void OpenFolderInFileManager(std::string_view storedFolder) {
    if (IsHeadless() || !HasDesktop()) return;
    const std::string folder = ToHostPath(storedFolder).string();
    char program[] = "xdg-open";
    std::string argument = folder.empty() ? std::string(".") : folder;
    char* argv[] = {program, argument.data(), nullptr};
    // The program ignores SIGPIPE for its standard error's sake (StandardError.h); the file manager
    // gets the default action back, as any program expects to start with.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // Its standard error is the one the program was given, not the program's own non-blocking one,
    // which would lose what it writes whenever the reader is slower than it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int given = GivenStandardError();
    if (given != STDERR_FILENO) posix_spawn_file_actions_adddup2(&actions, given, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return;
    // The file manager outlives the call; its starter is reaped in the background.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace platform
