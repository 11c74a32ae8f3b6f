/*
 * Describes one stage entry to the record system and decides whether it qualifies. The field list
 * depends on the data version, so loading registers what that version holds and then runs the
 * migrations. IsActive puts the switch, variable and score tests together, leaving the variable
 * comparison to IsConditionMet.
 */
#include "data/world/cWorldStage.h"

#include "data/RecordMigration.h"

const char* const tblWorldStageKindLabel[4] = {"ワールド", "道", "壁", ""};
const char* const tblAfterLastWorldLabel[4] = {"しない", "2周目へ突入", "タイトルへ戻る（※非推奨）", ""};

namespace {

// Entries written before the score requirement existed have none.
void NoScoreNeeded(cWorldStage& s) { s.m_nNeedScore = 0; }

// 209 is also the version from which RegisterFields includes m_nNeedScore; the two must agree.
constexpr MigrationStep<cWorldStage> tblWorldStageMigration[] = {{209, NoScoreNeeded}};

}  // namespace

cWorldStage::cWorldStage() {
    Register(dwDataVersion);
    Clear();
    // Follows Clear, which would otherwise reset it to 0.
    m_nVarNo = 1;
}

void cWorldStage::RegisterFields(uint32_t version) {
    ClearRefs();
    for (int32_t* field : {&m_nKind, &m_nIcon, &m_nSwitch, &m_bAsk, &m_bReplay, &m_nAfterLastWorld, &m_nNeedSwitch,
                           &m_nCondVar, &m_nCondValue, &m_nCondOp})
        AddField4(field, 1);
    if (version >= 209) AddField4(&m_nNeedScore, 1);
    // A version 300 record has the score requirement but none of these three.
    if (version >= 758) {
        AddField4(&m_bVariation, 1);
        AddField4(&m_nVarNo, 1);
        AddField4(&m_nVarValue, 1);
    }
    AddString(&m_strTitle);
    AddString(&m_strStageFile);
}

void cWorldStage::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    RunMigrations(*this, tblWorldStageMigration, dwFileVersion);
}

bool cWorldStage::IsConditionMet(int32_t value) const {
    const int32_t c = m_nCondValue;
    // A divisor of -1 divides everything; computing the remainder of the smallest int by it would trap.
    const int32_t remainder = (c == 0 || c == -1) ? 0 : value % c;
    switch (m_nCondOp) {
    case 0: return value == c;
    case 1: return value != c;
    case 2: return value >= c;
    case 3: return value <= c;
    case 4: return value > c;
    case 5: return value < c;
    // Divisor 0 counts as dividing everything, so 6 holds and 7 fails. With value -7 and divisor 3
    // the remainder is -1, so 7 holds.
    case 6: return c == 0 || remainder == 0;
    case 7: return c != 0 && remainder != 0;
    default: return false;
    }
}

bool cWorldStage::IsActive(const cVector<int32_t>& switches, const cVector<int32_t>& vars, int32_t totalScore) const {
    if (m_nNeedSwitch > 0 && !switches.At(m_nNeedSwitch)) return false;
    if (m_nCondVar != 0 && !IsConditionMet(vars.At(m_nCondVar))) return false;
    return totalScore >= m_nNeedScore;
}
