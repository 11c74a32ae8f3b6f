#pragma once
// The result of one challenge stage.
#include <cstdint>

#include "support/DataRecord.h"

class cStageClear : public cDataRecord {
public:
    cStageClear();
    void RegisterFields(uint32_t version) override;

    int32_t m_bCleared = 0;
    int32_t m_nBest = 0;
};
