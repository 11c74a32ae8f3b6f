/*
 * Stores the ranking flag in the record body and the result kinds as a value list right behind it,
 * so Load and Save must keep that same order.
 */
#include "data/system/RankingConfig.h"

cRankingConfig::cRankingConfig() : m_vResultKind(5) {
    Register(dwDataVersion);
    Clear();
}

void cRankingConfig::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bRanking, 1);
}

void cRankingConfig::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    file.ReadValuesOrKeep(m_vResultKind);
}

void cRankingConfig::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    file.WriteValues(m_vResultKind);
}
