#include "game/events/KeyConds.h"

#include "data/event/KeyCondData.h"
#include "media/input/InputDevice.h"

namespace {

enum { KEY_IGNORED = 0, KEY_PRESSED = 1, KEY_RELEASED = 2 };
enum { LOGIC_ALL = 0, LOGIC_ANY = 1, LOGIC_ONE = 2 };

// Key i of a condition: the direction conditions first, then the buttons.
bool PressedNow(const cInputDevice& device, int key) {
    const cVector<INPUTRUN>& runs = key < cInputDevice::kDirConditions
                                        ? device.m_vDirRuns.At(key)
                                        : device.m_vButtonRuns.At(key - cInputDevice::kDirConditions);
    return !runs.empty() && runs.front().state == 1;
}

}  // namespace

bool TestKeyNow(const cInputDevice& device, const cKeyCondData& cond) {
    int matched = 0;
    bool failed = false;
    const int keys = static_cast<int>(cond.m_vKey.size());
    for (int key = 0; key < keys && key < cKeyCondData::KEY_NUM; ++key) {
        const int need = cond.m_vKey[key];
        if (need == KEY_IGNORED) continue;
        const bool pressed = PressedNow(device, key);
        const bool holds = need == KEY_PRESSED ? pressed : need == KEY_RELEASED && !pressed;
        if (holds) {
            ++matched;
        } else {
            failed = true;
        }
    }
    switch (cond.m_nLogic) {
    case LOGIC_ALL:
        return !failed;
    case LOGIC_ANY:
        return matched > 0;
    case LOGIC_ONE:
        return matched == 1;
    default:
        return false;
    }
}
