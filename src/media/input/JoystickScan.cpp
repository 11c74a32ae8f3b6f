/*
 * Ties the first device to the lowest-numbered joystick slot that answers, but only on calls where
 * looking is due. ScanJoysticks compares the bound devices with the count kept from its previous
 * call and, while none is bound, runs a countdown; either can start Rescan, which hands the slot
 * it finds to Bind.
 */
#include "media/input/JoystickScan.h"

#include "media/input/InputDevice.h"
#include "platform/input/Joystick.h"

namespace {

// The game thread alone scans, so these need no guard.
int lastBound = 0;
int countdown = 0;

int CountBound(const cVector<cInputDevice>& devices) {
    int n = 0;
    for (const cInputDevice& device : devices)
        if (device.m_bJoystick) ++n;
    return n;
}

bool AnyInput(const cVector<cInputDevice>& devices) {
    for (const cInputDevice& device : devices)
        if (device.m_wDir || device.m_wButton) return true;
    return false;
}

void Bind(cInputDevice& device, int id, const platform::JoystickCaps& caps) {
    device.m_bJoystick = 1;
    device.m_nJoyId = id;
    // Whole-number thirds measured from both ends, so the remainder falls in the middle: a range
    // of 0 to 100 gives 33, hence thresholds 33 and 67.
    const uint32_t xThird = (caps.wXmax - caps.wXmin) / 3, yThird = (caps.wYmax - caps.wYmin) / 3;
    device.m_nJoyXLow = caps.wXmin + xThird;
    device.m_nJoyXHigh = caps.wXmax - xThird;
    device.m_nJoyYLow = caps.wYmin + yThird;
    device.m_nJoyYHigh = caps.wYmax - yThird;
    device.m_bJoyPov = (caps.wCaps & (platform::JOYCAPS_HASPOV | platform::JOYCAPS_POV4DIR)) ? 1 : 0;
}

void Rescan(cVector<cInputDevice>& devices) {
    if (devices.empty()) return;
    cInputDevice& device = devices[0];
    const int slots = static_cast<int>(platform::JoystickSlots());
    for (int id = 0; id < slots; ++id) {
        platform::JoystickPosition position;
        if (!platform::ReadJoystickPosition(id, position)) {
            device.m_bJoystick = 0;
            continue;
        }
        platform::JoystickCaps caps;
        if (!platform::ReadJoystickCaps(id, caps)) continue;
        Bind(device, id, caps);
        return;
    }
}

}  // namespace

void ScanJoysticks(HWND window, int frameRate, cVector<cInputDevice>& devices) {
    const int bound = CountBound(devices);
    bool due = bound < lastBound;
    if (bound == 0) {
        if (countdown <= 0) {
            due = true;
            // Counted in calls: at a frame rate of 60 this is 240 calls without input before the
            // next look.
            countdown = 4 * frameRate;
        } else if (AnyInput(devices)) {
            countdown = 4 * frameRate;
        } else {
            --countdown;
        }
    }
    if (due) Rescan(devices);
    // Counted again after the rescan, so that a joystick found just now is missed if it goes away
    // later.
    lastBound = CountBound(devices);
}

void ResetJoystickScan() {
    lastBound = 0;
    countdown = 0;
}
