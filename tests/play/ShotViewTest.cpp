// When a shot takes part in play: the condition step that begins each movement sub-step makes every
// shot present and gives it its view flag from where it stands then, before anything moves. A shot
// fired in a sub-step is therefore neither present nor on the view until the next one begins; the
// frame drawing, the hits of a stage with hits on screen only, the removal areas and the
// disappearances read what that step found.
#include <gtest/gtest.h>

#include "CommandFlows.h"
#include "HeroFlows.h"
#include "PlayDrawFixture.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/KeyCondData.h"
#include "game/objects/cShot.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "shell/cGame.h"

namespace shot_view_test {

using namespace play_draw;
using play_test::PlayHarness;

// The hero stands in column 2 of a 15-row stage, on the floor of row 14. With the map's border of 10
// blocks the view stands at stage pixel (320, 320); the hero's cell covers x 384 ... 415 and y
// 736 ... 767, and a shot fired to the right starts beside it at x 415 + 1 = 416, its 16 x 16 cell
// centred on the hero's: y 736 + 32/2 - 16/2 = 744, on the view at (96, 424).
constexpr int kHeroColumn = 2;
constexpr int kShotX = 416;
constexpr int kShotY = 744;
constexpr int kViewX = 320;
constexpr int kViewY = 320;

// A shot of graphic 0 to the right at `speed` tenths of a pixel a frame, of power 1, lasting 10 s.
cCmdData Fire(int speed) {
    return command_flows::ShotCmd(CMD_SHOT, [speed](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nDir = 3;
        s.m_nGraphic = 0;
        s.m_nSpeed = static_cast<int16_t>(speed);
        s.m_nPower = 1;
        s.m_bLifeLimit = 1;
        s.m_nLife = 100;
    });
}

// The stage, with the hero firing `fire` when button 1 (Z) is pressed.
cStageData ShootingStage(int widthBlocks, int hitTestLevel, const cCmdData& fire) {
    cStageData stage = play_test::MakeStage(widthBlocks, 15, kHeroColumn, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = hitTestLevel;
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(hero_flows::KeyFlow(KEYCOND_BUTTON1, 0, fire));
    return stage;
}

// Free play of the stage, run to its main step.
void PlayToMainStep(PlayHarness& play, cStageData& stage) {
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
}

// Button 1 is pressed in the next frame.
void PressFire(PlayHarness& play) {
    platform::ScriptedInput input;
    input.Hold('Z', 0, 1);
    play.SetInput(input);
}

// The pixels of the 16 x 16 square at (x, y) of the frame that differ from the background colour.
int Ink(const platform::Frame& frame, int x, int y) {
    int ink = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) ink += At(frame, x + i, y + j) != Rgb(16);
    return ink;
}

// The pixels of the 16 x 16 squares at (x, y) of both frames that are the same.
int SameSquares(const platform::Frame& a, const platform::Frame& b, int x, int y) {
    int same = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) same += At(a, x + i, y + j) == At(b, x + i, y + j);
    return same;
}

TEST(ShotViewTest, ANewShotIsDrawnFromTheFirstSubStepThatBeginsWithItOnTheView) {
    // The shot stands still where it starts (speed 0). It is fired in the first sub-step of the frame;
    // the frame draws it when a later sub-step of that frame began with it on the view.
    const struct {
        int level;
        bool drawnInItsFrame;
    } cases[] = {
        {1, false},
        {2, true},
        {10, true},
    };
    for (const auto& c : cases) {
        PlayHarness play;
        cStageData stage = ShootingStage(20, c.level, Fire(0));
        PlayToMainStep(play, stage);
        LoadStageGraphics(*play.Scene());
        PressFire(play);
        play.Frames(1);
        ASSERT_EQ(play.Scene()->m_listShot.size(), 1u) << c.level;
        const cShot& shot = play.Scene()->m_listShot.front();
        EXPECT_EQ(shot.m_dX, kShotX) << c.level;
        EXPECT_EQ(shot.m_dY, kShotY) << c.level;
        const int x = kShotX - kViewX, y = kShotY - kViewY;
        const platform::Frame fired = play.LastFrame();
        play.Frames(1);
        const platform::Frame next = play.LastFrame();
        // The reference: the shot's cell (0, 0) of the shot bitmap of its facing, drawn keyed alone
        // over the background at the same place.
        DDClearSurface(&BackBuffer, 16);
        DDBlt(&BackBuffer, x, y, 16, 16, &sdBitmap[20 + (shot.m_nFacing ? 1 : 0)], 0, 0, BLT_KEYED);
        gameMain.Present();
        const platform::Frame reference = play.LastFrame();
        ASSERT_GT(Ink(reference, x, y), 0);
        if (c.drawnInItsFrame) {
            EXPECT_EQ(SameSquares(fired, reference, x, y), 256) << c.level;
        } else {
            EXPECT_EQ(Ink(fired, x, y), 0) << c.level << ": not drawn in the frame that fired it";
        }
        EXPECT_EQ(SameSquares(next, reference, x, y), 256) << c.level << ": drawn in the next frame";
    }
}

TEST(ShotViewTest, OnAStageWithHitsOnScreenOnlyANewShotHitsFromTheNextSubStep) {
    // An enemy of 3 HP stands in column 3, right beside the hero: its 30 x 30 body (417 ... 446) lies
    // under the shot's 16 x 16 hit rectangle where the shot starts (416 ... 431), and the shot stands
    // still there. It hits once (the enemy goes into its hit list), as soon as it takes part.
    const struct {
        int onScreenOnly;
        int level;
        int hpAfterItsFrame;
    } cases[] = {
        // Fired in the only sub-step of its frame: off the view until the next frame's begins.
        {1, 1, 3},
        // The second sub-step begins with it on the view and it hits then.
        {1, 2, 2},
        // Every object takes part wherever it is: it hits in the sub-step that fired it.
        {0, 1, 2},
    };
    for (const auto& c : cases) {
        PlayHarness play;
        cStageData stage = ShootingStage(20, c.level, Fire(0));
        stage.m_bTargetOnScreen = c.onScreenOnly;
        cCharaPalette enemy = play_test::ComputerChara(1, kHeroColumn + 1, 13);
        enemy.m_nMaxHp = 3;
        stage.m_vCharaPlace.push_back(enemy);
        PlayToMainStep(play, stage);
        ASSERT_EQ(listChara.size(), 1u);
        const cChara& target = listChara.front();
        PressFire(play);
        play.Frames(1);
        ASSERT_EQ(play.Scene()->m_listShot.size(), 1u);
        EXPECT_EQ(target.m_nHP, c.hpAfterItsFrame) << c.onScreenOnly << " " << c.level;
        play.Frames(1);
        EXPECT_EQ(target.m_nHP, 2) << c.onScreenOnly << " " << c.level;
    }
}

TEST(ShotViewTest, AShotLeavingTheViewIsRemovedFromTheFirstSubStepThatBeginsWithItOffTheView) {
    // The stage is 40 blocks wide, the view stays where it starts (x 320 ... 959). The shot flies
    // right at 4 pixels a frame and the stage removes the hero's shots outside area 3 (all four edges
    // at no distance from the view), tested in the first sub-step of a frame: a shot is outside once
    // x >= 320 + 640 = 960, unless the sub-step began with it on the view.
    const struct {
        int level;
        int removedInFrame;
    } cases[] = {
        // One sub-step: after frame f the shot stands at 416 + 4f, off the view from f = 136 on
        // (416 + 544 = 960). Frame 137 begins with it off the view and removes it.
        {1, 137},
        // Two sub-steps of 2 pixels: frame f's first begins at 416 + 4(f - 1), off the view from
        // f = 137 on, and removes it then.
        {2, 137},
    };
    for (const auto& c : cases) {
        PlayHarness play;
        cCmdData fire = Fire(40);
        fire.m_spShot->m_bShotOptJ = 1;
        cStageData stage = ShootingStage(40, c.level, fire);
        PlayToMainStep(play, stage);
        PressFire(play);
        play.Frames(1);
        ASSERT_EQ(play.Scene()->m_listShot.size(), 1u);
        EXPECT_EQ(play.Scene()->m_listShot.front().m_dX, kShotX + 4) << c.level;
        int frame = 1;
        while (frame < 300 && !play.Scene()->m_listShot.empty()) {
            play.Frames(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.removedInFrame) << c.level;
        EXPECT_EQ(play.Scene()->m_scrX.m_dPos, kViewX) << c.level;
    }
}

TEST(ShotViewTest, ADisappearanceOfShotsTakesThoseFiredBeforeTheSubStepBegan) {
    // Button 1 fires a shot that stands still, button 2 removes the hero's own shots (kind 3) or the
    // shots of its side 0 on and off the view (kind 1). The hero's flows run in their order, the
    // firing first: pressed together, the disappearance runs in the sub-step that fired the shot, which
    // is not present yet.
    const struct {
        int kind;
        int removeInFrame;
        size_t left;
    } cases[] = {
        {3, 1, 1},
        {3, 2, 0},
        {1, 1, 1},
        {1, 2, 0},
    };
    for (const auto& c : cases) {
        PlayHarness play;
        cCmdData fire = Fire(0);
        fire.m_spShot->m_bSideFromUser = 1;
        cStageData stage = ShootingStage(20, 1, fire);
        const cCmdData vanish = command_flows::Cmd(CMD_VANISH, {{VANISH_KIND, c.kind}, {VANISH_SIDE, 0}, {VANISH_RANGE, 1}});
        stage.m_vCharaPlace.At(0).m_vFlow.push_back(hero_flows::KeyFlow(KEYCOND_BUTTON2, 0, vanish));
        PlayToMainStep(play, stage);
        platform::ScriptedInput input;
        input.Hold('Z', 0, 1);
        input.Hold('X', c.removeInFrame - 1, 1);
        play.SetInput(input);
        play.Frames(2);
        EXPECT_EQ(play.Scene()->m_listShot.size(), c.left) << c.kind << " " << c.removeInFrame;
    }
}

}  // namespace shot_view_test
