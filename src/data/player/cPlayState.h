#pragma once
// The player's progress: where the walker stands on the world map, the stage being played and its
// variation, lives, scores and the five result values, the common variables and stage switches, the
// best score per cleared stage, the challenge results, the hero properties carried into the next
// stage and a few settings of the story menu. Its file is a story save slot, the challenge progress
// (user_data\challenge\Challenge.dat) or the last record of a replay file.
//
// Record body: the registered ints and strings, then the unregistered members in the order they are
// declared below: the save time (16 raw bytes), the carry flags (int32 list, from version 501), the
// carried hero slots, the clear records and the challenge results (record lists), the stage switches,
// the common variables and the saved variables (int32 lists, the last from version 915). An int32
// list stored with a count of 0 or less leaves the list as it was.
#include <cstdint>
#include <string>

#include "data/player/cCarryOver.h"
#include "data/player/cClearRecord.h"
#include "data/player/cStageClear.h"
#include "platform/system/LocalTime.h"
#include "support/DataRecord.h"

constexpr int32_t UNLIMITED_LIVES = 999999;
constexpr int STAGE_SWITCH_COUNT = 1000;
// Common variables 1 to 1000 are addressable; entry 0 is never used.
constexpr int COMMON_VAR_COUNT = 1001;

class cPlayState : public cDataRecord {
public:
    // A fresh state with no challenge results.
    cPlayState();
    void RegisterFields(uint32_t version) override;
    // Loads over the current contents: what an older file lacks keeps its value. Then the migrations
    // of older files, the padding of lists a damaged file left short, ClampRankingKind and ClampMapPos.
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    // Every registered field and string cleared, then the fresh lists and values; `count` challenge
    // results. The save time and the saved variables stay.
    void Reset(int count);
    // A map position off the world map goes to its start cell; the challenge results fit the system
    // data's challenge-stage count.
    void ClampMapPos();
    // A ranking kind outside the result kinds 0..4 becomes the nearest of them.
    void ClampRankingKind();

    // The stage being played: its base name (A-1.stg4 and A.stg4 both give "A."), whether it is a
    // numbered series, its variation and its key.
    void SetStageFile(const std::string& name, int variationOn, int varNo, int varValue);
    // Keeps the best score per stage key and the total of the best scores.
    void RecordClearScore(const std::string& stageName, const std::string& stageKey, int variationOn, int varNo,
                          int varValue, int32_t score);
    int32_t GetClearScore(const std::string& stageKey) const;
    // The total of the best scores of the stages the world map still links.
    void RecalcTotalScore();

    // The values a retry returns to.
    void SaveStageStart();
    // all: variables and lives back to the stage start. Otherwise the variables only when the retry
    // switch of the system data says so: the test-play one for a directly started stage, else the one
    // of the game kind (0 story, 1 challenge, 2 free; kinds above always). Answers the restored
    // play score.
    int32_t RestoreStageStart(int all, int gameKind, int directStart);

    // Stores the properties whose carry switch is on from the hero at the end of a stage.
    void StoreCarryOver(int slot, const cCharaPalette& entry, int32_t hp, int32_t sp, int32_t effect,
                        int32_t effectMode, int32_t effectLoop, int32_t remainTime, int32_t lives, int32_t stageBgm);
    // Applies the stored properties whose switch is on to the hero's placed entry, the stage's time
    // limit and music, and the lives. HP and SP go through ApplyCarryOverHpSp.
    void ApplyCarryOver(int slot, cCharaPalette& entry, int32_t& stageTimeLimit, int32_t& stageBgm);
    void ApplyCarryOverHpSp(int slot, int32_t& hp, int32_t& sp);
    // After a miss: the properties whose reset switch is on lose their stored value.
    void ResetCarryOver();

    // The world starts over: next round, every stage switch off but switch 0, walker at the start.
    void StartNextRound();
    // Moves m_nRankingKind by `steps` over the result kinds that game kind `gameKind` ranks; with 0
    // steps, onto the first such kind from the current one.
    void StepRankingKind(int gameKind, int steps);

    // The story save slots (0..98) and the challenge progress. Saving refreshes the slot's summary
    // when the file was written; a load that fails leaves the state as it was and answers 0.
    int SaveStorySlot(int slot);
    int LoadStorySlot(int slot);
    int LoadChallenge();

    int32_t m_bCarryStored = 0;
    int32_t m_nMapX = 0;
    int32_t m_nMapY = 0;
    int32_t m_nAfterLastWorld = 0;  // what follows the clear in story play: 0 nothing, 1 next round, 2 title
    int32_t m_nLegacy = 0;          // the fourth value of files older than 916; read by nothing
    int32_t m_nRound = 0;
    int32_t m_bResume = 0;          // inside a story stage series: continuing goes back into play
    int32_t m_bVariation = 0;
    int32_t m_nVarNo = 0;
    int32_t m_nVarValue = 0;
    int32_t m_nStageNo = 0;         // the stage's switch, or the challenge stage number
    int32_t m_nArea = 0;            // area of the series, 1 for its first file
    int32_t m_nStartLife = 0;
    int32_t m_nLife = 0;
    int32_t m_nScore = 0;
    int32_t m_nPlayScore = 0;       // result kind 0
    int32_t m_nTotalScore = 0;
    int32_t m_nRemainTime = 0;      // result kind 1
    int32_t m_nClearTime = 0;       // result kind 2, in 1/100 s
    int32_t m_nRemainHp = 0;        // result kind 3
    int32_t m_nRemainSp = 0;        // result kind 4
    int32_t m_bSeries = 0;
    int32_t m_nNextArea = 0;
    int32_t m_nStageBgm = 0;
    int32_t m_nStageBgmParam = 0;   // the loop switch of that stage music
    int32_t m_nMapState = 0;        // the walker's facing: 0 down, 1 up, 2 left, 3 right
    int32_t m_bMapReturn = 0;
    int32_t m_nMapPrevX = 0;
    int32_t m_nMapPrevY = 0;
    int32_t m_nChallengeOpen = 0;
    int32_t m_nSavedLife = 0;
    int32_t m_nSavedPlayScore = 0;
    int32_t m_nSaveSlot = 0;        // story slot in use, -1 none
    int32_t m_bAutoSave = 0;
    int32_t m_bShowRanking = 0;
    int32_t m_nRankingKind = 0;
    int32_t m_bHeroStart = 0;
    int32_t m_nHeroStartX = 0;
    int32_t m_nHeroStartY = 0;
    int32_t m_nHeroStartDir = 0;
    int32_t m_bCountAsClear = 0;
    std::string m_strStageName;
    std::string m_strStageKey;
    std::string m_strNextStage;
    std::string m_strRankName;

    SYSTEMTIME m_stSaveTime{};
    cVector<int32_t> m_vCarryFlag;     // per carried property: a value is stored
    cVector<cCarryOver> m_vCarryOver;  // per hero slot; play has one hero
    cVector<cClearRecord> m_vClearRecord;
    cVector<cStageClear> m_vStageResult;  // per challenge stage, index = stage number - 1
    cVector<int32_t> m_vStageSwitch;
    cVector<int32_t> m_vCommonVar;
    cVector<int32_t> m_vSavedVar;      // m_vCommonVar at the stage start
};

// The live state, and the states at the start of the current and of the previous play, which go into
// their replays.
extern cPlayState recPlayState;
extern cPlayState recPlayStart;
extern cPlayState recPrevPlayStart;

// A new story game: the fresh state, the walker on the world map's start cell, the story lives.
void StartNewGame();
