// The ground effects of the blocks under the hero (spring, jump cut, ice, conveyors), the ground
// that holds a standing character, and the wait between the items a block hands out.
#include <gtest/gtest.h>

#include <cmath>

#include "HeroSubStep.h"
#include "PhysicsStage.h"
#include "SoundRecorder.h"
#include "data/system/SystemData.h"
#include "game/objects/Movement.h"
#include "game/objects/cHero.h"
#include "play/SoundRequest.h"

namespace {

using testing_support::PhysicsStage;

// Sub-steps until the hero has landed (from its start on the bottom row of its cell, gravity
// brings its feet into the block below).
void Land(cPlayScene& scene, cHero& hero) {
    for (int i = 0; i < 100 && !hero.m_pGround; ++i) play_test::HeroSubStep(scene, hero, nullptr);
    ASSERT_NE(hero.m_pGround, nullptr);
}

TEST(ConveyorTest, ValueTenMovesTheHeroOnePixelPerFrame) {
    struct Case {
        int effect;
        double perFrame;
    };
    // Level 4: 10 tenths of a pixel per frame are 10 x 0.1 / 4 = 0.25 per sub-step, 1 per frame.
    const Case cases[] = {{GROUND_CONVEYOR_LEFT, -1}, {GROUND_CONVEYOR_RIGHT, 1}};
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 4, 1);
        cHero& hero = stage.MakeHero(5, 5);
        cBlockCell& belt = stage.Put(5, 6);
        belt.Edit().m_nEffect = static_cast<int8_t>(c.effect);
        belt.Edit().m_nEffectValue = 10;
        Land(stage.Scene(), hero);
        const double x = hero.m_dX;
        // The belt runs in every sub-step: its effect lasts the 4 sub-steps of a frame, and at its
        // end the ground pulls the hero down onto the belt again.
        for (int frame = 1; frame <= 4; ++frame) {
            for (int step = 0; step < 4; ++step) ASSERT_EQ(play_test::HeroSubStep(stage.Scene(), hero, nullptr), 0);
            EXPECT_EQ(hero.m_dX, x + frame * c.perFrame) << c.effect << " frame " << frame;
            EXPECT_EQ(hero.m_pGround, &belt) << c.effect << " frame " << frame;
        }
    }
}

TEST(ConveyorTest, TheBeltStopsACommandSpeedAgainstIt) {
    PhysicsStage stage(20, 15, 4, 1);
    cHero& hero = stage.MakeHero(5, 5);
    cBlockCell& belt = stage.Put(5, 6);
    belt.Edit().m_nEffect = GROUND_CONVEYOR_RIGHT;
    belt.Edit().m_nEffectValue = 10;
    hero.m_pGround = &belt;
    hero.m_dMoveX = -0.5;
    hero.m_dSpeedX = 0.5;
    EXPECT_EQ(stage.Scene().ApplyBlockEffect(hero), 0);
    EXPECT_EQ(hero.m_dMoveX, 0);
    EXPECT_EQ(hero.m_dSpeedX, 0.75);
    EXPECT_EQ(hero.m_nGroundEffect, GROUND_CONVEYOR_RIGHT);
    EXPECT_EQ(hero.m_nGroundEffectSteps, 3);
    // A command speed with the belt stays.
    hero.m_dMoveX = 0.5;
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_dMoveX, 0.5);
    EXPECT_EQ(hero.m_nGroundEffectSteps, 2);
}

TEST(SpringTest, ThrowsTheHeroUpAsAJumpHeldToItsApex) {
    // Level 1, gravity 1: 4 half blocks are 64 pixels, (-1 - sqrt(1 x (1 + 512))) / 2 per step;
    // steps to the apex trunc(1 - v / 1) = trunc(12.82) = 12.
    PhysicsStage stage(20, 15, 1, 1);
    testing_support::SoundRecorder sounds;
    cHero& hero = stage.MakeHero(5, 5);
    cBlockCell& spring = stage.Put(5, 6);
    spring.Edit().m_nEffect = GROUND_SPRING;
    spring.Edit().m_nEffectValue = 0x104;  // a signed byte: 4
    hero.m_pGround = &spring;
    hero.m_bJumpEnded = 1;
    EXPECT_EQ(stage.Scene().ApplyBlockEffect(hero), 0);
    const double v = (-1 - std::sqrt(513.0)) / 2;
    EXPECT_EQ(hero.m_dSpeedY, v);
    EXPECT_EQ(hero.m_nJumpHold, 12);
    EXPECT_EQ(hero.m_bJumping + hero.m_bHeadBump, 2);
    EXPECT_EQ(hero.m_bJumpAllowed, 0);
    EXPECT_EQ(hero.m_bJumpEnded, 0);
    EXPECT_EQ(sounds.slots, std::vector<int>({SE_SPRING}));

    // An airborne hero, or a block that is not solid for it, does nothing.
    hero.m_dSpeedY = 0;
    spring.Edit().m_nPassGroup = static_cast<uint8_t>(hero.m_nSide);
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_dSpeedY, 0);
    spring.Edit().m_nPassGroup = 255;
    hero.SetMoveForm(2, 0, 0, 0);
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_dSpeedY, 0);
    EXPECT_EQ(sounds.slots.size(), 1u);
}

TEST(JumpCutTest, TheBlockEndsTheJumpKeyAndOtherGroundRestoresIt) {
    PhysicsStage stage(20, 15, 1, 1);
    cHero& hero = stage.MakeHero(5, 5);
    cBlockCell& cut = stage.Put(5, 6);
    cut.Edit().m_nEffect = GROUND_JUMP_CUT;
    hero.m_pGround = &cut;
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_bJumpEnded, 1);
    cBlockCell& plain = stage.Put(6, 6);
    hero.m_pGround = &plain;
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_bJumpEnded, 0);
}

TEST(IceTest, TheSpeedGlidesForTheStepsOfAFrame) {
    // Level 2: value 50 multiplies the base speed by 0.5 for 2 sub-steps.
    PhysicsStage stage(20, 15, 2, 1);
    cHero& hero = stage.MakeHero(5, 5);
    cBlockCell& ice = stage.Put(5, 6);
    ice.Edit().m_nEffect = GROUND_ICE;
    ice.Edit().m_nEffectValue = 50;
    hero.m_pGround = &ice;
    hero.m_dSpeedX = 1.5;
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_dSpeedX, 0.75);
    EXPECT_EQ(hero.m_dGroundEffect, 0.5);
    EXPECT_TRUE(hero.OnIce());
    hero.m_pGround = nullptr;
    hero.m_dSpeedX = 1;
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_dSpeedX, 0.5);
    EXPECT_FALSE(hero.OnIce());
    hero.m_dSpeedX = 1;
    stage.Scene().ApplyBlockEffect(hero);
    EXPECT_EQ(hero.m_dSpeedX, 1);
}

TEST(KeepOnGroundTest, AStandingCharacterFollowsTheGroundDown) {
    struct Case {
        const char* name;
        double speedY, speedX;
        int riding, falling, floorColumn, noSnap;
        double speedAfter;
    };
    // Level 2: standing is a speed of 0 ... 1 / 2; the ground 4 pixels below the feet (row 515, the
    // floor row) pulls at 7 / 2 per step. The row is shifted by the horizontal speed.
    const Case cases[] = {
        {"standing above the floor", 0.25, 0, 0, 0, 5, 0, 3.5},
        {"too fast already", 0.75, 0, 0, 0, 5, 0, 0.75},
        {"rising", -0.25, 0, 0, 0, 5, 0, -0.25},
        {"riding", 0.25, 0, 1, 0, 5, 0, 0.25},
        {"falling", 0.25, 0, 0, 1, 5, 0, 0.25},
        {"no floor", 0.25, 0, 0, 0, -1, 0, 0.25},
        {"floor where the step leads", 0.25, 30, 0, 0, 6, 0, 3.5},
        {"an old project only falls faster", 0.25, 0, 0, 0, -1, 1, 1.25},
        {"an old project, rising", -0.25, 0, 0, 0, -1, 1, -0.25},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 2, 1);
        recSystem.m_bCompat793 = c.noSnap;
        cHero& hero = stage.MakeHero(5, 5);
        if (c.floorColumn >= 0) stage.Put(c.floorColumn, 6);
        hero.m_dSpeedY = c.speedY;
        hero.m_dSpeedX = c.speedX;
        hero.m_bRiding = c.riding;
        hero.m_bFalling = c.falling;
        stage.Scene().KeepOnGround(hero);
        EXPECT_EQ(hero.m_dSpeedY, c.speedAfter) << c.name;
    }
}

TEST(BlockItemTest, ABlockHandsOutItsItemOnceASecond) {
    PhysicsStage stage(20, 15, 1, 1);
    const size_t items = recStage.m_vItemPal.size();
    recStage.m_vItemPal.resize(items + 1);
    cHero& hero = stage.MakeHero(5, 5);
    cBlockCell& block = stage.Put(5, 6);
    block.Edit().m_nItemFrom = 2;
    block.Edit().m_nItemIndex = static_cast<int16_t>(items);
    hero.m_pGround = &block;
    hero.m_nGround = hero.m_nPrevGround = stage.IndexOf(5, 6);
    hero.m_bFalling = 0;
    cPlayScene& scene = stage.Scene();
    // Handed out: a wait of 60 frames of 1 sub-step, less this one.
    EXPECT_EQ(scene.GiveBlockItem(hero), 0);
    EXPECT_EQ(hero.m_nItemCooldown, 59);
    scene.GiveBlockItem(hero);
    EXPECT_EQ(hero.m_nItemCooldown, 58);
    // Another block under the feet ends the wait at once.
    hero.m_nGround = stage.IndexOf(6, 6);
    scene.GiveBlockItem(hero);
    EXPECT_EQ(hero.m_nItemCooldown, 0);
    // So does falling.
    hero.m_nGround = hero.m_nPrevGround;
    scene.GiveBlockItem(hero);
    EXPECT_EQ(hero.m_nItemCooldown, 59);
    hero.m_bFalling = 1;
    scene.GiveBlockItem(hero);
    EXPECT_EQ(hero.m_nItemCooldown, 0);
    // No item entry of that number, or an airborne hero: nothing.
    hero.m_bFalling = 0;
    block.Edit().m_nItemIndex = static_cast<int16_t>(items + 1);
    scene.GiveBlockItem(hero);
    EXPECT_EQ(hero.m_nItemCooldown, 0);
    block.Edit().m_nItemIndex = static_cast<int16_t>(items);
    hero.SetMoveForm(1, 0, 0, 0);
    scene.GiveBlockItem(hero);
    EXPECT_EQ(hero.m_nItemCooldown, 0);
    recStage.m_vItemPal.resize(items);
}

TEST(BlockItemTest, TheHandedOutItemRunsItsCommandsAndItsResultEndsTheCallAtOnce) {
    PhysicsStage stage(20, 15, 1, 1);
    stage.Scene().m_vStageVar.assign(STAGE_VAR_COUNT, 0);
    const cVector<cItemPalette> palette = recStage.m_vItemPal;
    cItemPalette counts, kills;
    for (cItemPalette* entry : {&counts, &kills}) {
        entry->m_nGraphic = 1;
        cCmdData& cmd = entry->m_vCmd.emplace_back();
        cmd.m_bItemCmd = 1;
        cmd.m_nKind = 22;
    }
    counts.m_vCmd[0].m_strText = "S1 = S1 + 1";
    kills.m_vCmd[0].m_strText = "hp = 0";
    recStage.m_vItemPal.assign(2, cItemPalette());
    recStage.m_vItemPal.push_back(counts);
    recStage.m_vItemPal.push_back(kills);
    cHero& hero = stage.MakeHero(5, 5);
    cBlockCell& block = stage.Put(5, 6);
    block.Edit().m_nItemFrom = 2;
    block.Edit().m_nItemIndex = 2;
    hero.m_pGround = &block;
    hero.m_nGround = hero.m_nPrevGround = stage.IndexOf(5, 6);
    hero.m_bFalling = 0;
    cPlayScene& scene = stage.Scene();
    EXPECT_EQ(scene.GiveBlockItem(hero), 0);
    EXPECT_EQ(scene.m_vStageVar[1], 1);
    EXPECT_EQ(hero.m_nItemCooldown, 59);
    // The hero's HP gone: 2 at once, without the wait.
    hero.m_nItemCooldown = 0;
    block.Edit().m_nItemIndex = 3;
    EXPECT_EQ(scene.GiveBlockItem(hero), 2);
    EXPECT_EQ(hero.m_nItemCooldown, 0);
    recStage.m_vItemPal = palette;
}

}  // namespace
