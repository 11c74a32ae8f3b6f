#pragma once
// One step of a flow's key-input condition, matched against the run lists of the input device.
#include <cstdint>

#include "support/DataRecord.h"

class cKeyCondData : public cDataRecord {
public:
    // One state per run list of the input device: the direction conditions, then the buttons.
    static constexpr int KEY_NUM = 19;

    cKeyCondData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;
    // Cleared, with a state (0, not tested) for every key.
    void SetDefaults();

    // 0 not tested, 1 pressed, 2 released.
    cVector<int8_t> m_vKey;
    // Left and right (and the diagonals) swap for a character facing left.
    int8_t m_bFacing = 0;
    int16_t m_nTimeMin = 0;
    int16_t m_nTimeMax = 0;
    int8_t m_bAnyTime = 0;
    // 0 every tested key must match, 1 one or more, 2 exactly one.
    int8_t m_nLogic = 0;
};
