// A flow's key condition against what an input device holds this frame.
#include <gtest/gtest.h>

#include "data/event/KeyCondData.h"
#include "game/events/KeyConds.h"
#include "media/input/InputDevice.h"

namespace {

// Key conditions: direction conditions 0-9 (2 right, 3 up), then the buttons (10 none held, 11 button 1,
// 12 button 2).

cKeyCondData Cond(int logic, std::initializer_list<std::pair<int, int>> keys) {
    cKeyCondData cond;
    cond.SetDefaults();
    cond.m_nLogic = static_cast<int8_t>(logic);
    for (auto [key, need] : keys) cond.m_vKey[key] = static_cast<int8_t>(need);
    return cond;
}

TEST(KeyCondsTest, TestKeyNowCombinesTheKeysHeldThisFrame) {
    cInputDevice device;
    device.ResetAll();
    // Held for a while: right and button 1; button 2 was pressed before and is released now.
    device.m_wButton = 2;
    device.UpdateRuns();
    device.m_wDir = 2;
    device.m_wButton = 1;
    device.UpdateRuns();
    device.UpdateRuns();
    struct Case {
        const char* name;
        cKeyCondData cond;
        bool result;
    };
    const Case cases[] = {
        {"all: right and button 1 held", Cond(0, {{KEYCOND_RIGHT, KEYCOND_PRESSED}, {KEYCOND_BUTTON1, KEYCOND_PRESSED}}), true},
        {"all: button 2 released", Cond(0, {{KEYCOND_BUTTON2, KEYCOND_RELEASED}}), true},
        {"all: up is not held", Cond(0, {{KEYCOND_RIGHT, KEYCOND_PRESSED}, {KEYCOND_UP, KEYCOND_PRESSED}}), false},
        {"all: nothing tested", Cond(0, {}), true},
        {"at least one", Cond(1, {{KEYCOND_UP, KEYCOND_PRESSED}, {KEYCOND_BUTTON1, KEYCOND_PRESSED}}), true},
        {"at least one of none", Cond(1, {{KEYCOND_UP, KEYCOND_PRESSED}, {KEYCOND_BUTTON2, KEYCOND_PRESSED}}), false},
        {"exactly one", Cond(2, {{KEYCOND_UP, KEYCOND_PRESSED}, {KEYCOND_BUTTON1, KEYCOND_PRESSED}}), true},
        {"exactly one, but two", Cond(2, {{KEYCOND_RIGHT, KEYCOND_PRESSED}, {KEYCOND_BUTTON1, KEYCOND_PRESSED}}), false},
        {"a rule the tool does not write", Cond(3, {{KEYCOND_RIGHT, KEYCOND_PRESSED}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(TestKeyNow(device, c.cond), c.result) << c.name;
}

}  // namespace
