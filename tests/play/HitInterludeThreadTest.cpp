// A shot that hands out an item defeats an enemy, and the item's commands stop the game in the middle
// of the hits: this thread stands in for the game thread, whose walk of the enemies' side waits while
// the interlude thread draws the frozen stage, and goes on afterwards from the defeated enemy. The
// enemy stays in the lists until the next live frame is drawn.
#include <memory>
#include <vector>

#include "../media/graphics/GraphicsFixture.h"
#include "PlayStage.h"
#include "ScopedClock.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EventTables.h"
#include "data/palette/PaletteInherit.h"
#include "data/stage/cStageData.h"
#include "game/events/ParamBinding.h"
#include "game/objects/cShot.h"
#include "game/presentation/cMessage.h"
#include "game/world/PlayObjects.h"
#include "media/input/InputDevice.h"

namespace hit_interlude_thread_test {

class HitInterludeTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        clock_ = std::make_unique<testing_support::ScopedClock>(fakeClock_);
        ASSERT_TRUE(Open(1, 32, 1));
        BuildCmdParamTable();
        stage_ = std::make_unique<testing_support::PlayStage>(20, 15);
        ResetHeroes(1);
        vecHero[0].m_nSide = 0;
        vecHero[0].m_palDef.m_nMaxHp = vecHero[0].m_nHP = 10;
        Scene().m_vSideChara[0].push_back(&vecHero[0]);
        Scene().m_nMoveStep = 1;
        vecInput.At(0).ResetAll();
        // Everything takes part in the hits, on the view or not: nothing but the interlude draws.
        recStage.m_bTargetOnScreen = 0;
        recStage.m_nContactLevel = 0;
    }
    void TearDown() override {
        vecInput.At(0).ResetAll();
        // The play objects go, and the stage record comes back whole, with the stage.
        stage_.reset();
        clock_.reset();
        GraphicsTest::TearDown();
    }

    cPlayScene& Scene() { return stage_->Scene(); }

    // A computer character of side 1 with a 32 x 32 body at (x, y), without a death effect.
    cChara& Enemy(double x, double y, int hp) {
        cCharaPalette entry;
        entry.m_nMaxHp = hp;
        entry.m_nSide = 1;
        return stage_->AddChara(entry, x, y);
    }

    // The stage's item entry 0, whose command list shows a message that stops the game for a tenth
    // of a second (6 frames); a 16 x 16 shot of the hero at (x, y) of power 1 that hands it out.
    void ShotWithItem(double x, double y) {
        cItemPalette item;
        item.m_nGraphic = 1;
        cCmdData& message = item.m_vCmd.emplace_back();
        message.SetDefaults();
        message.m_bItemCmd = 1;
        message.m_nKind = CMD_MESSAGE - ITEM_CMD_KIND_OFFSET;
        message.SetParam(MSG_TIME_MODE, MSG_FOR_TIME);
        message.SetParam(MSG_TIME, 1);
        message.SetParam(MSG_WAIT, 1);
        message.m_strText = "!";
        recStage.m_vItemPal.assign(1, item);
        cEdShot s;
        s.m_bSideFromUser = 0;
        s.m_nSide = 0;
        s.m_nPower = 1;
        s.m_nItemPalette = PAL_STAGE;
        s.m_nItem = 0;
        SHOTLAUNCH launch;
        launch.nX = static_cast<int>(x);
        launch.nY = static_cast<int>(y);
        cShot prepared;
        prepared.Init(Scene().m_nShotId++, &vecHero[0], CMD_SHOT, s, launch);
        AddObjLinkOnce(vecHero[0], {&AppendShot(Scene().m_listShot, prepared), OBJLINK_OWNER});
    }

    std::vector<const cChara*> Charas() const {
        std::vector<const cChara*> all;
        for (const cChara& c : listChara) all.push_back(&c);
        return all;
    }
    std::vector<const cCharaBase*> SideOne() {
        return {Scene().m_vSideChara[1].begin(), Scene().m_vSideChara[1].end()};
    }

    platform::FakeClock fakeClock_;
    std::unique_ptr<testing_support::ScopedClock> clock_;
    std::unique_ptr<testing_support::PlayStage> stage_;
};

TEST_F(HitInterludeTest, AnItemsMessageStopsTheHitsAndTheDefeatedEnemyLeavesAtTheNextLiveFrame) {
    // The enemies' side walked whole, and (8 or more) through the grid of its characters near the
    // shot; the defeated enemy stands between others.
    for (const int count : {3, 9}) {
        SCOPED_TRACE(count);
        std::vector<cChara*> enemies;
        for (int i = 0; i < count; ++i) enemies.push_back(&Enemy(i == 1 ? 400 : 40 * i, i == 1 ? 400 : 100, 1));
        ShotWithItem(408, 408);
        const std::vector<const cChara*> all = Charas();
        const std::vector<const cCharaBase*> side = SideOne();

        const uint64_t before = platform::GetPresenter().FramesPresented();
        EXPECT_EQ(Scene().ProcessHits(), 0);
        EXPECT_EQ(platform::GetPresenter().FramesPresented() - before, 6u) << "the interlude's frames";
        EXPECT_EQ(enemies[1]->m_bDefeated, 1);
        for (int i = 0; i < count; ++i) EXPECT_EQ(enemies[i]->m_nHP, i == 1 ? 0 : 1) << i;
        // Neither the interlude's frozen frames nor another frozen frame change the lists.
        EXPECT_EQ(Charas(), all);
        EXPECT_EQ(SideOne(), side);
        Scene().DrawFrame(0, 1, 0, 1);
        EXPECT_EQ(Charas(), all);
        EXPECT_EQ(SideOne(), side);
        // The live frame draws the end of its death display and takes it out.
        Scene().DrawFrame(1, 0, 1, 1);
        std::vector<const cChara*> left = all;
        left.erase(left.begin() + 1);
        EXPECT_EQ(Charas(), left);
        std::vector<const cCharaBase*> leftOnSide = side;
        leftOnSide.erase(leftOnSide.begin() + 1);
        EXPECT_EQ(SideOne(), leftOnSide);

        Scene().m_listShot.clear();
        for (cList<cShot*>& attacks : Scene().m_vSideAttack) attacks.clear();
        Scene().m_vSideChara[1].clear();
        listChara.clear();
    }
}

}  // namespace hit_interlude_thread_test
