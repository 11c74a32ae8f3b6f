// The jump control of the hero and the jump of the other characters, one sub-step per call, as the
// jump command calls them.
#include <gtest/gtest.h>

#include "PhysicsStage.h"
#include "SoundRecorder.h"
#include "data/event/CmdData.h"
#include "data/event/KeyCondData.h"
#include "data/system/SystemData.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cChara.h"
#include "game/objects/cHero.h"
#include "game/world/SoundRequest.h"
#include "media/input/InputDevice.h"

namespace {

using testing_support::PhysicsStage;

// The jump command's sound: entry 3 of the project's sound table.
constexpr int kSound = 3;
// Key condition 11: button 1.

// Level 2 (b = 2), gravity 1: 0.25 per sub-step. The hero stands on a block in cell (5, 6).
class HeroJumpTest : public ::testing::Test {
protected:
    HeroJumpTest() : stage_(20, 15, 2, 1), hero_(stage_.MakeHero(5, 5)) {
        ground_ = &stage_.Put(5, 6);
        hero_.m_pGround = ground_;
        hero_.m_bFalling = 0;
        cmd_.SetDefaults();
        cmd_.m_nSe = kSound;
        run_.m_pCmd = &cmd_;
        run_.m_nTime = 10;
        run_.m_dSpeed = -3;
        vecInput.At(0).ResetAll();
    }
    ~HeroJumpTest() override {
        stage_.Scene().m_pCurFlow = nullptr;
        vecInput.At(0).ResetAll();
    }

    void Kind(int kind) { cmd_.SetParam(0, kind); }
    // The running flow has a key condition on button 1, held or not.
    void KeyCondition(bool held) {
        keyCond_.SetDefaults();
        keyCond_.m_vKey[KEYCOND_BUTTON1] = 1;
        flow_.m_vKeyCond = {&keyCond_};
        stage_.Scene().m_pCurFlow = &flow_;
        cInputDevice& device = vecInput.At(0);
        device.m_wButton = held ? 1 : 0;
        device.UpdateRuns();
    }
    // In the air in the middle of a jump.
    void Rising(int hold, double speedY) {
        hero_.m_pGround = nullptr;
        hero_.m_bJumping = 1;
        hero_.m_nJumpHold = hold;
        hero_.m_dSpeedY = speedY;
        run_.m_bStarted = 1;
    }
    // A new sub-step of the hero's flows.
    void Step() { hero_.m_bJumpSeen = 0; }

    PhysicsStage stage_;
    cHero& hero_;
    cBlockCell* ground_ = nullptr;
    cCmdData cmd_;
    cCmdRun run_;
    cKeyCondData keyCond_;
    cFlowRun flow_;
    testing_support::SoundRecorder sounds_;
};

TEST_F(HeroJumpTest, AFixedJumpStartsOnTheGroundOncePerSubStep) {
    Kind(0);
    hero_.Jump(&run_);
    EXPECT_EQ(hero_.m_dSpeedY, -3);
    EXPECT_EQ(hero_.m_bJumping, 1);
    EXPECT_EQ(hero_.m_nJumpHold, 1);
    EXPECT_EQ(run_.m_bStarted, 1);
    EXPECT_EQ(hero_.m_bJumpSeen, 1);
    EXPECT_EQ(sounds_.slots, std::vector<int>({kSound + DATA_SE_BASE}));
    // A second call in the same sub-step does nothing.
    hero_.Jump(&run_);
    EXPECT_EQ(hero_.m_nJumpHold, 1);
    // Nor does the jump control of an airborne hero.
    Step();
    hero_.SetMoveForm(2, 0, 0, 0);
    hero_.Jump(&run_);
    EXPECT_EQ(hero_.m_nJumpHold, 1);
    EXPECT_EQ(sounds_.slots.size(), 1u);
}

TEST_F(HeroJumpTest, ReleasingTheKeyEarlyCutsTheRise) {
    struct Case {
        const char* name;
        int hold;
        int ended, headBump;
        double speedAfter;
        int headBumpAfter;
    };
    // Released at hold 3 of limit 10 while rising at -6: -6 x 0.3.
    const Case cases[] = {
        {"released at 3 of 10", 3, 0, 0, -1.7999999999999998, 1},
        {"released at the limit", 10, 0, 0, -6, 0},
        {"released after a head bump", 3, 0, 1, -6, 1},
        {"a jump-cut block releases without cutting", 3, 1, 0, -6, 0},
    };
    for (const Case& c : cases) {
        Step();
        Kind(1);
        KeyCondition(false);
        Rising(c.hold, -6);
        hero_.m_bJumpEnded = c.ended;
        hero_.m_bHeadBump = c.headBump;
        hero_.m_bJumpAllowed = 0;
        hero_.Jump(&run_);
        EXPECT_EQ(hero_.m_dSpeedY, c.speedAfter) << c.name;
        EXPECT_EQ(hero_.m_bHeadBump, c.headBumpAfter) << c.name;
        EXPECT_EQ(hero_.m_nJumpHold, 0) << c.name;
        EXPECT_EQ(hero_.m_bJumpAllowed, 1) << c.name;
    }
}

TEST_F(HeroJumpTest, HoldingTheKeyRisesToTheLimitAndAJumpKeyWithoutConditionsIsNeverHeld) {
    Kind(1);
    KeyCondition(true);
    Rising(9, -1);
    hero_.Jump(&run_);
    // The tenth held step reaches the limit: the rise can no longer be cut.
    EXPECT_EQ(hero_.m_nJumpHold, 10);
    EXPECT_EQ(hero_.m_bHeadBump, 1);
    EXPECT_EQ(hero_.m_bJumpAllowed, 0);
    EXPECT_EQ(hero_.m_dSpeedY, -1);

    Step();
    stage_.Scene().m_pCurFlow = nullptr;
    Rising(2, -1);
    hero_.m_bHeadBump = 0;
    hero_.Jump(&run_);
    EXPECT_EQ(hero_.m_dSpeedY, -0.3) << "without key conditions the key counts as released";
}

TEST_F(HeroJumpTest, ARidingHeroLeavesInTheFramesLastSubStep) {
    struct Case {
        int oldJump, moveStep;
        double speed;
        int jumping, riding;
    };
    // b = 2. The older jump control leaves with 1.02 (in single precision) times the speed and marks
    // the jump at once.
    const Case cases[] = {
        {0, 1, 0, 0, 1},
        {0, 2, -3, 1, 0},
        {1, 1, 0, 1, 1},
        {1, 2, -3 * 1.0199999809265137, 1, 0},
    };
    for (const Case& c : cases) {
        Step();
        recSystem.m_bCompat845a = c.oldJump;
        Kind(0);
        hero_.m_pGround = nullptr;
        hero_.m_bRiding = 1;
        hero_.m_bJumping = 0;
        hero_.m_bHeadBump = 0;
        hero_.m_nJumpHold = 0;
        hero_.m_dSpeedY = 0;
        run_.m_bStarted = 0;
        stage_.Scene().m_nMoveStep = c.moveStep;
        hero_.Jump(&run_);
        EXPECT_EQ(hero_.m_dSpeedY, c.speed) << c.oldJump << " " << c.moveStep;
        EXPECT_EQ(hero_.m_bJumping, c.jumping) << c.oldJump << " " << c.moveStep;
        EXPECT_EQ(hero_.m_bRiding, c.riding) << c.oldJump << " " << c.moveStep;
        EXPECT_EQ(run_.m_bStarted, c.riding ? 0 : 1) << c.oldJump << " " << c.moveStep;
    }
}

TEST_F(HeroJumpTest, StandingAgainRearmsTheJump) {
    // Without key conditions the command may jump again; with them it ends once the key is up.
    for (bool keys : {false, true}) {
        Step();
        Kind(0);
        if (keys) KeyCondition(false);
        hero_.m_pGround = ground_;
        hero_.m_dSpeedY = 0;
        hero_.m_nJumpHold = 5;
        hero_.m_bJumpAllowed = 0;
        hero_.m_bJumpCmd = hero_.m_bImpact = 1;
        run_.m_bStarted = 1;
        run_.m_nTimeLeft = 7;
        hero_.Jump(&run_);
        EXPECT_EQ(hero_.m_nJumpHold, 0);
        EXPECT_EQ(hero_.m_bJumpAllowed, 1);
        EXPECT_EQ(hero_.m_bJumpCmd, 0);
        EXPECT_EQ(hero_.m_bImpact, 0);
        EXPECT_EQ(run_.m_bStarted, keys ? 1 : 0);
        EXPECT_EQ(run_.m_nTimeLeft, keys ? 0 : 7);
    }
    // While the key is held nothing is re-armed.
    Step();
    KeyCondition(true);
    Kind(1);
    hero_.m_nJumpHold = 5;
    run_.m_bStarted = 1;
    hero_.Jump(&run_);
    EXPECT_EQ(hero_.m_nJumpHold, 6);
    EXPECT_EQ(run_.m_bStarted, 1);
}

TEST_F(HeroJumpTest, TheHeightOfARunningJumpFollowsTheCommandSpeed) {
    // Full height 6 from 40 tenths per frame (40 / (10 x 2) = 2 pixels per step), low height 2 up to
    // 10 tenths (0.5 per step); between, trunc((6 - 2) x speed / 2) + 2.
    cmd_.SetParam(1, 40);
    cmd_.SetParam(2, 6);
    cmd_.SetParam(3, 10);
    cmd_.SetParam(4, 2);
    struct Case {
        double moveX;
        int height;
    };
    const Case cases[] = {{2, 6}, {-2.5, 6}, {1.25, 4}, {0.5, 2}, {0, 2}};
    for (const Case& c : cases) {
        Step();
        Kind(2);
        KeyCondition(true);
        hero_.m_dMoveX = c.moveX;
        hero_.Jump(&run_);
        EXPECT_EQ(run_.m_dSpeed, hero_.JumpSpeedForHbl(c.height)) << c.moveX;
    }
}

class CharaJumpTest : public ::testing::Test {
protected:
    CharaJumpTest() : stage_(20, 15, 2, 1) {
        chara_.m_bComputer = 1;
        chara_.m_bOnScreen = 1;
        cmd_.SetDefaults();
        cmd_.m_nSe = kSound;
        run_.m_pCmd = &cmd_;
        run_.m_dSpeed = -3;
    }

    PhysicsStage stage_;
    cChara chara_;
    cCmdData cmd_;
    cCmdRun run_;
    testing_support::SoundRecorder sounds_;
};

TEST_F(CharaJumpTest, JumpsOnceAndEndsWhenItStandsAgain) {
    chara_.m_bFalling = 0;
    chara_.m_bRiding = 1;
    chara_.Jump(&run_);
    EXPECT_EQ(chara_.m_dSpeedY, -3);
    EXPECT_EQ(chara_.m_bJumping + chara_.m_bHeadBump + run_.m_bStarted, 3);
    EXPECT_EQ(chara_.m_bRiding, 0);
    EXPECT_EQ(sounds_.slots, std::vector<int>({kSound + DATA_SE_BASE}));
    // In the air: nothing more.
    chara_.m_dSpeedY = -1;
    chara_.m_bJumpCmd = chara_.m_bImpact = 1;
    run_.m_nTimeLeft = 5;
    chara_.Jump(&run_);
    EXPECT_EQ(chara_.m_dSpeedY, -1);
    EXPECT_EQ(run_.m_nTimeLeft, 5);
    // Standing again ends the command.
    chara_.m_bRiding = 1;
    chara_.Jump(&run_);
    EXPECT_EQ(chara_.m_bJumpCmd + chara_.m_bImpact + run_.m_nTimeLeft, 0);
    EXPECT_EQ(sounds_.slots.size(), 1u);
}

TEST_F(CharaJumpTest, AJumpThatCannotStartGivesUpAfterFourFrames) {
    chara_.m_bFalling = 1;
    run_.m_nTimeLeft = 9;
    // b = 2: it waits for counts 0-7 and gives up at 8.
    for (int count = 0; count < 8; ++count) {
        run_.m_nCount = count;
        chara_.Jump(&run_);
        EXPECT_EQ(run_.m_bStarted, 0) << count;
    }
    chara_.m_bJumpCmd = chara_.m_bImpact = 1;
    run_.m_nCount = 8;
    chara_.Jump(&run_);
    EXPECT_EQ(run_.m_bStarted, 1);
    EXPECT_EQ(chara_.m_bJumpCmd + chara_.m_bImpact + run_.m_nTimeLeft, 0);
    EXPECT_EQ(chara_.m_dSpeedY, 0);
    EXPECT_TRUE(sounds_.slots.empty());
}

TEST_F(CharaJumpTest, WhatCountsAsInTheAirAndTheSoundOffScreen) {
    struct Case {
        const char* name;
        int oldJump, flag2, jumping, noGround, onScreenOnly;
        bool jumps, sound;
    };
    const Case cases[] = {
        {"still jumping", 0, 0, 1, 0, 0, false, false},
        {"the no-ground counter does not count", 0, 0, 0, 3, 0, true, true},
        {"with the counter as the flag: jumping does not count", 0, 1, 1, 0, 0, true, true},
        {"with the counter as the flag: the counter does", 0, 1, 0, 3, 0, false, false},
        {"the first jump: the counter counts", 1, 0, 0, 3, 0, false, false},
        {"the first jump: jumping does not", 1, 0, 1, 0, 1, true, true},
        {"off screen without sound", 0, 0, 0, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        recSystem.m_bCompat749 = c.oldJump;
        recSystem.m_bCompat845b = c.flag2;
        cChara chara;
        chara.m_bComputer = 1;
        chara.m_bFalling = 0;
        chara.m_bJumping = c.jumping;
        chara.m_bJumpCmd2 = c.noGround;
        cmd_.m_bSeOnScreen = static_cast<int8_t>(c.onScreenOnly);
        cCmdRun run;
        run.m_pCmd = &cmd_;
        run.m_dSpeed = -3;
        sounds_.slots.clear();
        chara.Jump(&run);
        EXPECT_EQ(chara.m_dSpeedY == -3, c.jumps) << c.name;
        EXPECT_EQ(!sounds_.slots.empty(), c.sound) << c.name;
    }
}

}  // namespace
