#include <gtest/gtest.h>

#include "platform/sdl/Headless.h"

namespace {

// SDL_VIDEODRIVER as SDL 2 takes it: the names in turn, each whole and in any case, until a driver
// starts; an empty name or one SDL has no driver of is passed over, and its dummy and evdev drivers
// start only when the whole value is their name. Offscreen always starts. What SDL 2.26 starts
// without a display is noted beside each list; the run is headless where it is offscreen or dummy, and
// asks for a display where a display's driver comes first, whatever SDL then settles on.
TEST(HeadlessTest, TheVideoDriverListAsksForTheHeadlessModeWhereSdlWouldStartADriverThatShowsNothingFirst) {
    struct Case {
        const char* drivers;
        bool headless;
    };
    const Case cases[] = {
        {nullptr, false},
        {"", false},                    // SDL's own order
        {"offscreen", true},            // offscreen
        {"OffScreen", true},            // offscreen
        {"dummy", true},                // dummy
        {"DUMMY", true},                // nothing ("DUMMY not available"): the program's own reading
        {"evdev", false},               // evdev, which reads the input devices and shows nothing
        {"offscreen,x11", true},        // offscreen
        {"x11,offscreen", false},       // offscreen, after x11 found no server
        {"wayland,offscreen", false},   // offscreen, after wayland found no compositor
        {"typo,offscreen", false},      // offscreen, past a name SDL has no driver of
        {",offscreen", true},           // offscreen
        {"x11,,offscreen", false},      // offscreen
        {"dummy,offscreen", true},      // offscreen: dummy is passed over in a list
        {"evdev,offscreen", true},      // offscreen: so is evdev
        {"dummy,x11", false},           // x11 where there is a server, nothing where there is none
        {"dummy,evdev", false},         // nothing
        {" offscreen", false},          // nothing: the names are not trimmed
        {"offscreen ", false},          // nothing
        {"offscreen,", true},           // offscreen
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NamesHeadlessDriver(c.drivers), c.headless) << (c.drivers ? c.drivers : "(not set)");
}

TEST(HeadlessTest, AVideoDriverIsListedByItsWholeNameInAnyCase) {
    struct Case {
        const char* drivers;
        bool x11;
    };
    const Case cases[] = {
        {nullptr, false},      {"", false},          {"x11", true},       {"X11", true},
        {"wayland,x11", true}, {"x11,offscreen", true}, {",x11,", true},   {"x11 ", false},
        {"x111", false},       {"x1", false},        {"offscreen", false}, {"wayland,x1,1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ListsVideoDriver(c.drivers, "x11"), c.x11) << (c.drivers ? c.drivers : "(not set)");
}

}  // namespace
