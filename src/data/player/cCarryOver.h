#pragma once
// The values of one hero slot carried from the end of one stage into the next: a whole character
// entry for the hero's properties, and the values that live outside it.
//
// Body: the five ints below, no strings, then the character entry's own body.
#include <cstdint>

#include "data/palette/cCharaPalette.h"
#include "support/DataRecord.h"

class cCarryOver : public cDataRecord {
public:
    // A default character entry and five zeros.
    cCarryOver();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    cCharaPalette m_Chara;
    int32_t m_nHp = 0;
    int32_t m_nSp = 0;
    int32_t m_nRemainTime = 0;
    int32_t m_nLife = 0;
    int32_t m_nStageBgm = 0;
};

// The fewest bytes of a carried hero slot's body.
constexpr size_t CARRY_OVER_MIN_BODY = MIN_BODY_SIZE + CHARA_MIN_BODY;
