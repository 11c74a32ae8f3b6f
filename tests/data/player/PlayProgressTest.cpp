/*
 * Checks how cPlayState keeps a player's progress: stage names and keys, clear scores, the state
 * to return to on a retry, properties carried between stages, rounds and the ranking kind shown.
 * Each test sets the switches in recSystem or the stages in recWorldMap, calls the state's methods
 * and compares its members. Two pairs depend on order: SaveStageStart comes before
 * RestoreStageStart, and StoreCarryOver before the ApplyCarryOver calls.
 */
#include <gtest/gtest.h>

#include <climits>

#include "PlayerFiles.h"
#include "data/player/cPlayState.h"

using namespace player_test;

class PlayProgressTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The tests index both lists by property number, so they need their full length first;
        // with all zeros nothing is carried or reset until a test asks for it.
        recSystem.m_vCarrySwitch.assign(CARRY_PROPERTY_COUNT, 0);
        recSystem.m_vCarryResetSwitch.assign(CARRY_PROPERTY_COUNT, 0);
    }
};

// The name runs up to and including the last dot and is empty without one. A-1 and B-12 also lose
// the part from the dash and count as a series, while C-2 keeps it. A variation puts its number,
// padded to three digits, and its value before the dot: 5 and 3 turn "A." into "A_c005_3.".
TEST_F(PlayProgressTest, SetStageFileNamesTheStageAndItsKey) {
    const struct {
        const char* file;
        int variation;
        const char* name;
        int series;
        const char* key;
    } cases[] = {
        {"B-12.x", 0, "B.", 1, "B."},
        {"C-2.x", 0, "C-2.", 0, "C-2."},
        {"A-1.stg4", 1, "A.", 1, "A_c005_3."},
        {"A.stg4", 1, "A.", 0, "A_c005_3."},
        {"data\\stg4\\A.stg4", 0, "data\\stg4\\A.", 0, "data\\stg4\\A."},
        {"a.b.c", 0, "a.b.", 0, "a.b."},
        {"noext", 0, "", 0, ""},
        {"", 1, "", 0, "_c005_3"},
    };
    for (const auto& c : cases) {
        cPlayState s;
        // 7 is neither expected result, so the call must write the flag in both directions.
        s.m_bSeries = 7;
        s.SetStageFile(c.file, c.variation, 5, 3);
        EXPECT_EQ(s.m_strStageName, c.name) << c.file;
        EXPECT_EQ(s.m_bSeries, c.series) << c.file;
        EXPECT_EQ(s.m_strStageKey, c.key) << c.file;
        EXPECT_EQ(s.m_bVariation, c.variation);
        EXPECT_EQ(s.m_nVarNo, 5);
        EXPECT_EQ(s.m_nVarValue, 3);
    }
}

TEST_F(PlayProgressTest, ClearScoresKeepTheBestAndTheTotal) {
    cPlayState s;
    const struct {
        const char* key;
        int32_t score, total, best;
    } steps[] = {{"A.", 100, 100, 100}, {"A.", 50, 100, 100}, {"A.", 150, 150, 150}, {"B.", 30, 180, 30}};
    for (const auto& step : steps) {
        // Only the gain over a stage's best reaches the total: 100 counts in full, 50 adds
        // nothing, 150 adds 50, and 30 for the new key makes 180.
        s.RecordClearScore("name", step.key, 0, 0, 0, step.score);
        EXPECT_EQ(s.m_nTotalScore, step.total) << step.score;
        EXPECT_EQ(s.GetClearScore(step.key), step.best);
    }
    EXPECT_EQ(s.m_vClearRecord.size(), 2u);
    EXPECT_EQ(s.GetClearScore("a."), 0) << "keys are case-sensitive";

    s.m_nTotalScore = INT_MAX;
    s.RecordClearScore("C.", "C.", 0, 0, 0, 1);
    // Signed overflow is undefined in C++, so the sum cannot be a plain int addition if it is to
    // wrap reliably.
    EXPECT_EQ(s.m_nTotalScore, INT_MIN) << "32-bit sums wrap";
}

TEST_F(PlayProgressTest, TotalScoreCountsOnlyStagesTheMapLinks) {
    recWorldMap.m_vEvent.resize(1);
    recWorldMap.m_vEvent[0].m_vStage[0].m_strStageFile = "A-1.stg4";
    recWorldMap.m_vEvent[0].m_vStage.resize(2);
    recWorldMap.m_vEvent[0].m_vStage[1].m_strStageFile = "V.stg4";
    recWorldMap.m_vEvent[0].m_vStage[1].m_bVariation = 1;
    recWorldMap.m_vEvent[0].m_vStage[1].m_nVarNo = 5;
    recWorldMap.m_vEvent[0].m_vStage[1].m_nVarValue = 3;
    cPlayState s;
    s.RecordClearScore("A.", "A.", 0, 0, 0, 100);
    s.RecordClearScore("Gone.", "Gone.", 0, 0, 0, 1000);
    s.RecordClearScore("V.", "V_c005_3.", 1, 5, 3, 20);
    s.RecordClearScore("V.", "V_c005_4.", 1, 5, 4, 7);
    // The map gives the keys "A." and "V_c005_3.", so 100 + 20 count. "Gone." is not on the map
    // and "V_c005_4." has another variation value, so their scores are left out.
    s.RecalcTotalScore();
    EXPECT_EQ(s.m_nTotalScore, 120);
}

TEST_F(PlayProgressTest, StageStartIsRestoredByTheRetrySwitches) {
    recSystem.m_bStoryRetryRestore = 0;
    recSystem.m_bChallengeRetryRestore = 1;
    recSystem.m_bFreeRetryRestore = 0;
    recSystem.m_bTestRetryRestore = 1;
    // Lives return only when all is set; the variables also return when the switch for the kind of
    // game is on. A replay restores them without a switch of its own here, and direct play does so
    // in free play although that switch is off.
    const struct {
        int all, kind, direct;
        bool variables, lives;
    } cases[] = {
        {1, GK_STORY, 0, true, true},      {0, GK_STORY, 0, false, false}, {0, GK_CHALLENGE, 0, true, false},
        {0, GK_FREE, 0, false, false},     {0, GK_FREE, 1, true, false},   {0, GK_REPLAY, 0, true, false},
        {0, GK_CHALLENGE, 1, true, false},
    };
    for (const auto& c : cases) {
        cPlayState s;
        s.m_vCommonVar[5] = 1;
        s.m_nLife = 3;
        s.m_nPlayScore = 100;
        // The start is saved between the two sets of values, so 1, 3 and 100 are the state to
        // return to. The score goes back to 100 in each case.
        s.SaveStageStart();
        s.m_vCommonVar[5] = 2;
        s.m_nLife = 1;
        s.m_nPlayScore = 400;
        EXPECT_EQ(s.RestoreStageStart(c.all, c.kind, c.direct), 100);
        EXPECT_EQ(s.m_nPlayScore, 100);
        EXPECT_EQ(s.m_vCommonVar[5], c.variables ? 1 : 2) << c.all << c.kind << c.direct;
        EXPECT_EQ(s.m_nLife, c.lives ? 3 : 1) << c.all << c.kind << c.direct;
    }
}

TEST_F(PlayProgressTest, CarriedPropertiesFollowTheirSwitchesAndFlags) {
    for (int p : {0, 4, 8, 11, 21, 22, 23, 24}) recSystem.m_vCarrySwitch[p] = 1;
    cCharaPalette hero;
    hero.m_nGraphic = 0;
    hero.m_nGraphicKind = 4;
    hero.m_nScale = 5;
    hero.m_nPower = 9;
    hero.m_vFlow.resize(2);
    cPlayState s;
    // The plain numbers come back below: 40 as HP, 12, 1 and 0 as the effect with its mode and
    // loop, 55 as the time limit, 6 as lives and 3 as the music.
    s.StoreCarryOver(0, hero, 40, 7, 12, 1, 0, 55, 6, 3);
    EXPECT_EQ(s.m_bCarryStored, 1);
    EXPECT_EQ(s.m_vCarryFlag[8], 1);
    EXPECT_EQ(s.m_vCarryFlag[16], 0) << "the power is not carried";
    EXPECT_EQ(s.m_vCarryFlag[12], 0);

    cCharaPalette placed;
    placed.m_nPower = 2;
    int32_t timeLimit = 200, bgm = 9;
    s.m_nLife = 1;
    s.ApplyCarryOver(0, placed, timeLimit, bgm);
    EXPECT_EQ(placed.m_nGraphic, 1) << "a carried graphic 0 arrives as 1";
    EXPECT_EQ(placed.m_nGraphicKind, 4);
    EXPECT_EQ(placed.m_nEffect, 12);
    EXPECT_EQ(placed.m_nEffectMode, 1);
    EXPECT_EQ(placed.m_bEffectLoop, 0);
    EXPECT_EQ(placed.m_nScale, 5);
    EXPECT_EQ(placed.m_vFlow.size(), 2u);
    EXPECT_EQ(placed.m_nPower, 2);
    EXPECT_EQ(timeLimit, 55);
    EXPECT_EQ(bgm, 3);
    EXPECT_EQ(s.m_nLife, 6);

    int32_t hp = 1, sp = 1;
    // HP and SP are applied by a call of their own, so a caller that wants everything carried
    // needs both.
    s.ApplyCarryOverHpSp(0, hp, sp);
    EXPECT_EQ(hp, 40);
    EXPECT_EQ(sp, 1) << "SP is not carried";

    // After a miss the reset switches let the entry's own values count again.
    recSystem.m_vCarryResetSwitch[8] = 1;
    recSystem.m_vCarryResetSwitch[11] = 1;
    recSystem.m_vCarryResetSwitch.resize(30, 1);
    // The reset clears only flags whose reset switch is on: 8 and 11 go, so scale and HP are no
    // longer applied, while flag 0 and the graphic remain.
    s.ResetCarryOver();
    EXPECT_EQ(s.m_vCarryFlag[8], 0);
    EXPECT_EQ(s.m_vCarryFlag[11], 0);
    EXPECT_EQ(s.m_vCarryFlag[0], 1);
    EXPECT_EQ(bForceQuit.load(), 0) << "switches past the carried properties are passed over";
    cCharaPalette again;
    hp = 1;
    s.ApplyCarryOver(0, again, timeLimit, bgm);
    s.ApplyCarryOverHpSp(0, hp, sp);
    EXPECT_EQ(again.m_nScale, 1);
    EXPECT_EQ(again.m_nGraphic, 1);
    EXPECT_EQ(hp, 1);

    cPlayState fresh;
    cCharaPalette untouched;
    // All flags are on, yet m_bCarryStored is still 0, and that alone must stop the copy;
    // otherwise the graphic would arrive as 1.
    fresh.m_vCarryFlag.assign(CARRY_PROPERTY_COUNT, 1);
    fresh.ApplyCarryOver(0, untouched, timeLimit, bgm);
    EXPECT_EQ(untouched.m_nGraphic, 0) << "nothing is applied before anything was stored";
}

TEST_F(PlayProgressTest, NextRoundStartsTheWorldOver) {
    cPlayState s;
    s.m_nRound = 1;
    // Switch 0 starts off and switch 12 on, so the new round must change both. Common variables
    // and clear records are kept.
    s.m_vStageSwitch[0] = 0;
    s.m_vStageSwitch[12] = 1;
    s.m_vCommonVar[3] = 4;
    s.RecordClearScore("A.", "A.", 0, 0, 0, 10);
    s.StartNextRound();
    EXPECT_EQ(s.m_nRound, 2);
    EXPECT_EQ(s.m_vStageSwitch[0], 1);
    EXPECT_EQ(s.m_vStageSwitch.Count(1), 1);
    EXPECT_EQ(s.m_nMapX, 9);
    EXPECT_EQ(s.m_nMapY, 7);
    EXPECT_EQ(s.m_vCommonVar[3], 4);
    EXPECT_EQ(s.m_vClearRecord.size(), 1u);

    // A saved slot may hold any count: the largest goes on to the smallest, as the 32-bit counter did.
    s.m_nRound = INT32_MAX;
    s.StartNextRound();
    EXPECT_EQ(s.m_nRound, INT32_MIN);
}

TEST_F(PlayProgressTest, StepRankingKindVisitsTheEnabledKinds) {
    const struct {
        cVector<uint8_t> switches;
        int32_t from;
        int steps;
        int32_t to;
    } cases[] = {
        {{0, 0, 0, 0, 0}, 2, 1, 2},
        {{0, 0, 1, 0, 0}, 0, 1, 2},
        {{0, 0, 1, 0, 0}, 2, -3, 2},
        {{0, 0, 1, 0, 0}, 4, 0, 2},
        {{1, 0, 1, 0, 1}, 0, 1, 2},
        {{1, 0, 1, 0, 1}, 0, 2, 4},
        {{1, 0, 1, 0, 1}, 0, 3, 0},
        {{1, 0, 1, 0, 1}, 0, -1, 4},
        {{1, 0, 1, 0, 1}, 1, 0, 2},
        {{1, 0, 1, 0, 1}, 2, 0, 2},
        {{1, 0, 1, 0, 1}, 1, 1, 2},
        {{1, 0, 1, 0, 1}, 1, 3, 0},
        {{1, 0, 1, 0, 1}, 1, -1, 0},
        {{1, 1, 1, 1, 1}, 0, INT_MAX, 2},
        {{1, 1, 1, 1, 1}, 0, INT_MIN, 2},
        {{0, 1}, 0, 1, 1},
        {{0, 1}, 9, 1, 1},
        {{}, 3, 1, 3},
        {{1, 0, 0, 0, 0, 1}, 0, 1, 0},
    };
    for (const auto& c : cases) {
        recSystem.m_vModeSetting[GK_FREE].m_vResultKind = c.switches;
        cPlayState s;
        s.m_nRankingKind = c.from;
        // Steps count enabled kinds and wrap around. With 0, 2 and 4 enabled, three steps from 0
        // give 0 again, and zero steps from the disabled 1 move on to 2. With all five enabled,
        // INT_MAX leaves remainder 2 and INT_MIN leaves -3, both ending at 2.
        s.StepRankingKind(GK_FREE, c.steps);
        EXPECT_EQ(s.m_nRankingKind, c.to) << c.from << " " << c.steps << " over " << c.switches.size();
    }
    // Short and empty switch lists must not raise the quit flag: missing switches count as off,
    // and a sixth one is ignored.
    EXPECT_EQ(bForceQuit.load(), 0);
}
