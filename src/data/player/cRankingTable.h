#pragma once
// The ranking of one result kind: 20 places, best first, and which way values rank.
#include <cstdint>
#include <string>

#include "data/player/cRankingEntry.h"
#include "support/DataRecord.h"

constexpr int RANKING_PLACES = 20;

class cRankingTable : public cDataRecord {
public:
    // 20 free places, lower values first.
    cRankingTable();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    // Order flag 0 and exactly 20 places (surplus places dropped, free ones added).
    void Normalize();

    cVector<cRankingEntry> m_vEntry;
    int32_t m_bHigherBetter = 0;  // 1: a higher value ranks first; 0: a lower one (the clear time)
};

// The place a result of `value` would take, -1 when it does not enter. Comparisons are strict: a
// result equal to a stored one enters below it.
int FindRankPosition(const cRankingTable& table, int32_t value);
// Puts {used, name, value} at the place FindRankPosition gives and drops the last place, so the table
// keeps its length; a result that does not enter changes nothing.
void InsertRankEntry(cRankingTable& table, const std::string& name, int32_t value);
