// Condition lists of the stage's blocks, characters and items, and their latches.
#include <gtest/gtest.h>

#include "PlayStage.h"
#include "TestSupport.h"
#include "data/player/cPlayState.h"
#include "game/objects/cHero.h"
#include "play/PlayObjects.h"

namespace {

// The case tables below read in this argument order: kind, operator, index, value. Kind and
// operator are narrowed to 8 bits and the index to 16, so larger arguments would not arrive
// intact.
cCondData Cond(int kind, int op, int index, int value) {
    cCondData cond;
    cond.m_nKind = static_cast<int8_t>(kind);
    cond.m_nOperator = static_cast<int8_t>(op);
    cond.m_nIndex = static_cast<int16_t>(index);
    cond.m_nValue = value;
    return cond;
}

class ConditionsTest : public ::testing::Test {
protected:
    // The play state is copied after the reset and before its variables are replaced. Both
    // variable tables then start at zero, so a test sets only the entries it needs.
    void SetUp() override {
        testing_support::ResetProgramState();
        saved_ = recPlayState;
        recPlayState.m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
        stage_.Scene().m_vStageVar.assign(STAGE_VAR_COUNT, 0);
    }
    void TearDown() override {
        recPlayState = saved_;
        testing_support::ResetProgramState();
    }

    cPlayState saved_;
    testing_support::PlayStage stage_{20, 15};
};

// Kind 1 reads the common variables, kind 2 the stage's, kind 3 the character's status. Each value
// has its own index: index 2 holds 7 in the status list but 0 in both variable tables.
TEST_F(ConditionsTest, EachKindComparesItsVariable) {
    cHero chara;
    chara.m_vStatus.assign(STATUS_COUNT, 0);
    recPlayState.m_vCommonVar.At(4) = -6;
    stage_.Scene().m_vStageVar.At(9) = 10;
    chara.m_vStatus.At(2) = 7;
    struct Case {
        cCondData cond;
        bool holds;
    } cases[] = {
        {Cond(1, 6, 4, 3), true},    // |-6| is a multiple of 3
        {Cond(1, 7, 4, 3), false},
        {Cond(1, 6, 4, 0), true},    // a multiple of 0: always
        {Cond(1, 7, 4, 0), false},   // not a multiple of 0: never
        {Cond(1, 5, 4, -5), true},   // -6 < -5
        {Cond(2, 2, 9, 10), true},
        {Cond(2, 4, 9, 10), false},
        {Cond(2, 8, 9, 10), false},  // no such operator
        {Cond(3, 0, 2, 7), true},
        {Cond(3, 1, 2, 7), false},
        {Cond(0, 0, 0, 0), false},   // no such kind
    };
    for (const Case& c : cases) {
        // The casts make the 8-bit fields print as numbers; streamed as they are, they would come
        // out as characters.
        EXPECT_EQ(cPlayScene::TestCond(c.cond, &chara), c.holds)
            << int(c.cond.m_nKind) << " " << int(c.cond.m_nOperator) << " " << c.cond.m_nValue;
    }
}

TEST_F(ConditionsTest, ListModes) {
    const cVector<cCondData> none;
    // Common variable 1 is 0 here, so the first condition (0 equals 0) holds and the second (0
    // equals 5) fails. Both read common variables, so the list is tested without a character.
    const cVector<cCondData> mixed{Cond(1, 0, 1, 0), Cond(1, 0, 1, 5)};
    EXPECT_TRUE(cPlayScene::TestCondList(none, 0, nullptr));
    EXPECT_FALSE(cPlayScene::TestCondList(none, 1, nullptr));
    EXPECT_FALSE(cPlayScene::TestCondList(none, 2, nullptr));
    EXPECT_FALSE(cPlayScene::TestCondList(mixed, 0, nullptr));
    EXPECT_TRUE(cPlayScene::TestCondList(mixed, 1, nullptr));
    EXPECT_FALSE(cPlayScene::TestCondList(mixed, 2, nullptr));
}

TEST_F(ConditionsTest, ABlockWithTheOnceFlagStaysSolidAfterItsConditionHeldOnce) {
    for (int once : {0, 1}) {
        cBlockCell& cell = stage_.Cell(12, 12);
        cell.Edit().m_nHit = 1;
        cell.Edit().m_vCond = {Cond(1, 0, 1, 1)};
        cell.Edit().m_bCondOnce = static_cast<int8_t>(once);
        // Both rounds use the same cell, so the latch is cleared before each.
        cell.m_nCondLatch = 0;
        recPlayState.m_vCommonVar.At(1) = 0;
        EXPECT_EQ(cell.IsSolidFor(0), 0) << once;
        recPlayState.m_vCommonVar.At(1) = 1;
        EXPECT_EQ(cell.IsSolidFor(0), 1) << once;
        recPlayState.m_vCommonVar.At(1) = 0;
        // A solid block answers with its hit value, here 1, so the expected answer equals the flag
        // itself: 0 without the latch, 1 with it.
        EXPECT_EQ(cell.IsSolidFor(0), once) << once;
    }
}

TEST_F(ConditionsTest, ABlockTestsItsConditionsEvenForASideThatPassesThrough) {
    // A once-block asked by the side it lets through still latches its condition: asked later by
    // another side, with the condition no longer holding, it stays solid.
    cBlockCell& cell = stage_.Cell(12, 12);
    cell.Edit().m_nHit = 2;
    cell.Edit().m_nPassGroup = 3;
    cell.Edit().m_vCond = {Cond(1, 0, 1, 1)};
    cell.Edit().m_bCondOnce = 1;
    cell.m_nCondLatch = 0;
    recPlayState.m_vCommonVar.At(1) = 1;
    // The answer is 0 because side 3 is the pass group, but this call is the one that sets the
    // latch.
    EXPECT_EQ(cell.IsSolidFor(3), 0);
    recPlayState.m_vCommonVar.At(1) = 0;
    // The variable is 0 again, so only the latch can give the hit value 2.
    EXPECT_EQ(cell.IsSolidFor(0), 2);
    EXPECT_EQ(cell.IsSolidFor(3), 0);
    // Without conditions only the pass group decides.
    cell.Edit().m_vCond.clear();
    EXPECT_EQ(cell.IsSolidFor(1), 2);
    EXPECT_EQ(cell.IsSolidFor(3), 0);
}

}  // namespace
