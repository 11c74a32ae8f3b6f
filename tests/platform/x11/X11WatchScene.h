#pragma once
// What the X window watch's tests stand on: a process of the case's own (SDL's X11 video and Xlib's
// handlers are the process's), SDL's video on the test's X server with a hidden window, the program's
// own connection and another client's, and the ways a request of either fails.
//
// Included after the program's headers: Xlib's macros (None, Bool) would break their names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "Eventually.h"
#include "VirtualDisplay.h"
#include "platform/sdl/Headless.h"
#include "platform/window/MainWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace x11_watch_scene {

// The child's X server, its SDL window and its own connection, and a connection of another client.
struct Scene {
    std::string display;
    SDL_Window* window = nullptr;
    Display* own = nullptr;
    Display* other = nullptr;

    ::Window XWindowOf(SDL_Window* sdl) const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        return SDL_GetWindowWMInfo(sdl, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
    }
    // Another client destroys the window, as a window manager's kill or xdotool does.
    void DestroyFromOutside(::Window window) const {
        Display* outside = XOpenDisplay(display.c_str());
        if (!outside) return;
        XDestroyWindow(outside, window);
        XSync(outside, False);
        XCloseDisplay(outside);
    }
    // A window made by `maker`, destroyed from outside, then asked about by the program's connection.
    void AskAboutAGoneWindow(Display* maker) const {
        const ::Window gone = XCreateSimpleWindow(maker, XDefaultRootWindow(maker), 0, 0, 8, 8, 0, 0, 0);
        XSync(maker, False);
        DestroyFromOutside(gone);
        XWindowAttributes attributes;
        XGetWindowAttributes(own, gone, &attributes);
        XSync(own, False);
    }
    // A pixmap of the other client's, freed by it, then freed again by the program's connection: an
    // error about a resource that is no window of any client.
    void FreeAGonePixmap() const {
        const Pixmap pixmap = XCreatePixmap(other, XDefaultRootWindow(other), 1, 1, 1);
        XFreePixmap(other, pixmap);
        XSync(other, False);
        XFreePixmap(own, pixmap);
        XSync(own, False);
    }
};

// SDL's video on the display with a hidden window, whatever the tests before left in the process (a
// loss noted, SDL's video on another driver).
inline bool OpenVideoOn(Scene& s) {
    platform::ResetWindowSystemState();
    platform::SetHeadless(false);
    while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ::setenv("DISPLAY", s.display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // A busy server may turn a connection away for a moment, as it may the program's.
    if (!testing_support::Eventually([] { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; })) return false;
    s.window = SDL_CreateWindow("watch", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!s.window || !SDL_GetWindowWMInfo(s.window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    s.own = info.info.x11.display;
    s.other = XOpenDisplay(s.display.c_str());
    return s.other != nullptr;
}

// Runs `run` in a process of its own (the test program started again for it, so that no thread of
// this one is missing there), on SDL's video on an X server of that process's own; its exit status
// must be 0. The child's status is what `run` answered, or SDL's set-up failing (10); Xlib's own
// handler, which the watch must keep from ending the process, exits with 1.
inline void ExpectInAProcessOfItsOwn(const std::function<int(Scene&)>& run) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int status = 10;
            {
                testing_support::VirtualDisplay x(800, 600);
                Scene s;
                s.display = x.Name();
                if (!s.display.empty() && OpenVideoOn(s)) status = run(s);
            }
            // The server has ended; nothing of the process speaks to it any more.
            _exit(status);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace x11_watch_scene
