#pragma once
// The key configuration: which key or which device input gives each direction and button. The
// authoring side writes it to user_data\KeyConfig.dat; the game only reads it. When it is not
// enabled the built-in mapping of the devices applies.
#include <cstdint>
#include <string_view>

#include "support/cVector.h"

class cInputDevice;

constexpr int32_t KEYASSIGN_KEYBOARD = 8;

struct KEYASSIGN {
    // KEYASSIGN_KEYBOARD, or the index of an input device.
    int32_t nDevice = 0;
    // On the keyboard a virtual-key code. On a device 256 left, 512 right, 1024 up, 2048 down, any
    // other value a mask of its button bits.
    uint16_t wCode = 0;
};

struct KEYCONFIG {
    // 0 left, 1 right, 2 up, 3 down, 4 to 11 buttons 1 to 8.
    KEYASSIGN aAssign[12];
    // Assignments in use: 4 to nAssign - 1 give buttons 1 to nAssign - 4.
    int32_t nAssign = 0;
    int32_t nRecord = 0;
    int32_t bEnable = 0;
};

// The file's size: twelve assignments of 8 bytes and three int32 values, little-endian.
constexpr size_t KEYCONFIG_FILE_SIZE = 108;

extern KEYCONFIG KeyConfig;

// The file's bytes for a configuration (the two bytes after each code are 0); a short file is read
// over these bytes of the configuration it replaces.
void EncodeKeyConfig(const KEYCONFIG& config, uint8_t* bytes);
// 1 when the file opened; bytes past its end leave the record as it was.
int LoadKeyConfig(std::string_view path, KEYCONFIG* config);
void SetDefaultKeyConfig(KEYCONFIG* config);

bool IsKeyAssignDown(const cVector<cInputDevice>& devices, const KEYASSIGN* assign);
// An assignment in use that names an input device beyond the `deviceCount` devices is never held;
// each one of an enabled configuration gets a report line naming it, the file and the device.
void ReportMissingKeyDevices(std::string_view path, const KEYCONFIG& config, size_t deviceCount);

// Builds every device's state from KeyConfig; 0 (and nothing done) when it is not enabled.
int PollKeyConfig(cVector<cInputDevice>& devices);
