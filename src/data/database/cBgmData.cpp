/*
 * Builds a music entry and registers its fields in file order, skipping the tag or volume that an
 * older file lacks.
 */
#include "data/database/cBgmData.h"

#include "data/database/cBmpCharaExcData.h"

cBgmData::cBgmData() {
    Clear();
    m_nVolume = 100;
}

void cBgmData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    if (version >= 151) AddField4(&m_nTag, 1);
    AddString(&m_strFile);
    if (version >= 814) AddField4(&m_nVolume, 1);
}

void cBgmData::Load(cLoadFile& file) { LoadTaggedRecord(*this, file, m_nTag); }
