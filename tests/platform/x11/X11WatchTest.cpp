// The X window watch against a real X server: which failed requests count as the main window's loss,
// which as a box's, which end nothing, and which go on to the handler that was there before.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "VirtualDisplay.h"
#include "platform/window/MainWindow.h"
#include "platform/x11/X11Watch.h"

// Last: Xlib's macros (None, Bool) would break the names of the headers above.
#include "X11WatchScene.h"

namespace {

using testing_support::VirtualDisplay;
using x11_watch_scene::Scene;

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
    kNotTold = 16,
    kToldWhatIsNoFault = 17,
};

// The handler that was there before the watch: it counts the errors passed on to it.
int passedOn = 0;
int CountPassedOn(Display*, XErrorEvent*) {
    ++passedOn;
    return 0;
}

// What the watch told of the program's own refused requests.
std::vector<std::string> told;
void Tell(std::string_view line) { told.emplace_back(line); }

// The line the watch tells of an error.
std::string Line(int error, int request, unsigned long resource) {
    char line[96];
    std::snprintf(line, sizeof line, "X error %d, request %d.0, resource 0x%lx", error, request, resource);
    return line;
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
    {"before the first watch, while the main window is made, a window of the program's own that is gone is its "
     "loss and ends nothing, another client's is neither",
     false,
     [](Scene& s) {
         platform::ExpectX11Window();
         s.AskAboutAGoneWindow(s.other);
         if (Outcome o = LossIs(platform::DisplayLoss::NoLoss)) return o;
         s.AskAboutAGoneWindow(s.own);
         return LossIs(platform::DisplayLoss::Window);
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
    {"the program's own requests refused end nothing and are told with their codes; a window gone is not told",
     true,
     [](Scene& s) {
         platform::SetX11ErrorLog(Tell);
         platform::WatchX11Window(s.window);
         const ::Window window = s.XWindowOf(s.window);
         // A background of another depth than the window's (BadMatch about the pixmap), a sibling
         // without a stacking order (BadMatch about the window), a window without width (BadValue,
         // which names the value).
         const Pixmap pixmap = XCreatePixmap(s.own, window, 4, 4, 1);
         XSetWindowBackgroundPixmap(s.own, window, pixmap);
         XWindowChanges changes{};
         changes.sibling = window;
         XConfigureWindow(s.own, window, CWSibling, &changes);
         XCreateSimpleWindow(s.own, window, 0, 0, 0, 8, 0, 0, 0);
         XSync(s.own, False);
         s.AskAboutAGoneWindow(s.own);
         if (Outcome o = LossIs(platform::DisplayLoss::NoLoss)) return o;
         if (Outcome o = Expect(passedOn == 0, kErrorPassedOn)) return o;
         const std::vector<std::string> expected = {
             Line(BadMatch, 2, pixmap), Line(BadMatch, 12, window), Line(BadValue, 1, 0)};
         if (told.size() > expected.size()) return kToldWhatIsNoFault;
         return Expect(told == expected, kNotTold);
     }},
    {"the watch's handlers outlive SDL's video ending and starting again", false,
     [](Scene& s) {
         platform::WatchX11Window(s.window);
         XCloseDisplay(s.other);
         s.other = nullptr;
         if (!x11_watch_scene::OpenVideoOn(s)) return kNoWindow;
         platform::WatchX11Window(s.window);
         s.AskAboutAGoneWindow(s.own);
         return LossIs(platform::DisplayLoss::NoLoss);
     }},
};

TEST(X11WatchTest, EachErrorIsTakenAsWhatItSays) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    for (const WatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        x11_watch_scene::ExpectInAProcessOfItsOwn([&c](Scene& s) {
            if (c.counting) XSetErrorHandler(CountPassedOn);
            return static_cast<int>(c.run(s));
        });
    }
}

}  // namespace
