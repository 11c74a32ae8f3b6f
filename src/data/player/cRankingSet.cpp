#include "data/player/cRankingSet.h"

#include "data/RecordMigration.h"


const int32_t tblFreshRankingOrder[RANKING_KIND_COUNT] = {1, 1, 0, 1, 1};

namespace {

// A table body holds at least its field count, string count and place count.
constexpr size_t MIN_TABLE_BODY = 12;

cRankingTable FreshTable(int kind) {
    cRankingTable table;
    table.Normalize();
    table.m_bHigherBetter = tblFreshRankingOrder[kind];
    return table;
}

// Five tables of 20 places. Tables that exist keep their order flag, which Normalize would reset.
void FitTables(cRankingSet& set) {
    if (set.m_vTable.size() > RANKING_KIND_COUNT) set.m_vTable.resize(RANKING_KIND_COUNT);
    while (set.m_vTable.size() < RANKING_KIND_COUNT) set.m_vTable.push_back(FreshTable(set.m_vTable.size()));
    for (cRankingTable& table : set.m_vTable) table.m_vEntry.resize(RANKING_PLACES);
}

// Files up to version 180 had no remaining HP and SP kinds; their tables rank higher values first.
void HigherHpAndSp(cRankingSet& set) {
    set.m_vTable.At(3).m_bHigherBetter = 1;
    set.m_vTable.At(4).m_bHigherBetter = 1;
}

constexpr MigrationStep<cRankingSet> tblRankingMigration[] = {{181, HigherHpAndSp}};

}  // namespace

cRankingSet::cRankingSet() { ResetRankingSet(*this); }

void cRankingSet::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadRecordList(file, m_vTable, cRankingTable(), MIN_TABLE_BODY);
    // The ranking display, the insertion and the play scene take the table of every kind and every
    // place of it.
    FitTables(*this);
    RunMigrations(*this, tblRankingMigration, dwFileVersion);
}

void cRankingSet::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    SaveRecordList(file, m_vTable);
}

void ResetRankingSet(cRankingSet& set) {
    set.Clear();
    set.m_vTable.clear();
    for (int kind = 0; kind < RANKING_KIND_COUNT; ++kind) set.m_vTable.push_back(FreshTable(kind));
}
