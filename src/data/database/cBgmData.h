#pragma once
// Music: the pieces (Ogg or standard MIDI files) that stages and menus play, with their volume.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cBgmData : public cDataRecord {
public:
    cBgmData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;

    int32_t m_nTag = 0;       // kept for the authoring tool
    int32_t m_nVolume = 100;  // percent; files before 814 play every piece at 100
    std::string m_strName;
    std::string m_strFile;
};
