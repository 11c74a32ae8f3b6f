// The X window watch against a real X server: which failed requests count as the window's loss.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Eventually.h"
#include "VirtualDisplay.h"
#include "platform/Headless.h"
#include "platform/MainWindow.h"
#include "platform/X11Watch.h"

// After the program's headers: Xlib's macros (None, Bool) would break their names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

using testing_support::VirtualDisplay;

// What the watched process found; its exit status.
enum Outcome {
    kAsExpected = 0,
    kNoWindow = 10,
    kNoXlib = 11,
    kOtherWindowTakenForTheWatched = 12,
    kOtherWindowErrorNotPassedOn = 13,
    kOwnWindowGoneWhileMadeMissed = 14,
    kWatchedWindowLossMissed = 15,
};

// The handler that was there before the watch: it counts the errors passed on to it.
int passedOn = 0;
int CountPassedOn(Display*, XErrorEvent*) {
    ++passedOn;
    return 0;
}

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
    using SetHandlerFn = XErrorHandler (*)(XErrorHandler);
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
    RootFn root = nullptr;
    AttributesFn attributes = nullptr;
    SyncFn sync = nullptr;
    SetHandlerFn setHandler = nullptr;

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
        setHandler = reinterpret_cast<SetHandlerFn>(::dlsym(lib, "XSetErrorHandler"));
        return open && close && create && destroy && root && attributes && sync && setHandler;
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

// Forgets a loss noted before (a main window's making starts without one).
void ForgetLoss() {
    platform::SetHeadless(true);
    platform::DestroyMainWindow(platform::CreateMainWindow(0, 0, 8, 8, 0, [](HWND, UINT, WPARAM, LPARAM) { return 0; }));
}

// In a process of its own (SDL's X11 video and Xlib's handlers are the process's): a window on the
// display, watched while it is made and after; a request of the program's connection about another
// window that is gone then fails. Only the watched window, and while it is made any window of the
// program's own connection, is the window's loss; every other error goes to the handler that was
// there before.
int WatchOnDisplay(const std::string& display) {
    // What the tests before left in the process: a loss noted and SDL's video on another driver.
    ForgetLoss();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kNoWindow;
    SDL_Window* window = SDL_CreateWindow("watch", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return kNoWindow;
    Xlib x;
    if (!x.Load()) return kNoXlib;
    x.setHandler(CountPassedOn);
    Display* own = info.info.x11.display;
    // A window made by `maker`, destroyed from outside, then asked about by the program's connection.
    auto askAboutAGoneWindow = [&](Display* maker) {
        const ::Window gone = x.create(maker, x.root(maker), 0, 0, 8, 8, 0, 0, 0);
        x.sync(maker, False);
        x.DestroyFromOutside(display.c_str(), gone);
        XWindowAttributes attributes;
        x.attributes(own, gone, &attributes);
        x.sync(own, False);
    };
    Display* other = x.open(display.c_str());
    if (!other) return kNoWindow;

    platform::WatchX11Window(window, true);
    askAboutAGoneWindow(other);
    if (platform::NotedDisplayLoss() != platform::DisplayLoss::NoLoss) return kOtherWindowTakenForTheWatched;
    if (passedOn != 1) return kOtherWindowErrorNotPassedOn;
    platform::WatchX11Window(window);
    askAboutAGoneWindow(own);
    if (platform::NotedDisplayLoss() != platform::DisplayLoss::NoLoss) return kOtherWindowTakenForTheWatched;
    if (passedOn != 2) return kOtherWindowErrorNotPassedOn;

    platform::WatchX11Window(window, true);
    askAboutAGoneWindow(own);
    if (platform::NotedDisplayLoss() != platform::DisplayLoss::Window) return kOwnWindowGoneWhileMadeMissed;

    ForgetLoss();
    platform::WatchX11Window(window);
    x.DestroyFromOutside(display.c_str(), info.info.x11.window);
    platform::ProbeX11Window();
    if (platform::NotedDisplayLoss() != platform::DisplayLoss::Window) return kWatchedWindowLossMissed;
    if (passedOn != 2) return kOtherWindowErrorNotPassedOn;
    return kAsExpected;
}

TEST(X11WatchTest, TheWatchedWindowGoneIsItsLossAndWhileItIsMadeAnyWindowOfTheProgramsOwn) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(WatchOnDisplay(x.Name()));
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
