/*
 * Registers the used flag, score and name that make up a stored place.
 */
#include "data/player/cRankingEntry.h"

cRankingEntry::cRankingEntry() {
    Register(dwDataVersion);
    Clear();
}

void cRankingEntry::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bUsed, 1);
    AddField4(&m_nScore, 1);
    AddString(&m_strName);
}
