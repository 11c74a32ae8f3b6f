// Characters against the block map: the scans, the pushes out of walls, floors and ceilings, the
// deadly blocks, the view edges of an automatic scroll, and a block that another character's flow
// puts in the middle of a sub-step.
#include <gtest/gtest.h>

#include <vector>

#include "CommandFlows.h"
#include "PhysicsStage.h"
#include "PlayHarness.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"
#include "support/MathConst.h"

namespace {

using testing_support::PhysicsStage;
using testing_support::StageChara;

// Cells in map columns and rows (border included); the stage is 20 x 15 blocks, rows of 64 cells.
int Index(int column, int row) { return column + (row << 6); }

struct Block {
    int column, row, kind;
};

void PutAll(PhysicsStage& stage, const std::vector<Block>& blocks) {
    for (const Block& b : blocks) stage.Block(b.column, b.row).m_nHit = static_cast<int8_t>(b.kind);
}

TEST(BlockScanTest, ColumnsPreferTheMostSolidThenTheTopmost) {
    struct Case {
        const char* name;
        int scale;
        std::vector<Block> blocks;
        int cell;
    };
    // Column x = 517 (column 16) from y 490: unit height 32, so the points lie 31 apart: 490, 521,
    // 552 ... (rows 15, 16, 17), giant factor + 1 of them.
    const Case cases[] = {
        {"equal: the topmost", 1, {{16, 15, 1}, {16, 16, 1}}, Index(16, 15)},
        {"the most solid", 1, {{16, 15, 1}, {16, 16, 2}}, Index(16, 16)},
        {"nothing: the first point", 1, {}, Index(16, 15)},
        {"beyond the points of factor 1", 1, {{16, 17, 1}}, Index(16, 15)},
        {"factor 2 reaches a third point", 2, {{16, 17, 1}}, Index(16, 17)},
        {"a negative factor has no points", -1, {{16, 15, 1}}, 0},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 1, 1);
        PutAll(stage, c.blocks);
        StageChara chara(32, 32, 0, 0);
        chara.m_palDef.m_nScale = static_cast<int8_t>(c.scale);
        const cBlockScan::cHitCell hit = stage.Scene().m_BlockScan.FindHitCell(chara, 517, 490, 517, 560);
        EXPECT_EQ(hit.cell, c.cell) << c.name;
        EXPECT_EQ(hit.kind, stage.Block(c.cell & 63, c.cell >> 6).m_nHit) << c.name;
    }
}

TEST(BlockScanTest, RowsPreferTheMostSolidThenTheNearestToTheMiddle) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        int cell;
    };
    // Row y = 490 (row 15) from x 512 to 591, middle 551; unit width 40 and factor 2: points 512,
    // 551, 590 (columns 16, 17, 18).
    const Case cases[] = {
        {"equal: the middle", {{16, 15, 1}, {17, 15, 1}, {18, 15, 1}}, Index(17, 15)},
        {"equally far: the first", {{16, 15, 1}, {18, 15, 1}}, Index(16, 15)},
        {"the most solid", {{16, 15, 1}, {18, 15, 2}}, Index(18, 15)},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 1, 1);
        PutAll(stage, c.blocks);
        StageChara chara(40, 32, 0, 0);
        chara.m_palDef.m_nScale = 2;
        const cBlockScan::cHitCell hit = stage.Scene().m_BlockScan.FindHitCell(chara, 512, 490, 591, 490);
        EXPECT_EQ(hit.cell, c.cell) << c.name;
        EXPECT_EQ(hit.kind, stage.Block(c.cell & 63, c.cell >> 6).m_nHit) << c.name;
    }
    PhysicsStage stage(20, 15, 1, 1);
    StageChara chara(40, 32, 0, 0);
    // Points outside the map are taken at its edge: both ends at x 0 make a column.
    stage.Block(0, 15).m_nHit = 1;
    stage.Block(0, 16).m_nHit = 2;
    const cBlockScan& scan = stage.Scene().m_BlockScan;
    EXPECT_EQ(scan.FindHitCell(chara, -50, 490, -8, 521).cell, Index(0, 16));
    // Neither a row nor a column.
    EXPECT_EQ(scan.FindHitCell(chara, 512, 490, 591, 500).cell, 0);
}

TEST(BlockScanTest, BlocksWithConditionsCountOnlyWhileTheirConditionsHold) {
    PhysicsStage stage(20, 15, 1, 1);
    const cVector<int32_t> savedVars = recPlayState.m_vCommonVar;
    recPlayState.m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
    // Deadly while common variable 1 is 1, in row 16 under a plain solid block in row 15 (column
    // 16), and in column 18 beside plain solid blocks in columns 16 and 17 (row 15).
    cCondData cond;
    cond.m_nKind = 1;
    cond.m_nIndex = 1;
    cond.m_nValue = 1;
    stage.Block(16, 15).m_nHit = 1;
    stage.Block(16, 16).m_nHit = 2;
    stage.Block(16, 16).m_vCond = {cond};
    stage.Block(17, 15).m_nHit = 1;
    stage.Block(18, 15).m_nHit = 2;
    stage.Block(18, 15).m_vCond = {cond};
    StageChara chara(40, 32, 0, 0);
    chara.m_palDef.m_nScale = 2;
    for (int holds : {0, 1}) {
        recPlayState.m_vCommonVar.At(1) = holds;
        // Column x 517 from y 490: points 490, 521, 552 (rows 15, 16, 17).
        const cBlockScan::cHitCell column = stage.Scene().m_BlockScan.FindHitCell(chara, 517, 490, 517, 560);
        EXPECT_EQ(column.cell, holds ? Index(16, 16) : Index(16, 15)) << holds;
        EXPECT_EQ(column.kind, holds ? 2 : 1) << holds;
        // Row y 490 from x 512 to 591: points 512, 551, 590 (columns 16, 17, 18), middle 551.
        const cBlockScan::cHitCell row = stage.Scene().m_BlockScan.FindHitCell(chara, 512, 490, 591, 490);
        EXPECT_EQ(row.cell, holds ? Index(18, 15) : Index(17, 15)) << holds;
        EXPECT_EQ(row.kind, holds ? 2 : 1) << holds;
    }
    recPlayState.m_vCommonVar = savedVars;
}

TEST(BlockScanTest, AMovingCharactersSideScansAreKeptForItAloneWithinItsStep) {
    PhysicsStage stage(20, 15, 1, 1);
    cBlockScan& scan = stage.Scene().m_BlockScan;
    constexpr int kLeft = cBlockScan::SCAN_LEFT;
    // A solid block in column 16 that side 3 passes through.
    stage.Block(16, 15).m_nHit = 1;
    stage.Block(16, 15).m_nPassGroup = 3;
    StageChara mover(32, 32, 0, 0);
    StageChara passer(32, 32, 0, 0);
    passer.m_nSide = 3;
    {
        const cBlockScan::cMoverScope step(scan, &mover);
        EXPECT_EQ(scan.ScanSide(kLeft, mover, 517, 490, 517, 500).kind, 1);
        // Another character scanning the same points gets its own answer.
        EXPECT_EQ(scan.ScanSide(kLeft, passer, 517, 490, 517, 500).kind, 0);
        // Within the step the mover's answer is the kept one (nothing may change the map there).
        stage.Block(16, 15).m_nHit = 0;
        EXPECT_EQ(scan.ScanSide(kLeft, mover, 517, 490, 517, 500).kind, 1);
        // Other points are scanned afresh.
        EXPECT_EQ(scan.ScanSide(kLeft, mover, 518, 490, 518, 500).kind, 0);
    }
    // Outside a step, and in the mover's next step, nothing kept answers.
    stage.Block(16, 15).m_nHit = 1;
    EXPECT_EQ(scan.ScanSide(kLeft, mover, 518, 490, 518, 500).kind, 1);
    stage.Block(16, 15).m_nHit = 0;
    const cBlockScan::cMoverScope next(scan, &mover);
    EXPECT_EQ(scan.ScanSide(kLeft, mover, 517, 490, 517, 500).kind, 0);
}

// The block summon of a flow: one block of the common palette's entry `entry` put below the summoner.
cCmdData PutBlockBelow(int entry) {
    return command_flows::ShotCmd(CMD_SUMMON_BLOCK, [&](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nAimAt = 2;  // at the summoner
        s.m_nDir = 7;    // down
        s.m_nSummon = static_cast<int16_t>(entry);
    });
}

TEST(BlockScanPlayTest, ABlockAnotherCharactersFlowPutsInASubStepIsSeenByTheNextCollisionPass) {
    // A character stands at the stage's cell (8, 13); another, flying above it at (8, 12), puts a
    // ground block (the common palette's entry 1) below itself, over the standing one, in its flow's
    // first step. Placed first, the putter moves before the standing character in every sub-step;
    // placed second, after it. One sub-step a frame.
    const struct {
        const char* what;
        bool putterFirst;
        int pushedInFrame;
    } cases[] = {
        {"put earlier in the same sub-step", true, 1},
        {"put later in the sub-step: seen in the next", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        play_test::PlayHarness play;
        cStageData stage = play_test::MakeStage(20, 15, 2, 13);
        stage.m_bShowReady = 0;
        stage.m_nHitTestLevel = 1;
        cCharaPalette standing;
        standing.SetDefaults();
        standing.m_nOperate = 1;
        standing.m_nSide = 1;
        standing.m_nGraphic = 1;
        standing.m_nCarryItem = -1;
        standing.m_nPower = 0;
        standing.m_nX = 8;
        standing.m_nY = 13;
        cCharaPalette putter = standing;
        putter.m_nSide = 2;
        putter.m_nFly = 1;
        putter.m_nY = 12;
        putter.m_vFlow.push_back(command_flows::Always({PutBlockBelow(1), command_flows::WaitForever()}));
        stage.m_vCharaPlace.push_back(c.putterFirst ? putter : standing);
        stage.m_vCharaPlace.push_back(c.putterFirst ? standing : putter);
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
        ASSERT_EQ(listChara.size(), 2u);
        const cChara& chara = c.putterFirst ? listChara.back() : listChara.front();
        ASSERT_EQ(chara.m_nSide, 1);
        // Its left edge runs into the block of its own cell: pushed to the next block boundary,
        // keeping the fraction (x += 32 - trunc(x) mod 32); nothing is solid there.
        const double x = chara.m_dX;
        const double pushed = x + 32 - TruncInt(x) % 32;
        for (int frame = 1; frame <= 2; ++frame) {
            play.Frames(1);
            // The stage's cell (8, 13) is map cell (18, 23).
            ASSERT_EQ(CellHitFor(18, 23, 1), 1) << "the block is there after frame 1";
            EXPECT_EQ(chara.m_dX, frame < c.pushedInFrame ? x : pushed) << "frame " << frame;
            if (frame == c.pushedInFrame) {
                EXPECT_EQ(chara.m_bTouchLeft, 1) << "frame " << frame;
            }
        }
    }
}

TEST(BlockScanTest, TheFootScanHasAMiddlePoint) {
    struct Case {
        const char* name;
        int scale;
        std::vector<Block> blocks;
        int cell;
    };
    // Width 24 at x 500.5 (right 523.5), bottom in row 20: factor 1 gives 3 points 12 apart: 500,
    // 512, 523 (columns 15, 16, 16), middle (500 + 523) >> 1 = 511.
    const Case cases[] = {
        {"nearest the middle", 1, {{15, 20, 1}, {16, 20, 1}}, Index(16, 20)},
        {"the only solid one", 1, {{15, 20, 1}}, Index(15, 20)},
        {"factor 0 scans as 1", 0, {{15, 20, 1}, {16, 20, 1}}, Index(16, 20)},
        {"factor -1 scans as 1", -1, {{15, 20, 1}, {16, 20, 1}}, Index(16, 20)},
        // Factor 2: 3 points as well (an even factor adds one).
        {"factor 2", 2, {{15, 20, 2}, {16, 20, 1}}, Index(15, 20)},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 1, 1);
        PutAll(stage, c.blocks);
        StageChara chara(24, 32, 500.5, 640.5 - 31);
        chara.m_palDef.m_nScale = static_cast<int8_t>(c.scale);
        EXPECT_EQ(stage.Scene().FindFootCell(chara), c.cell) << c.name;
    }
}

TEST(BlockScanTest, CornersAndBlockedCharacters) {
    PhysicsStage stage(20, 15, 1, 1);
    cPlayScene& scene = stage.Scene();
    // The corners in the order (L, T), (R, T), (L, B), (R, B); the first of the most solid.
    stage.Block(16, 15).m_nHit = 1;
    stage.Block(17, 16).m_nHit = 2;
    EXPECT_EQ(scene.FindCornerCell(16, 15, 17, 16, 0), Index(17, 16));
    stage.Block(17, 15).m_nHit = 2;
    EXPECT_EQ(scene.FindCornerCell(16, 15, 17, 16, 0), Index(17, 15));
    // A side that the block lets through.
    stage.Block(17, 15).m_nPassGroup = 3;
    stage.Block(17, 16).m_nPassGroup = 3;
    EXPECT_EQ(scene.FindCornerCell(16, 15, 17, 16, 3), Index(16, 15));

    StageChara chara(32, 32, 16 * 32 + 8, 15 * 32 + 8);  // cells 16-17 x 15-16
    EXPECT_TRUE(scene.IsCharaBlocked(chara));
    chara.m_bAirborne = 1;
    chara.m_byBlockHit = 0;
    EXPECT_FALSE(scene.IsCharaBlocked(chara)) << "it passes through blocks";
    StageChara free(32, 32, 5 * 32 + 8, 5 * 32 + 8);
    EXPECT_FALSE(scene.IsCharaBlocked(free));
}

struct PushCase {
    const char* name;
    double x;
    std::vector<int> wall;  // columns of row 12
    int kind, computer, noTouchSpeed;
    int result;
    double xAfter;
};

TEST(WallTest, LeftEdges) {
    // A 32 x 32 character in row 12 whose left edge runs into a wall: to the next block boundary
    // (32 - x mod 32), keeping the fraction, then nudged 0.1 at a time (15 times at most) while a
    // corner is in a solid block.
    const PushCase cases[] = {
        {"100.5 into a wall", 100.5, {3}, 1, 1, 0, 0, 128.5},                              // 32 - 4 = 28
        {"on the block boundary", 96, {3}, 1, 1, 0, 0, 128},                               // a full 32
        {"a thick wall: 15 nudges", 100.5, {3, 4}, 1, 1, 0, 0, 129.99999999999991},        // 128.5 + 15 x 0.1
        {"a thick wall of an old project: no nudge", 100.5, {3, 4}, 1, 1, 1, 0, 128.5},
        {"deadly to the player", 100.5, {3}, 2, 0, 0, 2, 100.5},
        {"a wall to the computer's", 100.5, {3, 4}, 2, 1, 0, 0, 128.5},
        {"no wall", 100.5, {}, 1, 1, 0, 0, 100.5},
    };
    for (const PushCase& c : cases) {
        PhysicsStage stage(20, 15, 1, 1);
        recSystem.m_bCompat912 = c.noTouchSpeed;
        for (int column : c.wall) stage.Block(column, 12).m_nHit = static_cast<int8_t>(c.kind);
        StageChara chara(32, 32, c.x, 384);
        chara.m_bComputer = c.computer;
        chara.m_dMoveX = -1;
        EXPECT_EQ(stage.Scene().CollideLeft(chara), c.result) << c.name;
        EXPECT_EQ(chara.m_dX, c.xAfter) << c.name;
        const bool pushed = c.result == 0 && !c.wall.empty();
        EXPECT_EQ(chara.m_bTouchLeft, pushed ? 1 : 0) << c.name;
        EXPECT_EQ(chara.m_dMoveX, pushed ? 0 : -1) << c.name;
        EXPECT_EQ(chara.m_nLastBlockSide, pushed ? 0 : -1) << c.name;
    }
}

TEST(WallTest, RightEdges) {
    // Right edge 128.5 in column 4. The push takes off right mod 32 (0 here) and nudges the edge out
    // of the wall: 6 nudges of 0.1; an old project and a deadly block take off right mod 32 + 1.
    const PushCase cases[] = {
        {"into a wall", 97.5, {4}, 1, 1, 0, 0, 96.90000000000003},
        {"an old project", 97.5, {4}, 1, 1, 1, 0, 96.5},
        {"deadly to the player", 97.5, {4}, 2, 0, 0, 2, 97.5},
        {"a wall to the computer's", 97.5, {4}, 2, 1, 0, 0, 96.5},
    };
    for (const PushCase& c : cases) {
        PhysicsStage stage(20, 15, 1, 1);
        recSystem.m_bCompat912 = c.noTouchSpeed;
        for (int column : c.wall) stage.Block(column, 12).m_nHit = static_cast<int8_t>(c.kind);
        StageChara chara(32, 32, c.x, 384);
        chara.m_bComputer = c.computer;
        EXPECT_EQ(stage.Scene().CollideRight(chara), c.result) << c.name;
        EXPECT_EQ(chara.m_dX, c.xAfter) << c.name;
        EXPECT_EQ(chara.m_bTouchRight, c.result ? 0 : 1) << c.name;
        EXPECT_EQ(chara.m_nLastBlockSide, c.result ? -1 : 1) << c.name;
    }
}

TEST(WallTest, WhichEdgeComesFirst) {
    struct Case {
        const char* name;
        int airborne, blockHit;
        double speedX;
        int result, both;
    };
    // The player at 100.5 between a solid block on the left (column 3) and a deadly one on the right
    // (column 4). Tested first on the left it is pushed out of the solid block (to 130 after the
    // nudges) and no longer touches column 4 with its right edge; tested first on the right it dies.
    // Afterwards both edges are tested again, the right one first: the left edge of the pushed
    // player now lies in the deadly column.
    const Case cases[] = {
        {"moving right: the right edge first", 0, 1, 1, 2, 2},
        {"moving left: the left edge first", 0, 1, -1, 0, 2},
        {"airborne and colliding: always the right edge first", 1, 1, -1, 2, 2},
        {"passing through blocks", 1, 0, 1, 0, 0},
        {"vanishing at blocks", 1, 2, -1, 2, 2},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 1, 1);
        stage.Block(3, 12).m_nHit = 1;
        stage.Block(4, 12).m_nHit = 2;
        StageChara chara(32, 32, 100.5, 384);
        chara.m_bComputer = 0;
        chara.m_bAirborne = c.airborne;
        chara.m_byBlockHit = static_cast<uint8_t>(c.blockHit);
        chara.m_dSpeedX = c.speedX;
        EXPECT_EQ(stage.Scene().CollideX(chara), c.result) << c.name;
        EXPECT_EQ(stage.Scene().CollideXBoth(chara), c.both) << c.name;
    }
}

class FloorTest : public ::testing::Test {
protected:
    // Level 2. The hero stands in cell (5, 5): y 482, bottom 511; the floor is row 6 (512-543).
    FloorTest() : stage_(20, 15, 2, 1), hero_(stage_.MakeHero(5, 5)) {}

    PhysicsStage stage_;
    cHero& hero_;
};

TEST_F(FloorTest, EightFramesWithoutGroundMakeTheCharacterFall) {
    hero_.m_bFalling = 0;
    hero_.m_bJumpAllowed = 0;
    // 8 x 2 sub-steps.
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(stage_.Scene().CollideBottom(hero_), 0);
        EXPECT_EQ(hero_.m_bFalling, 0) << i;
    }
    stage_.Scene().CollideBottom(hero_);
    EXPECT_EQ(hero_.m_bJumpCmd2, 16);
    EXPECT_EQ(hero_.m_bFalling, 1);
    EXPECT_EQ(hero_.m_bJumpAllowed, 1);
    EXPECT_EQ(hero_.m_pGround, nullptr);

    // A riding hero stays as it is; a computer's character falls.
    hero_.m_bFalling = hero_.m_bJumpCmd2 = 0;
    hero_.m_bRiding = 1;
    for (int i = 0; i < 20; ++i) stage_.Scene().CollideBottom(hero_);
    EXPECT_EQ(hero_.m_bFalling, 0);
    StageChara chara(32, 32, 400, 400);
    chara.m_bComputer = 1;
    chara.m_bFalling = 0;
    for (int i = 0; i < 16; ++i) stage_.Scene().CollideBottom(chara);
    EXPECT_EQ(chara.m_bFalling, 1);
}

TEST_F(FloorTest, TheFallStartsWhenTheCounterReachesEightFramesAndNotAgainLater) {
    // The fall starts on the 16th sub-step in the air. A hero whose held jump still rises then has its
    // jump-allowed flag taken away by the jump control (the rise can no longer be cut); a computer's
    // character may have its falling flag cleared. Further steps in the air count on and leave both.
    StageChara chara(32, 32, 400, 400);
    chara.m_bComputer = 1;
    chara.m_bFalling = 0;
    hero_.m_bFalling = 0;
    hero_.m_bJumpAllowed = 0;
    for (int i = 0; i < 16; ++i) {
        stage_.Scene().CollideBottom(hero_);
        stage_.Scene().CollideBottom(chara);
    }
    EXPECT_EQ(hero_.m_bFalling, 1);
    EXPECT_EQ(hero_.m_bJumpAllowed, 1);
    EXPECT_EQ(chara.m_bFalling, 1);
    hero_.m_bJumpAllowed = 0;
    chara.m_bFalling = 0;
    for (int i = 0; i < 20; ++i) {
        stage_.Scene().CollideBottom(hero_);
        stage_.Scene().CollideBottom(chara);
    }
    EXPECT_EQ(hero_.m_bJumpCmd2, 36);
    EXPECT_EQ(hero_.m_bJumpAllowed, 0);
    EXPECT_EQ(chara.m_bJumpCmd2, 36);
    EXPECT_EQ(chara.m_bFalling, 0);
}

TEST(FloorLandingTest, LandingOnTheFloor) {
    struct Case {
        const char* name;
        double speedY;
        int kind, landRising, computer;
        int result;
        bool lands;
    };
    const Case cases[] = {
        {"falling onto it", 3, 1, 0, 0, 0, true},
        {"rising: not yet", -1, 1, 0, 0, 0, false},
        {"rising in an old project", -1, 1, 1, 0, 0, true},
        {"a deadly floor kills the player", 3, 2, 0, 0, 2, false},
        {"the computer's character lands on it", 3, 2, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 2, 1);
        cHero& hero = stage.MakeHero(5, 5);
        recSystem.m_bCompat677 = c.landRising;
        cBlockCell& floor = stage.Put(5, 6, c.kind);
        hero.m_bComputer = c.computer;
        // 3 pixels into the floor.
        hero.m_dY += 3;
        hero.ClampY();
        hero.m_dSpeedY = c.speedY;
        EXPECT_EQ(stage.Scene().CollideY(hero), c.result) << c.name;
        EXPECT_EQ(hero.m_dY, c.lands ? 482 : 485) << c.name;
        EXPECT_EQ(hero.m_dBottom, c.lands ? 511 : 514) << c.name;
        EXPECT_EQ(hero.m_pGround, &floor) << c.name;
        EXPECT_EQ(hero.m_bFalling, c.lands ? 0 : 1) << c.name;
        EXPECT_EQ(hero.m_nGround, c.lands || c.kind == 2 ? stage.IndexOf(5, 6) : 0) << c.name;
    }
}

TEST_F(FloorTest, TheHeroStandsOnTheBlockUnderItsMiddle) {
    // Hero x 4 + 5 x 32 + 320 + 0.5 = 484.5 ... moved to 500.5: feet 500, 512, 523 over map columns
    // 15 and 16 (stage 5 and 6), middle 511. The row scan of two points (500, 523) finds either; the
    // ground is the foot scan's block.
    stage_.Put(5, 6);
    stage_.Put(6, 6);
    hero_.m_dX = 500.5;
    hero_.ClampX();
    hero_.m_dY += 2;
    hero_.ClampY();
    hero_.m_dSpeedY = 1;
    stage_.Scene().CollideY(hero_);
    EXPECT_EQ(hero_.m_nGround, stage_.IndexOf(6, 6));
    EXPECT_EQ(hero_.m_pGround, &stage_.Cell(16, 16));
}

TEST(CeilingTest, BumpsAndSqueezes) {
    PhysicsStage stage(20, 15, 1, 1);
    // A ceiling in row 3 (96-127) over a character at y 100.25: down to 128.25.
    stage.Block(3, 3).m_nHit = 1;
    StageChara chara(32, 32, 96, 100.25);
    chara.m_dSpeedY = -2;
    EXPECT_EQ(stage.Scene().CollideY(chara), 0);
    EXPECT_EQ(chara.m_dY, 128.25);
    EXPECT_EQ(chara.m_bTouchAbove, 1);
    EXPECT_EQ(chara.m_bHeadBump, 1);
    // A deadly ceiling kills the player.
    stage.Block(3, 3).m_nHit = 2;
    StageChara player(32, 32, 96, 100.25);
    player.m_bComputer = 0;
    EXPECT_EQ(stage.Scene().CollideTop(player), 2);
    EXPECT_EQ(player.m_dY, 100.25);

    // Touched from above and below: the floor first (row 4: up to 96), then the ceiling (row 3: down
    // to the next boundary, 128).
    stage.Block(3, 3).m_nHit = 1;
    stage.Block(3, 4).m_nHit = 1;
    StageChara squeezed(32, 32, 96, 100);
    EXPECT_EQ(stage.Scene().CollideYBoth(squeezed), 0);
    EXPECT_EQ(squeezed.m_dY, 128);
    EXPECT_EQ(squeezed.m_bTouchBelow + squeezed.m_bTouchAbove, 2);
    EXPECT_EQ(squeezed.m_nGround, Index(3, 4));
    // A deadly floor under the player.
    stage.Block(3, 4).m_nHit = 2;
    StageChara doomed(32, 32, 96, 100);
    doomed.m_bComputer = 0;
    EXPECT_EQ(stage.Scene().CollideYBoth(doomed), 2);
    EXPECT_EQ(doomed.m_nGround, Index(3, 4));
}

TEST(ScreenEdgeTest, AnAutomaticScrollHoldsTheHeroInTheView) {
    // A stage 60 x 40; the hero in cell (30, 20): x 40 x 32 + 4.5 = 1284.5, y 30 x 32 + 2 = 962,
    // hit box 24 x 30 at (4, 2) in its 32 x 32 graphic.
    PhysicsStage stage(60, 40, 1, 1);
    cHero& hero = stage.MakeHero(30, 20);
    cPlayScene& scene = stage.Scene();
    // Without an automatic scroll a walking hero is not held.
    scene.m_scrX.m_dPos = 1290;
    scene.ClampToScreenX(hero);
    EXPECT_EQ(hero.m_dX, 1284.5);

    scene.m_scrX.SetAutoScroll(1, 10);
    // Its screen left 1284 - 1290 - 4 is left of the view: it goes to the view's left edge.
    scene.m_scrX.m_dPos = 1290;
    scene.ClampToScreenX(hero);
    EXPECT_EQ(hero.m_dX, 1290);
    EXPECT_EQ(hero.m_bTouchLeft, 1);
    // 1290 - 660 + 32 - 8 = 654 >= 640: to 660 + 640 - 24 - 1.
    scene.m_scrX.m_dPos = 660;
    scene.ClampToScreenX(hero);
    EXPECT_EQ(hero.m_dX, 1275);
    EXPECT_EQ(hero.m_bTouchRight, 1);

    scene.m_scrY.SetAutoScroll(1, 10);
    scene.m_scrY.m_dPos = 970;
    EXPECT_EQ(scene.ClampToScreenY(hero), 0);
    EXPECT_EQ(hero.m_dY, 970);
    EXPECT_EQ(hero.m_bTouchAbove, 1);
    // 970 - 500 + 32 - 4 = 498 >= 480: to 500 + 480 - 30 - 1; a walking hero is pressed out.
    scene.m_scrY.m_dPos = 500;
    EXPECT_EQ(scene.ClampToScreenY(hero), 2);
    EXPECT_EQ(hero.m_dY, 949);
    EXPECT_EQ(hero.m_bTouchBelow, 1);
    hero.SetMoveForm(2, 0, 0, 0);
    hero.m_dY = 970;
    hero.ClampY();
    EXPECT_EQ(scene.ClampToScreenY(hero), 0) << "an airborne hero is only held";
}

}  // namespace
