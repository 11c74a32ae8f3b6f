// The default project's stages as the writer makes them, played through the real program: the
// hero walking, stopping and jumping on the meadow by its own flows, position by position; the first
// frames of each stage compared with the pictures kept under tests/fixtures/play (the blocks, the
// hero and the enemies in their walking and jumping frames, the items, the status bar, the meadow's
// sign and greeting); and each stage played from its start to its clear by recorded keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "FramePng.h"
#include "PlayHarness.h"
#include "data/player/cPlayState.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cHero.h"
#include "game/objects/cShot.h"
#include "platform/Keyboard.h"
#include "play/PlayObjects.h"
#include "play/cPlayScene.h"

namespace {

using play_test::PlayHarness;

constexpr const char* kSettings = "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n";

std::string StageFile(int stage) { return "data\\stg4\\Stage" + std::to_string(stage) + ".stg4_967"; }

// The hero stands when its bottom edge (y + 23) lies on the last pixel row above the ground's top.
int BottomRow(const cHero& hero) { return static_cast<int>(std::trunc(hero.m_dY + 23)); }

TEST(DefaultStagesTest, TheHeroWalksWhileAKeyIsHeldStopsWithItAndJumpsFiveHalfBlocksOnTheMeadow) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(1), play_test::MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    // A new project's system data: the player's jump keeps its height, as the authoring tool now jumps.
    ASSERT_FALSE(JumpScale());
    ASSERT_FALSE(OldJump());

    // The hero stands at column 5, row 11 of the meadow (10 border cells around it): x = (5 + 10) x 32
    // + 8 + 0.5 = 488.5, y = (11 + 10) x 32 + 8 = 680, its bottom at 703 on the ground's top (704). The
    // first slime stands at column 16: x = (16 + 10) x 32 + 8 + 0.5 = 840.5.
    cHero& hero = play.Hero();
    ASSERT_EQ(hero.m_dX, 488.5);
    ASSERT_EQ(hero.m_dY, 680);
    ASSERT_EQ(listChara.size(), 4u);
    const cChara& slime = *std::next(listChara.begin());
    ASSERT_EQ(slime.m_dX, 840.5);

    // Right held in frames 1-10, nothing in 11-14, left in 15-19, button 1 (Z) in frame 25.
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 10);
    input.Hold(platform::VK_LEFT, 14, 5);
    input.Hold('Z', 24, 1);
    play.SetInput(input);

    // One movement sub-step a frame (hit-test level 11): the walking command, started anew in every
    // frame its key is held, moves 30 tenths = 3 pixels in it; the slime walks left 10 tenths = 1 pixel
    // a frame.
    double standingY = 0;
    for (int frame = 1; frame <= 24; ++frame) {
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_MAIN) << "frame " << frame;
        double x = 488.5 + 3 * std::min(frame, 10);
        if (frame >= 15) x -= 3 * (std::min(frame, 19) - 14);
        EXPECT_EQ(hero.m_dX, x) << "frame " << frame;
        EXPECT_EQ(hero.m_nFacing, frame >= 15 ? 0 : 1) << "frame " << frame;
        // Gravity 0.4 a frame takes it below the ground's top every few frames; landing puts it back
        // onto the row above.
        EXPECT_EQ(BottomRow(hero), 703) << "frame " << frame;
        EXPECT_EQ(slime.m_dX, 840.5 - frame) << "frame " << frame;
        standingY = hero.m_dY;
    }
    EXPECT_EQ(hero.m_dX, 503.5);

    // The jump of 5 half blocks: speed v = (-G - sqrt(G (G + 8 x 80))) / 2 = -8.2024996094970 with
    // G = 0.4. In frame 25 the speed becomes v + G; after k + 1 frames the hero has moved
    // (k + 1) v + G (k + 1)(k + 2) / 2: highest after 20 frames (v + 20 G < 0 < v + 21 G), in frame 44,
    // 20 v + 84 G = -80.0499922 above where it stood; in frame 64 it is still 40 v + 328 = -0.0999844
    // above, in frame 65 it is 41 v + 344.4 = 8.0975160 below, its bottom in the ground: it lands.
    struct Airborne {
        int frame;
        double dy;
    };
    const Airborne expected[] = {{25, -7.8024996094970}, {44, -80.0499921899405}, {45, -79.8524917994375},
                                 {64, -0.0999843798809}};
    const Airborne* next = expected;
    for (int frame = 25; frame <= 64; ++frame) {
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_MAIN) << "frame " << frame;
        EXPECT_EQ(hero.m_dX, 503.5) << "frame " << frame;
        EXPECT_LT(hero.m_dY, standingY) << "frame " << frame;
        if (frame == next->frame) {
            EXPECT_NEAR(hero.m_dY - standingY, next->dy, 1e-9) << "frame " << frame;
            ++next;
        }
    }
    play.Frames(1);
    EXPECT_EQ(BottomRow(hero), 703) << "landed in frame 65";
    EXPECT_EQ(slime.m_dX, 840.5 - 65);
    EXPECT_EQ(slime.m_nFacing, 0);
    EXPECT_EQ(hero.m_nHP, 3);
}

// C swings the hero's sword: an object of the hero that is no shot, there from the frame of the
// press. X fires one shot straight ahead at 60 tenths of a pixel = 6 pixels a frame.
TEST(DefaultStagesTest, TheHeroSwingsItsSwordOnCAndShootsAheadOnX) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(1), play_test::MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    platform::ScriptedInput input;
    input.Hold('C', 0, 1);
    input.Hold('X', 20, 1);
    play.SetInput(input);
    const cPoolList<cShot>& objects = play.Scene()->m_listShot;
    play.Frames(1);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.front().m_bIsShot, 0);
    EXPECT_EQ(objects.front().m_pOwner, &play.Hero());
    play.Frames(20);
    const auto shot = std::find_if(objects.begin(), objects.end(), [](const cShot& s) { return s.m_bIsShot == 1; });
    ASSERT_NE(shot, objects.end());
    EXPECT_EQ(shot->m_pOwner, &play.Hero());
    EXPECT_EQ(shot->m_dVX, 6.0);
    // The angle of 180 degrees leaves a rounding trace of sin(pi) in the vertical part.
    EXPECT_NEAR(shot->m_dVY, 0.0, 1e-9);
}

// The cave's moving block carries a hero standing on it: set down on its top, the hero goes right
// with it, 10 tenths = 1 pixel a frame, and stays on it without a key held.
TEST(DefaultStagesTest, TheMovingBlockCarriesTheHeroStandingOnIt) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(2), play_test::MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    const auto mover = std::find_if(listChara.begin(), listChara.end(),
                                    [](const cChara& c) { return c.m_palDef.m_bBlockChara != 0; });
    ASSERT_NE(mover, listChara.end());
    cHero& hero = play.Hero();
    hero.m_dX = mover->m_dX;
    hero.m_dY = mover->m_dY - 24;
    play.Frames(2);
    const double x = hero.m_dX, moverX = mover->m_dX;
    play.Frames(20);
    EXPECT_EQ(mover->m_dX, moverX + 20);
    EXPECT_EQ(hero.m_dX, x + 20);
    EXPECT_EQ(BottomRow(hero), static_cast<int>(std::trunc(mover->m_dY)) - 1);
}

class DefaultStageFramesTest : public ::testing::TestWithParam<int> {};

// Each stage at its first frame and after walking right for 40 frames with a jump in frame 20: the
// hero in its walking and jumping frames, the enemies walking, the items turning.
TEST_P(DefaultStageFramesTest, TheFirstFramesOfWalkingRight) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(GetParam()), play_test::MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 40);
    input.Hold('Z', 19, 1);
    play.SetInput(input);
    const std::string name = "play/default_stage" + std::to_string(GetParam()) + "_";
    play.Frames(1);
    testing_support::ExpectMatchesGolden(play.LastFrame(), name + "1");
    play.Frames(39);
    ASSERT_EQ(play.Step(), PLAY_MAIN);
    testing_support::ExpectMatchesGolden(play.LastFrame(), name + "40");
}

INSTANTIATE_TEST_SUITE_P(Stages, DefaultStageFramesTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage" + std::to_string(info.param);
                         });

}  // namespace

namespace {

// A play recorded as key holds, counted from the first frame of the main step: the frame a key goes
// down and how many frames it stays down.
struct KeyHold {
    int key;
    int from;
    int frames;
};

// Taps of one frame each.
std::vector<KeyHold> Taps(int key, std::initializer_list<int> frames) {
    std::vector<KeyHold> holds;
    for (int frame : frames) holds.push_back({key, frame, 1});
    return holds;
}

struct GoldenFrame {
    int frame;
    uint64_t hash;
};

struct Playthrough {
    int stage;
    std::vector<std::vector<KeyHold>> holds;
    // The frame of the main step in which the stage ends cleared, the score and the hero's HP then.
    int clearFrame;
    int score;
    int hp;
    std::vector<GoldenFrame> golden;
};

// The recordings, made by holding right and jumping before each pit, spike and enemy ahead, shooting
// whenever an enemy stands ahead within 320 pixels (the castle without walking):
// - the meadow: the pit (columns 28-30) and the spike (column 38) jumped, the two slimes, the boar (as
//   it charges) and the turret shot, the turret's coin taken on the way to the goal flag;
// - the cave: its first pit and its spikes jumped under the circling bat, slimes and turrets shot (a
//   turret leaves a coin); a shot presses the switch, which bridges the second pit (jumped all the
//   same); the hero stops from frame 440 to 504, shooting the hunting bat as it swoops down at it, and
//   walks on to the goal: 65 frames later than walking through;
// - the castle: the hero stands at the left wall shooting the boss as it comes and takes two of its
//   shots; at half its HP the boss calls a slime, which falls to the shots, and leaps up three blocks
//   in frame 227, invincible until it lands in frame 248: the shots pass under it or do it no harm
//   meanwhile, and two more shots (frames 281 and 290) finish it; its defeat (5000) clears the stage.
// Slimes and coins are worth 100 each, turrets and boars 200, bats 300.
const Playthrough kPlaythroughs[] = {
    {1,
     {{{platform::VK_RIGHT, 0, 579}},
      Taps('X', {9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 212, 221, 230, 239, 248, 257, 277, 286, 295, 376, 385, 394,
                 403, 412, 421}),
      Taps('Z', {81, 248, 291, 346})},
     579,
     700,
     3,
     {{31, 16376076946515905285u},
      {250, 5310372039049961746u},
      {380, 1392234472248231369u},
      {579, 973838547158259452u}}},
    {2,
     {{{platform::VK_RIGHT, 0, 440}, {platform::VK_RIGHT, 505, 151}},
      Taps('X', {0,   9,   18,  27,  36,  45,  54,  63,  72,  192, 201, 210, 219, 228, 237, 246, 255, 264,
                 273, 282, 336, 352, 361, 370, 379, 388, 397, 440, 449, 458, 467, 476, 485, 491, 497, 503}),
      Taps('Z', {64, 115, 193, 236, 331, 392})},
     656,
     900,
     3,
     {{100, 8191357254267667544u},
      {200, 10158598026825211708u},
      {330, 14802270022505703363u},
      {400, 7136628171939191997u},
      {490, 8436800559789400166u},
      {656, 9545003624153624799u}}},
    {3,
     {Taps('X', {137, 146, 155, 164, 173, 182, 191, 200, 209, 218, 227, 236, 245, 254, 263, 272, 281, 290})},
     295,
     5100,
     1,
     {{150, 6713312801808368617u},
      {230, 237213376467717580u},
      {250, 1727105068063492814u},
      {295, 6382162110379074102u}}},
};

class DefaultStagePlaythroughTest : public ::testing::TestWithParam<Playthrough> {};

// Each stage played from its start to its clear by its recorded keys: the stage ends cleared in the
// recorded frame with the recorded score, and the chosen frames show what they showed.
TEST_P(DefaultStagePlaythroughTest, TheRecordedKeysClearTheStage) {
    const Playthrough& run = GetParam();
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(run.stage), play_test::MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    platform::ScriptedInput input;
    for (const std::vector<KeyHold>& keys : run.holds)
        for (const KeyHold& hold : keys) input.Hold(hold.key, hold.from, hold.frames);
    play.SetInput(input);
    auto golden = run.golden.begin();
    int frame = 0;
    while (frame < run.clearFrame + 10 && play.Step() == PLAY_MAIN) {
        play.Frames(1);
        ++frame;
        if (golden != run.golden.end() && golden->frame == frame) {
            EXPECT_EQ(PlayHarness::Hash(play.LastFrame()), golden->hash) << "frame " << frame;
            ++golden;
        }
    }
    EXPECT_EQ(frame, run.clearFrame);
    // Only a clear leads to the stage-end step; a defeat of the hero goes to the ready step again.
    EXPECT_EQ(play.Step(), PLAY_STAGEEND);
    EXPECT_FALSE(play.Hero().m_bDefeated);
    EXPECT_EQ(recPlayState.m_nScore, run.score);
    EXPECT_EQ(play.Hero().m_nHP, run.hp);
}

INSTANTIATE_TEST_SUITE_P(Stages, DefaultStagePlaythroughTest, ::testing::ValuesIn(kPlaythroughs),
                         [](const ::testing::TestParamInfo<Playthrough>& info) {
                             return "Stage" + std::to_string(info.param.stage);
                         });

}  // namespace
