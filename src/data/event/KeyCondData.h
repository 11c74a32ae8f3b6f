#pragma once
// One step of a flow's key-input condition, matched against the run lists of the input device.
#include <cstdint>

#include "support/DataRecord.h"

// The keys of m_vKey, by the run lists of the input device: the directions, then the buttons.
enum {
    KEYCOND_NO_DIR, KEYCOND_LEFT, KEYCOND_RIGHT, KEYCOND_UP, KEYCOND_DOWN,
    KEYCOND_UP_LEFT, KEYCOND_DOWN_LEFT, KEYCOND_UP_RIGHT, KEYCOND_DOWN_RIGHT, KEYCOND_ANY_DIR,
    KEYCOND_NO_BUTTON, KEYCOND_BUTTON1, KEYCOND_BUTTON2, KEYCOND_BUTTON3, KEYCOND_BUTTON4,
    KEYCOND_BUTTON5, KEYCOND_BUTTON6, KEYCOND_BUTTON7, KEYCOND_BUTTON8
};
// The state a key is tested for (tblKeyState).
enum { KEYCOND_NOT_TESTED = 0, KEYCOND_PRESSED = 1, KEYCOND_RELEASED = 2 };

class cKeyCondData : public cDataRecord {
public:
    // One state per run list of the input device: the direction conditions, then the buttons.
    static constexpr int KEY_NUM = 19;

    cKeyCondData();
    void RegisterFields(uint32_t version) override;
    // A step stored with fewer than KEY_NUM states gets the missing ones as not tested; a longer list
    // is kept as stored.
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;
    // Cleared, with a state (0, not tested) for every key.
    void SetDefaults();

    // KEYCOND_NOT_TESTED, KEYCOND_PRESSED or KEYCOND_RELEASED, by key.
    cVector<int8_t> m_vKey;
    // Left and right (and the diagonals) swap for a character facing left.
    int8_t m_bFacing = 0;
    int16_t m_nTimeMin = 0;
    int16_t m_nTimeMax = 0;
    int8_t m_bAnyTime = 0;
    // 0 every tested key must match, 1 one or more, 2 exactly one.
    int8_t m_nLogic = 0;
};
