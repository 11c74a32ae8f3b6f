/*
 * Keeps the player's progress in step with its file. Two tables say which ints and strings each
 * file version holds, and the lists follow them in a fixed order that Load and Save share. Load
 * reads over the current contents, fills gaps by migration and padding, then clamps against the
 * world map and the system data, which must therefore be loaded before it. Reset builds the fresh
 * state for the constructor and for StartNewGame, which adds the start cell and the lives.
 */
#include "data/player/cPlayState.h"

#include <algorithm>
#include <limits>

#include "data/RecordMigration.h"
#include "data/player/cRankingSet.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"


namespace {

// The registered ints in file order, each present in the files of versions from `from` up to, not
// including, `below`.
struct PLAYFIELD {
    int32_t cPlayState::*pField;
    uint32_t from;
    // Left at its default, the field is present in every version from `from` on.
    uint32_t below = std::numeric_limits<uint32_t>::max();
};

// The row order is the file order, so moving a row breaks existing files. The fourth int shows a
// replaced field: a 915 file reads it into m_nLegacy, a 916 file into m_nAfterLastWorld.
const PLAYFIELD tblPlayField[] = {
    {&cPlayState::m_bCarryStored, 0},    {&cPlayState::m_nMapX, 0},
    {&cPlayState::m_nMapY, 0},           {&cPlayState::m_nLegacy, 0, 916},
    {&cPlayState::m_nAfterLastWorld, 916}, {&cPlayState::m_nRound, 0},
    {&cPlayState::m_bResume, 915},       {&cPlayState::m_bVariation, 758},
    {&cPlayState::m_nVarNo, 758},        {&cPlayState::m_nVarValue, 758},
    {&cPlayState::m_nStageNo, 0},        {&cPlayState::m_nArea, 0},
    {&cPlayState::m_nStartLife, 0},      {&cPlayState::m_nLife, 0},
    {&cPlayState::m_nScore, 0},          {&cPlayState::m_nPlayScore, 0},
    {&cPlayState::m_nTotalScore, 0},     {&cPlayState::m_nRemainTime, 0},
    {&cPlayState::m_nClearTime, 0},      {&cPlayState::m_nRemainHp, 182},
    {&cPlayState::m_nRemainSp, 182},     {&cPlayState::m_bSeries, 0},
    {&cPlayState::m_nNextArea, 915},     {&cPlayState::m_nStageBgm, 0},
    {&cPlayState::m_nStageBgmParam, 166}, {&cPlayState::m_nMapState, 194},
    {&cPlayState::m_bMapReturn, 190},    {&cPlayState::m_nMapPrevX, 191},
    {&cPlayState::m_nMapPrevY, 191},     {&cPlayState::m_nChallengeOpen, 0},
    {&cPlayState::m_nSavedLife, 915},    {&cPlayState::m_nSavedPlayScore, 915},
    {&cPlayState::m_nSaveSlot, 0},       {&cPlayState::m_bAutoSave, 169},
    {&cPlayState::m_bShowRanking, 0},    {&cPlayState::m_nRankingKind, 0},
    {&cPlayState::m_bHeroStart, 678},    {&cPlayState::m_nHeroStartX, 678},
    {&cPlayState::m_nHeroStartY, 678},   {&cPlayState::m_nHeroStartDir, 679},
    {&cPlayState::m_bCountAsClear, 944},
};

struct PLAYSTRING {
    std::string cPlayState::*pString;
    uint32_t from;
};

const PLAYSTRING tblPlayString[] = {
    {&cPlayState::m_strStageName, 0},
    {&cPlayState::m_strStageKey, 724},
    {&cPlayState::m_strNextStage, 915},
    {&cPlayState::m_strRankName, 0},
};

// The fewest bytes of a clear record's and a challenge result's bodies.
constexpr size_t CLEAR_RECORD_MIN_BODY = MIN_BODY_SIZE + 4 + 4;
constexpr size_t STAGE_CLEAR_MIN_BODY = MIN_BODY_SIZE + 8;

void FirstMusicLoops(cPlayState& s) { s.m_nStageBgmParam = 1; }
void NoAutoSave(cPlayState& s) { s.m_bAutoSave = 0; }
void NoHpSpResults(cPlayState& s) { s.m_nRemainHp = s.m_nRemainSp = 0; }
void NoMapReturn(cPlayState& s) { s.m_bMapReturn = 0; }
void NoPreviousCell(cPlayState& s) { s.m_nMapPrevX = s.m_nMapPrevY = 0; }
void FacingDown(cPlayState& s) { s.m_nMapState = 0; }
// Before the carry flags were stored, everything that was switched on was carried.
void EveryCarryStored(cPlayState& s) { s.m_vCarryFlag.assign(CARRY_PROPERTY_COUNT, 1); }
// Files before 754 held variables 0 to 999; variable 1000 was added then and is addressable since.
void ThousandVariables(cPlayState& s) {
    // Both lists are sized here because a file this old carries no saved variables at all.
    s.m_vCommonVar.resize(COMMON_VAR_COUNT);
    s.m_vSavedVar.resize(COMMON_VAR_COUNT);
}
// Needs a list that already has entry 0, which is why Load pads the switches before it runs the
// migrations.
void FirstSwitchOn(cPlayState& s) { s.m_vStageSwitch.At(0) = 1; }

constexpr MigrationStep<cPlayState> tblPlayStateMigration[] = {
    {166, FirstMusicLoops}, {169, NoAutoSave},       {182, NoHpSpResults},
    {190, NoMapReturn},     {191, NoPreviousCell},   {194, FacingDown},
    {501, EveryCarryStored}, {754, ThousandVariables}, {804, FirstSwitchOn},
};

template <class T>
void PadTo(cVector<T>& list, size_t count) {
    // Only grows a list; one that is already long enough keeps its size and all its values.
    if (list.size() < count) list.resize(count);
}

}  // namespace

cPlayState::cPlayState() {
    Register(dwDataVersion);
    // Reset clears through the registered fields, so Register has to come first.
    Reset(0);
}

void cPlayState::RegisterFields(uint32_t version) {
    ClearRefs();
    for (const PLAYFIELD& f : tblPlayField)
        if (version >= f.from && version < f.below) AddField4(&(this->*f.pField), 1);
    for (const PLAYSTRING& s : tblPlayString)
        if (version >= s.from) AddString(&(this->*s.pString));
}

void cPlayState::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    const uint32_t version = dwFileVersion;
    file.ReadBytes(&m_stSaveTime, sizeof m_stSaveTime);
    // Older files have no flag list here, and reading one would take the bytes of the hero slots
    // for it; EveryCarryStored supplies the flags instead.
    if (version >= 501) file.ReadValuesOrKeep(m_vCarryFlag);
    LoadRecordListOrEmpty(file, m_vCarryOver, cCarryOver(), CARRY_OVER_MIN_BODY);
    LoadRecordListOrEmpty(file, m_vClearRecord, cClearRecord(), CLEAR_RECORD_MIN_BODY);
    LoadRecordListOrEmpty(file, m_vStageResult, cStageClear(), STAGE_CLEAR_MIN_BODY);
    file.ReadValuesOrKeep(m_vStageSwitch);
    file.ReadValuesOrKeep(m_vCommonVar);
    if (version >= 915) file.ReadValuesOrKeep(m_vSavedVar);
    // The switches, variables, carry flags and hero slot are taken by number everywhere in play; a
    // damaged file that left them short would stop the program at the first such access.
    PadTo(m_vStageSwitch, STAGE_SWITCH_COUNT);
    // The migrations sit between the two groups of padding: the switches must exist before them,
    // while the flags and variables are checked after the steps that fill or resize them.
    RunMigrations(*this, tblPlayStateMigration, version);
    PadTo(m_vCarryFlag, CARRY_PROPERTY_COUNT);
    PadTo(m_vCarryOver, 1);
    PadTo(m_vCommonVar, COMMON_VAR_COUNT);
    // The ranking kind picks a table by number whenever a menu shows the ranking.
    ClampRankingKind();
    ClampMapPos();
}

void cPlayState::Save(cSaveFile& file) {
    // Saving can change the live state as well as the file: the position and the challenge results
    // are fitted to the current game data before anything is written.
    ClampMapPos();
    cDataRecord::Save(file);
    file.WriteBytes(&m_stSaveTime, sizeof m_stSaveTime);
    file.WriteValues(m_vCarryFlag);
    SaveRecordList(file, m_vCarryOver);
    SaveRecordList(file, m_vClearRecord);
    SaveRecordList(file, m_vStageResult);
    file.WriteValues(m_vStageSwitch);
    file.WriteValues(m_vCommonVar);
    file.WriteValues(m_vSavedVar);
}

void cPlayState::Reset(int count) {
    // Clear reaches the registered ints and strings only, so the lists are rebuilt one by one
    // below.
    Clear();
    m_vCarryFlag.assign(CARRY_PROPERTY_COUNT, 0);
    m_vCarryOver.assign(1, cCarryOver());
    m_vStageSwitch.assign(STAGE_SWITCH_COUNT, 0);
    // Switch 0 is on in a fresh state, matching what FirstSwitchOn does for older files.
    m_vStageSwitch[0] = 1;
    m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
    m_vClearRecord.clear();
    // A negative count gives an empty list instead of a huge size after the cast.
    m_vStageResult.assign(static_cast<size_t>(std::max(count, 0)), cStageClear());
    m_nChallengeOpen = 1;
    m_nSaveSlot = -1;
    m_strRankName = "aaa";
}

void cPlayState::ClampMapPos() {
    // Each axis is checked by itself: on a map 20 cells wide, column 19 stays and column 20 goes
    // to the start column, while the row is left alone if it fits.
    if (m_nMapX >= recWorldMap.m_nWidth) m_nMapX = recWorldMap.m_nStartX;
    if (m_nMapY >= recWorldMap.m_nHeight) m_nMapY = recWorldMap.m_nStartY;
    const int32_t stages = std::max(recSystem.m_nChallengeStages, 0);
    // Results of stages that still exist are kept. With 30 stages, a list of 50 loses its last 20
    // entries, a list of 10 gains 20, and an open count of 35 drops to 30 below.
    m_vStageResult.resize(static_cast<size_t>(stages));
    if (m_nChallengeOpen > stages) m_nChallengeOpen = stages;
}

void cPlayState::ClampRankingKind() {
    // With the kinds 0 to 4, a stored 7 becomes 4 and -1 becomes 0.
    m_nRankingKind = std::clamp(m_nRankingKind, 0, RANKING_KIND_COUNT - 1);
}

void StartNewGame() {
    cPlayState& s = recPlayState;
    // Reset must run first, since it clears the position and the lives set below.
    s.Reset(recSystem.m_nChallengeStages);
    s.m_nMapX = recWorldMap.m_nStartX;
    s.m_nMapY = recWorldMap.m_nStartY;
    s.m_nRound = 0;
    if (recSystem.m_vUnlimitedLives.At(GK_STORY)) {
        // Both fields take the same marker value here, without the subtraction made for counted
        // lives.
        s.m_nStartLife = s.m_nLife = UNLIMITED_LIVES;
    } else {
        s.m_nStartLife = recSystem.m_vStartLives.At(GK_STORY);
        // With 3 start lives, m_nStartLife is 3 and m_nLife is 2.
        s.m_nLife = s.m_nStartLife - 1;
    }
}
