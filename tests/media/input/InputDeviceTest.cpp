/*
 * Feeds simulated keys and joystick positions to a cInputDevice and checks what it makes of them.
 * Poll turns the chosen sources into direction bits (1 left, 2 right, 4 up, 8 down), a grid number
 * and button bits. History, run lists, auto-repeat and the button latch work on those words, so
 * many tests set them by hand. Auto-repeat and latch strip held bits, so history and runs must be
 * updated first to record what was held.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

#include "TestSupport.h"
#include "media/input/InputDevice.h"
#include "media/input/JoystickScan.h"
#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"
#include "support/Log.h"

using namespace platform;

class InputDeviceTest : public ::testing::Test {
protected:
    // Key, joystick and scan state live outside the device and would carry over from an earlier
    // test.
    void SetUp() override {
        testing_support::ResetProgramState();
        ReleaseAllKeys();
        DetachAllJoysticks();
        ResetJoystickScan();
        device.SetDefaultButtons();
        device.SetRepeat(18, 6);
    }
    void TearDown() override {
        ReleaseAllKeys();
        DetachAllJoysticks();
    }
    void Hold(std::initializer_list<int> keys) {
        ReleaseAllKeys();
        for (int vk : keys) SetKeyDown(vk, true);
    }
    // A joystick in slot 0, bound through the scan as the frame tick binds it.
    void BindJoystick(UINT caps = JOYCAPS_HASPOV) {
        ASSERT_TRUE(AttachJoystick(0, JoystickCaps{0, 65535, 0, 65535, 8, caps}));
        // The scan works on a vector, so a copy goes in and the bound copy is assigned back;
        // otherwise the fixture's device would stay unbound.
        cVector<cInputDevice> devices{device};
        ScanJoysticks(nullptr, 60, devices);
        device = devices[0];
        ASSERT_EQ(device.m_bJoystick, 1);
    }
    cInputDevice device;
};

TEST_F(InputDeviceTest, KeyboardGivesDirectionsNumberAndButtons) {
    struct Case {
        std::vector<int> keys;
        int sources;
        uint16_t dir;
        int dirNum;
        uint16_t buttons;
    };
    // Sources is a mask: 1 reads the joystick, 2 the keyboard, so the last case sees no keys. The
    // word keeps opposite bits while the number cancels them: up, down and left give 4 + 8 + 1 =
    // 13 but number 4, plain left. Z X C V A S D F set button bits 0 to 7 in that order.
    const Case cases[] = {
        {{}, 3, 0, 5, 0},
        {{VK_LEFT, VK_RIGHT}, 3, 3, 5, 0},
        {{VK_UP, VK_LEFT}, 3, 5, 1, 0},
        {{VK_DOWN, VK_RIGHT}, 3, 10, 9, 0},
        {{VK_UP, VK_DOWN, VK_LEFT}, 2, 13, 4, 0},
        {{'Z', 'F', 'S'}, 3, 0, 5, 0x81 | 0x20},
        {{'X', 'C', 'V', 'A', 'D'}, 2, 0, 5, 0x02 | 0x04 | 0x08 | 0x10 | 0x40},
        {{VK_LEFT, 'Z'}, 1, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " sources " << c.sources);
        std::vector<int> keys = c.keys;
        ReleaseAllKeys();
        for (int vk : keys) SetKeyDown(vk, true);
        device.Poll(c.sources);
        EXPECT_EQ(device.m_wDir, c.dir);
        EXPECT_EQ(device.m_nDirNum, c.dirNum);
        EXPECT_EQ(device.m_wButton, c.buttons);
    }
}

TEST_F(InputDeviceTest, LeftAndRightTogetherNumberFiveButGetDirNumFour) {
    // Poll cancels left against right and stores 5, while GetDirNum works from m_wDir and lets
    // left win. The two are not interchangeable when opposite keys are held.
    Hold({VK_LEFT, VK_RIGHT});
    device.Poll(3);
    EXPECT_EQ(device.m_wDir, 3);
    EXPECT_EQ(device.m_nDirNum, 5);
    EXPECT_EQ(device.GetDirNum(), 4);
}

TEST_F(InputDeviceTest, GetDirNumReadsTheGridFromTheTopLeft) {
    // Indexed by the direction bits. Left beats right and up beats down, so 3 gives 4, 12 gives 2
    // and 15 gives 1, up-left.
    const int expected[16] = {5, 4, 6, 4, 2, 1, 3, 1, 8, 7, 9, 7, 2, 1, 3, 1};
    for (uint16_t bits = 0; bits < 16; ++bits) {
        device.m_wDir = bits;
        EXPECT_EQ(device.GetDirNum(), expected[bits]) << "bits " << bits;
    }
}

TEST_F(InputDeviceTest, JoystickAxesHatAndButtons) {
    BindJoystick();
    EXPECT_EQ(device.m_nJoyXLow, 21845u);
    EXPECT_EQ(device.m_nJoyXHigh, 43690u);
    EXPECT_EQ(device.m_nJoyYLow, 21845u);
    EXPECT_EQ(device.m_nJoyYHigh, 43690u);
    struct Case {
        DWORD x, y, pov, buttons;
        uint16_t dir;
        int dirNum;
        uint16_t outButtons;
    };
    const DWORD c = 32768, off = JOY_POVCENTERED;
    // The thresholds belong to the outer zones: 21845 is left and 21846 centred, 43690 is right
    // and 43689 centred. The hat counts hundredths of a degree clockwise from up, so 13500 is
    // down-right, 2 | 8 = 10, while 1000 matches no direction. With x at 0 and the hat at 9000,
    // the axis wins.
    const Case cases[] = {
        {c, c, off, 0, 0, 5, 0},
        {21845, c, off, 0, 1, 4, 0},
        {21846, c, off, 0, 0, 5, 0},
        {43690, c, off, 0, 2, 6, 0},
        {43689, c, off, 0, 0, 5, 0},
        {0, 65535, off, 0, 9, 7, 0},
        {65535, 0, off, 0, 6, 3, 0},
        {c, c, 9000, 0, 2, 6, 0},
        {0, c, 9000, 0, 1, 4, 0},
        {c, c, 0, 0, 4, 2, 0},
        {c, c, 4500, 0, 6, 3, 0},
        {c, c, 13500, 0, 10, 9, 0},
        {c, c, 18000, 0, 8, 8, 0},
        {c, c, 22500, 0, 9, 7, 0},
        {c, c, 27000, 0, 1, 4, 0},
        {c, c, 31500, 0, 5, 1, 0},
        {c, c, 1000, 0, 0, 5, 0},
        {c, c, off, 0x85, 0, 5, 0x85},
        {c, c, off, 0x100, 0, 5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " pov " << k.pov << " buttons " << k.buttons);
        // JoystickPosition takes the buttons before the hat, the reverse of their order in Case.
        ASSERT_TRUE(SetJoystickPosition(0, JoystickPosition{k.x, k.y, k.buttons, k.pov}));
        device.Poll(1);
        EXPECT_EQ(device.m_wDir, k.dir);
        EXPECT_EQ(device.m_nDirNum, k.dirNum);
        EXPECT_EQ(device.m_wButton, k.outButtons);
    }
}

TEST_F(InputDeviceTest, HatIsIgnoredWithoutAPointOfViewAndMasksChooseButtons) {
    BindJoystick(0);
    EXPECT_EQ(device.m_bJoyPov, 0);
    SetJoystickPosition(0, JoystickPosition{32768, 32768, 0x30, 9000});
    // Joystick bits 0x10 and 0x20 now set button bit 0x01 and still reach their own buttons
    // through the default masks, which makes 0x31.
    device.m_wJoyButton[0] = 0x30;
    device.Poll(1);
    EXPECT_EQ(device.m_wDir, 0);
    EXPECT_EQ(device.m_wButton, 0x31) << "button 1 answers to joystick buttons 5 and 6 as well";
}

TEST_F(InputDeviceTest, JoystickInputHidesTheKeyboardOnlyWhereItGaveSomething) {
    BindJoystick();
    Hold({VK_RIGHT, VK_UP, 'X'});
    // Merging both sources would give direction 1 | 2 | 4 = 7 and buttons 3; the joystick's input
    // replaces the keys instead.
    SetJoystickPosition(0, JoystickPosition{0, 32768, 0x1, JOY_POVCENTERED});
    device.Poll(3);
    EXPECT_EQ(device.m_wDir, 1) << "the joystick's left, none of the keys";
    EXPECT_EQ(device.m_wButton, 1);

    SetJoystickPosition(0, JoystickPosition{});
    device.Poll(3);
    EXPECT_EQ(device.m_wDir, 6);
    EXPECT_EQ(device.m_nDirNum, 3);
    EXPECT_EQ(device.m_wButton, 2);
}

TEST_F(InputDeviceTest, AJoystickPulledOutIsUnboundAndTheKeyboardStillReads) {
    BindJoystick();
    DetachJoystick(0);
    Hold({VK_DOWN});
    // The failed read clears m_bJoystick and the same call goes on to the keyboard, so this
    // frame's key is not lost.
    device.Poll(3);
    EXPECT_EQ(device.m_bJoystick, 0);
    EXPECT_EQ(device.m_wDir, 8);
    EXPECT_EQ(bForceQuit.load(), 0);
}

// Ring 0 holds directions, ring 1 buttons. Equal words in a row share one entry with a frame
// count, so 40 repeats take one slot, and GetHistory walks back over the counts.
TEST_F(InputDeviceTest, HistoryFindsTheWordOfEarlierFrames) {
    device.m_wDir = 4;
    device.m_wButton = 2;
    device.UpdateHistory();
    device.m_wDir = 1;
    device.m_wButton = 0;
    for (int i = 0; i < 40; ++i) device.UpdateHistory();
    for (int ring = 0; ring < 2; ++ring) {
        const uint16_t now = ring == 0 ? 1 : 0, before = ring == 0 ? 4 : 2;
        EXPECT_EQ(device.GetHistory(ring, 0), now);
        EXPECT_EQ(device.GetHistory(ring, 39), now);
        EXPECT_EQ(device.GetHistory(ring, 40), before);
        // Past the recorded frames the walk goes once round the ring and stops where it began.
        EXPECT_EQ(device.GetHistory(ring, 41), now);
        EXPECT_EQ(device.GetHistory(ring, INT_MAX), now);
    }
    EXPECT_EQ(device.m_aHist[0][device.m_nHistPos[0]].frames, 40);
}

TEST_F(InputDeviceTest, HistoryRingWrapsAfterThirtyTwoWords) {
    // Each call brings a new word and takes a new slot. The ring ends up holding 9 to 40, so 31
    // frames back, 40 - 31 = 9, is the oldest word left.
    for (int i = 1; i <= 40; ++i) {
        device.m_wButton = static_cast<uint16_t>(i);
        device.UpdateHistory();
    }
    EXPECT_EQ(device.m_nHistPos[1], 40 % 32);
    EXPECT_EQ(device.GetHistory(1, 0), 40);
    EXPECT_EQ(device.GetHistory(1, 31), 9);
    device.ClearHistory();
    EXPECT_EQ(device.m_nHistPos[1], 0);
    EXPECT_EQ(device.GetHistory(1, 0), 0);
}

TEST_F(InputDeviceTest, RunListsMeetExactAndAnyConditions) {
    // Which of the ten direction conditions each word meets (bit c for condition c).
    const struct {
        uint16_t dir;
        int met;
    } cases[] = {{0, 0x001}, {1, 0x202}, {2, 0x204}, {4, 0x208}, {8, 0x210}, {5, 0x220},
                 {9, 0x240}, {6, 0x280}, {10, 0x300}, {3, 0x200}, {15, 0x200}};
    // Conditions 0 to 8 each want one exact word; condition 9 takes any direction. Left meets 1
    // and 9, 0x202, but left with right meets only 9, 0x200.
    for (const auto& c : cases) {
        cInputDevice d;
        d.m_wDir = c.dir;
        d.m_wButton = 0x82;
        d.UpdateRuns();
        for (int k = 0; k < cInputDevice::kDirConditions; ++k)
            EXPECT_EQ(d.m_vDirRuns[k][0].state, (c.met >> k) & 1) << "dir " << c.dir << " condition " << k;
        // Condition k looks at bit k - 1 from 1 on: 0x82 has bits 1 and 7 set and meets 2 and 8.
        const int buttonsMet[9] = {0, 0, 1, 0, 0, 0, 0, 0, 1};
        for (int k = 0; k < cInputDevice::kButtonConditions; ++k)
            EXPECT_EQ(d.m_vButtonRuns[k][0].state, buttonsMet[k]) << "button condition " << k;
    }
}

TEST_F(InputDeviceTest, RunListsCountFramesAndKeepThirtyTwoRuns) {
    device.m_wDir = 0;
    for (int i = 0; i < 3; ++i) device.UpdateRuns();
    device.m_wDir = 1;
    for (int i = 0; i < 2; ++i) device.UpdateRuns();
    // Entry 0 is the newest run. Three frames without a direction, then two with left, put {0, 2}
    // before {1, 3}, with the initial {0, 0} still behind them.
    const auto& none = device.m_vDirRuns[0];
    EXPECT_EQ(none[0].state, 0);
    EXPECT_EQ(none[0].frames, 2);
    EXPECT_EQ(none[1].state, 1);
    EXPECT_EQ(none[1].frames, 3);
    EXPECT_EQ(none[2].frames, 0);
    EXPECT_EQ(device.m_vDirRuns[1][0].frames, 2);
    EXPECT_EQ(device.m_vDirRuns[1][1].frames, 3) << "a fresh list's run {0, 0} went on counting";

    for (int i = 0; i < 40; ++i) {
        device.m_wDir = static_cast<uint16_t>(i % 2);
        device.UpdateRuns();
    }
    EXPECT_EQ(device.m_vDirRuns[0].size(), 32u);
    EXPECT_EQ(device.m_vDirRuns[0][31].frames, 1);
    device.ResetRuns();
    EXPECT_EQ(device.m_vDirRuns[0][0].frames, 0);
    EXPECT_EQ(device.m_vButtonRuns.size(), 9u);
}

TEST_F(InputDeviceTest, RepeatPassesAHeldDirectionAtZeroEighteenAndEverySixth) {
    std::vector<int> passedH, passedV;
    for (int frame = 0; frame < 40; ++frame) {
        // ApplyRepeat clears bits in m_wDir itself, so the held word is set again each frame. Up
        // joins at frame 5 and has its own count: 5, 5 + 18 = 23, then every sixth.
        device.m_wDir = frame >= 5 ? 1 | 4 : 1;
        device.ApplyRepeat();
        if (device.m_wDir & 1) passedH.push_back(frame);
        if (device.m_wDir & 4) passedV.push_back(frame);
    }
    EXPECT_EQ(passedH, (std::vector<int>{0, 18, 24, 30, 36}));
    EXPECT_EQ(passedV, (std::vector<int>{5, 23, 29, 35}));
    // Four bits for each of the last four frames, stored as held (1 | 4 = 5), not as passed.
    EXPECT_EQ(device.m_wDirHist, 0x5555);

    device.m_wDir = 2;
    device.ApplyRepeat();
    EXPECT_EQ(device.m_wDir, 2 | 0) << "a change passes at once";
    EXPECT_EQ(device.m_nRepeatH, 0);
}

TEST_F(InputDeviceTest, RepeatWithIntervalZeroRepeatsEveryFrameAfterTheDelay) {
    device.SetRepeat(2, 0);
    std::vector<int> passed;
    for (int frame = 0; frame < 5; ++frame) {
        device.m_wDir = 8;
        device.ApplyRepeat();
        if (device.m_wDir) passed.push_back(frame);
    }
    EXPECT_EQ(passed, (std::vector<int>{0, 2, 3, 4}));
}

TEST_F(InputDeviceTest, LatchReportsAPressOnceAndSilencesTheMaskUntilAllAreUp) {
    struct Step {
        uint16_t held, reported;
    };
    // Mask 0 latches all buttons: after a press nothing is reported, not even an added button,
    // until a frame with none held. Mask 3 latches the lowest two, so 4 keeps passing, and 5 held
    // twice gives 5, then 4. The step with 4 alone ends the latch, so the 1 after it is reported.
    const struct {
        uint16_t mask;
        std::vector<Step> steps;
    } cases[] = {
        {0, {{1, 1}, {1, 0}, {3, 0}, {2, 0}, {0, 0}, {2, 2}, {0, 0}, {0x81, 0x81}, {0x80, 0}}},
        {3, {{4, 4}, {4, 4}, {5, 5}, {5, 4}, {4, 4}, {1, 1}}},
    };
    for (const auto& c : cases) {
        cInputDevice d;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            d.m_wButton = c.steps[i].held;
            d.LatchButtons(c.mask);
            EXPECT_EQ(d.m_wButton, c.steps[i].reported) << "mask " << c.mask << " step " << i;
        }
    }
}

TEST_F(InputDeviceTest, CopyMovesTheInputStateOnly) {
    BindJoystick();
    // History and runs see 9 in all three frames. The repeat passes only the first, leaving m_wDir
    // at 0 and the horizontal count at 2.
    for (int i = 0; i < 3; ++i) {
        device.m_wDir = 9;
        device.m_wButton = 3;
        device.m_nDirNum = 7;
        device.UpdateHistory();
        device.UpdateRuns();
        device.ApplyRepeat();
    }
    device.m_bLatch = 1;
    cInputDevice saved;
    device.CopyTo(saved);
    // Binding, repeat timing and button masks are not copied, so the target keeps its own.
    EXPECT_EQ(saved.m_bJoystick, 0);
    EXPECT_EQ(saved.m_nRepeatDelay, 0);
    EXPECT_EQ(saved.m_wJoyButton[0], 0);

    device.ResetAll();
    EXPECT_EQ(device.m_wDir, 0);
    EXPECT_EQ(device.m_nDirNum, 5);
    EXPECT_EQ(device.m_wButton, 0);
    EXPECT_EQ(device.GetHistory(0, 0), 0);
    EXPECT_EQ(device.m_vDirRuns[6][0].frames, 0);

    device.CopyFrom(saved);
    EXPECT_EQ(device.m_wDir, 0) << "auto-repeat had removed the held bits";
    EXPECT_EQ(device.m_wButton, 3);
    EXPECT_EQ(device.m_nDirNum, 7);
    EXPECT_EQ(device.m_wDirHist, 0x999);
    EXPECT_EQ(device.m_nRepeatH, 2);
    EXPECT_EQ(device.m_bLatch, 1);
    EXPECT_EQ(device.GetHistory(1, 2), 3);
    EXPECT_EQ(device.m_vDirRuns[6][0].frames, 3);
    EXPECT_EQ(device.m_bJoystick, 1) << "the binding stays with the device";
    EXPECT_EQ(device.m_nRepeatDelay, 18);
}

TEST(InputDeviceGlobals, ProgramHoldsOneFreshDevice) {
    ASSERT_EQ(vecInput.size(), 1u);
    const cInputDevice fresh;
    EXPECT_EQ(fresh.m_nDirNum, 5);
    EXPECT_EQ(fresh.m_vDirRuns.size(), 10u);
    EXPECT_EQ(fresh.m_vButtonRuns.size(), 9u);
    EXPECT_EQ(fresh.m_vButtonRuns[8].size(), 32u);
    EXPECT_EQ(fresh.m_bJoystick, 0);
}
