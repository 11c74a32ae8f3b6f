/*
 * Checks the key configuration from its file to the input words. LoadKeyConfig lays the file's
 * bytes over a record, and PollKeyConfig, if the record is enabled, builds each device's
 * direction, number and buttons from the assignments. Slots 0 to 3 are left, right, up and down,
 * and the slots after them are buttons from 1 on. Device 8 is the keyboard with a virtual-key
 * code; other numbers index the device vector. Defaults must be set before loading, because a load
 * changes only what the file supplies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "media/input/InputDevice.h"
#include "media/input/KeyConfig.h"
#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"
#include "support/Log.h"

using namespace platform;
using testing_support::WriteBytes;

namespace {

struct Assign {
    int32_t device;
    uint16_t code;
};

// The file as the authoring side writes it: twelve assignments of {int32 device, uint16 code, two
// bytes of padding}, then the count of assignments used, the record count and the enabled flag.
std::vector<uint8_t> KeyConfigBytes(const std::vector<Assign>& assigns, int32_t used, int32_t records,
                                    int32_t enabled) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (size_t i = 0; i < 12; ++i) {
        // Slots the test does not name become keyboard assignments with code 0, so the file keeps
        // its full 12 * 8 + 12 = 108 bytes.
        Assign a = i < assigns.size() ? assigns[i] : Assign{8, 0};
        put32(static_cast<uint32_t>(a.device));
        out.push_back(static_cast<uint8_t>(a.code));
        out.push_back(static_cast<uint8_t>(a.code >> 8));
        // Nonzero padding would show up in the result if a loader read it as part of the code.
        out.push_back(0xCC);
        out.push_back(0xCC);
    }
    put32(static_cast<uint32_t>(used));
    put32(static_cast<uint32_t>(records));
    put32(static_cast<uint32_t>(enabled));
    return out;
}

}  // namespace

class KeyConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        ASSERT_EQ(CreateReport("report.txt"), 1);
        ReleaseAllKeys();
        DetachAllJoysticks();
        // KeyConfig is a global that the tests overwrite, so it is kept here and put back in
        // TearDown.
        saved = KeyConfig;
        devices[0].SetDefaultButtons();
    }
    void TearDown() override {
        KeyConfig = saved;
        ReleaseAllKeys();
        DetachAllJoysticks();
        testing_support::ResetProgramState();
    }
    void LoadFile(const std::vector<uint8_t>& bytes) {
        WriteBytes("user_data/KeyConfig.dat", bytes);
        // The defaults go in first because a short file overwrites only the bytes it has. The load
        // uses a backslash path for the file written with a forward slash, so both must reach the
        // same place.
        SetDefaultKeyConfig(&KeyConfig);
        ASSERT_EQ(LoadKeyConfig("user_data\\KeyConfig.dat", &KeyConfig), 1);
    }
    testing_support::TempFolder folder;
    KEYCONFIG saved;
    cVector<cInputDevice> devices = cVector<cInputDevice>(1);
};

TEST_F(KeyConfigTest, NoFileGivesTheDefaultsAndAConfigurationThatIsIgnored) {
    KEYCONFIG config;
    config.nAssign = 77;
    EXPECT_EQ(LoadKeyConfig("user_data\\KeyConfig.dat", &config), 0);
    EXPECT_EQ(config.nAssign, 77) << "a failed load leaves the record to the defaults";
    SetDefaultKeyConfig(&config);
    const uint16_t codes[12] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(config.aAssign[i].nDevice, 8);
        EXPECT_EQ(config.aAssign[i].wCode, codes[i]);
    }
    EXPECT_EQ(config.nAssign, 12);
    EXPECT_EQ(config.nRecord, 1);
    EXPECT_EQ(config.bEnable, 0);

    KeyConfig = config;
    SetKeyDown(VK_LEFT, true);
    // 0x40 is no direction bit, so its survival shows that the device was not written at all.
    devices[0].m_wDir = 0x40;
    EXPECT_EQ(PollKeyConfig(devices), 0);
    EXPECT_EQ(devices[0].m_wDir, 0x40) << "nothing is polled";
}

TEST_F(KeyConfigTest, LoadedAssignmentsDriveEveryDevice) {
    // Left J, right L, up I, down K; button 1 the device's button 2, button 2 Space; six in use.
    LoadFile(KeyConfigBytes({{8, 'J'}, {8, 'L'}, {8, 'I'}, {8, 'K'}, {0, 2}, {8, VK_SPACE}, {8, 'Q'}}, 6, 1, 1));
    EXPECT_EQ(KeyConfig.aAssign[4].nDevice, 0);
    EXPECT_EQ(KeyConfig.aAssign[4].wCode, 2);
    EXPECT_EQ(KeyConfig.aAssign[5].wCode, VK_SPACE);
    EXPECT_EQ(KeyConfig.nAssign, 6);
    EXPECT_EQ(KeyConfig.bEnable, 1);

    ASSERT_TRUE(AttachJoystick(0, JoystickCaps{0, 65535, 0, 65535, 8, 0}));
    devices[0].m_bJoystick = 1;
    devices[0].m_nJoyXLow = devices[0].m_nJoyYLow = 21845;
    devices[0].m_nJoyXHigh = devices[0].m_nJoyYHigh = 43690;
    struct Case {
        std::vector<int> keys;
        DWORD joyButtons;
        uint16_t dir;
        int dirNum;
        uint16_t buttons;
    };
    const Case cases[] = {
        {{}, 0, 0, 5, 0},
        {{'J', 'L'}, 0, 1, 4, 0},
        {{'L', 'I', 'K'}, 0, 6, 3, 0},
        {{'K'}, 0x2, 8, 8, 1},
        {{VK_SPACE, 'Q', 'Z', VK_LEFT}, 0x1, 0, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " joystick " << c.joyButtons);
        ReleaseAllKeys();
        for (int vk : c.keys) SetKeyDown(vk, true);
        SetJoystickPosition(0, JoystickPosition{32768, 32768, c.joyButtons, JOY_POVCENTERED});
        EXPECT_EQ(PollKeyConfig(devices), 1);
        EXPECT_EQ(devices[0].m_wDir, c.dir);
        EXPECT_EQ(devices[0].m_nDirNum, c.dirNum);
        EXPECT_EQ(devices[0].m_wButton, c.buttons);
    }
}

TEST_F(KeyConfigTest, DeviceDirectionCodesReadThatDevicesBits) {
    // The codes 256, 512, 1024 and 2048 stand for the device's left, right, up and down. Other
    // values are masks over its buttons, so 258 matches button bit 2 and is not read as left.
    LoadFile(KeyConfigBytes({{0, 256}, {0, 512}, {0, 1024}, {0, 2048}, {0, 256 | 2}}, 5, 1, 1));
    ASSERT_TRUE(AttachJoystick(0, JoystickCaps{0, 65535, 0, 65535, 8, 0}));
    devices[0].m_bJoystick = 1;
    devices[0].m_nJoyXLow = devices[0].m_nJoyYLow = 100;
    devices[0].m_nJoyXHigh = devices[0].m_nJoyYHigh = 200;
    // x 300 is past the upper threshold of 200 and y 0 below the lower one of 100: right and up.
    SetJoystickPosition(0, JoystickPosition{300, 0, 0x2, JOY_POVCENTERED});
    PollKeyConfig(devices);
    EXPECT_EQ(devices[0].m_wDir, 2 | 4);
    EXPECT_EQ(devices[0].m_nDirNum, 3);
    EXPECT_EQ(devices[0].m_wButton, 1) << "258 is a mask of button bits, here button 2's";
}

TEST_F(KeyConfigTest, ShortFileLeavesTheRestOfTheRecord) {
    std::vector<uint8_t> bytes = KeyConfigBytes({{3, 0x1234}}, 12, 1, 1);
    // Five bytes hold the device number and the low byte of the code. The high byte stays that of
    // the default 37, which is 0, so the code reads 0x0034. Count and enabled flag also keep their
    // defaults.
    bytes.resize(5);
    LoadFile(bytes);
    EXPECT_EQ(KeyConfig.aAssign[0].nDevice, 3);
    EXPECT_EQ(KeyConfig.aAssign[0].wCode, 0x0034) << "one byte of the code came from the file";
    EXPECT_EQ(KeyConfig.aAssign[1].wCode, VK_RIGHT);
    EXPECT_EQ(KeyConfig.nAssign, 12);
    EXPECT_EQ(KeyConfig.bEnable, 0);
}

TEST_F(KeyConfigTest, AssignmentCountIsKeptWithinTheRecord) {
    // The count is held between 4, so the directions stay in use, and 12, the size of the table.
    const struct {
        int32_t inFile, used;
    } cases[] = {{-5, 4}, {0, 4}, {3, 4}, {4, 4}, {7, 7}, {12, 12}, {13, 12}, {1000000, 12}};
    for (const auto& c : cases) {
        LoadFile(KeyConfigBytes({{8, 'A'}, {8, 'A'}, {8, 'A'}, {8, 'A'}, {8, 'A'}, {8, 'A'}, {8, 'A'}, {8, 'A'},
                                 {8, 'A'}, {8, 'A'}, {8, 'A'}, {8, 'A'}},
                                c.inFile, 1, 1));
        EXPECT_EQ(KeyConfig.nAssign, c.used) << c.inFile;
        SetKeyDown('A', true);
        PollKeyConfig(devices);
        // All slots share the key A, so every button in use is down: a count of 7 leaves 7 - 4 = 3
        // buttons, (1 << 3) - 1 = 7.
        EXPECT_EQ(devices[0].m_wButton, (1 << (c.used - 4)) - 1) << c.inFile;
    }
}

TEST_F(KeyConfigTest, AnAssignmentToAMissingDeviceIsNotHeld) {
    // With one device, 1, -1 and 9 name nothing and count as not held. 0x126 has the low byte of
    // the up arrow, which is also down; taking it for that key would let up beat down and give 4
    // instead of 8.
    LoadFile(KeyConfigBytes({{1, 256}, {-1, 512}, {8, 0x126}, {8, VK_DOWN}, {9, 1}, {8, 'Z'}}, 6, 1, 1));
    SetKeyDown(VK_DOWN, true);
    SetKeyDown('Z', true);
    SetKeyDown(0x26, true);
    devices[0].m_wDir = 3;
    EXPECT_EQ(PollKeyConfig(devices), 1);
    EXPECT_EQ(devices[0].m_wDir, 8) << "a keyboard code past 255 is not the key of its low byte";
    EXPECT_EQ(devices[0].m_wButton, 2);
    EXPECT_EQ(bForceQuit.load(), 0);
    // Polling stays silent about missing devices; ReportMissingKeyDevices is what names them.
    EXPECT_EQ(testing_support::ReadText("report.txt"), "");
    EXPECT_FALSE(IsKeyAssignDown(devices, &KeyConfig.aAssign[0]));
    EXPECT_TRUE(IsKeyAssignDown(devices, &KeyConfig.aAssign[3]));
}

TEST_F(KeyConfigTest, EachAssignmentInUseToAMissingDeviceIsReportedByName) {
    // Left on device 1, right on device -1, button 1 on device 9 and button 5 on device 3, six in use:
    // button 5 is past them and never read.
    LoadFile(KeyConfigBytes({{1, 256}, {-1, 512}, {8, 'I'}, {0, 2048}, {9, 1}, {8, 'Z'}, {8, 'X'}, {8, 'C'}, {3, 4}},
                            6, 1, 1));
    ReportMissingKeyDevices("user_data\\KeyConfig.dat", KeyConfig, devices.size());
    EXPECT_EQ(testing_support::ReadText("report.txt"),
              "user_data\\KeyConfig.dat の「左」は存在しない入力デバイス 1 に割り当てられているため、使われません。\r\n"
              "user_data\\KeyConfig.dat の「右」は存在しない入力デバイス -1 に割り当てられているため、使われません。\r\n"
              "user_data\\KeyConfig.dat の「ボタン1」は存在しない入力デバイス 9 に割り当てられているため、使われません。\r\n");
    // A configuration that is not enabled is never read.
    ASSERT_EQ(CreateReport("report.txt"), 1);
    KeyConfig.bEnable = 0;
    ReportMissingKeyDevices("user_data\\KeyConfig.dat", KeyConfig, devices.size());
    EXPECT_EQ(testing_support::ReadText("report.txt"), "");
}
