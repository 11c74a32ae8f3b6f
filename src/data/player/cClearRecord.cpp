/*
 * Lays out a clear record by file version and gives records older than 759 a key after reading.
 */
#include "data/player/cClearRecord.h"

#include "data/RecordMigration.h"

namespace {

void KeyFromName(cClearRecord& r) { r.m_strStageKey = r.m_strStageName; }

constexpr MigrationStep<cClearRecord> tblClearRecordMigration[] = {{759, KeyFromName}};

}  // namespace

cClearRecord::cClearRecord() {
    Register(dwDataVersion);
    Clear();
}

void cClearRecord::RegisterFields(uint32_t version) {
    ClearRefs();
    // The order of these calls is the order in the file: an older record begins with the score and
    // holds one string.
    if (version >= 759) {
        AddField4(&m_bVariation, 1);
        AddField4(&m_nVarNo, 1);
        AddField4(&m_nVarValue, 1);
    }
    AddField4(&m_nBestScore, 1);
    AddString(&m_strStageName);
    if (version >= 759) AddString(&m_strStageKey);
}

void cClearRecord::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    RunMigrations(*this, tblClearRecordMigration, dwFileVersion);
}
