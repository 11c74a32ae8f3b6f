// The second status operation, the disappearance, the item get, the graphic and animation-set changes
// and the overlay animation, on characters of a 20 x 15 stage.
#include "FlowTestSupport.h"
#include "data/palette/cCommonPalette.h"
#include "data/event/CmdParams.h"
#include "game/events/StateCmds.h"
#include "game/objects/cShot.h"

namespace {

using namespace flow_test;

cCmdData Params(int kind, std::initializer_list<int> params) {
    cCmdData cmd = Cmd(kind);
    int i = 0;
    for (int p : params) cmd.SetParam(i++, p);
    return cmd;
}

// A command of an item's command list.
cCmdData ItemCmd(int itemKind, std::initializer_list<int> params) {
    cCmdData cmd;
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = static_cast<int8_t>(itemKind);
    int i = 0;
    for (int p : params) cmd.SetParam(i++, p);
    return cmd;
}

class StateCmdsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        commonItems_ = recCommonPalette.m_vItem;
        stageItems_ = recStage.m_vItemPal;
        scroll_ = {recStage.m_nScrollModeX, recStage.m_nScrollModeY, recStage.m_nAutoScrollX, recStage.m_nAutoScrollY};
        switch831_ = recSystem.m_bCompat831;
        recSystem.m_bCompat831 = 0;
        lpPlayScene->m_vSideChara.assign(SIDE_COUNT, {});
        vecAnimeTbl.assign(3, cVector<ANIMFRAME>{{5, 10, 0}, FRAME_LOOP_END});
        hero().m_nHP = 10;
    }
    void TearDown() override {
        recCommonPalette.m_vItem = commonItems_;
        recStage.m_vItemPal = stageItems_;
        recStage.m_nScrollModeX = scroll_[0];
        recStage.m_nScrollModeY = scroll_[1];
        recStage.m_nAutoScrollX = scroll_[2];
        recStage.m_nAutoScrollY = scroll_[3];
        recSystem.m_bCompat831 = switch831_;
        placed_.clear();
        FlowTest::TearDown();
    }

    static cHero& hero() { return vecHero[0]; }

    // A computer character made from an entry: hit box 16 x 24 at (8, 8) in its 32 x 32 graphic.
    cChara& Place(double x, double y) {
        cCharaPalette entry;
        placed_.push_back(std::make_unique<cChara>());
        cChara& c = *placed_.back();
        c.InitFromDef(static_cast<int>(placed_.size()), entry, nullptr, x, y, 0, nullptr);
        c.m_dX = x;
        c.m_dY = y;
        c.ClampX();
        c.ClampY();
        c.m_bPresent = c.m_bOnScreen = 1;
        return c;
    }

    std::vector<std::unique_ptr<cChara>> placed_;

private:
    cVector<cItemPalette> commonItems_;
    cVector<cItemPalette> stageItems_;
    std::array<int32_t, 4> scroll_{};
    int32_t switch831_ = 0;
};

TEST_F(StateCmdsTest, StatesOfTheCharacterOrItsTarget) {
    cChara& self = Place(500.5, 500);
    cChara& target = Place(600.5, 500);
    self.SetTarget(2, &target);
    cCmdData cmd = Params(CMD_STATUS2, {0, 1, 1});
    BodyStateOp(&self, &cmd);
    EXPECT_EQ(self.m_palDef.m_bTransparent, 1);
    cmd = Params(CMD_STATUS2, {3, 4, 2});
    BodyStateOp(&self, &cmd);
    EXPECT_EQ(target.m_palDef.m_nInvincible, 2);
    EXPECT_EQ(self.m_palDef.m_nInvincible, 0);
    cmd = Params(CMD_STATUS2, {2, 2, 0});
    BodyStateOp(&self, &cmd);
    EXPECT_EQ(self.m_palDef.m_bFixDir, 1) << "target 2 is not set: nothing";
    cmd = Params(CMD_STATUS2, {0, 2, 0});
    BodyStateOp(&self, &cmd);
    EXPECT_EQ(self.m_palDef.m_bFixDir, 0);
    cmd = Params(CMD_STATUS2, {0, 6, 1});
    BodyStateOp(&self, &cmd);
    EXPECT_EQ(self.m_palDef.m_bScrollSync, 1);
    EXPECT_EQ(self.m_bFollowScroll, 1);
    // "飛行" is the player's: on a computer character nothing, on the hero its movement form.
    cmd = Params(CMD_STATUS2, {0, 3, 1});
    BodyStateOp(&self, &cmd);
    EXPECT_EQ(self.m_palDef.m_nFly, 0);
    EXPECT_EQ(self.m_bAirborne, 0);
    BodyStateOp(&hero(), &cmd);
    EXPECT_EQ(hero().m_palDef.m_nFly, 1);
    EXPECT_EQ(hero().m_bAirborne, 1);
    EXPECT_EQ(hero().m_nChangeWindow, 2);
}

TEST_F(StateCmdsTest, TheVanishStateRemovesAComputerCharacterAndEmptiesTheHerosHp) {
    cChara& self = Place(500.5, 500);
    cChara& target = Place(600.5, 500);
    self.SetTarget(0, &target);
    cCmdData vanish = Params(CMD_STATUS2, {0, 0, 0});
    BodyStateOp(&self, &vanish);
    EXPECT_EQ(self.m_bVanish, 1);
    EXPECT_EQ(lpPlayScene->m_bDeathWatch, 0) << "the character running the command";
    cCmdData vanishTarget = Params(CMD_STATUS2, {1, 0, 0});
    BodyStateOp(&self, &vanishTarget);
    EXPECT_EQ(target.m_bVanish, 1);
    EXPECT_EQ(lpPlayScene->m_bDeathWatch, 1);
    // "消滅" on the hero: HP 0, and its flow step reports it.
    cCmdData onHero = Params(CMD_STATUS2, {0, 0, 0});
    BodyStateOp(&hero(), &onHero);
    EXPECT_EQ(hero().m_nHP, 0);
    EXPECT_EQ(hero().m_bVanish, 0);
}

TEST_F(StateCmdsTest, TheGiantFactor) {
    cChara& c = Place(500.5, 500);
    cCmdData cmd = Params(CMD_STATUS2, {0, 5, 2});
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(c.m_palDef.m_nScale, 2);
    EXPECT_EQ(c.m_nWidth, 32);
    EXPECT_EQ(c.m_nHeight, 48);
    EXPECT_EQ(c.m_nChangeWindow, 2);
    // The same factor again opens no window.
    c.m_nChangeWindow = 0;
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(c.m_nChangeWindow, 0);
    // A factor of 0 is taken as 1: the character keeps a size.
    cmd = Params(CMD_STATUS2, {0, 5, 0});
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(c.m_palDef.m_nScale, 1);
    EXPECT_EQ(c.m_nWidth, 16);
    EXPECT_EQ(c.m_nHeight, 24);
    EXPECT_EQ(c.m_nDrawW, 32);
    EXPECT_EQ(c.m_nChangeWindow, 2);
    // Projects from before the window open none.
    recSystem.m_bCompat831 = 1;
    c.m_nChangeWindow = 0;
    cmd = Params(CMD_STATUS2, {0, 5, 3});
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(c.m_nWidth, 48);
    EXPECT_EQ(c.m_nChangeWindow, 0);
    // The hero's rectangle display follows its size.
    EXPECT_TRUE(hero().m_vDebugRect.empty());
    hero().m_nUnitWidth = hero().m_nUnitHeight = 16;
    cmd = Params(CMD_STATUS2, {0, 5, 2});
    BodyStateOp(&hero(), &cmd);
    ASSERT_EQ(hero().m_vDebugRect.size(), 4u);
    EXPECT_EQ(hero().m_vDebugRect[0].nWidth, 32);
}

TEST_F(StateCmdsTest, TheSystemsAutomaticScroll) {
    // 20 tenths of a pixel per frame at one sub-step per frame: 2 pixels per step.
    recStage.m_nAutoScrollX = 20;
    recStage.m_nAutoScrollY = -30;
    cChara& c = Place(500.5, 500);
    cCmdData cmd = Params(CMD_STATUS2, {5, 0, 1});
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(recStage.m_nScrollModeX, 1);
    EXPECT_EQ(lpPlayScene->m_scrX.m_dAutoSpeed, 2.0);
    cmd = Params(CMD_STATUS2, {5, 1, 1});
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(lpPlayScene->m_scrY.m_dAutoSpeed, -3.0);
    cmd = Params(CMD_STATUS2, {5, 0, 0});
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(recStage.m_nScrollModeX, 0);
    EXPECT_EQ(lpPlayScene->m_scrX.m_dAutoSpeed, 0.0);
    EXPECT_EQ(lpPlayScene->m_scrY.m_dAutoSpeed, -3.0);
    cmd = Params(CMD_STATUS2, {5, 2, 1});
    BodyStateOp(&c, &cmd);
    EXPECT_EQ(c.m_palDef.m_bFixDir, 1) << "the system has no other state; the character keeps its own";
}

TEST_F(StateCmdsTest, TheDisappearanceOfASidesCharacters) {
    cChara& self = Place(500.5, 500);
    cChara& onView = Place(600.5, 500);
    cChara& offView = Place(600.5, 500);
    cChara& absent = Place(600.5, 500);
    offView.m_bOnScreen = 0;
    absent.m_bPresent = absent.m_bOnScreen = 0;
    lpPlayScene->m_vSideChara[2] = {&onView, &offView, &absent};
    cCmdData cmd = Params(CMD_VANISH, {0, 2, 0});
    BodyVanish(&self, &cmd);
    EXPECT_EQ(onView.m_bVanish, 1);
    EXPECT_EQ(offView.m_bVanish, 0);
    EXPECT_EQ(lpPlayScene->m_bDeathWatch, 1);
    cmd = Params(CMD_VANISH, {0, 2, 1});
    BodyVanish(&self, &cmd);
    EXPECT_EQ(offView.m_bVanish, 1);
    EXPECT_EQ(absent.m_bVanish, 0);
    cmd = Params(CMD_VANISH, {0, 8, 1});
    BodyVanish(&self, &cmd);
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(StateCmdsTest, TheDisappearanceOfDescendantsGoesDownToDepth1000) {
    // A line of summons 1003 long; beside it an absent child whose own child stays.
    cChara& root = Place(500.5, 500);
    std::vector<cChara*> line;
    cCharaBase* parent = &root;
    for (int i = 0; i < 1003; ++i) {
        cChara& c = Place(500.5, 500);
        c.LinkHeroAndParent(parent);
        line.push_back(&c);
        parent = &c;
    }
    cChara& absent = Place(500.5, 500);
    absent.m_bPresent = 0;
    absent.LinkHeroAndParent(&root);
    cChara& behindAbsent = Place(500.5, 500);
    behindAbsent.LinkHeroAndParent(&absent);
    for (int p0 : {2, 4, 5}) {
        for (cChara* c : line) c->m_bVanish = 0;
        cCmdData cmd = Params(CMD_VANISH, {p0, 0, 0});
        BodyVanish(&root, &cmd);
        // Depths 0 ... 1000 kill their children: summons 1 ... 1001 of the line.
        for (size_t i = 0; i < line.size(); ++i) EXPECT_EQ(line[i]->m_bVanish, i < 1001 ? 1 : 0) << p0 << " " << i;
        EXPECT_EQ(absent.m_bVanish, 0);
        EXPECT_EQ(behindAbsent.m_bVanish, 0);
        EXPECT_EQ(root.m_bVanish, 0);
    }
}

TEST_F(StateCmdsTest, TheDisappearanceOfShotsBySideByOwnerAndWithTheDescendants) {
    cPlayScene& scene = *lpPlayScene;
    cChara& self = Place(500.5, 500);
    cChara& child = Place(500.5, 500);
    cChara& grandchild = Place(500.5, 500);
    child.LinkHeroAndParent(&self);
    grandchild.LinkHeroAndParent(&child);
    // One shot of side 3 for each, fired as the shot command fires them and taking part as a sub-step
    // begun since finds them; the child's is off the view.
    auto fire = [&](cChara& owner, int onView) {
        cEdShot s;
        s.m_bSideFromUser = 0;
        s.m_nSide = 3;
        cShot prepared;
        prepared.Init(0, &owner, CMD_SHOT, s, SHOTLAUNCH{});
        cShot& shot = AppendShot(scene.m_listShot, prepared);
        AddObjLinkOnce(owner, {&shot, OBJLINK_OWNER});
        shot.m_bPresent = 1;
        shot.m_bOnScreen = onView;
        return &shot;
    };
    auto owners = [&]() {
        std::vector<const cCharaBase*> left;
        for (const cShot& shot : scene.m_listShot) left.push_back(shot.m_pOwner);
        return left;
    };
    auto refill = [&]() {
        scene.m_listShot.clear();
        scene.m_vSideAttack[3].clear();
        for (cChara* c : {&self, &child, &grandchild}) c->m_vObjLink.clear();
        fire(self, 1);
        fire(self, 1);
        fire(child, 0);
        fire(grandchild, 1);
    };
    const struct {
        std::vector<int> params;
        std::vector<const cCharaBase*> left;
    } cases[] = {
        // Side 3 on the view only, then with the shots off it.
        {{1, 3, 0}, {&child}},
        {{1, 3, 1}, {}},
        {{1, 2, 1}, {&self, &self, &child, &grandchild}},
        // The character's own shots; with its descendants' shots; only its descendants' shots.
        {{3, 0, 0}, {&child, &grandchild}},
        {{4, 0, 0}, {}},
        {{5, 0, 0}, {&self, &self}},
        // Descendants without their shots.
        {{2, 0, 0}, {&self, &self, &child, &grandchild}},
    };
    for (const auto& c : cases) {
        refill();
        cCmdData cmd = Params(CMD_VANISH, {c.params[0], c.params[1], c.params[2]});
        BodyVanish(&self, &cmd);
        EXPECT_EQ(owners(), c.left) << c.params[0] << " " << c.params[1] << " " << c.params[2];
        EXPECT_EQ(scene.m_vSideAttack[3].size(), scene.m_listShot.size());
        EXPECT_EQ(self.m_vObjLink.size(), static_cast<size_t>(std::count(c.left.begin(), c.left.end(), &self)));
    }
    // While the hits are processed the shots are only flagged; the hit processing erases them.
    refill();
    scene.m_bHitBusy = 1;
    cCmdData cmd = Params(CMD_VANISH, {3, 0, 0});
    BodyVanish(&self, &cmd);
    scene.m_bHitBusy = 0;
    EXPECT_EQ(scene.m_listShot.size(), 4u);
    EXPECT_EQ(scene.m_listShot.front().m_bFinished, 1);
    scene.m_nMoveStep = 1;
    EXPECT_EQ(scene.ProcessHits(), 0);
    EXPECT_EQ(owners(), (std::vector<const cCharaBase*>{&child, &grandchild}));
    scene.m_listShot.clear();
    scene.m_vSideAttack[3].clear();
}

TEST_F(StateCmdsTest, TheItemGetRunsTheItemsCommandsOnTheHero) {
    cItemPalette overlayAndClear;
    overlayAndClear.m_vCmd = {ItemCmd(13, {1, 0}), ItemCmd(2, {}), ItemCmd(13, {2, 0})};
    cItemPalette vanishHero;
    vanishHero.m_vCmd = {ItemCmd(8, {0, 0, 0}), ItemCmd(13, {2, 0})};
    recCommonPalette.m_vItem.resize(3);
    recCommonPalette.m_vItem[2] = overlayAndClear;
    recStage.m_vItemPal.resize(2);
    recStage.m_vItemPal[1] = vanishHero;
    cChara& c = Place(500.5, 500);
    lpPlayScene->m_bItemMsgChain = 1;
    // The stage clear ends the list: the second overlay is not made.
    cCmdData cmd = Params(CMD_GET_ITEM, {0, 2});
    BodyItemGet(&c, &cmd);
    EXPECT_EQ(lpPlayScene->m_nCmdResult, 1);
    ASSERT_EQ(hero().m_listOverlay.size(), 1u);
    EXPECT_EQ(hero().m_listOverlay.front().m_nAnime, 1);
    EXPECT_EQ(lpPlayScene->m_bItemMsgChain, 0);
    // The hero's HP gone ends it with 2.
    cmd = Params(CMD_GET_ITEM, {1, 1});
    BodyItemGet(&c, &cmd);
    EXPECT_EQ(lpPlayScene->m_nCmdResult, 2);
    EXPECT_EQ(hero().m_listOverlay.size(), 1u);
    // Another source gets nothing.
    lpPlayScene->m_nCmdResult = 7;
    cmd = Params(CMD_GET_ITEM, {2, 1});
    BodyItemGet(&c, &cmd);
    EXPECT_EQ(lpPlayScene->m_nCmdResult, 7);
}

TEST_F(StateCmdsTest, AnItemThatGetsItselfStopsAtTheDepthLimit) {
    cItemPalette again;
    again.m_vCmd = {ItemCmd(13, {1, 0}), ItemCmd(10, {0, 1})};
    recCommonPalette.m_vItem.resize(2);
    recCommonPalette.m_vItem[1] = again;
    cCmdData cmd = Params(CMD_GET_ITEM, {0, 1});
    lpPlayScene->m_nCmdResult = 5;
    BodyItemGet(&hero(), &cmd);
    // 1000 item gets run the list, each making one overlay; the 1001st does nothing.
    EXPECT_EQ(hero().m_listOverlay.size(), 1000u);
    EXPECT_EQ(lpPlayScene->m_nCmdResult, 0);
    // The count is back at 0: another get goes as deep again.
    hero().m_listOverlay.clear();
    BodyItemGet(&hero(), &cmd);
    EXPECT_EQ(hero().m_listOverlay.size(), 1000u);
}

TEST_F(StateCmdsTest, TheGraphicAndTheAnimationSet) {
    cChara& c = Place(500.5, 500);
    cCmdData cmd = Params(CMD_GRAPHIC, {4, 70000, -3});
    BodyGraphic(&c, &cmd);
    EXPECT_EQ(c.m_palDef.m_nGraphicKind, 4);
    EXPECT_EQ(c.m_nGraphicKind, 4);
    EXPECT_EQ(c.m_palDef.m_nGraphic, 70000 - 65536);  // the entry's number is 16 bits wide
    EXPECT_EQ(c.m_nGraphicNo, 70000 - 65536);
    EXPECT_EQ(c.m_palDef.m_nGraphicSub, -3);
    // Set 2 of three, its lists built from its states.
    recDatabase.m_vAnimeSet.resize(3);
    recDatabase.m_vAnimeSet[2].m_vState.resize(6);
    cCmdData set = Params(CMD_ANIME_SET, {2});
    BodyAnimSet(&c, &set);
    EXPECT_EQ(c.m_palDef.m_nAnimeSet, 2);
    EXPECT_EQ(c.m_seqAnim.m_vList.size(), 6u);
    // The current set again rebuilds nothing.
    c.m_seqAnim.m_nFrame = 1;
    BodyAnimSet(&c, &set);
    EXPECT_EQ(c.m_seqAnim.m_nFrame, 1);
}

TEST_F(StateCmdsTest, OverlayAnimationsAreAddedInFrontAndStoppedTogether) {
    cCmdData play1 = Params(CMD_ANIME, {1, 0});
    cCmdData play2 = Params(CMD_ANIME, {2, 0});
    cChara& c = MakeChara({Flow(TRIGGER_ALWAYS, {play1, play2, play1, Cmd(CMD_WAIT, "wait", 100)})});
    SubStep(c);
    SubStep(c);
    SubStep(c);
    // Newest first; each with the serial of the flow run that started it, from its first frame.
    std::vector<int> animes;
    for (const OVERLAYANIM& o : c.m_listOverlay) {
        animes.push_back(o.m_nAnime);
        EXPECT_EQ(o.m_nSerial, c.m_vFlowRun[0].m_nSerial);
        EXPECT_EQ(o.m_nOrigin, OVERLAY_COMMAND);
        EXPECT_EQ(o.m_seq.m_vList.size(), 1u);
        EXPECT_EQ(o.m_seq.GetFrame(), 5);
    }
    EXPECT_EQ(animes, (std::vector<int>{1, 2, 1}));
    cCmdData stop1 = Params(CMD_ANIME, {1, 1});
    BodyOverlayAnim(&c, &stop1);
    ASSERT_EQ(c.m_listOverlay.size(), 1u);
    EXPECT_EQ(c.m_listOverlay.front().m_nAnime, 2);
    // Outside a flow the overlay has no flow's serial.
    BodyOverlayAnim(&c, &play1);
    EXPECT_EQ(c.m_listOverlay.front().m_nSerial, -1);
}

}  // namespace
