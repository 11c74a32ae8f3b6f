// Reads arbitrary bytes as user_data\KeyConfig.dat over the default configuration, as start-up does,
// then polls two devices through it with keys held: short and long files, device numbers and counts of
// any value, codes beyond the key table. No input may crash or hang; a loaded configuration always
// uses four to twelve assignments.
#include <cstdint>

#include "FuzzInput.h"
#include "media/input/InputDevice.h"
#include "media/input/KeyConfig.h"
#include "platform/input/Keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const cFuzzInputFile file("fuzz_keyconfig", ".dat", data, size);
    if (!file.Ok()) return 0;
    KEYCONFIG config;
    SetDefaultKeyConfig(&config);
    if (!LoadKeyConfig(file.Path(), &config)) return 0;
    if (config.nAssign < 4 || config.nAssign > 12) __builtin_trap();

    // Play reads the configuration even when the file leaves it disabled.
    config.bEnable = 1;
    KeyConfig = config;
    platform::ReleaseAllKeys();
    platform::SetKeyDown(platform::VK_LEFT, true);
    platform::SetKeyDown('Z', true);
    cVector<cInputDevice> devices(2);
    for (cInputDevice& device : devices) device.SetDefaultButtons();
    PollKeyConfig(devices);
    for (const KEYASSIGN& assign : config.aAssign) IsKeyAssignDown(devices, &assign);
    if (devices[0].m_nDirNum < 1 || devices[0].m_nDirNum > 9) __builtin_trap();
    return 0;
}
