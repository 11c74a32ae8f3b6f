/*
 * Drives the joystick slots in two ways: straight through the attach and set calls, and through
 * SDL events from a virtual stick. The slots outlive a test, so both begin by detaching
 * everything.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/Joystick.h"

using namespace platform;

TEST(JoystickTest, ScriptedJoysticksFillSlots) {
    DetachAllJoysticks();
    JoystickPosition p;
    EXPECT_FALSE(ReadJoystickPosition(0, p));
    // There are 16 slots, numbered 0 to 15; 16 and -1 lie just outside.
    EXPECT_FALSE(AttachJoystick(16, JoystickCaps{}));
    EXPECT_FALSE(AttachJoystick(-1, JoystickCaps{}));
    EXPECT_FALSE(SetJoystickPosition(1, JoystickPosition{}));
    ASSERT_TRUE(AttachJoystick(1, JoystickCaps{0, 65535, 0, 65535, 4, JOYCAPS_HASPOV}));
    ASSERT_TRUE(ReadJoystickPosition(1, p));
    // A slot that has had no position yet reads as a stick at rest: the middle of 0 to 65535, with
    // the hat centred.
    EXPECT_EQ(p.dwXpos, 32768u);
    EXPECT_EQ(p.dwPOV, JOY_POVCENTERED);
    EXPECT_TRUE(SetJoystickPosition(1, JoystickPosition{1, 2, 3, 4}));
    ASSERT_TRUE(ReadJoystickPosition(1, p));
    EXPECT_EQ(p.dwYpos, 2u);
    DetachJoystick(1);
    EXPECT_FALSE(ReadJoystickPosition(1, p));
    EXPECT_EQ(JoystickSlots(), 16u);
}

// SDL's virtual joystick stands in for a real one: plugged in, moved, pulled out.
TEST(JoystickTest, SdlJoystickIsReportedInWindowsUnits) {
    DetachAllJoysticks();
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    auto pump = [] {
        // SDL takes the values set on a virtual stick only at an update, which queues the events
        // that the loop then hands on.
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleJoystickEvent(e);
    };
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 10, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    JoystickCaps caps;
    ASSERT_TRUE(ReadJoystickCaps(0, caps));
    EXPECT_EQ(caps.wXmin, 0u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wNumButtons, 10u);
    EXPECT_EQ(caps.wCaps, JOYCAPS_HASPOV | JOYCAPS_POV4DIR);

    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    // Axes are shifted by 32768, so -100 becomes 32668. The hat is in hundredths of a degree
    // clockwise from up: right is 9000, left-up 31500. Button b is bit b, so button 9 gives 0x200.
    const struct {
        Sint16 x, y;
        Uint8 hat;
        int button;
        DWORD wantX, wantY, wantPov, wantButtons;
    } cases[] = {
        {0, 0, SDL_HAT_CENTERED, -1, 32768, 32768, JOY_POVCENTERED, 0},
        {-32768, 32767, SDL_HAT_RIGHT, 2, 0, 65535, 9000, 0x4},
        {100, -100, SDL_HAT_LEFTUP, 9, 32868, 32668, 31500, 0x200},
        {0, 0, SDL_HAT_DOWN, -1, 32768, 32768, 18000, 0},
    };
    for (const auto& c : cases) {
        SDL_JoystickSetVirtualAxis(stick, 0, c.x);
        SDL_JoystickSetVirtualAxis(stick, 1, c.y);
        SDL_JoystickSetVirtualHat(stick, 0, c.hat);
        // Sets all ten buttons each time, so the one pressed by the case before is let go.
        for (int b = 0; b < 10; ++b) SDL_JoystickSetVirtualButton(stick, b, b == c.button);
        pump();
        JoystickPosition p;
        ASSERT_TRUE(ReadJoystickPosition(0, p));
        EXPECT_EQ(p.dwXpos, c.wantX);
        EXPECT_EQ(p.dwYpos, c.wantY);
        EXPECT_EQ(p.dwPOV, c.wantPov);
        EXPECT_EQ(p.dwButtons, c.wantButtons);
    }
    SDL_JoystickClose(stick);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // The slot empties only once the removal event has been handled.
    pump();
    JoystickPosition p;
    EXPECT_FALSE(ReadJoystickPosition(0, p));
    SDL_Quit();
}
