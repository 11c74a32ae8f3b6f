#pragma once
// The best score of one cleared stage, under the stage's key (its base name with the variation
// suffix when the stage was played with a variation).
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cClearRecord : public cDataRecord {
public:
    cClearRecord();
    void RegisterFields(uint32_t version) override;
    // Records written before keys existed take the stage name as their key.
    void Load(cLoadFile& file) override;

    int32_t m_bVariation = 0;
    int32_t m_nVarNo = 0;
    int32_t m_nVarValue = 0;
    int32_t m_nBestScore = 0;
    std::string m_strStageName;
    std::string m_strStageKey;
};
