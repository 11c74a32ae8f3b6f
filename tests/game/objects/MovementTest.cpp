// Movement physics of characters within one sub-step: knock-back, gravity, the movement steps and
// their codes, landing and bumping, and the jump heights and speeds.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsStage.h"
#include "data/system/SystemData.h"
#include "game/objects/Movement.h"
#include "game/objects/cChara.h"
#include "game/objects/cHero.h"

namespace {

using testing_support::PhysicsStage;
using testing_support::StageChara;

TEST(ImpactSpeedsTest, SplitsTheStrengthAndTurnsEachPartIntoASpeed) {
    struct Case {
        const char* name;
        int level;
        int strength;
        double dirX, dirY;
        double x, y;
    };
    // A part p becomes (sqrt(1 + 128 g p) - 1) / (2 g), negated for a negative part.
    const Case cases[] = {
        // 4 split along (3, -1): parts 4 x 3 / 4 = 3 and 4 x -1 / 4 = -1. At g = 1 the x speed is
        // (sqrt(385) - 1) / 2 and the y speed -(sqrt(129) - 1) / 2.
        {"strength 4 along (3, -1)", 1, 4, 3, -1, 0x1.29f152d0f547p+3, -0x1.4b733bfd8c648p+2},
        // -2 straight down at g = 2: -(sqrt(1 + 128 x 2 x 2) - 1) / 4 = -(sqrt(513) - 1) / 4.
        {"strength -2 down at level 2", 2, -2, 0, 1, 0, -5.412375826453062},
        // No direction: no speed.
        {"no direction", 1, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, c.level, 0.5);
        double x = 99, y = 99, prev = 7;
        ImpactSpeeds(x, y, c.strength, c.dirX, c.dirY, prev);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
        EXPECT_EQ(prev, 0) << c.name << ": the previous impact is forgotten";
    }
}

TEST(ImpactSpeedsTest, ASpeedCoversSixteenPixelsPerHalfBlock) {
    PhysicsStage stage(20, 15, 1, 0.5);
    double x = 0, y = 0, prev = 0;
    ImpactSpeeds(x, y, 4, 3, -1, prev);
    // Shrinking by 1 / g per step a speed v covers (g v^2 + v) / 2: 48 and 16 pixels.
    EXPECT_DOUBLE_EQ((x * x + x) / 2, 48);
    EXPECT_DOUBLE_EQ((y * y - y) / 2, 16);
}

TEST(ImpactSpeedsTest, StrengthZeroChangesNothingAndOldProjectsKeepThePreviousImpact) {
    PhysicsStage stage(20, 15, 1, 0.5);
    double x = 5, y = 6, prev = 7;
    ImpactSpeeds(x, y, 0, 1, 1, prev);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(prev, 7);
    recSystem.m_bCompat841 = 1;
    ImpactSpeeds(x, y, 1, 0, 0, prev);
    EXPECT_EQ(prev, 7);
}

TEST(ApplyImpactTest, ResistanceAndTheLimitOf20) {
    struct Case {
        int strength, resist;
        int effective;
        double impactX;
    };
    // Direction (1, 0): the whole strength goes into x. A strength of 0 after the resistance moves
    // nothing, but the impact is still in progress.
    const Case cases[] = {
        {-25, 3, -20, -((std::sqrt(1 + 128 * 20.0) - 1) / 2)},
        {2, 3, 0, 0},
        {-2, 3, 0, 0},
        {10, 3, 7, (std::sqrt(1 + 128 * 7.0) - 1) / 2},
        {30, 0, 20, (std::sqrt(1 + 128 * 20.0) - 1) / 2},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 1, 0.5);
        StageChara chara;
        chara.m_palDef.m_nImpactResist = static_cast<int8_t>(c.resist);
        int effective = 99;
        chara.ApplyImpact(c.strength, 1, 0, effective);
        EXPECT_EQ(effective, c.effective) << c.strength << " against " << c.resist;
        EXPECT_EQ(chara.m_dImpactX, c.impactX) << c.strength << " against " << c.resist;
        EXPECT_EQ(chara.m_bImpact, 1);
    }
}

TEST(ApplyImpactTest, TheLowByteCountsAndOpposingSpeedsStop) {
    PhysicsStage stage(20, 15, 1, 0.5);
    StageChara chara;
    int effective = 99;
    // 256 is 0 as a byte: nothing happens.
    chara.ApplyImpact(256, 1, 0, effective);
    EXPECT_EQ(effective, 99);
    EXPECT_EQ(chara.m_bImpact, 0);

    // A push up and to the left stops a command speed to the right and a fall, not a command speed
    // upwards.
    chara.m_dMoveX = 1;
    chara.m_dMoveY = -0.5;
    chara.m_dSpeedY = 2;
    chara.ApplyImpact(-4, 1, 1, effective);
    EXPECT_LT(chara.m_dImpactX, 0);
    EXPECT_LT(chara.m_dImpactY, 0);
    EXPECT_EQ(chara.m_dMoveX, 0);
    EXPECT_EQ(chara.m_dMoveY, -0.5);
    EXPECT_EQ(chara.m_dSpeedY, 0);
}

TEST(ApplyImpactTest, AWalkingAttackerPushesVerticallyOnlyWhenItComesDownFast) {
    // Level 2, gravity 1: gravity per step 1 / 4; the limit is 8 x 2 x 1 / 4 = 4 pixels per step.
    PhysicsStage stage(20, 15, 2, 1);
    struct Case {
        int fly;
        double speedY;
        bool pushesY;
    };
    const Case cases[] = {{0, 3.5, false}, {0, 4, true}, {2, -1, true}};
    for (const Case& c : cases) {
        StageChara attacker, victim;
        attacker.m_palDef.m_nImpact = 4;
        attacker.m_palDef.m_nFly = static_cast<int8_t>(c.fly);
        attacker.m_dSpeedX = 1;
        attacker.m_dSpeedY = c.speedY;
        int effective = 0;
        victim.ApplyImpactFromChara(attacker, effective);
        EXPECT_EQ(effective, 4);
        EXPECT_EQ(victim.m_dImpactY != 0, c.pushesY) << c.speedY;
    }
}

TEST(GravityTest, OnlyForAWalkingCharacterThatNothingHolds) {
    PhysicsStage stage(20, 15, 2, 1);
    struct Case {
        int airborne, riding, noGravity;
        double impactY;
        double speedY;
    };
    // Gravity per step: 1 / 2^2 = 0.25.
    const Case cases[] = {{0, 0, 0, 0, 0.25}, {0, 0, 0, 0.5, 0.25}, {1, 0, 0, 0, 0},
                          {0, 1, 0, 0, 0},    {0, 0, 1, 0, 0},     {0, 0, 0, -0.5, 0}};
    for (const Case& c : cases) {
        StageChara chara;
        chara.m_bAirborne = c.airborne;
        chara.m_bRiding = c.riding;
        chara.m_bNoGravity = c.noGravity;
        chara.m_dImpactY = c.impactY;
        chara.ApplyGravity();
        EXPECT_EQ(chara.m_dSpeedY, c.speedY) << c.airborne << c.riding << c.noGravity << " " << c.impactY;
    }
}

TEST(ImpactTest, UpdateImpactYAddsOnlyTheChangeOfTheImpact) {
    PhysicsStage stage(20, 15, 2, 1);
    struct Case {
        const char* name;
        int airborne, standing, keepPrev;
        double impactY, prevImpactY, speedY;
        double speedAfter, impactAfter, prevAfter;
    };
    // 1 / g = 0.5.
    const Case cases[] = {
        {"airborne: the impact adds to the speed", 1, 0, 0, -1.5, -2, 0.25, -1.25, -1.5, -1.5},
        {"walking: the change of the impact", 0, 0, 0, -1.5, -2, 0.25, -1.5 + (0.25 + 2), -1.5, -1.5},
        {"standing under a downward impact ends it", 0, 1, 0, 1.5, 1, 0, 0, 0, 0},
        {"kept impact applies while the speed follows it", 0, 0, 1, -1.5, -2, -2.25, -1.5 + (-2.25 + 2), -1.5, -1.5},
        {"kept impact does not when the speed ran away", 0, 0, 1, -1.5, -2, -2.75, -2.75, -1.5, -1.5},
    };
    for (const Case& c : cases) {
        recSystem.m_bCompat841 = c.keepPrev;
        StageChara chara;
        chara.m_bAirborne = c.airborne;
        chara.m_bRiding = c.standing;
        chara.m_dImpactY = c.impactY;
        chara.m_dPrevImpactY = c.prevImpactY;
        chara.m_dSpeedY = c.speedY;
        chara.UpdateImpactY();
        EXPECT_EQ(chara.m_dSpeedY, c.speedAfter) << c.name;
        EXPECT_EQ(chara.m_dImpactY, c.impactAfter) << c.name;
        EXPECT_EQ(chara.m_dPrevImpactY, c.prevAfter) << c.name;
    }
    // With the impact always applied the kept impact applies again.
    recSystem.m_bCompat841 = recSystem.m_bCompat733 = 1;
    StageChara chara;
    chara.m_dImpactY = -1.5;
    chara.m_dPrevImpactY = -2;
    chara.m_dSpeedY = -2.75;
    chara.UpdateImpactY();
    EXPECT_EQ(chara.m_dSpeedY, -1.5 + (-2.75 + 2));
}

TEST(ImpactTest, DecayStopsExactlyAtZero) {
    // Level 4: the impacts shrink by 0.25 per step.
    PhysicsStage stage(20, 15, 4, 1);
    StageChara chara;
    chara.m_dImpactX = 0.625;
    chara.m_dImpactY = -0.375;
    chara.m_dPrevImpactY = -0.5;
    const double expectX[] = {0.375, 0.125, 0, 0};
    const double expectY[] = {-0.125, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        chara.DecayImpactX();
        chara.DecayImpactY();
        EXPECT_EQ(chara.m_dImpactX, expectX[i]) << i;
        EXPECT_EQ(chara.m_dImpactY, expectY[i]) << i;
    }
    // Reaching 0 ended the vertical impact with its previous value.
    EXPECT_EQ(chara.m_dPrevImpactY, 0);
}

TEST(LandingTest, LandOnBlockPutsTheBottomOnTheRowAboveTheBlock) {
    PhysicsStage stage(20, 15, 1, 1);
    for (int computer : {0, 1}) {
        StageChara chara;
        chara.m_nWidth = chara.m_nHeight = 32;
        chara.m_bComputer = computer;
        chara.m_dY = 64.7;
        chara.ClampY();
        ASSERT_EQ(chara.m_dBottom, 95.7);
        chara.m_dSpeedY = chara.m_dMoveY = 3;
        chara.m_bFalling = chara.m_bJumping = chara.m_bHeadBump = chara.m_bImpact = chara.m_bJumpCmd = 1;
        chara.m_bJumpCmd2 = 5;
        chara.m_dTouchSpeedBelow = 2;
        chara.LandOnBlock();
        // 95 mod 32 = 31: up by 32.
        EXPECT_EQ(chara.m_dY, 32.7);
        EXPECT_EQ(chara.m_dBottom, 63.7);
        EXPECT_EQ(chara.m_dSpeedY, 0);
        EXPECT_EQ(chara.m_dMoveY, 0);
        EXPECT_EQ(chara.m_bTouchBelow, 1);
        EXPECT_EQ(chara.m_dTouchSpeedBelow, 0);
        EXPECT_EQ(chara.m_bFalling + chara.m_bJumping + chara.m_bHeadBump + chara.m_bImpact + chara.m_bJumpCmd2, 0);
        // A waiting jump command of the player's character waits on.
        EXPECT_EQ(chara.m_bJumpCmd, computer ? 0 : 1);
    }
}

TEST(LandingTest, BumpBlockAboveMovesDownToTheBlockBoundary) {
    PhysicsStage stage(20, 15, 1, 1);
    for (int keep : {0, 1}) {
        recSystem.m_bCompat781 = keep;
        StageChara chara;
        chara.m_nWidth = chara.m_nHeight = 32;
        chara.m_dY = 100.25;
        chara.m_dSpeedY = chara.m_dMoveY = -3;
        chara.m_dImpactY = chara.m_dPrevImpactY = -1;
        chara.BumpBlockAbove();
        // 100 mod 32 = 4: down by 28.
        EXPECT_EQ(chara.m_dY, 128.25);
        EXPECT_EQ(chara.m_dBottom, 159.25);
        EXPECT_EQ(chara.m_bHeadBump + chara.m_bJumping + chara.m_bTouchAbove + chara.m_bJumpCmd, 4);
        EXPECT_EQ(chara.m_dSpeedY, 0);
        EXPECT_EQ(chara.m_dMoveY, 0);
        EXPECT_EQ(chara.m_dImpactY, keep ? -1 : 0);
        EXPECT_EQ(chara.m_dPrevImpactY, keep ? -1 : 0);
    }
}

TEST(LandingTest, StopRiding) {
    StageChara chara;
    chara.m_bRiding = 1;
    chara.m_dSpeedY = 2;
    chara.StopRiding(1);
    EXPECT_EQ(chara.m_bRiding, 0);
    EXPECT_EQ(chara.m_dSpeedY, 0);
    EXPECT_EQ(chara.m_bSideBumped, 1);
    chara.m_bRiding = 1;
    chara.m_bSideBumped = 0;
    chara.m_dSpeedY = 2;
    chara.m_dImpactY = 1;
    chara.StopRiding(0);
    EXPECT_EQ(chara.m_dSpeedY, 2);
    EXPECT_EQ(chara.m_bSideBumped, 0);
}

TEST(JumpHeightTest, SpeedsAndRiseTimes) {
    // Level 1, gravity 1: G = 1. A speed v rises (-G - sqrt(G (G + 8 x))) / 2.
    PhysicsStage stage(20, 15, 1, 1);
    StageChara player, computer;
    computer.m_bComputer = 1;
    EXPECT_EQ(player.JumpSpeedForHeight(1), -2);            // (-1 - sqrt(9)) / 2
    EXPECT_EQ(player.JumpSpeedForHeight(6), -4);            // (-1 - sqrt(49)) / 2
    EXPECT_EQ(player.JumpSpeedForHbl(3), (-1 - std::sqrt(385.0)) / 2);
    EXPECT_EQ(player.JumpSpeedForHbl(0x103), (-1 - std::sqrt(385.0)) / 2);  // a signed byte: 3
    // A negative height jumps not at all: the speed of height 0 is -G.
    EXPECT_EQ(player.JumpSpeedForHeight(-16), -1);
    EXPECT_EQ(player.JumpSpeedForHbl(-2), -1);
    // Steps to the apex: trunc(g - v / G): -2 -> 3; -4 -> 5.
    EXPECT_EQ(StepsToApex(-2), 3);
    EXPECT_EQ(StepsToApex(-4), 5);
    // 3 half blocks: v = -10.31...; trunc(1 + 10.31) = 11 steps; 11 / 1 / 6 + 1 = 2 tenths.
    EXPECT_EQ(player.TenthsToApex(3), 2);

    // Old projects scale a player's jump by 0.99 - 0.025 x the stage's gravity (0.965 here).
    recSystem.m_bCompat845c = 1;
    EXPECT_EQ(player.JumpSpeedForHeight(1), -2 * 0.965);
    EXPECT_EQ(computer.JumpSpeedForHeight(1), -2);
}

TEST(JumpHeightTest, WithoutGravityAJumpHasNoRise) {
    PhysicsStage stage(20, 15, 3, 0);
    StageChara chara;
    EXPECT_EQ(chara.JumpSpeedForHbl(4), 0);
    // trunc(g) = 3 sub-steps, never a division by zero; 3 / 3 / 6 + 1 = 1 tenth.
    EXPECT_EQ(StepsToApex(chara.JumpSpeedForHbl(4)), 3);
    EXPECT_EQ(chara.TenthsToApex(4), 1);
}

TEST(MoveTest, StageCharacterCodes) {
    // A stage 20 x 15 blocks: 1280 x 1120 pixels with the border; the scroll area [320, 960) x [320, 800).
    PhysicsStage stage(20, 15, 1, 1);
    struct Case {
        const char* name;
        int airborne;
        double x, speedX, y, speedY;
        int codeX, codeY;
        double xAfter, yAfter;
    };
    const Case cases[] = {
        {"inside", 0, 400, 2, 400, 3, 0, 0, 402, 403},
        {"past the right stage edge: removed", 1, 1250, 5, 400, 0, MOVE_REMOVE_X, 0, 1280 - 32, 400},
        {"an airborne one past the top", 1, 400, 0, 2, -5, 0, MOVE_REMOVE_Y, 400, 0},
        {"an airborne one at the bottom", 1, 400, 0, 1085, 5, 0, MOVE_REMOVE_Y, 400, 1120 - 32},
        {"a walking one below the area falls out", 0, 400, 0, 780, 5, 0, MOVE_FELL_OUT, 400, 785},
        {"a walking one at the stage bottom", 0, 400, 0, 1086, 5, 0, MOVE_FELL_OUT, 400, 1120 - 32},
        {"an airborne one below the area goes on", 1, 400, 0, 780, 5, 0, CLAMP_OUT_AREA_BOTTOM, 400, 785},
    };
    for (const Case& c : cases) {
        cChara chara;
        chara.m_nWidth = chara.m_nHeight = 32;
        chara.m_bAirborne = c.airborne;
        chara.m_dX = c.x;
        chara.m_dY = c.y;
        chara.m_dSpeedX = c.speedX;
        chara.m_dSpeedY = c.speedY;
        EXPECT_EQ(chara.MoveX(), c.codeX) << c.name;
        EXPECT_EQ(chara.MoveY(), c.codeY) << c.name;
        EXPECT_EQ(chara.m_dX, c.xAfter) << c.name;
        EXPECT_EQ(chara.m_dY, c.yAfter) << c.name;
    }
}

TEST(MoveTest, CommandSpeedsImpactsAndTheSpeedLimit) {
    // Level 2: speed limit 12 / 2 = 6 per step.
    PhysicsStage stage(20, 15, 2, 1);
    cChara chara;
    chara.m_nWidth = chara.m_nHeight = 32;
    chara.m_dX = chara.m_dY = 400;
    chara.m_dFriction = 0.25;
    chara.m_bFrictionX = chara.m_bFrictionY = 1;
    // The command speed shrinks by the friction and then adds to the step's speed.
    chara.m_dMoveX = 1.5;
    chara.m_dSpeedX = 0.5;
    chara.MoveX();
    EXPECT_EQ(chara.m_dMoveX, 1.25);
    EXPECT_EQ(chara.m_dX, 401.75);
    // A walking character's vertical command speed is never added.
    chara.m_dMoveY = 1;
    chara.m_dSpeedY = 0;
    chara.MoveY();
    EXPECT_EQ(chara.m_dY, 400);
    EXPECT_EQ(chara.m_dMoveY, 1);
    // An impact replaces the horizontal motion; the speed limit holds.
    chara.m_dImpactX = -9;
    chara.MoveX();
    EXPECT_EQ(chara.m_dSpeedX, -6);
    EXPECT_EQ(chara.m_dX, 395.75);
    EXPECT_EQ(chara.m_dMoveX, 1.25);
}

TEST(MoveTest, HeroMovesTheViewAndGlidesOnIce) {
    // Level 2: 1 / g = 0.5; the walking acceleration 4 / g = 2; on ice of glide 0.25 the command
    // speed loses 2 / 2 / 60 x (1 - 0.25) = 0.0125 more per step.
    PhysicsStage stage(60, 15, 2, 1);
    cHero& hero = stage.MakeHero(20, 5);
    const double x = hero.m_dX;
    hero.m_dFriction = 0.125;
    hero.m_bFrictionX = 1;
    hero.m_dMoveX = 1;
    hero.m_dSpeedX = 0;
    EXPECT_EQ(hero.MoveX(), 0);
    EXPECT_EQ(hero.m_dX, x + 0.875);
    // The view follows: 24-wide hero, view x = x - (320 - 12).
    EXPECT_EQ(stage.Scene().m_scrX.m_dPos, hero.m_dX - 308);

    hero.m_nGroundEffect = GROUND_ICE;
    hero.m_dGroundEffect = 0.25;
    hero.m_nGroundEffectSteps = 1;
    hero.m_dSpeedX = 0;
    hero.MoveX();
    EXPECT_EQ(hero.m_dMoveX, 0.875 - 0.125 - 2.0 / 2 / 60 * (1 - 0.25));
    // Once the ice's steps are over it no longer brakes.
    hero.m_nGroundEffectSteps = 0;
    const double move = hero.m_dMoveX;
    hero.m_dSpeedX = 0;
    hero.MoveX();
    EXPECT_EQ(hero.m_dMoveX, move - 0.125);
}

TEST(MoveTest, AWalkingHeroBelowTheStageFallsOut) {
    PhysicsStage stage(20, 15, 1, 1);
    cHero& hero = stage.MakeHero(5, 14);
    hero.m_dSpeedY = 6;
    EXPECT_EQ(hero.MoveY(), MOVE_FELL_OUT);
    hero.SetMoveForm(2, 0, 0, 0);
    hero.m_dSpeedY = 6;
    EXPECT_EQ(hero.MoveY(), 0) << "an airborne hero is held inside the scroll limits";
}

}  // namespace
