#pragma once
// Sounds: the wave files of the project's sound effects. Each entry from index 1 on gets a slot of
// the sound-effect table after the system's own sounds.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cSoundData : public cDataRecord {
public:
    cSoundData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;

    // The members keep the order of the entry in memory; the file holds the tag first, like every
    // record's fields before its strings.
    std::string m_strName;
    std::string m_strWave;
    int32_t m_nTag = 0;  // kept for the authoring tool
};
