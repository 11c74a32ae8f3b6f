/*
 * Describes a picture entry: name, tag and bitmap name, the tag being read only from version 151
 * on.
 */
#include "data/database/cPictureData.h"

#include "data/database/cBmpCharaExcData.h"

cPictureData::cPictureData() {
    Clear();
    m_nTag = 0;
}

void cPictureData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    if (version >= 151) AddField4(&m_nTag, 1);
    AddString(&m_strBmp);
}

void cPictureData::Load(cLoadFile& file) { LoadTaggedRecord(*this, file, m_nTag); }
