// The hero walking right and jumping over a small stage of blocks, frame by frame, with its walking
// and jump commands standing in for its flows.
#include <gtest/gtest.h>

#include "HeroSubStep.h"
#include "PhysicsStage.h"
#include "data/event/CmdData.h"
#include "game/events/cCmdRun.h"
#include "game/objects/cHero.h"

namespace {

using testing_support::PhysicsStage;

struct ScenarioPoint {
    int frame;
    double x, y;
};

TEST(HeroScenarioTest, WalkingRightAndJumpingOverFloorPitAndWall) {
    // Level 1 (one sub-step per frame), gravity 1 per step, speed limit 6 per step. In stage cells:
    // the floor is row 10 except column 4, a pit one block wide and two deep whose bottom is (4, 12);
    // column 3 is solid down to row 12; column 5 is a wall from row 8 down to row 12.
    PhysicsStage stage(30, 15, 1, 1);
    for (int column = 0; column < 30; ++column) {
        if (column != 4) stage.Put(column, 10);
    }
    stage.Put(3, 11);
    stage.Put(3, 12);
    stage.Put(4, 12);
    for (int row = 8; row <= 12; ++row) stage.Put(5, row);
    // The hero, 24 x 30 at (4, 2) in its graphic, in cell (1, 9): x (1 + 10) x 32 + 4 + 0.5 = 356.5
    // (right edge x + 23), y (9 + 10) x 32 + 2 = 610 (bottom y + 29 = 639, on the floor's top).
    cHero& hero = stage.MakeHero(1, 9);
    ASSERT_EQ(hero.m_dX, 356.5);
    ASSERT_EQ(hero.m_dY, 610);

    // A jump command of 3 half blocks, as the flow set-up prepares it: speed (-1 - sqrt(385)) / 2
    // (-10.31), time TenthsToApex(3) x 1 x 6 = 2 x 6 = 12 sub-steps, after which the command ends.
    cCmdData jump;
    jump.SetDefaults();
    jump.m_nKind = 10;
    jump.SetParam(2, 3);
    cCmdRun run;
    run.m_pCmd = &jump;
    run.m_dSpeed = hero.JumpSpeedForHbl(3);
    run.m_nTime = hero.TenthsToApex(3) * 6;
    ASSERT_EQ(run.m_nTime, 12);

    // Worked out step by step. Walking adds 2 per step to the base speed 0 (a straight movement of
    // 20 tenths per frame): x = 356.5 + 2 n.
    // Frame 1: the hero starts falling (no ground yet); gravity brings its bottom to 640, into the
    //   floor: it lands, 640 mod 32 + 1 = 1 up: y 610.
    // Frame 2: standing after a jump control that did not jump: the jump re-arms (hold 0).
    // Frame 3: the jump starts: v + 1 = -9.31, limited to -6: y 604; then -5, -4, -3, -2, -1, 0, +1:
    //   599, 595, 592, 590, 589, 589, 590 after frame 10.
    // Frames 11-16: +2 ... +6, then 7 limited to 6: 592, 595, 599, 604, 610, 616; the bottom 645 is in
    //   the floor: 645 mod 32 + 1 = 6 up, y 610.
    // Frame 46: x 448.5, both feet (448, 471) over the pit: the hero falls, 611, 613, 616, 620, 625.
    // Frame 51: x 458.5, right edge 481.5 in the wall's column 15: back by 481 mod 32 = 1 to 457.5,
    //   then nudged left by 0.1 until the right edge leaves the column: 5 nudges; from frame 52 on
    //   it walks 2 into the wall and is pushed back 1 and nudged 10 times each frame. 0.1 is not
    //   exact in binary: x creeps down from 457 - 1e-13 to 456.99999999999784 after frame 60.
    // Frames 51-59 y: 631, 637, then 6 per step: 643 ... 679, bottom 708 in the pit's floor (row 22):
    //   708 mod 32 + 1 = 5 up, y 674. Frame 60: lands again at 674.
    const ScenarioPoint expected[] = {{1, 358.5, 610}, {10, 376.5, 590}, {16, 388.5, 610}, {46, 448.5, 611},
                                 {59, 456.99999999999807, 674}, {60, 456.99999999999784, 674}};
    const ScenarioPoint* next = expected;
    for (int frame = 1; frame <= 60; ++frame) {
        const int result = play_test::HeroSubStep(stage.Scene(), hero, [&] {
            hero.m_dSpeedX += 2;
            if (frame <= run.m_nTime) hero.Jump(&run);
        });
        ASSERT_EQ(result, 0) << "frame " << frame;
        if (frame == next->frame) {
            EXPECT_EQ(hero.m_dX, next->x) << "frame " << frame;
            EXPECT_EQ(hero.m_dY, next->y) << "frame " << frame;
            ++next;
        }
        if (frame == 3) {
            EXPECT_EQ(run.m_bStarted, 1) << "the jump starts in frame 3";
        }
        if (frame == 51) {
            EXPECT_EQ(hero.m_bTouchRight, 1) << "the wall stops it in frame 51";
        }
    }
    EXPECT_EQ(hero.m_pGround, &stage.Cell(14, 22));
    EXPECT_EQ(hero.m_nLastBlockSide, 1);
}

}  // namespace
