/*
 * Checks how ScanJoysticks binds a joystick to the input device and when it looks for one. With
 * nothing bound, a look that finds none starts a countdown of four seconds in frames, which input
 * restarts. A bound device is left alone until a failed Poll unbinds it. The countdown lives
 * outside the devices, so it has to be reset separately.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "media/input/InputDevice.h"
#include "media/input/JoystickScan.h"
#include "platform/input/Joystick.h"

using namespace platform;

class JoystickScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        DetachAllJoysticks();
        ResetJoystickScan();
    }
    void TearDown() override { DetachAllJoysticks(); }
    void Scan() { ScanJoysticks(nullptr, 60, devices); }
    cVector<cInputDevice> devices = cVector<cInputDevice>(1);
};

TEST_F(JoystickScanTest, BindsTheFirstAnsweringJoystickWithThresholdsAtThirds) {
    // Joystick 3 wins over 7 as the lower number. The range 100 to 400 gives 100 + 100 = 200 and
    // 300; 0 to 10 gives 3 and 7, so the upper threshold is not 20 / 3 cut down to 6. Either hat
    // flag is enough to set m_bJoyPov.
    const struct {
        JoystickCaps caps;
        uint32_t xLow, xHigh, yLow, yHigh;
        int pov;
    } cases[] = {
        {{0, 65535, 0, 65535, 4, 0}, 21845, 43690, 21845, 43690, 0},
        {{100, 400, 0, 10, 4, JOYCAPS_HASPOV}, 200, 300, 3, 7, 1},
        {{0, 65535, 0, 65535, 4, JOYCAPS_POV4DIR}, 21845, 43690, 21845, 43690, 1},
    };
    for (const auto& c : cases) {
        DetachAllJoysticks();
        ResetJoystickScan();
        devices[0] = cInputDevice();
        ASSERT_TRUE(AttachJoystick(3, c.caps));
        ASSERT_TRUE(AttachJoystick(7, JoystickCaps{}));
        Scan();
        const cInputDevice& d = devices[0];
        ASSERT_EQ(d.m_bJoystick, 1);
        EXPECT_EQ(d.m_nJoyId, 3);
        EXPECT_EQ(d.m_nJoyXLow, c.xLow);
        EXPECT_EQ(d.m_nJoyXHigh, c.xHigh);
        EXPECT_EQ(d.m_nJoyYLow, c.yLow);
        EXPECT_EQ(d.m_nJoyYHigh, c.yHigh);
        EXPECT_EQ(d.m_bJoyPov, c.pov);
    }
}

TEST_F(JoystickScanTest, WithoutAJoystickLooksAgainAfterFourQuietSeconds) {
    Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 0);
    ASSERT_TRUE(AttachJoystick(0, JoystickCaps{}));
    // The look set a countdown of 240 frames; the call after it has run out looks again.
    for (int i = 0; i < 240; ++i) Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 0);
    Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 1);
}

TEST_F(JoystickScanTest, InputPutsTheLookOff) {
    Scan();
    ASSERT_TRUE(AttachJoystick(0, JoystickCaps{}));
    for (int i = 0; i < 200; ++i) Scan();
    // One frame with a button held restarts the countdown at 240. Without that, the 40 frames left
    // after the first 200 would already bring a look.
    devices[0].m_wButton = 1;
    Scan();
    devices[0].m_wButton = 0;
    for (int i = 0; i < 240; ++i) Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 0);
    Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 1);
}

TEST_F(JoystickScanTest, AJoystickThatWentAwayIsLookedForAtOnce) {
    ASSERT_TRUE(AttachJoystick(2, JoystickCaps{}));
    Scan();
    ASSERT_EQ(devices[0].m_nJoyId, 2);
    for (int i = 0; i < 10; ++i) Scan();

    DetachJoystick(2);
    ASSERT_TRUE(AttachJoystick(5, JoystickCaps{}));
    devices[0].Poll(1);
    EXPECT_EQ(devices[0].m_bJoystick, 0) << "the failed read unbinds it";
    // A single call is enough here: losing a bound joystick does not wait for the countdown.
    Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 1);
    EXPECT_EQ(devices[0].m_nJoyId, 5);
}

TEST_F(JoystickScanTest, NoJoystickAnsweringLeavesTheDeviceUnbound) {
    // Bound by hand with nothing attached, so the next Poll must fail.
    devices[0].m_bJoystick = 1;
    devices[0].m_nJoyId = 4;
    Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 1) << "a bound joystick is not looked for again";
    devices[0].Poll(1);
    Scan();
    EXPECT_EQ(devices[0].m_bJoystick, 0);
}
