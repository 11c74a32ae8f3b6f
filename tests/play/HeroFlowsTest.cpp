// The hero driven by its own flows, as a project gives them to it: walking left and right while the
// direction keys are held and jumping when button 1 is pressed, on a small stage with a floor, a wall
// and a pit, through the real program frame by frame.
#include <gtest/gtest.h>

#include "HeroFlows.h"
#include "PlayHarness.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/KeyCondData.h"
#include "data/system/SystemData.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"
#include "support/Log.h"

namespace {

using play_test::PlayHarness;
using namespace hero_flows;

struct Position {
    int frame;
    double x, y;
};

TEST(HeroFlowsTest, TheHeroWalksIntoAWallJumpsAndFallsIntoAPitByItsFlows) {
    PlayHarness play;
    // 20 x 15 blocks, one movement sub-step a frame, gravity 1 per frame squared, speed limit 6.
    // The ground is rows 13 and 14, except a pit at column 5 row 13; a wall stands on it at column 1,
    // rows 11 and 12. The hero starts at column 2, row 12.
    cStageData stage = play_test::MakeStage(20, 15, 2, 12);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 1;
    stage.m_dGravity = 1;
    for (int x = 0; x < 20; ++x) {
        if (x != 5) play_test::PlaceBlock(stage, x, 13, 1);
    }
    play_test::PlaceBlock(stage, 1, 11, 1);
    play_test::PlaceBlock(stage, 1, 12, 1);
    cCharaPalette& hero = stage.m_vCharaPlace.At(0);
    // Turned by its movement.
    hero.m_bFixDir = 0;
    hero.m_vFlow.push_back(KeyFlow(kKeyLeft, 1, Walk(2)));
    hero.m_vFlow.push_back(KeyFlow(kKeyRight, 1, Walk(3)));
    hero.m_vFlow.push_back(KeyFlow(KEYCOND_BUTTON1, 0, Jump()));
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));

    // The 16 x 24 hit box stands 8 pixels in from the graphic's left edge and on its bottom: at column
    // 2, row 12 of the stage (10 border cells), x = (2 + 10) x 32 + 8 + 0.5 = 392.5 and
    // y = (12 + 10) x 32 + 8 = 712, its bottom at 735 on the ground's top (736).
    cHero& h = play.Hero();
    ASSERT_EQ(h.m_dX, 392.5);
    ASSERT_EQ(h.m_dY, 712);
    // The jump: speed (-1 - sqrt(1 x (1 + 8 x 48))) / 2 = -10.31 per step; it lasts as long as it
    // rises: trunc(1 + 10.31) = 11 steps, 11 / 1 / 6 + 1 = 2 tenths of a second, 12 steps.
    ASSERT_EQ(h.m_vFlowRun.At(2).m_vCmdRun.At(0).m_nTime, 12);

    // Frames 1-8 left, 9-60 right; button 1 in frame 10.
    platform::ScriptedInput input;
    input.Hold(platform::VK_LEFT, 0, 8);
    input.Hold(platform::VK_RIGHT, 8, 52);
    input.Hold('Z', 9, 1);
    play.SetInput(input);

    // Worked out frame by frame; each frame the flows run before the hero moves.
    // Frame 1: 2 to the left, 390.5. Gravity 1 puts the bottom at 736, into the ground: landing moves
    //   it up by 736 mod 32 + 1 = 1, back to 712. A standing hero does that every frame.
    // Frames 2-4: 388.5, 386.5, 384.5. Frame 5: 382.5, its left edge in the wall's column 1 (352-383):
    //   pushed right by 32 - 382 mod 32 = 2, to 384.5, clear of the wall. The same in frames 6-8.
    // Frame 9: right, 386.5. Frame 10: 388.5, and the jump starts: -10.31 + 1 = -9.31, limited to -6:
    //   y 706; then -5, -4, -3, -2, -1, 0, +1 ... +6: 701, 697, 694, 692, 691, 691 (frame 16), 692, 694,
    //   697, 701, 706, 712 (frame 22, its bottom at 735, on the ground without touching it); frame 23:
    //   +7 limited to 6, 718, bottom 741 in the ground: up by 741 mod 32 + 1 = 6, 712.
    // From frame 9 on x = 384.5 + 2 (frame - 8). Frame 55: 478.5, its left foot (478) over column 4;
    //   frame 56: 480.5, both feet (480, 495) over the pit: it falls, 713, 715, 718, 722, 727 (frame
    //   60); its right edge 503.5 stays clear of the pit's far side (column 6 from 512).
    const Position expected[] = {{1, 390.5, 712},  {4, 384.5, 712},  {5, 384.5, 712},  {8, 384.5, 712},
                                 {9, 386.5, 712},  {10, 388.5, 706}, {16, 400.5, 691}, {22, 412.5, 712},
                                 {23, 414.5, 712}, {55, 478.5, 712}, {56, 480.5, 713}, {60, 488.5, 727}};
    const Position* next = expected;
    for (int frame = 1; frame <= 60; ++frame) {
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_MAIN) << "frame " << frame;
        if (frame == next->frame) {
            EXPECT_EQ(h.m_dX, next->x) << "frame " << frame;
            EXPECT_EQ(h.m_dY, next->y) << "frame " << frame;
            ++next;
        }
        if (frame == 5) {
            EXPECT_EQ(h.m_bTouchLeft, 1) << "the wall stops it in frame 5";
            EXPECT_EQ(h.m_nFacing, 0);
        }
        if (frame == 9) {
            EXPECT_EQ(h.m_nFacing, 1) << "walking right turns it right";
        }
    }
    // The jump ran its 12 steps; the walking flows start afresh in every frame.
    EXPECT_FALSE(h.m_vFlowRun.At(2).m_bRunning);
    EXPECT_EQ(h.m_nLastBlockSide, 0);
}

// The authoring tool writes all 19 states of a key condition; a stage file may store fewer. The keys
// it leaves out are not tested: a step stored as {not tested, not tested, pressed} walks the hero
// right while right is held, 2 pixels a frame, and play goes on.
TEST(HeroFlowsTest, AKeyConditionStoredWithFewerStatesTestsOnlyThoseItHolds) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 1;
    cFlowData flow = KeyFlow(kKeyRight, 1, Walk(3));
    flow.m_vKeyCond.At(0).m_vKey.resize(kKeyRight + 1);
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(flow);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    const double x = play.Hero().m_dX;
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 10);
    play.SetInput(input);
    play.Frames(10);
    EXPECT_EQ(play.Step(), PLAY_MAIN);
    EXPECT_EQ(play.Hero().m_dX, x + 20);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(play.ClosesPosted(), 0u);
    const cVector<int8_t>& loaded = recStage.m_vCharaPlace.At(0).m_vFlow.At(0).m_vKeyCond.At(0).m_vKey;
    cVector<int8_t> expected(19, KEYCOND_NOT_TESTED);
    expected[kKeyRight] = KEYCOND_PRESSED;
    EXPECT_EQ(loaded, expected);
}

}  // namespace

namespace {

// A hero that walks right while right is held and is defeated a second after each try starts.
cStageData StageLostAfterASecond(int startWhileHeld) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 1;
    stage.m_nHitTestLevel = 1;
    cCharaPalette& hero = stage.m_vCharaPlace.At(0);
    hero.m_vFlow.push_back(KeyFlow(kKeyRight, startWhileHeld, Walk(3)));
    cFlowData defeat;
    defeat.m_nTrigger = TRIGGER_ALWAYS;
    for (const auto& [kind, tenths] : {std::pair{CMD_WAIT, 10}, {CMD_STATUS2, 0}}) {
        cCmdData cmd;
        cmd.SetDefaults();
        cmd.m_nKind = static_cast<int8_t>(kind);
        cmd.m_nTime = static_cast<int16_t>(tenths);
        defeat.m_vCmd.push_back(cmd);
    }
    hero.m_vFlow.push_back(defeat);
    return stage;
}

}  // namespace

// Right held from the start, through the retry and its ready display: each try's first frame of play
// walks the hero 2 pixels right (20 tenths a frame) from where it starts, as the first try's did. The
// retry comes after the defeat, from the story's question after a miss ("リトライ", under the cursor)
// or from the pause menu's "リトライ" (one row below the cursor). A flow started once per press starts
// with the key already held when play begins, at the retry as at the first start; it walks one step.
TEST(HeroFlowsTest, AKeyHeldThroughARetryActsOnTheFirstFrameOfPlay) {
    enum Retry { AFTER_DEFEAT, FROM_MISS_QUESTION, FROM_PAUSE_MENU };
    for (Retry retry : {AFTER_DEFEAT, FROM_MISS_QUESTION, FROM_PAUSE_MENU}) {
        for (int startWhileHeld : {1, 0}) {
            SCOPED_TRACE(retry * 10 + startWhileHeld);
            PlayHarness play;
            cStageData stage = StageLostAfterASecond(startWhileHeld);
            platform::ScriptedInput input;
            input.Hold(platform::VK_RIGHT, 0, 2000);
            play.SetInput(input);
            ASSERT_TRUE(play.StartPlay(stage, retry == FROM_MISS_QUESTION ? PLAY_MODE_NEW : PLAY_MODE_FREE));
            recSystem.m_bSpacePause = 1;
            recSystem.m_bStoryMissMenu = 1;
            ASSERT_GE(recPlayState.m_nLife, 1);
            for (int attempt = 0; attempt < 2; ++attempt) {
                SCOPED_TRACE(attempt);
                ASSERT_TRUE(play.FramesUntilStep(PLAY_READY, 400));
                ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
                // Column 3 of the stage (10 border cells): x = (3 + 10) x 32 + 8 + 0.5.
                ASSERT_EQ(play.Hero().m_dX, 424.5);
                play.Frames(1);
                EXPECT_EQ(play.Hero().m_dX, 426.5);
                play.Frames(1);
                EXPECT_EQ(play.Hero().m_dX, startWhileHeld ? 428.5 : 426.5);
                if (attempt == 1 || retry == AFTER_DEFEAT) continue;
                platform::ScriptedInput answer;
                answer.Hold(platform::VK_RIGHT, 0, 2000);
                if (retry == FROM_MISS_QUESTION) {
                    ASSERT_TRUE(play.FramesUntilStep(PLAY_CONTINUE, 400));
                    answer.Hold('Z', 1, 1);
                } else {
                    answer.Hold(platform::VK_SPACE, 0, 1);
                    answer.Hold(platform::VK_DOWN, 2, 1);
                    answer.Hold('Z', 5, 1);
                }
                play.SetInput(answer);
                play.Frames(6);
                ASSERT_EQ(play.Step(), PLAY_READY);
            }
        }
    }
}
