#pragma once
// The state of the free-play stage file list, user_data\Free.dat: loaded at start-up, saved at
// shutdown.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cFreeData : public cDataRecord {
public:
    cFreeData();
    void RegisterFields(uint32_t version) override;

    int32_t m_nStageRow = 0;  // list row of the selected stage file
    int32_t m_nReserved = 0;  // written by earlier versions; carried through load and save
    std::string m_strStageFile;
};

extern cFreeData recFree;
