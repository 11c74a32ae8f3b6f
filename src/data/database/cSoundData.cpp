/*
 * Registers a sound record's name, tag and wave strings; the tag takes part only from version 151
 * on.
 */
#include "data/database/cSoundData.h"

#include "data/database/cBmpCharaExcData.h"

cSoundData::cSoundData() { Clear(); }

void cSoundData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    if (version >= 151) AddField4(&m_nTag, 1);
    AddString(&m_strWave);
}

void cSoundData::Load(cLoadFile& file) { LoadTaggedRecord(*this, file, m_nTag); }
