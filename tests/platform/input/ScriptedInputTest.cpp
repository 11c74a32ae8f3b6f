/*
 * Plays a five-frame script of keys and stick through the input device, one tick and one poll per
 * frame, then checks that ticks without a script leave the key table alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "media/input/InputDevice.h"
#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;

TEST(ScriptedInputTest, EachFrameTickShowsTheScriptsNextFrame) {
    ReleaseAllKeys();
    DetachAllJoysticks();
    ASSERT_TRUE(AttachJoystick(0, JoystickCaps{}));
    ScriptedInput script;
    script.Hold(VK_RIGHT, 0, 3).Hold('Z', 1).Hold('X', 2, 2);
    script.Stick(0, JoystickPosition{0, 32768, 0x2, JOY_POVCENTERED}, 4);
    EXPECT_EQ(script.FrameCount(), 5);

    cInputDevice device;
    device.SetDefaultButtons();
    device.m_bJoystick = 1;
    // The thirds of 0..65535: the script's x of 0 falls below the low mark and reads as left,
    // while y 32768 lies between the marks and gives no direction.
    device.m_nJoyXLow = device.m_nJoyYLow = 21845;
    device.m_nJoyXHigh = device.m_nJoyYHigh = 43690;
    // Pressed outside the script, so it must be gone at the first tick: frame 0 expects right
    // alone.
    SetKeyDown(VK_DOWN, true);
    SetInputScript(&script);
    struct Seen {
        uint16_t dir, button;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // One tick more than the script has frames; the sixth must show everything released.
    for (int frame = 0; frame < 6; ++frame) {
        AdvanceInputFrame();
        device.Poll(3);
        seen.push_back({device.m_wDir, device.m_wButton});
    }
    SetInputScript(nullptr);
    const std::vector<Seen> expected = {{2, 0}, {2, 1}, {2, 2}, {0, 2}, {1, 2}, {0, 0}};
    EXPECT_EQ(seen, expected);

    AdvanceInputFrame();
    EXPECT_EQ(GetAsyncKeyState('X'), 0) << "without a script the table is left alone";
    SetKeyDown('X', true);
    AdvanceInputFrame();
    // A held key sets the top bit of the signed 16-bit result, hence negative.
    EXPECT_LT(GetAsyncKeyState('X'), 0);
    ReleaseAllKeys();
    DetachAllJoysticks();
}
