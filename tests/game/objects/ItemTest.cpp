#include <climits>
#include <vector>

#include "CharaTestSupport.h"
#include "game/objects/cItem.h"

namespace {

class ItemTest : public chara_test::PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        recStage.m_nItemW = 24;
        recStage.m_nItemH = 20;
        entry_.m_nGraphic = 33;
    }

    cItemPalette entry_;
};

TEST_F(ItemTest, ANewItemHasTheEntryDefaults) {
    const cItem item;
    EXPECT_EQ(item.m_bCarried, 0);
    EXPECT_EQ(item.m_palDef.m_vInherit, cVector<uint8_t>(13, 0));
    EXPECT_EQ(item.m_palDef.m_nGraphicKind, 2);
    EXPECT_EQ(item.m_palDef.m_nGraphic, 0);
    EXPECT_EQ(item.m_palDef.m_bPickIcon, 1);
    EXPECT_EQ(item.m_palDef.m_nScale, 1);
    EXPECT_EQ(item.m_palDef.m_nOpt10, 6);  // the depth layer
    EXPECT_TRUE(item.m_palDef.m_vCmd.empty());
}

TEST_F(ItemTest, CreationCentresTheStagesItemBox) {
    entry_.m_nScale = 0;
    cItem item;
    EXPECT_EQ(item.InitFromDef(3, entry_, 0), 1);
    // 24 x 20 in the 32 x 32 graphic: offsets 16 - 12 and 16 - 10.
    EXPECT_EQ(item.m_nDrawOffX, 4);
    EXPECT_EQ(item.m_nDrawOffY, 6);
    EXPECT_EQ(item.m_nWidth, 24);
    EXPECT_EQ(item.m_nHeight, 20);
    EXPECT_EQ(item.m_nDrawW, 32);
    EXPECT_EQ(item.m_nUnitDrawH, 32);
    EXPECT_EQ(item.m_nId, 3);
    EXPECT_EQ(item.m_nGraphicNo, 33);
    EXPECT_EQ(item.m_nLifetime, INT_MAX);
    // Movement mode 1: airborne, through blocks.
    EXPECT_EQ(item.m_bAirborne, 1);
    EXPECT_EQ(item.m_byBlockHit, 0);
    EXPECT_EQ(item.m_bFollowScroll, 0);
    EXPECT_EQ(item.m_bPresent, 0);
    // A factor of 0 is kept as 1.
    EXPECT_EQ(item.m_palDef.m_nScale, 1);
    EXPECT_EQ(item.m_palDef.m_nGraphic, 33);
}

TEST_F(ItemTest, GiantItemsAndCarriedItems) {
    entry_.m_nScale = 3;
    cItem lying, carried;
    lying.InitFromDef(0, entry_, 0);
    carried.InitFromDef(0, entry_, 1);
    EXPECT_EQ(lying.m_nWidth, 72);
    EXPECT_EQ(lying.m_nDrawH, 96);
    EXPECT_EQ(lying.m_nDrawOffX, 12);
    // A carried item is present from the start and keeps its size until it is dropped.
    EXPECT_EQ(carried.m_nWidth, 24);
    EXPECT_EQ(carried.m_nDrawH, 32);
    EXPECT_EQ(carried.m_bCarried, 1);
    EXPECT_EQ(carried.m_bPresent, 1);
}

TEST_F(ItemTest, TheLoopsOfTheItemsCommandsAreUnrolledAtCreation) {
    // Item kind 24, the loop: twice the one command after it.
    entry_.m_vCmd.resize(2);
    entry_.m_vCmd[0].m_bItemCmd = entry_.m_vCmd[1].m_bItemCmd = 1;
    entry_.m_vCmd[0].m_nKind = 24;
    entry_.m_vCmd[0].m_vParam = {2, 1};
    entry_.m_vCmd[1].m_nKind = 22;
    entry_.m_vCmd[1].m_strText = "S1 = S1 + 1";
    cItem item;
    EXPECT_EQ(item.InitFromDef(0, entry_, 0), 1);
    ASSERT_EQ(item.m_palDef.m_vCmd.size(), 2u);
    for (const cCmdData& cmd : item.m_palDef.m_vCmd) EXPECT_EQ(cmd.m_strText, "S1 = S1 + 1");
    EXPECT_EQ(entry_.m_vCmd.size(), 2u) << "the entry keeps its loop";
}

TEST_F(ItemTest, AnimationAlternatesTheTwoCellsEvery15Frames) {
    cItem item;
    item.InitFromDef(0, entry_, 0);
    const cVector<ANIMFRAME> list = {{0, 15, 1}, {1, 15, 1}, {ANIM_LOOP, 0, 1}};
    ASSERT_EQ(item.m_seqAnim.m_vList.size(), 1u);
    EXPECT_EQ(item.m_seqAnim.m_vList[0], list);
    std::vector<int> frames;
    for (int tick = 0; tick < 64; ++tick) frames.push_back(item.m_seqAnim.Step());
    for (int tick = 0; tick < 64; ++tick) {
        // Step k (from 1) shows cell 1 from the 15th to the 29th step, cell 0 again from the 30th.
        EXPECT_EQ(frames[tick], ((tick + 1) / 15) % 2) << tick;
    }
}

TEST_F(ItemTest, PlacedAtItsCell) {
    // 24 x 24 gives draw offsets (4, 4): column 0, row 0 is map cell (10, 10), x = 320 + 4 + 0.5, y = 324.
    recStage.m_nItemH = 24;
    const struct {
        int scale;
        double x, y;
        int width, cellL;
    } cases[] = {
        {1, 324.5, 324, 24, 10},
        // Factor 2: x -= 24 >> 1; y -= 24 + 4.
        {2, 312.5, 296, 48, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        entry_.m_nScale = static_cast<int8_t>(c.scale);
        cItem item;
        item.InitFromDef(0, entry_, 0);
        item.PlaceAtBlock(0, 0, 1);
        EXPECT_EQ(item.m_dX, c.x);
        EXPECT_EQ(item.m_dY, c.y);
        EXPECT_EQ(item.m_dRight, c.x + c.width - 1);
        EXPECT_EQ(item.m_dBottom, c.y + c.width - 1);
        EXPECT_EQ(item.m_nCellL, c.cellL);
    }
}

TEST_F(ItemTest, CopyTakesTheEntryWithItsTextsAndCommands) {
    entry_.m_strName = "key";
    entry_.m_vCmd.resize(3);
    entry_.m_vCmd[2].m_strText = "S[1]=1";
    cItem item;
    item.InitFromDef(5, entry_, 1);
    item.m_dX = 77.25;
    item.m_seqAnim.Step();
    cItem copy;
    copy.CopyFrom(item);
    EXPECT_EQ(copy.m_nId, 5);
    EXPECT_EQ(copy.m_dX, 77.25);
    EXPECT_EQ(copy.m_nWidth, 24);
    EXPECT_EQ(copy.m_seqAnim.m_nTick, 1);
    EXPECT_EQ(copy.m_seqAnim.m_vList, item.m_seqAnim.m_vList);
    EXPECT_EQ(copy.m_palDef.m_strName, "key");
    ASSERT_EQ(copy.m_palDef.m_vCmd.size(), 3u);
    EXPECT_EQ(copy.m_palDef.m_vCmd[2].m_strText, "S[1]=1");
    EXPECT_EQ(copy.m_palDef.m_nGraphic, 33);
    EXPECT_EQ(copy.m_bCarried, 1);
    EXPECT_EQ(copy.m_bPresent, 1);
    // The copy's entry is its own: a later change of the original does not reach it.
    item.m_palDef.m_nGraphic = 1;
    EXPECT_EQ(copy.m_palDef.m_nGraphic, 33);
}

}  // namespace
