#pragma once
// The rankings of one stage of one game kind: five tables, one per result kind (0 score, 1 remaining
// time, 2 clear time, 3 remaining HP, 4 remaining SP), each of 20 places.
//
// A ranking file is a record file: the header, the set's body (no fields, no strings), the table count
// and the tables; a table is its body (the order flag), the place count and the places; a place is its
// body (used flag, value, name). Five tables of 20 free places make a file of 2,096 bytes.
#include "data/player/cRankingTable.h"
#include "support/DataRecord.h"

constexpr int RANKING_KIND_COUNT = 5;

struct DDSURFACEDATA;

class cRankingSet : public cDataRecord {
public:
    // The five tables with the fresh order flags.
    cRankingSet();
    // Whatever the file held, the set ends with five tables of 20 places; each table keeps its own
    // order flag, and a table the file lacked gets its kind's fresh one.
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;
    // The table of result kind `kind` drawn at (x, y) (DrawRankingTable, with the play code).
    int Draw(DDSURFACEDATA* surface, int x, int y, int kind, int highlight);

    cVector<cRankingTable> m_vTable;
};

// The order flags of a fresh set by result kind: only the clear time ranks its lowest value first.
extern const int32_t tblFreshRankingOrder[RANKING_KIND_COUNT];

// Five tables of 20 free places with the fresh order flags.
void ResetRankingSet(cRankingSet& set);

extern cRankingSet recRanking;
