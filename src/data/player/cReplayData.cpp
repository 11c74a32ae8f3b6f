/*
 * Registers the replay list's row, sort order and file name as one record.
 */
#include "data/player/cReplayData.h"


cReplayData::cReplayData() {
    Register(dwDataVersion);
    Clear();
}

void cReplayData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nReplayRow, 1);
    AddField4(&m_nReplaySort, 1);
    AddString(&m_strReplayFile);
}
