/*
 * Compares two numbers under a condition operator, and reads condition records from files of many
 * data versions. Loading goes in two stages: RegisterFields lays out the fields as the file's
 * version stored them, then the migration steps turn the values read into today's numbering. The
 * steps are listed by rising version, and a later one relies on the numbering that the earlier
 * ones leave behind.
 */
#include "data/event/CondData.h"

#include <cstdlib>

#include "data/RecordMigration.h"

namespace {

enum { KIND_STATUS = 4, KIND_STATUS2 = 5, KIND_STATUS3 = 6, KIND_DISTANCE = 7 };
enum { OPERAND_STATUS = 0 };
enum { SOURCE_STATUS = 2 };
// Whose status: the system was subject 2 while there was one target, and is 5 since 767.
enum { OLD_SUBJECT_SYSTEM = 2, SUBJECT_SYSTEM = 5 };

// A character status row at or above `from` moves up by `by` where rows were inserted; system
// statuses have a table of their own and stay.
void ShiftCharaStatus(cCondData& c, int systemSubject, int from, int by) {
    if (c.m_nKind != KIND_STATUS) return;
    if (c.m_nLeftKind == OPERAND_STATUS && c.m_nSubject != systemSubject && c.m_nStatus >= from) c.m_nStatus += by;
    // The right side has its own kind and subject, so it moves independently of the left.
    if (c.m_nValueKind == SOURCE_STATUS && c.m_nValueSubject != systemSubject && c.m_nValueStatus >= from)
        c.m_nValueStatus += by;
}

// A step changes records from files older than its number. A character status stored as 10 before
// 168 becomes 11 there, 12 at 203 and 14 at 883.
const MigrationStep<cCondData> kCondMigrations[] = {
    // Kinds 5 and 6 were inserted.
    {160, [](cCondData& c) { if (c.m_nKind >= 5) c.m_nKind += 2; }},
    // "Standing on a block" was tested the other way round.
    {161, [](cCondData& c) { if (c.m_nKind == KIND_STATUS3 && c.m_nStatus == 2) c.m_nOperator ^= 1; }},
    {168, [](cCondData& c) { ShiftCharaStatus(c, OLD_SUBJECT_SYSTEM, 10, 1); }},
    {203, [](cCondData& c) { ShiftCharaStatus(c, OLD_SUBJECT_SYSTEM, 5, 1); }},
    {210, [](cCondData& c) {
         if (c.m_nKind == KIND_STATUS2 && c.m_nSubject != OLD_SUBJECT_SYSTEM && c.m_nStatus >= 6) ++c.m_nStatus;
     }},
    {657, [](cCondData& c) { if (c.m_nKind == KIND_DISTANCE) c.m_nSubject = 0; }},
    {745, [](cCondData& c) { if (c.m_nKind == KIND_DISTANCE) c.m_nLeftKind = 0; }},
    {746, [](cCondData& c) {
         if (c.m_nKind != KIND_DISTANCE) return;
         c.m_nValueKind = 1;
         c.m_nValueSubject = 1;
     }},
    // One target became four.
    {767, [](cCondData& c) {
         if (c.m_nKind != KIND_STATUS && c.m_nKind != KIND_STATUS2) return;
         // Subject 1 stays target 1, and the old system value 2 becomes 5, which frees 2 to 4 for
         // the new targets. Steps above 767 must therefore test SUBJECT_SYSTEM.
         if (c.m_nSubject >= 2) c.m_nSubject += 3;
         if (c.m_nValueSubject >= 2) c.m_nValueSubject += 3;
     }},
    {883, [](cCondData& c) {
         if (c.m_nKind != KIND_STATUS) return;
         c.m_nLeftCoord = c.m_nValueCoord = 0;
         ShiftCharaStatus(c, SUBJECT_SYSTEM, 6, 2);
     }},
    {892, [](cCondData& c) { if (c.m_nKind == KIND_STATUS) c.m_nLeftAnchor = c.m_nValueAnchor = 0; }},
};

}  // namespace

bool CompareCond(int op, int32_t left, int32_t right) {
    // In 64 bits the absolute value of the lowest int32_t fits, and dividing it by -1 cannot
    // overflow.
    const int64_t l = left, r = right;
    switch (op) {
    case COND_EQUAL: return l == r;
    case COND_NOT_EQUAL: return l != r;
    case COND_AT_LEAST: return l >= r;
    case COND_AT_MOST: return l <= r;
    case COND_ABOVE: return l > r;
    case COND_BELOW: return l < r;
    // The zero test must come first, as it keeps the remainder from dividing by zero. With -6 and
    // 3, 6 % 3 is 0, so the result is true.
    case COND_MULTIPLE: return r == 0 || std::llabs(l) % r == 0;
    case COND_NOT_MULTIPLE: return r != 0 && std::llabs(l) % r != 0;
    default: return false;
    }
}

cCondData::cCondData() {
    Register(dwDataVersion);
    Clear();
}

// The order of the calls is the byte order in the file, so a new field needs a version test at its
// place.
void cCondData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_nKind, 1);
    AddField4(&m_nValue, 1);
    if (version >= 110) {
        AddField4(&m_nRandMin, 1);
        AddField4(&m_nRandMax, 1);
        AddField1(&m_nSubject, 1);
        AddField1(&m_nStatus, 1);
        AddField1(&m_nLeftKind, 1);
        AddField1(&m_nLeftScope, 1);
        AddField2(&m_nIndex, 1);
        AddField1(&m_nValueKind, 1);
        AddField1(&m_nValueSubject, 1);
        AddField1(&m_nValueStatus, 1);
        AddField1(&m_nValueScope, 1);
        AddField2(&m_nValueIndex, 1);
    } else {
        // Both values land in one member, the second over the first. Both calls are needed to pass
        // the four bytes before the operator.
        AddField2(&m_nDiscard, 1);
        AddField2(&m_nDiscard, 1);
    }
    AddField1(&m_nOperator, 1);
    if (version >= 43) AddField1(&m_bClamp, 1);
    if (version >= 883) {
        AddField1(&m_nLeftCoord, 1);
        AddField1(&m_nValueCoord, 1);
    }
    if (version >= 893) {
        AddField1(&m_nLeftAnchor, 1);
        AddField1(&m_nValueAnchor, 1);
    }
    AddField1(&m_nShape, 1);
}

void cCondData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    RunMigrations(*this, kCondMigrations, dwFileVersion);
}
