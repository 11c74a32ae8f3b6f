#pragma once
// Character bitmap exceptions: a bitmap of its own that a character may use instead of the common
// character bitmaps, with cells of one block (32 pixels) or of several blocks square.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cBmpCharaExcData : public cDataRecord {
public:
    cBmpCharaExcData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;

    // The cell edge in blocks when the bitmap has big cells, 0 for the plain grid of 32-pixel cells,
    // 16 to a row. A cell size outside 1..16 gives no grid and counts as the plain one.
    int32_t GetCellScale() const;
    // The top-left corner of cell n in the bitmap.
    void GetCellPos(int32_t n, int32_t& x, int32_t& y) const;

    int32_t m_nTag = 0;  // kept for the authoring tool
    int32_t m_bBigCell = 0;
    int32_t m_nCellSize = 2;  // blocks
    std::string m_strName;
    std::string m_strBmp;
};

// The load of every database entry with a tag: the record body, then the tag cleared for files
// before 153, whose authoring tool left stray values in it.
void LoadTaggedRecord(cDataRecord& record, cLoadFile& file, int32_t& tag);
