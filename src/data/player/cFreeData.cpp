/*
 * Registers two ints and a string, the same layout for every file version.
 */
#include "data/player/cFreeData.h"


cFreeData::cFreeData() {
    Register(dwDataVersion);
    Clear();
}

void cFreeData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nStageRow, 1);
    AddField4(&m_nReserved, 1);
    AddString(&m_strStageFile);
}
