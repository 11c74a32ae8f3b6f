// Stage set-up on small stages started through the program: the block map, the hit-check schedule,
// the sub-steps of a hit-test level no tool writes, the time limit, characters defeated before the
// first frame, and what a restart restores.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "HeroFlows.h"
#include "PlayHarness.h"
#include "data/player/cPlayState.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"
#include "support/Log.h"

namespace {

using play_test::PlayHarness;

// A computer character of the stage at block (x, y).
cCharaPalette& PlaceChara(cStageData& stage, int x, int y) {
    cCharaPalette chara;
    chara.SetDefaults();
    chara.m_nOperate = 1;
    chara.m_nSide = 1;
    chara.m_nGraphic = 2;
    chara.m_nCarryItem = -1;
    chara.m_nX = static_cast<int16_t>(x);
    chara.m_nY = static_cast<int16_t>(y);
    stage.m_vCharaPlace.push_back(chara);
    return stage.m_vCharaPlace.back();
}

TEST(StageSetupTest, AStageOneBlockWideHasRowsOf32Cells) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(1, 15, 0, 10);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    play.Frames(1);
    // W + 19 = 20 has a bit length of 5.
    EXPECT_EQ(play.Scene()->m_scrX.m_nShift, 5);
    EXPECT_EQ(play.Scene()->m_scrX.m_nStride, 32);
    EXPECT_EQ(play.Scene()->m_scrX.m_nCells, 21);
    EXPECT_EQ(play.Scene()->m_scrY.m_nCells, 35);
    EXPECT_EQ(vecBlock.size(), 35u * 32u);
    // The floor block (0, 14) lies at column 10, row 24.
    EXPECT_EQ(vecBlock[10 + (24 << 5)].Entry().m_nHit, 1);
    EXPECT_EQ(vecBlock[11 + (24 << 5)].Entry().m_nHit, 0);
}

TEST(StageSetupTest, HitChecksAreSpreadOverTheSubSteps) {
    struct Case {
        int level, checks;
        std::vector<int> expected;
    } cases[] = {
        // 10 / 3 = 3.33...: floors 0, 3, 6 (sub-steps 1, 4, 7).
        {10, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
        // 2 / 3: floors 0, 0, 1.
        {2, 3, {1, 1}},
        {4, 0, {1, 1, 1, 1}},
        // 10 / 4 = 2.5: floors 0, 2, 5, 7.
        {10, 4, {1, 0, 1, 0, 0, 1, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayHarness play;
        cStageData stage = play_test::MakeStage(20, 15, 3, 10);
        stage.m_nHitTestLevel = c.level;
        stage.m_nContactLevel = c.checks;
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        play.Frames(1);
        const cVector<int>& schedule = play.Scene()->m_vHitCheck;
        EXPECT_EQ(std::vector<int>(schedule.begin(), schedule.end()), c.expected) << c.level << " " << c.checks;
    }
}

// The authoring tool writes hit-test levels 1-19; a damaged stage file or a shared replay may hold any
// level. From 20 on a frame runs the 20 sub-steps of level 20, its speed limit 6 x 20 = 120: a hero
// falling from row 2 and walking right by a flow of its own stands where it stands at level 20 after
// every frame, played from a stage file and from a replay's stage image.
TEST(StageSetupTest, AHitTestLevelAbove20PlaysAsLevel20FromAStageFileAndFromAReplay) {
    struct Position {
        double x, y;
        bool operator==(const Position&) const = default;
    };
    const auto walked = [](int level, bool replay) {
        SCOPED_TRACE(testing::Message() << "level " << level << (replay ? " in a replay" : " in a stage file"));
        PlayHarness play;
        cStageData stage = play_test::MakeStage(20, 15, 3, 2);
        stage.m_bShowReady = 0;
        stage.m_nHitTestLevel = level;
        stage.m_vCharaPlace.At(0).m_vFlow.push_back(hero_flows::AlwaysFlow(hero_flows::Walk(3)));
        if (replay) {
            std::filesystem::create_directories("user_data/rpl4");
            play_test::WriteReplay("user_data\\rpl4\\level.rpl4_967", stage, 1, 40, 3);
            EXPECT_TRUE(play.StartReplay("user_data\\rpl4\\level.rpl4_967"));
        } else {
            EXPECT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        }
        EXPECT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
        std::vector<Position> positions;
        for (int frame = 1; frame <= 30; ++frame) {
            play.Frames(1);
            EXPECT_EQ(play.Step(), PLAY_MAIN) << "frame " << frame;
            positions.push_back({play.Hero().m_dX, play.Hero().m_dY});
        }
        EXPECT_EQ(recStage.m_nHitTestLevel, level) << "the stored level is kept";
        EXPECT_EQ(recStage.m_nHitLevel, 20);
        EXPECT_EQ(play.Scene()->m_vHitCheck.size(), 20u);
        // Gravity 0.4 a frame squared takes it down some 0.4 x 30^2 / 2 = 180 pixels in 30 frames, short
        // of the floor 12 rows (384 pixels) below.
        EXPECT_GT(positions.back().y - positions.front().y, 150);
        EXPECT_GT(positions.back().x, positions.front().x);
        EXPECT_EQ(bForceQuit.load(), 0);
        return positions;
    };
    for (const bool replay : {false, true}) {
        const std::vector<Position> level20 = walked(20, replay);
        for (const int level : {100000000, INT32_MAX}) EXPECT_EQ(walked(level, replay), level20) << level;
    }
}

TEST(StageSetupTest, AStageWithoutATimeLimitShows999) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bTimeLimit = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_nTimeLeft, 999);
    EXPECT_EQ(play.Scene()->m_bNoTimeLimit, 1);
}

TEST(StageSetupTest, ACharacterWithoutHitPointsIsDefeatedBeforeTheFirstFrame) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    PlaceChara(stage, 8, 13).m_nMaxHp = 5;
    cCharaPalette& spent = PlaceChara(stage, 10, 13);
    spent.m_nMaxHp = 0;
    spent.m_nScore = 50;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    play.Frames(1);
    ASSERT_EQ(listChara.size(), 1u);
    EXPECT_EQ(listChara.front().m_nHP, 5);
    EXPECT_EQ(recPlayState.m_nScore, 50);
    EXPECT_EQ(play.Scene()->m_vSideChara.At(1).size(), 1u);
}

TEST(StageSetupTest, ARestartGivesTheHeroItsEntryAsTheStageWasLoaded) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_vCharaPlace[0].m_nMaxHp = 7;
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    recSystem.m_bSpacePause = 1;
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    EXPECT_EQ(play.Hero().m_nHP, 7);
    // What commands of the play may change in the stage's hero entry.
    recStage.m_vCharaPlace[recStage.FindHero()].m_nMaxHp = 99;
    platform::ScriptedInput retry;
    retry.Hold(platform::VK_SPACE, 0, 1);
    retry.Hold(platform::VK_DOWN, 2, 1);
    retry.Hold('Z', 5, 1);
    play.SetInput(retry);
    play.Frames(6);
    ASSERT_EQ(play.Step(), PLAY_READY);
    EXPECT_EQ(recStage.m_vCharaPlace[recStage.FindHero()].m_nMaxHp, 7);
    EXPECT_EQ(play.Hero().m_nHP, 7);
}

TEST(StageSetupTest, BlocksCharactersAndItemsPlacedOffTheMapAreNotPlaced) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    play_test::PlaceBlock(stage, 25, 3, 1);
    play_test::PlaceBlock(stage, -1, 3, 1);
    PlaceChara(stage, 20, 13);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    play.Frames(1);
    EXPECT_TRUE(listChara.empty());
    // Row 3 of the stage (map row 13) holds no block anywhere.
    int solid = 0;
    for (int column = 0; column < play.Scene()->m_scrX.m_nStride; ++column) solid += vecBlock[column + (13 << 6)].Entry().m_nHit;
    EXPECT_EQ(solid, 0);
}

}  // namespace
