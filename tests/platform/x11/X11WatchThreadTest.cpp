// The X window watch with more than one thread on the program's connection: errors of the program's
// own requests handled on any thread while the window thread watches its windows again and again, and
// a box watched on a thread that does not own the connection while the window thread has a handler of
// SDL's in place for a moment.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "VirtualDisplay.h"
#include "platform/window/MainWindow.h"
#include "platform/x11/X11Watch.h"

// Last: Xlib's macros (None, Bool) would break the names of the headers above.
#include "X11WatchScene.h"

namespace {

using testing_support::VirtualDisplay;
using x11_watch_scene::Scene;

// What the watch told, by the error code at the start of its line.
std::atomic<int> toldBadMatch{0}, toldBadValue{0}, toldOther{0};
void CountTold(std::string_view line) {
    if (line.rfind("X error 8,", 0) == 0)
        ++toldBadMatch;
    else if (line.rfind("X error 2,", 0) == 0)
        ++toldBadValue;
    else
        ++toldOther;
}

// Two threads have the server refuse requests of the program's own, each round a BadMatch, a BadValue
// and a BadWindow about a window of its own that it destroyed, while the window thread watches the main
// window and a box again and again, as every box does. None ends the process (SDL's handler, which
// would get them, ends it through Xlib's), none is a loss, and every refusal but the window gone is
// told once, with its codes.
TEST(X11WatchThreadTest, OwnErrorsOnTwoThreadsEndNothingWhileTheWindowsAreWatchedAgain) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    constexpr int kRounds = 150;
    x11_watch_scene::ExpectInAProcessOfItsOwn([](Scene& s) {
        platform::SetX11ErrorLog(CountTold);
        platform::WatchX11Window(s.window);
        SDL_Window* box = SDL_CreateWindow("box", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
        if (!box) return 10;
        const ::Window window = s.XWindowOf(s.window);
        std::atomic<int> running{2};
        const auto refuse = [&] {
            const Pixmap pixmap = XCreatePixmap(s.own, window, 4, 4, 1);
            for (int i = 0; i < kRounds; ++i) {
                XSetWindowBackgroundPixmap(s.own, window, pixmap);
                XCreateSimpleWindow(s.own, window, 0, 0, 0, 8, 0, 0, 0);
                const ::Window gone = XCreateSimpleWindow(s.own, window, 0, 0, 8, 8, 0, 0, 0);
                XDestroyWindow(s.own, gone);
                XMapWindow(s.own, gone);
                XSync(s.own, False);
            }
            --running;
        };
        std::thread first(refuse), second(refuse);
        while (running.load() > 0) {
            platform::WatchX11Window(s.window);
            platform::WatchX11BoxWindow(box);
            platform::UnwatchX11BoxWindow();
        }
        first.join();
        second.join();
        if (platform::NotedDisplayLoss() != platform::DisplayLoss::NoLoss) return 11;
        if (toldBadMatch.load() != 2 * kRounds || toldBadValue.load() != 2 * kRounds) return 16;
        return toldOther.load() == 0 ? 0 : 17;
    });
}

// The handler before the watch's, and a catch-all handler such as SDL puts in place for a moment while
// it asks the server what may fail.
std::atomic<int> passedOn{0}, caught{0};
int CountPassedOn(Display*, XErrorEvent*) {
    ++passedOn;
    return 0;
}
int CatchAll(Display*, XErrorEvent*) {
    ++caught;
    return 0;
}

// A box watched on a thread that does not own the connection (a game thread's box while no window
// thread serves) leaves the handlers as the window thread put them, also when it is watched while SDL's
// catch-all handler is in place for a moment there: once SDL has put the watch's back, an error about
// another client's resource still goes to the handler that was there before the watch, not to the
// catch-all, which would swallow every such error for good.
TEST(X11WatchThreadTest, ABoxWatchedOnAnotherThreadTakesNoHandlerOfTheWindowThreads) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    x11_watch_scene::ExpectInAProcessOfItsOwn([](Scene& s) {
        XSetErrorHandler(CountPassedOn);
        platform::WatchX11Window(s.window);
        SDL_Window* box = SDL_CreateWindow("box", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
        if (!box) return 10;
        const XErrorHandler watch = XSetErrorHandler(CatchAll);
        std::thread game([box] {
            platform::WatchX11BoxWindow(box);
            platform::UnwatchX11BoxWindow();
        });
        game.join();
        XSetErrorHandler(watch);
        // An error about another client's resource is the earlier handler's.
        s.FreeAGonePixmap();
        if (caught.load() != 0) return 13;
        return passedOn.load() == 1 ? 0 : 14;
    });
}

}  // namespace
