#pragma once
// Effects: short animations cut from one image of equal cells standing in a row (cell n at
// x = n x m_nCellW, y = 0), drawn where a command or a hit starts them.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cEffectFrame : public cDataRecord {
public:
    cEffectFrame();
    void RegisterFields(uint32_t version) override;

    int32_t m_nCell = 0;
    int32_t m_nTime = 1;  // tenths of a second
};

class cEffectData : public cDataRecord {
public:
    cEffectData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();

    int32_t m_nTag = 0;  // kept for the authoring tool
    int32_t m_nCellW = 32;
    int32_t m_nCellH = 32;
    // Non-zero: started for a character whose scale factor is above 1, the effect grows with it.
    int32_t m_bScalable = 0;
    std::string m_strName;
    std::string m_strBmp;
    cVector<cEffectFrame> m_vFrame;
};
