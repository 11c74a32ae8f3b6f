/*
 * Turns a fixed-size byte record into key assignments and, on each poll, those assignments into
 * one direction and button state for all the devices. LoadKeyConfig encodes the current record,
 * reads the file over it and decodes the result. PollKeyConfig refreshes the devices, tests the
 * assignments against them and a keyboard snapshot, and then writes the combined state back into
 * each device.
 */
#include "media/input/KeyConfig.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "media/input/InputDevice.h"
#include "platform/files/HostPath.h"
#include "platform/input/Keyboard.h"
#include "support/Log.h"

KEYCONFIG KeyConfig;

namespace {

constexpr size_t kAssignSize = 8;
// Byte 96, right behind the assignments; the three int32 values from here end at 108, the file
// size.
constexpr size_t kCountsAt = 12 * kAssignSize;

void PutInt32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetInt32(const uint8_t* p) {
    // The top byte is widened to unsigned before its shift, since a value of 128 or more would
    // otherwise reach the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Decode(const uint8_t* bytes, KEYCONFIG& config) {
    for (int i = 0; i < 12; ++i) {
        config.aAssign[i].nDevice = static_cast<int32_t>(GetInt32(bytes + i * kAssignSize));
        config.aAssign[i].wCode =
            static_cast<uint16_t>(bytes[i * kAssignSize + 4] | (bytes[i * kAssignSize + 5] << 8));
    }
    config.nAssign = static_cast<int32_t>(GetInt32(bytes + kCountsAt));
    config.nRecord = static_cast<int32_t>(GetInt32(bytes + kCountsAt + 4));
    config.bEnable = static_cast<int32_t>(GetInt32(bytes + kCountsAt + 8));
}

// The record has room for twelve assignments and the four directions always take the first four;
// a count from the file outside that would read past the assignments.
int32_t UsableAssignCount(int32_t n) { return std::clamp(n, 4, 12); }

bool NamesMissingDevice(const KEYASSIGN& assign, size_t deviceCount) {
    // The keyboard's number 8 is tested first, so it never counts as a device index. The negative
    // test must come before the cast, which would turn -1 into a huge index.
    return assign.nDevice != KEYASSIGN_KEYBOARD &&
           (assign.nDevice < 0 || static_cast<size_t>(assign.nDevice) >= deviceCount);
}

// An assignment naming a device that does not exist is simply not held.
bool Held(const cVector<cInputDevice>& devices, const KEYASSIGN& assign, const platform::KeyStates& keys) {
    if (assign.nDevice == KEYASSIGN_KEYBOARD) return keys.IsDown(assign.wCode);
    if (NamesMissingDevice(assign, devices.size())) return false;
    return devices[assign.nDevice].IsButtonDown(&assign);
}

// The assignments by their place in the record, as the key configuration names them.
const char* const kAssignNames[12] = {"左", "右", "上", "下", "ボタン1", "ボタン2",
                                      "ボタン3", "ボタン4", "ボタン5", "ボタン6", "ボタン7", "ボタン8"};

}  // namespace

void EncodeKeyConfig(const KEYCONFIG& config, uint8_t* bytes) {
    std::fill(bytes, bytes + KEYCONFIG_FILE_SIZE, 0);
    for (int i = 0; i < 12; ++i) {
        PutInt32(bytes + i * kAssignSize, static_cast<uint32_t>(config.aAssign[i].nDevice));
        bytes[i * kAssignSize + 4] = static_cast<uint8_t>(config.aAssign[i].wCode);
        bytes[i * kAssignSize + 5] = static_cast<uint8_t>(config.aAssign[i].wCode >> 8);
    }
    PutInt32(bytes + kCountsAt, static_cast<uint32_t>(config.nAssign));
    PutInt32(bytes + kCountsAt + 4, static_cast<uint32_t>(config.nRecord));
    PutInt32(bytes + kCountsAt + 8, static_cast<uint32_t>(config.bEnable));
}

int LoadKeyConfig(std::string_view path, KEYCONFIG* config) {
    FILE* f = platform::OpenFile(path, "rb");
    if (!f) return 0;
    uint8_t bytes[KEYCONFIG_FILE_SIZE];
    // The record must already hold usable values, because whatever the file doesn't cover comes
    // back from here: a file of 48 bytes replaces the first six assignments and keeps the other
    // six and the three counts.
    EncodeKeyConfig(*config, bytes);
    std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    Decode(bytes, *config);
    // A count of 0 becomes 4 and one of 40 becomes 12.
    config->nAssign = UsableAssignCount(config->nAssign);
    return 1;
}

void SetDefaultKeyConfig(KEYCONFIG* config) {
    // The virtual-key codes of letters equal their upper-case ASCII characters, so the literals
    // serve as codes.
    static constexpr uint16_t kCodes[12] = {platform::VK_LEFT, platform::VK_RIGHT, platform::VK_UP, platform::VK_DOWN,
                                            'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
    for (int i = 0; i < 12; ++i) config->aAssign[i] = KEYASSIGN{KEYASSIGN_KEYBOARD, kCodes[i]};
    config->nAssign = 12;
    config->nRecord = 1;
    config->bEnable = 0;
}

bool IsKeyAssignDown(const cVector<cInputDevice>& devices, const KEYASSIGN* assign) {
    // Takes a snapshot of its own on each call, while PollKeyConfig tests its whole set of
    // assignments against a single one.
    return Held(devices, *assign, platform::TakeKeyboardSnapshot());
}

void ReportMissingKeyDevices(std::string_view path, const KEYCONFIG& config, size_t deviceCount) {
    if (!config.bEnable) return;
    // A string_view need not end in a null character, which the %s of the report line relies on.
    const std::string file(path);
    const int32_t used = UsableAssignCount(config.nAssign);
    for (int i = 0; i < used; ++i) {
        const KEYASSIGN& assign = config.aAssign[i];
        if (!NamesMissingDevice(assign, deviceCount)) continue;
        WriteReportF("%s の「%s」は存在しない入力デバイス %d に割り当てられているため、使われません。", file.c_str(),
                     kAssignNames[i], static_cast<int>(assign.nDevice));
    }
}

int PollKeyConfig(cVector<cInputDevice>& devices) {
    if (!KeyConfig.bEnable) return 0;
    // Held asks the devices for their buttons, so they have to be refreshed before the first
    // assignment is tested.
    for (cInputDevice& device : devices) device.Poll(1);
    const platform::KeyStates keys = platform::TakeKeyboardSnapshot();
    const KEYASSIGN* a = KeyConfig.aAssign;
    uint16_t dir = 0;
    // The first of each pair wins: left over right, up over down. With left, right and up held the
    // result is 1 | 4 = 5.
    if (Held(devices, a[0], keys)) dir |= 1;
    else if (Held(devices, a[1], keys)) dir |= 2;
    if (Held(devices, a[2], keys)) dir |= 4;
    else if (Held(devices, a[3], keys)) dir |= 8;
    uint16_t buttons = 0;
    // Clamped again because KeyConfig is a writable global that need not have come from
    // LoadKeyConfig.
    const int32_t used = UsableAssignCount(KeyConfig.nAssign);
    for (int i = 4; i < used; ++i)
        if (Held(devices, a[i], keys)) buttons |= static_cast<uint16_t>(1 << (i - 4));
    // Written only after the last Held call, so that no assignment is tested against a device
    // already overwritten with the combined state.
    for (cInputDevice& device : devices) {
        device.m_wDir = dir;
        device.m_wButton = buttons;
        // With one of each pair at most, the number is the grid position of the bits.
        device.m_nDirNum = device.GetDirNum();
    }
    return 1;
}
