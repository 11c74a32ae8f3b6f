// The X window watch against a real X server: which failed requests count as the window's loss.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Eventually.h"
#include "XServer.h"
#include "platform/MainWindow.h"
#include "platform/X11Watch.h"

// After the program's headers: Xlib's macros (None, Bool) would break their names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

using testing_support::XServer;

// What the watched process found; its exit status.
enum Outcome {
    kAsExpected = 0,
    kNoWindow = 10,
    kNoXlib = 11,
    kOtherWindowTakenForTheWatched = 12,
    kWatchedWindowLossMissed = 13,
};

// Xlib's calls, from the library SDL loaded, as the watch takes them.
struct Xlib {
    using OpenFn = Display* (*)(const char*);
    using CloseFn = int (*)(Display*);
    using CreateFn = ::Window (*)(Display*, ::Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                  unsigned long);
    using DestroyFn = int (*)(Display*, ::Window);
    using RootFn = ::Window (*)(Display*);
    using AttributesFn = Status (*)(Display*, ::Window, XWindowAttributes*);
    using SyncFn = int (*)(Display*, Bool);
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
    RootFn root = nullptr;
    AttributesFn attributes = nullptr;
    SyncFn sync = nullptr;

    bool Load() {
        void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return false;
        open = reinterpret_cast<OpenFn>(::dlsym(lib, "XOpenDisplay"));
        close = reinterpret_cast<CloseFn>(::dlsym(lib, "XCloseDisplay"));
        create = reinterpret_cast<CreateFn>(::dlsym(lib, "XCreateSimpleWindow"));
        destroy = reinterpret_cast<DestroyFn>(::dlsym(lib, "XDestroyWindow"));
        root = reinterpret_cast<RootFn>(::dlsym(lib, "XDefaultRootWindow"));
        attributes = reinterpret_cast<AttributesFn>(::dlsym(lib, "XGetWindowAttributes"));
        sync = reinterpret_cast<SyncFn>(::dlsym(lib, "XSync"));
        return open && close && create && destroy && root && attributes && sync;
    }
    // Another client destroys the window, as a window manager's kill or xdotool does.
    void DestroyFromOutside(const char* display, ::Window window) const {
        Display* outside = open(display);
        if (!outside) return;
        destroy(outside, window);
        sync(outside, False);
        close(outside);
    }
};

// In a process of its own (SDL's X11 video and Xlib's handlers are the process's): a window on the
// display, watched while it is made; a request about another window of the program that is gone then
// fails, which is neither the watched window's loss nor the end of the process; once made, the window
// destroyed from outside is noted as lost.
int WatchOnDisplay(const std::string& display) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kNoWindow;
    SDL_Window* window = SDL_CreateWindow("watch", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return kNoWindow;
    Xlib x;
    if (!x.Load()) return kNoXlib;
    Display* own = info.info.x11.display;

    platform::WatchX11Window(window, true);
    const ::Window other = x.create(own, x.root(own), 0, 0, 8, 8, 0, 0, 0);
    x.sync(own, False);
    x.DestroyFromOutside(display.c_str(), other);
    XWindowAttributes attributes;
    x.attributes(own, other, &attributes);
    x.sync(own, False);
    if (platform::NotedDisplayLoss() != platform::DisplayLoss::NoLoss) return kOtherWindowTakenForTheWatched;
    platform::WatchX11Window(window);
    if (platform::NotedDisplayLoss() != platform::DisplayLoss::NoLoss) return kOtherWindowTakenForTheWatched;

    x.DestroyFromOutside(display.c_str(), info.info.x11.window);
    platform::ProbeX11Window();
    if (platform::NotedDisplayLoss() != platform::DisplayLoss::Window) return kWatchedWindowLossMissed;
    return kAsExpected;
}

TEST(X11WatchTest, OnlyTheWatchedWindowGoneIsItsLossAlsoWhileItIsMade) {
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    XServer x;
    ASSERT_TRUE(x.Running());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(WatchOnDisplay(x.Display()));
    int status = 0;
    const bool ended = testing_support::Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kAsExpected);
}

}  // namespace
