#pragma once
// The state of the replay list, user_data\Replay.dat: loaded at start-up, saved at shutdown.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cReplayData : public cDataRecord {
public:
    cReplayData();
    void RegisterFields(uint32_t version) override;

    int32_t m_nReplayRow = 0;   // list row of the selected replay
    int32_t m_nReplaySort = 0;  // sort order of the list, 0..3
    std::string m_strReplayFile;
};

extern cReplayData recReplay;
