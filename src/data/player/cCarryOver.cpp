/*
 * Reads and writes one hero slot's carried values as five ints followed by the character entry's
 * own body, an order Load and Save share.
 */
#include "data/player/cCarryOver.h"

cCarryOver::cCarryOver() {
    Register(dwDataVersion);
    Clear();
}

void cCarryOver::RegisterFields(uint32_t version) {
    ClearRefs();
    for (int32_t* field : {&m_nHp, &m_nSp, &m_nRemainTime, &m_nLife, &m_nStageBgm}) AddField4(field, 1);
}

void cCarryOver::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    m_Chara.Load(file);
}

void cCarryOver::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    m_Chara.Save(file);
}
