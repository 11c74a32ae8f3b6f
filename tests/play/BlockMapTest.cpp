// The cells of the block map: what they share with the stage's placed blocks and what each keeps of
// its own (a changed block, the latch of its conditions).
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "PlayStage.h"
#include "TestSupport.h"
#include "data/event/EdShot.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "game/events/StatusValues.h"
#include "play/BlockMap.h"

namespace block_map_test {

// Common variable 1 equals 1 (kind 1, operator 0).
cCondData VarIsOne() {
    cCondData cond;
    cond.m_nKind = 1;
    cond.m_nOperator = 0;
    cond.m_nIndex = 1;
    cond.m_nValue = 1;
    return cond;
}

class BlockMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        saved_ = recPlayState;
        recPlayState.m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
        entry_.m_nGraphic = 4;
        entry_.m_nHit = 1;
    }
    void TearDown() override {
        recPlayState = saved_;
        testing_support::ResetProgramState();
    }

    cPlayState saved_;
    testing_support::PlayStage stage_{20, 15};
    cBlockPalette entry_;
};

TEST_F(BlockMapTest, AChangedCellGetsItsOwnCopyAndTheCellsSharingItsEntryKeepIt) {
    cBlockCell& a = stage_.Cell(12, 12);
    cBlockCell& b = stage_.Cell(13, 12);
    a.Share(entry_);
    b.Share(entry_);
    EXPECT_EQ(CellHitFor(12, 12, 0), 1);
    a.Edit().m_nHit = 0;
    a.Edit().m_nGraphic = 9;
    EXPECT_TRUE(a.OwnsEntry());
    EXPECT_EQ(a.Entry().m_nGraphic, 9);
    EXPECT_EQ(CellHitFor(12, 12, 0), 0);
    // The other cell and the shared entry are as they were.
    EXPECT_FALSE(b.OwnsEntry());
    EXPECT_EQ(&b.Entry(), &entry_);
    EXPECT_EQ(CellHitFor(13, 12, 0), 1);
    EXPECT_EQ(entry_.m_nGraphic, 4);
    EXPECT_EQ(entry_.m_nHit, 1);
    // Sharing again gives the copy back.
    a.Share(entry_);
    EXPECT_FALSE(a.OwnsEntry());
    EXPECT_EQ(CellHitFor(12, 12, 0), 1);
}

TEST_F(BlockMapTest, EachCellLatchesItsOwnOnceConditions) {
    entry_.m_vCond = {VarIsOne()};
    entry_.m_bCondOnce = 1;
    cBlockCell& a = stage_.Cell(12, 12);
    cBlockCell& b = stage_.Cell(13, 12);
    a.Share(entry_);
    b.Share(entry_);
    recPlayState.m_vCommonVar.At(1) = 1;
    EXPECT_EQ(a.IsSolidFor(0), 1);
    recPlayState.m_vCommonVar.At(1) = 0;
    // Only the cell that was asked while the condition held stays solid.
    EXPECT_EQ(a.IsSolidFor(0), 1);
    EXPECT_EQ(b.IsSolidFor(0), 0);
    EXPECT_EQ(a.m_nCondLatch, 1);
    EXPECT_EQ(b.m_nCondLatch, 0);
}

// Putting blocks in play changes the map's cells only: the stage's placed blocks, which a restart
// and a saved replay use, stay as they were loaded, and the empty cells around stay empty.
TEST(BlockMapPlayTest, PutsChangeTheirCellAndNeitherTheStageNorOtherCells) {
    play_test::PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    play_test::PlaceBlock(stage, 5, 12, 2);
    play_test::PlaceBlock(stage, 6, 12, 2);
    ASSERT_TRUE(play.StartPlay(stage, play_test::MODE_FREE));
    recSystem.m_bSpacePause = 1;
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    const size_t placed = recStage.m_vBlockPlace.size();
    cEdShot settings;
    settings.m_nSummonOptA = 0;
    cBlockPalette block;
    block.m_nGraphic = 9;
    // The stage's block (5, 12) is map cell (15, 22), corner (480, 704); cell (15, 21) above it is
    // empty, corner (480, 672).
    // The two placed blocks are alike: their cells show one entry.
    ASSERT_EQ(&BlockCellAt(15, 22)->Entry(), &BlockCellAt(16, 22)->Entry());
    play.Scene()->PutBlock(480, 704, settings, block);
    play.Scene()->PutBlock(480, 672, settings, block);
    EXPECT_EQ(BlockCellAt(15, 22)->Entry().m_nGraphic, 9);
    EXPECT_EQ(BlockCellAt(15, 21)->Entry().m_nGraphic, 9);
    EXPECT_EQ(BlockCellAt(16, 22)->Entry().m_nGraphic, 2);
    EXPECT_EQ(BlockCellAt(16, 21)->Entry().m_nGraphic, 0);
    EXPECT_EQ(BlockCellAt(14, 21)->Entry().m_nGraphic, 0);
    ASSERT_EQ(recStage.m_vBlockPlace.size(), placed);
    for (const cBlockPalette& entry : recStage.m_vBlockPlace) {
        if (entry.m_nY == 12 && (entry.m_nX == 5 || entry.m_nX == 6)) {
            EXPECT_EQ(entry.m_nGraphic, 2) << entry.m_nX;
        }
    }
    play.Frames(3);
    EXPECT_EQ(BlockCellAt(15, 22)->Entry().m_nGraphic, 9);
}

// A status condition keeps the value it compared with in its record: a block with one is tested on
// a copy of its own, and the stage's placed block keeps the stored value.
TEST(BlockMapPlayTest, TestingAStatusConditionLeavesTheStagesBlockAlone) {
    play_test::PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    play_test::PlaceBlock(stage, 5, 12, 2);
    cCondData cond;
    cond.m_nKind = 4;
    cond.m_nValueKind = SOURCE_RANDOM;
    cond.m_nRandMin = 50;
    cond.m_nRandMax = 60;
    cond.m_nValue = 7;
    for (size_t i = 0; i < stage.m_vBlockPlace.size(); ++i) {
        if (stage.m_vBlockPlace.X(i) == 5 && stage.m_vBlockPlace.Y(i) == 12) stage.m_vBlockPlace.Edit(i).m_vCond = {cond};
    }
    ASSERT_TRUE(play.StartPlay(stage, play_test::MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    play.Frames(3);
    const cBlockCell* cell = FindBlockCell(15, 22);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->Entry().m_vCond.size(), 1u);
    // Drawing the on-screen cell tested its condition, which drew a value of 50-60.
    EXPECT_GE(cell->Entry().m_vCond[0].m_nValue, 50);
    EXPECT_LE(cell->Entry().m_vCond[0].m_nValue, 60);
    for (const cBlockPalette& entry : recStage.m_vBlockPlace) {
        if (entry.m_nX == 5 && entry.m_nY == 12) {
            ASSERT_EQ(entry.m_vCond.size(), 1u);
            EXPECT_EQ(entry.m_vCond[0].m_nValue, 7);
        }
    }
}

}  // namespace block_map_test
