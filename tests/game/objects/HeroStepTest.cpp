// The hero's part of a movement sub-step around its flows, and the window of its sight mask.
#include <gtest/gtest.h>

#include "PhysicsStage.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"

namespace {

using testing_support::PhysicsStage;

TEST(HeroStepTest, BaseSpeedsFromTheAutomaticScroll) {
    struct Case {
        const char* name;
        int carry, follow, airborne, held;
        double speedX, speedY;
    };
    // Level 2: the scroll of 10 tenths per frame moves 0.5 per step horizontally, 20 tenths 1 per
    // step vertically; held at a limit it carries nothing. The speeds start at 9.
    const Case cases[] = {
        {"walking", 0, 0, 0, 0, 0, 9},
        {"airborne", 0, 0, 1, 0, 0, 0},
        {"walking with the scroll", 0, 1, 0, 0, 0.5, 9},
        {"airborne with the scroll", 0, 1, 1, 0, 0.5, 1},
        {"airborne with a held scroll", 0, 1, 1, 1, 0, 0},
        {"carried by the scroll, walking", 1, 0, 0, 0, 0, 9},
        {"carried by the scroll, airborne", 1, 0, 1, 0, 0.5, 1},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 2, 1);
        recSystem.m_bCompat214 = c.carry;
        cHero& hero = stage.MakeHero(5, 5);
        if (c.airborne) hero.SetMoveForm(2, 0, 0, 0);
        cScrollAxis& ax = stage.Scene().m_scrX;
        cScrollAxis& ay = stage.Scene().m_scrY;
        ax.SetAutoScroll(1, 10);
        ay.SetAutoScroll(1, 20);
        ax.m_bAtEdge = ay.m_bAtEdge = c.held;
        hero.m_bFollowScroll = c.follow;
        hero.m_dSpeedX = hero.m_dSpeedY = 9;
        hero.StartFlowStep();
        EXPECT_EQ(hero.m_dSpeedX, c.speedX) << c.name;
        EXPECT_EQ(hero.m_dSpeedY, c.speedY) << c.name;
        EXPECT_EQ(stage.Scene().m_pCurChara, &hero);
        hero.EndFlowStep();
        EXPECT_EQ(stage.Scene().m_pCurChara, nullptr);
    }
}

TEST(HeroStepTest, PerStepFlagsCountersAndTheFormChangeWindow) {
    PhysicsStage stage(20, 15, 1, 1);
    cHero& hero = stage.MakeHero(5, 5);
    hero.SetMoveForm(2, 0, 1, 0);
    ASSERT_EQ(hero.m_nChangeWindow, 2);
    ASSERT_EQ(hero.m_bChangeSaved, 1);
    hero.m_bNoGravity = hero.m_bInputDirOff = hero.m_bInputButtonOff = hero.m_bJumpSeen = 1;
    hero.m_bFrictionX = hero.m_bFrictionY = 0;
    hero.m_bAnimReq = hero.m_nAnimReq = hero.m_nAnimReqLevel = 1;
    hero.StartFlowStep();
    EXPECT_EQ(hero.m_bNoGravity + hero.m_bInputDirOff + hero.m_bInputButtonOff + hero.m_bJumpSeen, 0);
    EXPECT_EQ(hero.m_bFrictionX + hero.m_bFrictionY, 2);
    EXPECT_EQ(hero.m_bAnimReq + hero.m_nAnimReq + hero.m_nAnimReqLevel, 0);
    EXPECT_EQ(hero.m_nChangeWindow, 1);
    EXPECT_EQ(hero.m_bChangeSaved, 1);
    EXPECT_EQ(hero.EndFlowStep(), 0);
    hero.StartFlowStep();
    EXPECT_EQ(hero.m_nChangeWindow, 0);
    EXPECT_EQ(hero.m_bChangeSaved, 0);
    hero.m_nHP = 0;
    EXPECT_EQ(hero.EndFlowStep(), 1);
    EXPECT_EQ(hero.m_nHeroFrames, 2);
}

TEST(HeroStepTest, LettersOfTheStepAreReleased) {
    PhysicsStage stage(20, 15, 1, 1);
    cHero& hero = stage.MakeHero(5, 5);
    hero.m_vLetterOn[3] = hero.m_vLetterSet[3] = 1;
    hero.m_vLetterOn[4] = 1;
    hero.m_bReleaseLetters = 1;
    hero.StartFlowStep();
    hero.EndFlowStep();
    EXPECT_EQ(hero.m_vLetterOn[3] + hero.m_vLetterSet[3], 0);
    EXPECT_EQ(hero.m_vLetterOn[4], 1);
    EXPECT_EQ(hero.m_bReleaseLetters, 0);
}

TEST(HeroStepTest, AnimationAndJumpRearming) {
    PhysicsStage stage(20, 15, 1, 1);
    cHero& hero = stage.MakeHero(5, 5);
    struct Case {
        const char* name;
        int airborne, request, requested;
        double moveX;
        int list;
    };
    // Lists of the animation set: 0 standing, 1 walking, 2 flying, 3 flying on.
    const Case cases[] = {
        {"a request", 0, 1, 3, 0, 3},
        {"standing", 0, 0, 0, 0, 0},
        {"flying", 1, 0, 0, 0, 2},
        {"a command speed keeps the animation", 0, 0, 0, 0.5, 2},
    };
    for (const Case& c : cases) {
        if (c.airborne) hero.SetMoveForm(2, 0, 0, 0);
        hero.StartFlowStep();
        hero.m_bAnimReq = c.request;
        hero.m_nAnimReq = c.requested;
        hero.m_dMoveX = c.moveX;
        hero.EndFlowStep();
        EXPECT_EQ(hero.m_seqAnim.m_nList, c.list) << c.name;
    }
    // A step without jump control re-arms the jump; one with it leaves the jump state alone.
    hero.m_nJumpHold = 4;
    hero.m_bJumpAllowed = 0;
    hero.m_bJumpCmd = 1;
    hero.StartFlowStep();
    hero.m_bJumpSeen = 1;
    hero.EndFlowStep();
    EXPECT_EQ(hero.m_nJumpHold, 4);
    hero.StartFlowStep();
    hero.EndFlowStep();
    EXPECT_EQ(hero.m_nJumpHold, 0);
    EXPECT_EQ(hero.m_bJumpAllowed, 1);
    EXPECT_EQ(hero.m_bJumpCmd, 0);
}

TEST(HeroStepTest, TheSightRadiusOfADamagedEntryStaysWithin0And40HalfBlocks) {
    PhysicsStage stage(20, 15, 1, 1);
    cHero& hero = stage.MakeHero(5, 5);
    const struct {
        int sight, radius;
    } cases[] = {{4, 64}, {40, 640}, {41, 640}, {-16, 0}, {-128, 0}};
    for (const auto& c : cases) {
        cCharaPalette entry = hero.m_palDef;
        entry.m_nSight = static_cast<int8_t>(c.sight);
        hero.ResetState(&entry, 0, 0, 0, nullptr);
        EXPECT_EQ(hero.m_nSightShift, c.radius) << c.sight;
    }
}

TEST(HeroStepTest, SightMaskWindow) {
    PhysicsStage stage(20, 15, 1, 1);
    cHero& hero = stage.MakeHero(5, 5);
    struct Case {
        const char* name;
        int shape, sight, facing, left, top;
        int window[4];
    };
    // Sight s half blocks: radius r = 16 s, mask (2r + 1280) x (2r + 960). The window's left is
    // maskW / 2 - 16 - the hero's screen left (ahead: + facing x (16 - r)), its top
    // maskH / 2 - 16 - its screen top, each inside 0 ... mask size - view size.
    const Case cases[] = {
        // r = 64, mask 1408 x 1088: 704 - 16 - 300 = 388, 544 - 16 - 200 = 328.
        {"around", 1, 4, 1, 300, 200, {388, 328, 640, 480}},
        {"ahead, facing right", 2, 4, 1, 300, 200, {388 - 48, 328, 640, 480}},
        {"ahead, facing left", 4, 4, 0, 300, 200, {388 + 48, 328, 640, 480}},
        {"far left of the view", 1, 4, 1, -500, -400, {768, 608, 640, 480}},
        {"far right of the view", 1, 4, 1, 900, 700, {0, 0, 640, 480}},
        // A damaged sight of -20: r = -320, a mask of 640 x 320 covers what it can.
        {"a mask lower than the view", 1, -20, 1, 300, 200, {0, 0, 640, 320}},
        // -30: r = -480, a mask of 320 x 0 covers nothing.
        {"a mask of no height", 1, -30, 1, 300, 200, {0, 0, 320, 0}},
    };
    for (const Case& c : cases) {
        hero.m_palDef.m_nSightShape = static_cast<int8_t>(c.shape);
        hero.m_nSightShift = c.sight * 16;
        hero.m_nFacing = c.facing;
        hero.m_rcScreen[0] = c.left;
        hero.m_rcScreen[1] = c.top;
        const int r = c.sight * 16;
        int window[4];
        hero.SightMaskWindow(2 * r + 1280, 2 * r + 960, window);
        EXPECT_EQ(std::vector<int>(window, window + 4), std::vector<int>(c.window, c.window + 4)) << c.name;
    }
}

}  // namespace
