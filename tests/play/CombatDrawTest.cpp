// Items and shots in the frames of play: an item shows its cell where it lies, with an emblem that
// may lie off the emblem bitmap, or nothing when it is hidden; a shot shows its cell of the shot
// bitmap.
#include <gtest/gtest.h>

#include "PlayDrawFixture.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/objects/cShot.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "shell/cGame.h"

namespace {

using namespace play_draw;
using play_test::PlayHarness;

// Free play of the stage, run to its main step with the stage's bitmaps loaded.
void Play(PlayHarness& play, cStageData& stage) {
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    LoadStageGraphics(*play.Scene());
}

TEST(CombatDrawTest, AnItemShowsItsCellWhereItLiesEvenWithAnEmblemOffTheEmblemBitmap) {
    struct Case {
        const char* name;
        int hidden, emblem;
        bool shown;
    } cases[] = {
        {"plain", 0, 0, true},
        // Emblem 3000 lies far outside the emblem bitmap: its cell is clipped away.
        {"emblem off the bitmap", 0, 3000, true},
        {"hidden", 1, 0, false},
    };
    for (const Case& c : cases) {
        PlayHarness harness;
        cStageData stage = play_test::MakeStage(20, 15, 3, 13);
        // The reference: the same block graphic as a block of the map at cell (8, 5).
        play_test::PlaceBlock(stage, 8, 5, kOpaqueBlock);
        cItemPalette item;
        item.SetDefaults();
        item.m_nGraphicKind = 0;
        item.m_nGraphic = kOpaqueBlock;
        item.m_bHidden = static_cast<int8_t>(c.hidden);
        item.m_nMarkShow = c.emblem ? 1 : 0;
        item.m_nMark = static_cast<int16_t>(c.emblem);
        item.m_nX = 6;
        item.m_nY = 5;
        stage.m_vItemPlace.push_back(item);
        Play(harness, stage);
        harness.Frames(1);
        const platform::Frame frame = harness.LastFrame();
        // The view stands at the stage's top-left: cell (6, 5) is drawn at (192, 160), cell (8, 5) at
        // (256, 160).
        ASSERT_EQ(listItem.size(), 1u);
        EXPECT_EQ(listItem.front().m_rcScreen[0], 192) << c.name;
        EXPECT_EQ(listItem.front().m_rcScreen[1], 160) << c.name;
        if (c.shown) {
            EXPECT_EQ(Same(frame, 192, 160, 256, 160), 32 * 32) << c.name;
        } else {
            EXPECT_EQ(InkBox(frame, Rgb(16), 192, 160, 223, 191)[2], 191) << c.name << ": nothing drawn";
        }
    }
}

TEST(CombatDrawTest, AShotShowsItsCellOfTheShotBitmap) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    // The hero fires one shot that stays where it starts (speed 0), right of it.
    cCmdData fire;
    fire.SetDefaults();
    fire.m_nKind = CMD_SHOT;
    NormalizeCmdParams(fire);
    NewEdShot(fire.m_spShot);
    fire.m_spShot->m_nCount = 1;
    fire.m_spShot->m_nDir = 3;
    fire.m_spShot->m_nGraphic = 0;
    cFlowData flow;
    flow.m_nTrigger = 0;
    flow.m_vCmd.push_back(fire);
    flow.m_vCmd.push_back(cCmdData());
    flow.m_vCmd.back().SetDefaults();
    flow.m_vCmd.back().m_nKind = CMD_WAIT;
    flow.m_vCmd.back().m_nTime = 1000;
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(flow);
    Play(play, stage);
    play.Frames(1);
    ASSERT_EQ(play.Scene()->m_listShot.size(), 1u);
    const cShot& shot = play.Scene()->m_listShot.front();
    const int x = shot.m_rcScreen[0];
    const int y = shot.m_rcScreen[1];
    const platform::Frame frame = play.LastFrame();
    // Graphic 0, frame 0: the cell (0, 0) of the shot bitmap of the shot's facing (the default project's
    // shot bitmap holds one row of cells), drawn keyed over the background. The reference is drawn
    // alone into a cleared picture.
    DDClearSurface(&BackBuffer, 16);
    DDBlt(&BackBuffer, 0, 0, 16, 16, &sdBitmap[20 + (shot.m_nFacing ? 1 : 0)], 0, 0, BLT_KEYED);
    gameMain.Present();
    const platform::Frame reference = play.LastFrame();
    int same = 0, ink = 0;
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            same += At(frame, x + i, y + j) == At(reference, i, j);
            ink += At(reference, i, j) != Rgb(16);
        }
    }
    EXPECT_EQ(same, 256);
    EXPECT_GT(ink, 0);
}

}  // namespace
