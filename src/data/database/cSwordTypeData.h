#pragma once
// Sword types: the blade a character swings, as two images (facing left, facing right) and a run of
// frames, each placing one rectangle of the image beside its owner for some tenths of a second. The
// rectangle is also the blade's hit area.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cSwordFrame : public cDataRecord {
public:
    cSwordFrame();
    void RegisterFields(uint32_t version) override;

    // Offsets from the placement point in pixels, times the owner's scale factor.
    int32_t m_nOfsX = 0;
    int32_t m_nOfsY = 0;
    // Non-zero: the offset is subtracted while the owner faces right.
    int32_t m_bMirrorX = 1;
    int32_t m_bMirrorY = 0;
    int32_t m_nPos = 0;  // a row of strSwordPos
    int32_t m_nSrcX = 0;
    int32_t m_nSrcY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nTime = 0;  // tenths of a second
};

// Placement of the blade: in front of, behind, above and below the owner; an empty row ends the table.
extern const char* const strSwordPos[5];

class cSwordTypeData : public cDataRecord {
public:
    cSwordTypeData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();

    int32_t m_nTag = 0;  // kept for the authoring tool
    std::string m_strName;
    std::string m_strBmpL;
    std::string m_strBmpR;
    // The swing ends after the last frame.
    cVector<cSwordFrame> m_vFrame;
};
