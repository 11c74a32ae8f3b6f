// The frame tick's input poll, the only way keys and joysticks reach the game: when it looks for
// joysticks (the first time, then while the options ask for it, never in stage play's main step) and
// which sources fill each device (the key configuration, or device 0 from its joystick and the
// keyboard and the others from their joystick alone).
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayHarness.h"
#include "ProgramReset.h"
#include "data/DataPath.h"
#include "data/player/cOptionData.h"
#include "media/input/InputDevice.h"
#include "media/input/JoystickScan.h"
#include "media/input/KeyConfig.h"
#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "support/RecordFile.h"

namespace {

using play_test::PlayHarness;

// Whether the next frame looks for joysticks: a joystick plugged into slot 0 just now, device 0
// unbound and a look due at once whenever one is made.
bool NextFrameLooks(PlayHarness& play) {
    platform::DetachAllJoysticks();
    ResetJoystickScan();
    vecInput.At(0).m_bJoystick = 0;
    EXPECT_TRUE(platform::AttachJoystick(0, platform::JoystickCaps{}));
    play.Frames(1);
    return vecInput.At(0).m_bJoystick != 0;
}

TEST(InputPollTest, JoysticksAreLookedForOutsideTheMainStepWhileTheOptionsAskForIt) {
    const struct {
        int step;  // the play scene's step when the frame polls
        int joyScan;
        bool looks;
    } cases[] = {
        {PLAY_READY, 1, true},
        {PLAY_READY, 0, false},
        {PLAY_MAIN, 1, false},
        {PLAY_MAIN, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step * 10 + c.joyScan);
        PlayHarness play;
        cStageData stage = play_test::MakeStage(20, 15, 3, 10);
        stage.m_bShowReady = 1;
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(c.step, 400));
        recOption.m_bJoyScan = c.joyScan;
        EXPECT_EQ(NextFrameLooks(play), c.looks);
        EXPECT_EQ(play.Step(), c.step);
    }
}

TEST(InputPollTest, TheFirstFrameLooksForJoysticksAlsoWhenTheOptionsSayOnce) {
    PlayHarness play;
    // The player's options, as this version writes them: look for joysticks once.
    cOptionData options;
    options.m_bJoyScan = 0;
    std::filesystem::create_directories("user_data");
    dwDataVersion = DATA_VERSION;
    ASSERT_EQ(options.SaveToFile(strDataPath[DP_OPTIONFILE]), 1);
    dwDataVersion = 0;
    ASSERT_TRUE(platform::AttachJoystick(2, platform::JoystickCaps{}));
    ASSERT_TRUE(play.StartAtTitle());
    ASSERT_EQ(recOption.m_bJoyScan, 0);
    play.Frames(1);
    EXPECT_EQ(vecInput.At(0).m_bJoystick, 1);
    EXPECT_EQ(vecInput.At(0).m_nJoyId, 2);
    // The title's frames after it look no more.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(NextFrameLooks(play)) << i;
}

class InputSourcesTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetWholeProgram(); }
    void TearDown() override {
        platform::ReleaseAllKeys();
        testing_support::ResetWholeProgram();
    }
};

TEST_F(InputSourcesTest, DeviceZeroTakesTheKeysAndTheOthersTheirJoystickUnlessTheKeyConfigurationDrivesThemAll) {
    // Right and Z held on the keyboard; joystick 0 centred with nothing pressed, joystick 1 pushed
    // left with its second button pressed.
    platform::SetKeyDown(platform::VK_RIGHT, true);
    platform::SetKeyDown('Z', true);
    ASSERT_TRUE(platform::AttachJoystick(0, platform::JoystickCaps{}));
    ASSERT_TRUE(platform::AttachJoystick(1, platform::JoystickCaps{}));
    ASSERT_TRUE(platform::SetJoystickPosition(1, platform::JoystickPosition{0, 32768, 0x2, platform::JOY_POVCENTERED}));
    struct Device {
        uint16_t dir;
        int32_t dirNum;
        uint16_t buttons;
    };
    const struct {
        int keyConfig;
        Device first, second;
    } cases[] = {
        // Device 0: right (number 5 + 1) from the keys, as its joystick gives no direction, and button
        // 1 from Z. Device 1: left (5 - 1) and button 2 from its joystick; the keys are not its own.
        {0, {cInputDevice::kRight, 6, 0x1}, {cInputDevice::kLeft, 4, 0x2}},
        // The configuration (the default keys, turned on) builds one record from its assignments and
        // every device takes it.
        {1, {cInputDevice::kRight, 6, 0x1}, {cInputDevice::kRight, 6, 0x1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyConfig);
        KeyConfig.bEnable = c.keyConfig;
        cVector<cInputDevice> devices(2);
        for (int i = 0; i < 2; ++i) {
            cInputDevice& device = devices[i];
            device.SetDefaultButtons();
            device.m_bJoystick = 1;
            device.m_nJoyId = i;
            // Thresholds at a third and two thirds of 0..65535.
            device.m_nJoyXLow = device.m_nJoyYLow = 21845;
            device.m_nJoyXHigh = device.m_nJoyYHigh = 43690;
        }
        // The first frame looks for joysticks and finds both devices bound: they keep the joysticks
        // given.
        gameMain.m_bJoyScanDone = 0;
        ResetJoystickScan();
        recOption.m_bJoyScan = 0;
        gameMain.PollInput(devices);
        const Device* expected[] = {&c.first, &c.second};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(devices[i].m_wDir, expected[i]->dir);
            EXPECT_EQ(devices[i].m_nDirNum, expected[i]->dirNum);
            EXPECT_EQ(devices[i].m_wButton, expected[i]->buttons);
        }
    }
}

}  // namespace
