#pragma once
// The ranking and result settings of one game kind (0 story, 1 challenge, 2 free play, 3 replay).
#include <cstdint>

#include "support/DataRecord.h"

class cRankingConfig : public cDataRecord {
public:
    // A new element has no ranking and five result kinds, none shown.
    cRankingConfig();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    int32_t m_bRanking = 0;
    // One byte per result kind (0 score, 1 remaining time, 2 clear time, 3 remaining HP, 4 remaining SP):
    // 1 = the kind is shown and ranked. A stored count of 0 keeps the bytes held before the load.
    cVector<uint8_t> m_vResultKind;
};
