/*
 * Runs a writer thread against 20000 polls and checks in each that related values belong together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"

using namespace platform;

// The window thread writes the tables while the game thread polls; a poll sees whole updates only.
TEST(KeyboardThreadTest, SnapshotsAreConsistentWhileTheWindowThreadWrites) {
    ReleaseAllKeys();
    DetachAllJoysticks();
    ASSERT_TRUE(AttachJoystick(0, JoystickCaps{}));
    // Makes the four fields equal before the writer starts, since the first poll may come before
    // its first write.
    ASSERT_TRUE(SetJoystickPosition(0, JoystickPosition{0, 0, 0, 0}));
    std::atomic<bool> stop{false};
    std::thread window([&] {
        for (int i = 0; !stop.load(); ++i) {
            // The two rhythms go through every mix of the shifts: both at 0, neither at 1, left at
            // 2, right at 3.
            SetKeyDown(VK_LSHIFT, i % 2 == 0);
            SetKeyDown(VK_RSHIFT, i % 3 == 0);
            SetJoystickPosition(0, JoystickPosition{DWORD(i), DWORD(i), DWORD(i), DWORD(i)});
        }
    });
    for (int i = 0; i < 20000; ++i) {
        KeyStates keys = TakeKeyboardSnapshot();
        ASSERT_EQ(keys.IsDown(VK_SHIFT), keys.IsDown(VK_LSHIFT) || keys.IsDown(VK_RSHIFT));
        JoystickPosition p;
        ASSERT_TRUE(ReadJoystickPosition(0, p));
        ASSERT_TRUE(p.dwXpos == p.dwYpos && p.dwXpos == p.dwButtons && p.dwXpos == p.dwPOV);
    }
    stop.store(true);
    // The writer must have ended before the tables are cleared, or it could fill them again.
    window.join();
    ReleaseAllKeys();
    DetachAllJoysticks();
}
