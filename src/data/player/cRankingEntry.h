#pragma once
// One place of a ranking table.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cRankingEntry : public cDataRecord {
public:
    // A free place: {0, "", 0}.
    cRankingEntry();
    void RegisterFields(uint32_t version) override;

    int32_t m_bUsed = 0;
    int32_t m_nScore = 0;   // the result value; for the clear time, hundredths of a second
    std::string m_strName;  // at most 3 characters from the name entry
};
