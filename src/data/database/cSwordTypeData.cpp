/*
 * Registers the fields of sword types and their frames; a type is stored as its own record
 * followed by its frame list.
 */
#include "data/database/cSwordTypeData.h"

#include "data/database/cBmpCharaExcData.h"

const char* const strSwordPos[5] = {"前", "後", "上", "下", ""};

cSwordFrame::cSwordFrame() {
    Clear();
    // Set after Clear so the default survives it; versions below 138 do not register this flag.
    m_bMirrorX = 1;
}

void cSwordFrame::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nOfsX, 1);
    AddField4(&m_nOfsY, 1);
    if (version >= 138) {
        AddField4(&m_bMirrorX, 1);
        AddField4(&m_bMirrorY, 1);
    }
    AddField4(&m_nPos, 1);
    AddField4(&m_nSrcX, 1);
    AddField4(&m_nSrcY, 1);
    AddField4(&m_nWidth, 1);
    AddField4(&m_nHeight, 1);
    AddField4(&m_nTime, 1);
}

cSwordTypeData::cSwordTypeData() { SetDefaults(); }

void cSwordTypeData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    if (version >= 151) AddField4(&m_nTag, 1);
    AddString(&m_strBmpL);
    AddString(&m_strBmpR);
}

void cSwordTypeData::SetDefaults() {
    Clear();
    // A fresh type holds one frame lasting a tenth of a second, not an empty list.
    m_vFrame.assign(1, cSwordFrame());
    m_vFrame[0].m_nTime = 1;
}

void cSwordTypeData::Load(cLoadFile& file) {
    LoadTaggedRecord(*this, file, m_nTag);
    LoadRecordList(file, m_vFrame);
}

void cSwordTypeData::Save(cSaveFile& file) {
    // Same order as Load: record first, then frames.
    cDataRecord::Save(file);
    SaveRecordList(file, m_vFrame);
}
