/*
 * Stores an effect as a record body followed by its list of frames, each a cell number with a
 * time.
 */
#include "data/database/cEffectData.h"

#include "data/database/cBmpCharaExcData.h"

cEffectFrame::cEffectFrame() {
    Clear();
    m_nTime = 1;
}

void cEffectFrame::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nCell, 1);
    AddField4(&m_nTime, 1);
}

cEffectData::cEffectData() { SetDefaults(); }

void cEffectData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    if (version >= 151) AddField4(&m_nTag, 1);
    AddString(&m_strBmp);
    AddField4(&m_nCellW, 1);
    AddField4(&m_nCellH, 1);
    AddField4(&m_bScalable, 1);
}

void cEffectData::SetDefaults() {
    Clear();
    m_nCellW = 32;
    m_nCellH = 32;
    m_bScalable = 0;
    // A new effect holds one frame lasting a tenth of a second, not an empty list.
    m_vFrame.assign(1, cEffectFrame());
}

void cEffectData::Load(cLoadFile& file) {
    LoadTaggedRecord(*this, file, m_nTag);
    // The list follows the body in the file, so this order must match Save.
    LoadRecordList(file, m_vFrame);
}

void cEffectData::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    SaveRecordList(file, m_vFrame);
}
