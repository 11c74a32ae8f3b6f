/*
 * Describes a character's own bitmap and turns cell numbers into pixel corners: GetCellScale
 * settles the grid, GetCellPos computes with it.
 */
#include "data/database/cBmpCharaExcData.h"

cBmpCharaExcData::cBmpCharaExcData() {
    Clear();
    m_bBigCell = 0;
    m_nCellSize = 2;
}

void cBmpCharaExcData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    if (version >= 152) AddField4(&m_nTag, 1);
    AddString(&m_strBmp);
    if (version >= 172) {
        AddField4(&m_bBigCell, 1);
        AddField4(&m_nCellSize, 1);
    }
}

void cBmpCharaExcData::Load(cLoadFile& file) { LoadTaggedRecord(*this, file, m_nTag); }

int32_t cBmpCharaExcData::GetCellScale() const {
    return m_bBigCell && m_nCellSize >= 1 && m_nCellSize <= 16 ? m_nCellSize : 0;
}

void cBmpCharaExcData::GetCellPos(int32_t n, int32_t& x, int32_t& y) const {
    // With scale 2 the edge is 64 and a row holds 8, so cell 11 gives x = 192, y = 64.
    int32_t s = GetCellScale();
    int32_t edge = s ? s * 32 : 32;
    int32_t perRow = s ? 16 / s : 16;
    // Cell numbers come from the project's animations: a wild one wraps rather than overflows.
    auto scaled = [edge](int32_t v) {
        return static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(edge));
    };
    x = scaled(n % perRow);
    y = scaled(n / perRow);
}

void LoadTaggedRecord(cDataRecord& record, cLoadFile& file, int32_t& tag) {
    // The qualified call bypasses the override that called this function; a virtual call would
    // come back here without end.
    record.cDataRecord::Load(file);
    if (dwFileVersion < 153) tag = 0;
}
