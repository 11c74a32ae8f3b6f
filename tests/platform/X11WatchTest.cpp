// The X window watch against a real X server: which failed requests count as the main window's loss,
// which as a box's, which end nothing, and which go on to the handler that was there before.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "Eventually.h"
#include "VirtualDisplay.h"
#include "platform/Headless.h"
#include "platform/MainWindow.h"
#include "platform/X11Watch.h"

// After the program's headers: Xlib's macros (None, Bool) would break their names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using testing_support::VirtualDisplay;

// What the watched process found; its exit status. Xlib's own handler, which the watch must keep
// from ending the process, exits with 1.
enum Outcome {
    kAsExpected = 0,
    kXlibEndedTheProcess = 1,
    kNoWindow = 10,
    kLossMissed = 11,
    kLossWhereThereWasNone = 12,
    kErrorNotPassedOn = 13,
    kErrorPassedOn = 14,
    kBoxLossMissed = 15,
    kRootPropertiesAsked = 16,
    kRootPropertiesNeverAsked = 17,
};

// The handler that was there before the watch: it counts the errors passed on to it.
int passedOn = 0;
int CountPassedOn(Display*, XErrorEvent*) {
    ++passedOn;
    return 0;
}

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
bool OpenVideoOn(Scene& s) {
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

Outcome Expect(bool holds, Outcome otherwise) { return holds ? kAsExpected : otherwise; }

Outcome LossIs(platform::DisplayLoss loss) {
    if (platform::NotedDisplayLoss() == loss) return kAsExpected;
    return loss == platform::DisplayLoss::NoLoss ? kLossWhereThereWasNone : kLossMissed;
}

struct WatchCase {
    const char* name;
    // Whether the handler that was there before counts what it is passed (else it is SDL's, which
    // hands it to Xlib's, which ends the process).
    bool counting;
    std::function<Outcome(Scene&)> run;
};

const WatchCase kCases[] = {
    {"an error that another client's window is gone (a window manager's frame as it ends) is no loss and ends "
     "nothing", true,
     [](Scene& s) {
         platform::WatchX11Window(s.window);
         s.AskAboutAGoneWindow(s.other);
         if (Outcome o = LossIs(platform::DisplayLoss::NoLoss)) return o;
         return Expect(passedOn == 0, kErrorPassedOn);
     }},
    {"an error about another client's resource that is no window is no loss and goes to the handler before", true,
     [](Scene& s) {
         platform::WatchX11Window(s.window);
         s.FreeAGonePixmap();
         if (Outcome o = LossIs(platform::DisplayLoss::NoLoss)) return o;
         return Expect(passedOn == 1, kErrorNotPassedOn);
     }},
    {"an error about another window of the program's own connection is no loss and ends nothing", true,
     [](Scene& s) {
         platform::WatchX11Window(s.window);
         s.AskAboutAGoneWindow(s.own);
         if (Outcome o = LossIs(platform::DisplayLoss::NoLoss)) return o;
         return Expect(passedOn == 0, kErrorPassedOn);
     }},
    {"while the window is made, a window of the program's own that is gone is its loss, another client's not", true,
     [](Scene& s) {
         platform::WatchX11Window(s.window, true);
         s.AskAboutAGoneWindow(s.other);
         if (Outcome o = LossIs(platform::DisplayLoss::NoLoss)) return o;
         s.AskAboutAGoneWindow(s.own);
         if (Outcome o = LossIs(platform::DisplayLoss::Window)) return o;
         return Expect(passedOn == 0, kErrorPassedOn);
     }},
    {"the watched window destroyed from outside is its loss once the server is asked", true,
     [](Scene& s) {
         platform::WatchX11Window(s.window);
         s.DestroyFromOutside(s.XWindowOf(s.window));
         platform::ProbeX11Window();
         if (Outcome o = LossIs(platform::DisplayLoss::Window)) return o;
         return Expect(passedOn == 0, kErrorPassedOn);
     }},
    {"a box destroyed from outside is the box's loss alone, and what SDL still asks of it ends nothing", false,
     [](Scene& s) {
         platform::WatchX11Window(s.window);
         SDL_Window* box = SDL_CreateWindow("box", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
         if (!box) return kNoWindow;
         platform::WatchX11BoxWindow(box);
         if (platform::X11BoxWindowGone()) return kBoxLossMissed;
         s.DestroyFromOutside(s.XWindowOf(box));
         if (!platform::X11BoxWindowGone()) return kBoxLossMissed;
         SDL_DestroyWindow(box);
         platform::UnwatchX11BoxWindow();
         XSync(s.own, False);
         return LossIs(platform::DisplayLoss::NoLoss);
     }},
    {"the root window's property changes, whose names SDL would read after the connection is lost, are not "
     "asked for any more",
     false,
     [](Scene& s) {
         auto asked = [&] {
             XWindowAttributes root;
             return XGetWindowAttributes(s.own, XDefaultRootWindow(s.own), &root) &&
                    (root.your_event_mask & PropertyChangeMask) != 0;
         };
         // SDL's video asks for them.
         if (!asked()) return kRootPropertiesNeverAsked;
         platform::WatchX11Window(s.window);
         return Expect(!asked(), kRootPropertiesAsked);
     }},
    {"the watch's handlers outlive SDL's video ending and starting again", false,
     [](Scene& s) {
         platform::WatchX11Window(s.window);
         XCloseDisplay(s.other);
         s.other = nullptr;
         if (!OpenVideoOn(s)) return kNoWindow;
         platform::WatchX11Window(s.window);
         s.AskAboutAGoneWindow(s.own);
         return LossIs(platform::DisplayLoss::NoLoss);
     }},
};

// In a process of its own (SDL's X11 video and Xlib's handlers are the process's).
int RunCase(const std::string& display, const WatchCase& c) {
    Scene s;
    s.display = display;
    if (!OpenVideoOn(s)) return kNoWindow;
    if (c.counting) XSetErrorHandler(CountPassedOn);
    return c.run(s);
}

TEST(X11WatchTest, EachErrorIsTakenAsWhatItSays) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
    for (const WatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(RunCase(x.Name(), c));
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
}

}  // namespace
