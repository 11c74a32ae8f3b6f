// The hero taking the items of a small stage as it walks over them: items taken once, items taken
// again after the hero has left them, items the hero's death does not keep, and the item command
// that changes the hero's flows.
#include <gtest/gtest.h>

#include "HeroFlows.h"
#include "PlayHarness.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/objects/cHero.h"
#include "game/presentation/cMessage.h"
#include "game/world/PlayObjects.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"

namespace {

using play_test::PlayHarness;
using namespace hero_flows;

constexpr int kItemCode = 22;
constexpr int kItemChangeFlow = 1;

cCmdData ItemCode(const char* text) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = kItemCode;
    cmd.m_strText = text;
    return cmd;
}

// An item at the stage's cell (x, y): pick-up kind 0 (taken once) or 1 (again after leaving it).
cItemPalette& AddItem(cStageData& stage, int x, int y, int kind, std::initializer_list<cCmdData> cmds) {
    cItemPalette item;
    item.SetDefaults();
    item.m_nGraphic = 1;
    item.m_nPickup = static_cast<int8_t>(kind);
    item.m_nX = static_cast<int16_t>(x);
    item.m_nY = static_cast<int16_t>(y);
    for (const cCmdData& cmd : cmds) item.m_vCmd.push_back(cmd);
    stage.m_vItemPlace.push_back(item);
    return stage.m_vItemPlace.back();
}

class ItemPickupTest : public ::testing::Test {
protected:
    // A 20 x 15 stage, one sub-step a frame; the hero at cell (2, 13) on the floor walks 2 pixels a
    // frame while an arrow key is held.
    ItemPickupTest() : stage_(play_test::MakeStage(20, 15, 2, 13)) {
        stage_.m_bShowReady = 0;
        stage_.m_nHitTestLevel = 1;
        cCharaPalette& hero = stage_.m_vCharaPlace.At(0);
        hero.m_bFixDir = 0;
        hero.m_vFlow.push_back(KeyFlow(kKeyLeft, 1, Walk(2)));
        hero.m_vFlow.push_back(KeyFlow(kKeyRight, 1, Walk(3)));
    }
    void Start() {
        ASSERT_TRUE(play.StartPlay(stage_, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    }
    int StageVar(int n) const { return play.Scene()->m_vStageVar.At(n); }

    PlayHarness play;
    cStageData stage_;
};

TEST_F(ItemPickupTest, ARepeatableItemRunsItsCommandsOnceAndAgainOnlyAfterTheHeroLeftIt) {
    // The item's 28 x 28 box at cell (4, 13): x = 14 x 32 + 2 + 0.5 = 450.5 ... 477.5. The hero's 16 x 16
    // item box starts at its hit box's x (392.5 at first); it reaches the item once x + 15 >= 450.5,
    // after 22 frames of walking right (436.5), and leaves it again walking left once x + 15 < 450.5.
    AddItem(stage_, 4, 13, 1, {ItemCode("S1 = S1 + 1")});
    Start();
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 30);    // frames 1-30: onto the item (x 452.5)
    input.Hold(platform::VK_LEFT, 40, 20);    // frames 41-60: off it again (x 412.5)
    input.Hold(platform::VK_RIGHT, 70, 20);   // frames 71-90: onto it once more
    play.SetInput(input);
    play.Frames(21);
    EXPECT_EQ(play.Hero().m_dX, 434.5);
    EXPECT_EQ(StageVar(1), 0);
    play.Frames(1);
    EXPECT_EQ(StageVar(1), 1) << "taken at x 436.5";
    play.Frames(28);  // frame 50: standing on it, then walking back over it
    EXPECT_EQ(StageVar(1), 1);
    play.Frames(20);  // frame 70: off it
    EXPECT_EQ(play.Hero().m_dX, 412.5);
    EXPECT_EQ(StageVar(1), 1);
    play.Frames(20);  // frame 90
    EXPECT_EQ(StageVar(1), 2);
    EXPECT_EQ(listItem.size(), 1u) << "a repeatable item stays";
}

TEST_F(ItemPickupTest, AnItemTakenOnceGoesEvenWhenItsCommandsKillTheHero) {
    // Two items on the same cell: the first kills the hero; the scan stops there, so the second,
    // repeatable one is not taken in that sub-step, nor afterwards by a dying hero.
    AddItem(stage_, 3, 13, 0, {ItemCode("hp = 0")});
    AddItem(stage_, 3, 13, 1, {ItemCode("S2 = 1")});
    Start();
    ASSERT_EQ(listItem.size(), 2u);
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 10);
    play.SetInput(input);
    // The first item's box starts at 13 x 32 + 2.5 = 418.5: the hero's item box (x ... x + 15) reaches it
    // at x 404.5, in frame 6.
    play.TakeSounds();
    play.Frames(6);
    EXPECT_EQ(listItem.size(), 1u);
    EXPECT_EQ(play.Hero().m_bDefeated, 1);
    EXPECT_EQ(play.TakeSounds(), std::vector<int>{8}) << "the hero's defeat";
    play.Frames(10);
    EXPECT_EQ(StageVar(2), 0);
}

TEST_F(ItemPickupTest, ATakenItemWithItsIconShownSendsItsGraphicRisingAboveTheHero) {
    cItemPalette& shown = AddItem(stage_, 3, 13, 0, {});
    shown.m_nGraphicKind = 2;
    shown.m_nGraphic = 5;
    shown.m_nGraphicSub = 3;
    AddItem(stage_, 4, 13, 0, {}).m_bPickIcon = 0;
    Start();
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 40);
    play.SetInput(input);
    play.Frames(6);  // the first item, taken at x 404.5
    ASSERT_EQ(listItem.size(), 1u);
    ASSERT_EQ(play.Scene()->m_listMessage.size(), 1u);
    const cMessage& icon = play.Scene()->m_listMessage.front();
    EXPECT_EQ(icon.m_nKind, MSG_KIND_CHIP_ICON);
    EXPECT_EQ((std::vector<int>{icon.m_nCell1, icon.m_nCell2, icon.m_nCell3}), (std::vector<int>{2, 5, 3}));
    EXPECT_EQ(icon.m_nPlace, 4) << "above its owner";
    EXPECT_EQ(icon.m_nCharaId, play.Hero().m_nId);
    EXPECT_EQ(icon.m_nDuration, MSG_FOR_TIME);
    play.Frames(22);  // the second item, without an icon, is taken; the first icon is still rising
    EXPECT_TRUE(listItem.empty());
    EXPECT_EQ(play.Scene()->m_listMessage.size(), 1u);
    play.Frames(10);
    EXPECT_TRUE(play.Scene()->m_listMessage.empty()) << "gone after 30 frames";
}

// The item command "フローの変更" replacing the flows of ID 2 ("B") by one that counts the steps in S3.
cCmdData ReplaceFlowsOfId2() {
    cFlowData counter = AlwaysFlow(ItemCode("S3 = S3 + 1"));
    counter.m_vCmd[0].m_bItemCmd = 0;
    counter.m_vCmd[0].m_nKind = CMD_CODE;
    cCmdData change;
    change.SetDefaults();
    change.m_bItemCmd = 1;
    change.m_nKind = kItemChangeFlow;
    change.SetParam(0, 1);  // "変更"
    change.SetParam(1, 2);  // ID 2
    change.m_vFlow.push_back(counter);
    return change;
}

TEST_F(ItemPickupTest, AnItemTakenByTouchChangesTheHerosFlowsAtOnce) {
    cCharaPalette& hero = stage_.m_vCharaPlace.At(0);
    hero.m_vFlow[0].m_nId = 1;
    hero.m_vFlow[1].m_nId = 2;
    AddItem(stage_, 3, 13, 0, {ReplaceFlowsOfId2()});
    Start();
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 10);
    play.SetInput(input);
    // Taken in frame 6 (at x 404.5): the walking flow to the right goes, the counter takes its place.
    play.Frames(6);
    const cHero& h = play.Hero();
    ASSERT_EQ(h.m_vFlowRun.size(), 2u);
    EXPECT_EQ(h.m_vFlowRun[1].m_pFlow->m_vCmd.At(0).m_strText, "S3 = S3 + 1");
    EXPECT_EQ(h.m_dX, 404.5);
    play.Frames(3);
    EXPECT_EQ(StageVar(3), 3);
    EXPECT_EQ(h.m_dX, 404.5) << "the right key no longer walks";
}

TEST_F(ItemPickupTest, AFlowChangeTakenWhileTheHerosFlowsStepActsAtTheEndOfTheStep) {
    // The hero's first flow gets item 1 of the stage palette; its second counts in S4. Both have ID 2.
    stage_.m_vItemPal.resize(2);
    stage_.m_vItemPal[1].m_vCmd.push_back(ReplaceFlowsOfId2());
    cCmdData get;
    get.SetDefaults();
    get.m_nKind = CMD_GET_ITEM;
    get.SetParam(0, 1);
    get.SetParam(1, 1);
    cCmdData count;
    count.SetDefaults();
    count.m_nKind = CMD_CODE;
    count.m_strText = "S4 = S4 + 1";
    cCharaPalette& hero = stage_.m_vCharaPlace.At(0);
    hero.m_vFlow.clear();
    hero.m_vFlow.push_back(AlwaysFlow(get));
    hero.m_vFlow.push_back(AlwaysFlow(count));
    hero.m_vFlow[0].m_nId = 2;
    hero.m_vFlow[1].m_nId = 2;
    Start();
    play.Frames(1);
    // The second flow still ran in the step that took the item; the change came after it.
    EXPECT_EQ(StageVar(4), 1);
    EXPECT_EQ(StageVar(3), 0);
    const cHero& h = play.Hero();
    ASSERT_EQ(h.m_vFlowRun.size(), 1u);
    EXPECT_TRUE(h.m_vItemCmd.empty());
    play.Frames(2);
    EXPECT_EQ(StageVar(3), 2);
    EXPECT_EQ(StageVar(4), 1);
}

}  // namespace
