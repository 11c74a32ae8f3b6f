/*
 * Keeps the places of one result kind and ranks new results among them. Loading and saving handle
 * the table's own field first and the list of places after it. An insertion asks the search for a
 * position, then moves the places from there on down by one.
 */
#include "data/player/cRankingTable.h"

namespace {

// A place body holds at least its field count, two fields and a string count with one empty string.
constexpr size_t MIN_ENTRY_BODY = 4 + 8 + 4 + 4;

}  // namespace

cRankingTable::cRankingTable() : m_vEntry(RANKING_PLACES) {
    Register(dwDataVersion);
    Clear();
}

void cRankingTable::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bHigherBetter, 1);
}

void cRankingTable::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadRecordList(file, m_vEntry, cRankingEntry(), MIN_ENTRY_BODY);
}

void cRankingTable::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    SaveRecordList(file, m_vEntry);
}

// Clear also resets the order flag, so a caller that wants higher values first sets it afterwards.
void cRankingTable::Normalize() {
    Clear();
    m_vEntry.resize(RANKING_PLACES);
}

int FindRankPosition(const cRankingTable& table, int32_t value) {
    for (size_t i = 0; i < table.m_vEntry.size(); ++i) {
        const cRankingEntry& place = table.m_vEntry[i];
        const bool better = table.m_bHigherBetter ? place.m_nScore < value : value < place.m_nScore;
        // A free place ends the search, so used places must stand before free ones. With 900, 700
        // and a free place, higher first, 800 gives 1 and 700 gives 2.
        if (!place.m_bUsed || better) return static_cast<int>(i);
    }
    return -1;
}

void InsertRankEntry(cRankingTable& table, const std::string& name, int32_t value) {
    const int place = FindRankPosition(table, value);
    if (place < 0) return;
    cRankingEntry entry;
    entry.m_bUsed = 1;
    entry.m_strName = name;
    entry.m_nScore = value;
    table.m_vEntry.insert(table.m_vEntry.begin() + place, entry);
    table.m_vEntry.pop_back();
}
