// The shot and sword object: its range and lifetime in sub-steps, the steering of its movement kinds,
// the sword's frames beside its owner, its clamps and block test, and the shot list's upkeep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PhysicsStage.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdParams.h"
#include "game/objects/cShot.h"
#include "play/cPlayScene.h"

namespace {

using testing_support::PhysicsStage;

class ShotTest : public ::testing::Test {
protected:
    explicit ShotTest(int level = 1) : stage_(20, 15, level, 0.5) {
        // The hero at stage cell (5, 5): its hit box (24 x 30) 4 pixels in from the cell's left edge
        // and on its bottom: x = (5 + 10) x 32 + 4 + 0.5 = 484.5, y = 480 + 2 = 482.
        owner_ = &stage_.MakeHero(5, 5);
    }
    ~ShotTest() override { Scene().m_listShot.clear(); }

    cPlayScene& Scene() { return stage_.Scene(); }

    // A shot of the hero, made at (x, y) with the launch velocity (vx, vy) pixels per frame.
    cShot& Fire(const cEdShot& settings, double x, double y, double vx, double vy, int kind = CMD_SHOT) {
        SHOTLAUNCH launch;
        launch.nX = static_cast<int>(x);
        launch.nY = static_cast<int>(y);
        launch.dVX = vx;
        launch.dVY = vy;
        launch.dSpeed = std::sqrt(vx * vx + vy * vy);
        launch.nRange = settings.m_nRange;
        launch.nLife = settings.m_nLife;
        cShot prepared;
        prepared.Init(Scene().m_nObjectId++, owner_, kind, settings, launch);
        cShot& shot = AppendShot(Scene().m_listShot, prepared);
        AddObjLinkOnce(*owner_, {&shot, OBJLINK_OWNER});
        return shot;
    }

    // Calls UpdateMotion until it reports the end; the number of calls that went on.
    static int StepsUntilEnd(cShot& shot, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (shot.UpdateMotion()) return n;
        }
        return limit;
    }

    PhysicsStage stage_;
    cHero* owner_ = nullptr;
};

TEST_F(ShotTest, ARangeOfFourHalfBlocksAtEightPixelsAFrameLastsSixSteps) {
    cEdShot s;
    s.m_bRangeLimit = 1;
    s.m_nRange = 4;
    // (4 x 16 - 16) / 8 = 6 steps; the seventh call ends it before it moves.
    cShot& shot = Fire(s, 500, 400, -8, 0);
    EXPECT_EQ(shot.m_nRangeLeft, 6);
    EXPECT_EQ(StepsUntilEnd(shot, 100), 6);
}

TEST_F(ShotTest, ARangeShorterThanOneFrameIsCoveredInOneFrame) {
    cEdShot s;
    s.m_bRangeLimit = 1;
    s.m_nRange = 2;
    // R = 32 - 16 = 16 pixels at 20 pixels a frame: trunc(16 / 20) = 0 steps, below g = 1: the
    // velocity becomes 16 pixels a step (20 x 16 / 20) and the shot lasts one step.
    cShot& shot = Fire(s, 500, 400, 20, 0);
    EXPECT_EQ(shot.m_nRangeLeft, 1);
    EXPECT_DOUBLE_EQ(shot.m_dVX, 16);
    EXPECT_EQ(shot.m_dVY, 0);
}

TEST_F(ShotTest, AShotWithoutRangeOrLifetimeFliesOnAndTurnsWithItsSpeed) {
    cEdShot s;
    cShot& shot = Fire(s, 500, 400, 3, 0);
    EXPECT_EQ(shot.m_nFacing, 1) << "flying right";
    EXPECT_EQ(StepsUntilEnd(shot, 50), 50);
    shot.MoveX();
    EXPECT_DOUBLE_EQ(shot.m_dX, 503);
}

class ShotLevel2Test : public ShotTest {
protected:
    ShotLevel2Test() : ShotTest(2) {}
};

TEST_F(ShotLevel2Test, ALifetimeOfTenTenthsAtHitLevelTwoLastsOneHundredAndTwentySteps) {
    cEdShot s;
    s.m_bLifeLimit = 1;
    s.m_nLife = 10;
    // 10 x 2 x 6 = 120 steps.
    cShot& shot = Fire(s, 500, 400, -1, 0);
    EXPECT_EQ(StepsUntilEnd(shot, 500), 120);
}

TEST_F(ShotLevel2Test, TheLaunchVelocityIsSplitOverTheSubSteps) {
    cEdShot s;
    cShot& shot = Fire(s, 500, 400, -6, 4);
    EXPECT_DOUBLE_EQ(shot.m_dVX, -3);
    EXPECT_DOUBLE_EQ(shot.m_dVY, 2);
    EXPECT_EQ(shot.m_nFacing, 0);
    shot.UpdateMotion();
    shot.MoveY();
    shot.MoveX();
    EXPECT_DOUBLE_EQ(shot.m_dX, 497);
    EXPECT_DOUBLE_EQ(shot.m_dY, 402);
}

TEST_F(ShotTest, AVerticalStepHoldsTheShotAtTheMapsTopAndBottom) {
    // The map is 15 + 2 x 10 border rows = 35 rows = 1120 pixels tall, the border 320 pixels; a shot
    // is 16 pixels tall at size 1; the speeds stay within the fixture's limit of 6 pixels a step.
    const struct {
        const char* name;
        int size;
        int y;
        double vy;
        double heldY, heldBottom;
        int cellT, cellB;
    } cases[] = {
        // 1104 + 4 = 1108 would reach row 1123: held at 1120 - 16 = 1104, bottom 1119, both in row 34.
        {"bottom", 1, 1104, 4, 1104, 1119, 34, 34},
        // 2 - 6 = -4: held at 0, bottom 15, both in row 0.
        {"top", 1, 2, -6, 0, 15, 0, 0},
        // 58 + 5 = 63, bottom 78: rows 1 and 2; nothing held.
        {"inside", 1, 58, 5, 63, 78, 1, 2},
        // 19 x 16 = 304 pixels, shorter than the border: 2 - 6 = -4 is held at 0, bottom 303 (row 9).
        {"size 19 top", 19, 2, -6, 0, 303, 0, 9},
        // 20 x 16 = 320 pixels, as tall as the border: never held. 2 - 6 = -4, bottom 320 - 4 - 1 =
        // 315; row trunc(-4) >> 5 = -1 and 315 >> 5 = 9.
        {"size 20 top", 20, 2, -6, -4, 315, -1, 9},
        // 800 + 4 = 804, bottom 804 + 319 = 1123 beyond the map's last pixel 1119: rows 25 and 35.
        {"size 20 bottom", 20, 800, 4, 804, 1123, 25, 35},
    };
    for (const auto& c : cases) {
        cEdShot s;
        s.m_nSize = static_cast<int8_t>(c.size);
        cShot& shot = Fire(s, 500, c.y, 0, c.vy);
        shot.UpdateMotion();
        shot.MoveY();
        EXPECT_DOUBLE_EQ(shot.m_dY, c.heldY) << c.name;
        EXPECT_DOUBLE_EQ(shot.m_dBottom, c.heldBottom) << c.name;
        EXPECT_DOUBLE_EQ(shot.m_rcHit.dTop, c.heldY + shot.m_rcHit.nOffY) << c.name;
        EXPECT_EQ(shot.m_nCellT, c.cellT) << c.name;
        EXPECT_EQ(shot.m_nCellB, c.cellB) << c.name;
    }
}

TEST_F(ShotTest, AFallingShotStartsFallingAfterItsCourseChangeDistance) {
    cEdShot s;
    s.m_nMoveType = 9;
    s.m_nMoveArg[0] = 2;
    // 40 tenths = 4 pixels a step at g = 1: 2 half blocks = 32 pixels = 8 steps of straight flight.
    s.m_nSpeed = 40;
    cShot& shot = Fire(s, 500, 400, -4, 0);
    for (int n = 1; n <= 8; ++n) {
        shot.UpdateMotion();
        EXPECT_EQ(shot.m_bAirborne, 1) << n;
    }
    shot.UpdateMotion();
    EXPECT_EQ(shot.m_bAirborne, 0);
    EXPECT_EQ(shot.m_bSteerDone, 1);
}

TEST_F(ShotTest, SteeringWithoutSpeedStartsAndEndsAtOnce) {
    // Speed 0 would make the course-change distance endless: both distances are 0 steps.
    for (const int kind : {9, 4}) {
        cEdShot s;
        s.m_nMoveType = static_cast<int8_t>(kind);
        s.m_nMoveArg[0] = 2;
        s.m_nMoveArg[1] = 5;
        cShot& shot = Fire(s, 500, 400, 0, 0);
        shot.UpdateMotion();
        EXPECT_EQ(shot.m_nSteerStart, 0) << kind;
        EXPECT_EQ(shot.m_nSteerEnd, 0) << kind;
        EXPECT_EQ(shot.m_bSteerDone, 1) << kind;
    }
}

TEST_F(ShotTest, AWaveWithoutFrequencyFliesStraight) {
    cEdShot s;
    s.m_nMoveType = 8;
    s.m_nMoveArg[0] = 4;
    s.m_nMoveArg[1] = 0;
    cShot& shot = Fire(s, 500, 400, -2, 0);
    for (int n = 0; n < 5; ++n) {
        shot.UpdateMotion();
        EXPECT_EQ(shot.m_dVX, -2) << n;
        EXPECT_EQ(shot.m_dVY, 0) << n;
    }
}

TEST_F(ShotTest, AWaveSwingsAcrossTheFlight) {
    cEdShot s;
    s.m_nMoveType = 8;
    s.m_nMoveArg[0] = 1;   // 16 pixels
    s.m_nMoveArg[1] = 90;  // degrees per step
    s.m_nMoveArg[2] = 0;
    cShot& shot = Fire(s, 500, 400, 2, 0);
    // Facing right the phase starts at 0; the flight (2, 0) turned by -90 degrees is (0, -2) / 2:
    // the wave speed h cos(0) x 16 with h = 90 degrees in radians is added upwards.
    shot.UpdateMotion();
    EXPECT_EQ(shot.m_dVX, 2);
    EXPECT_NEAR(shot.m_dVY, -M_PI / 2 * 16, 1e-9);
    EXPECT_EQ(shot.m_setShot.m_nMoveArg[0], 16) << "the amplitude is kept in pixels";
}

TEST_F(ShotTest, AHomingShotSteersFromItsLaunchWhenItsHomingStartsAtZero) {
    cEdShot s;
    s.m_nMoveType = 4;  // towards the hero
    s.m_nMoveArg[0] = 0;
    s.m_nMoveArg[1] = 999;
    s.m_nSpeed = 20;
    // Launched to the left from far right of the hero and above it.
    cShot& shot = Fire(s, 900, 300, -2, 0);
    const double vx0 = shot.m_dVX, vy0 = shot.m_dVY;
    shot.UpdateMotion();
    EXPECT_NE(shot.m_dVY, vy0) << "turned on the first step";
    EXPECT_GT(shot.m_dVY, 0) << "the hero is below";
    EXPECT_LT(shot.m_dVX, 0);
    EXPECT_NEAR(std::hypot(shot.m_dVX, shot.m_dVY), 2, 1e-9) << vx0;
    // 999 x 16 / 2 steps of homing.
    EXPECT_EQ(shot.m_nSteerEnd, 7992);
    EXPECT_EQ(shot.m_bSteerDone, 0);
}

// The kinds that look for the nearest character of a side: the side is a movement value, the nearest
// is measured between screen centres, characters of the second invincibility are left out, and a stage
// whose targets must be on the view leaves out those off it.
TEST_F(ShotTest, TheNearestCharacterOfASideIsAimedAtAndHomedOn) {
    // The shot at (600, 500) of the map shows at (280, 180) of the view (which stands at 320, 320): its
    // 16 x 16 graphic's centre is (288, 188). The characters are 32 x 32; each is placed by its centre
    // on the view, its distance from the shot's centre and the way from it written beside.
    auto place = [&](int side, int centreX, int centreY) -> cChara& {
        cCharaPalette entry;
        entry.m_nSide = static_cast<int8_t>(side);
        cChara& c = stage_.AddChara(entry, centreX - 16 + 320, centreY - 16 + 320);
        c.m_nDrawW = c.m_nDrawH = 32;
        c.CalcScreenRect();
        c.m_bOnScreen = c.IsOnScreen() ? 1 : 0;
        return c;
    };
    cChara& guarded = place(1, 318, 188);  // 30, right
    cChara& open = place(1, 288, 248);     // 60, down
    cChara& offView = place(1, -24, 188);  // 312, left, off the view
    place(2, 288, 168);                    // 20, up, of another side
    ASSERT_EQ(offView.m_bOnScreen, 0);
    ASSERT_EQ(open.m_bOnScreen, 1);
    const struct {
        const char* what;
        int onViewOnly, openThere, guardedInvincible;
        double vx, vy;  // at the steering speed of 20 tenths, 2 pixels a step
    } cases[] = {
        {"the nearest on the view, the second invincibility left out", 0, 1, 2, 0, 2},
        {"the first invincibility is no reason to leave one out", 0, 1, 1, 2, 0},
        {"none left on the view: the nearest off it", 0, 0, 2, -2, 0},
        {"targets on the view only", 1, 1, 2, 0, 2},
        // Nobody to aim at: the flight of the launch, (1, -1), goes on.
        {"targets on the view only, none there", 1, 0, 2, 1, -1},
    };
    // The side is movement value 2 for the aiming kind, value 3 for the two homing kinds.
    const struct {
        int kind, sideValue;
    } kinds[] = {{2, 1}, {5, 2}, {7, 2}};
    for (const auto& k : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << k.kind << ": " << c.what);
            recStage.m_bTargetOnScreen = c.onViewOnly;
            open.m_bPresent = c.openThere;
            guarded.m_palDef.m_nInvincible = static_cast<int8_t>(c.guardedInvincible);
            cEdShot s;
            s.m_nMoveType = static_cast<int8_t>(k.kind);
            s.m_nSpeed = 20;
            s.m_nMoveArg[0] = 0;  // from the launch
            s.m_nMoveArg[1] = 999;
            s.m_nMoveArg[k.sideValue] = 1;
            cShot& shot = Fire(s, 600, 500, 1, -1);
            shot.UpdateMotion();
            EXPECT_EQ(shot.m_dVX, c.vx);
            EXPECT_EQ(shot.m_dVY, c.vy);
        }
    }
}

TEST_F(ShotTest, AShotIsHeldInsideTheStageSideways) {
    cEdShot s;
    // The stage is 20 + 20 border blocks wide: 1280 pixels.
    cShot& shot = Fire(s, 1270, 400, 0, 0);
    EXPECT_EQ(shot.m_dX, 1264);
    shot.m_dX = -5;
    EXPECT_EQ(shot.ClampX(), 3);
    EXPECT_EQ(shot.m_dX, 0);
    EXPECT_EQ(shot.m_dRight, 15);
}

TEST_F(ShotTest, AShotInASolidBlockHitsItUnlessItPassesThroughBlocks) {
    stage_.Put(2, 2);  // pixels 384 ... 415 on both axes
    cEdShot s;
    cShot& in = Fire(s, 400, 400, 0, 0);
    cShot& beside = Fire(s, 420, 400, 0, 0);
    EXPECT_EQ(in.HitsBlock(), 1);
    EXPECT_EQ(beside.HitsBlock(), 0);
    s.m_nBlockHit = 1;
    EXPECT_EQ(Fire(s, 400, 400, 0, 0).HitsBlock(), 0);
    // A 48-pixel shot whose corners lie outside the block but whose middle samples lie in it.
    s.m_nBlockHit = 0;
    s.m_nSize = 3;
    cShot& wide = Fire(s, 370, 370, 0, 0);
    EXPECT_EQ(wide.m_nWidth, 48);
    EXPECT_EQ(wide.HitsBlock(), 1);
}

TEST_F(ShotTest, AnErasedShotLeavesItsSideAndItsOwnerForgetsIt) {
    cEdShot s;
    s.m_nSide = 3;
    s.m_bSideFromUser = 0;
    Fire(s, 500, 400, 0, 0);
    ASSERT_EQ(Scene().m_vSideAttack[3].size(), 1u);
    ASSERT_EQ(owner_->m_vObjLink.size(), 1u);
    EraseShotNode(Scene().m_listShot, Scene().m_listShot.begin());
    EXPECT_TRUE(Scene().m_vSideAttack[3].empty());
    EXPECT_TRUE(owner_->m_vObjLink.empty());
    EXPECT_TRUE(Scene().m_listShot.empty());
}

TEST_F(ShotTest, AShotForgetsItsOwnerWhenTheOwnerLeaves) {
    cEdShot s;
    cShot& shot = Fire(s, 500, 400, 0, 0);
    EXPECT_EQ(shot.m_nSide, 0) << "the owner's side";
    owner_->UnlinkRelations();
    EXPECT_EQ(shot.m_pOwner, nullptr);
}

class SwordTest : public ShotTest {
protected:
    SwordTest() : swords_(recDatabase.m_vSwordType) {
        recDatabase.m_vSwordType.assign(2, cSwordTypeData());
        cVector<cSwordFrame>& frames = recDatabase.m_vSwordType[1].m_vFrame;
        frames.assign(2, cSwordFrame());
        frames[0].m_nWidth = 20;
        frames[0].m_nHeight = 10;
        frames[0].m_nTime = 0;
        frames[1].m_nWidth = 8;
        frames[1].m_nHeight = 12;
        frames[1].m_nTime = 1;
        settings_.m_nMoveType = 1;
    }
    ~SwordTest() override { recDatabase.m_vSwordType = swords_; }

    cShot& Swing() { return Fire(settings_, 0, 0, 0, 0, CMD_SWORD); }

    cVector<cSwordTypeData> swords_;
    cEdShot settings_;
};

TEST_F(SwordTest, AFrameOfTimeZeroShowsOneStepAndOneOfTimeOneSevenStepsAtHitLevelOne) {
    cShot& sword = Swing();
    EXPECT_EQ(sword.m_bIsShot, 0);
    EXPECT_EQ(sword.m_nWidth, 20) << "the size of frame 0";
    std::vector<int> frames;
    int result = 0;
    while (!result && frames.size() < 20) {
        frames.push_back(sword.m_nSwordFrame);
        result = sword.UpdateMotion();
    }
    // Frame 0 for one step; frame 1 for 1 x 1 x 6 + 1 = 7 steps, the last one ending the swing.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(sword.m_nWidth, 8) << "the size of frame 1";
}

// A database may hold a frame time whose count of steps does not fit 32 bits: the count wraps as it
// always did (2^31 - 1 tenths x 6 steps is -6), so the frame ends after its first step.
TEST_F(SwordTest, AFrameTimeBeyondThirtyTwoBitsOfStepsWraps) {
    recDatabase.m_vSwordType[1].m_vFrame[1].m_nTime = INT32_MAX;
    cShot& sword = Swing();
    std::vector<int> frames;
    int result = 0;
    while (!result && frames.size() < 20) {
        frames.push_back(sword.m_nSwordFrame);
        result = sword.UpdateMotion();
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1}));
}

TEST_F(SwordTest, TheSwordIsPlacedBesideItsOwnerByTheFrame) {
    // The hero's screen rectangle: the view stands at 320, 320; left = 484 - 320 - 4 = 160, top = 482 -
    // 320 - 2 = 160, 32 x 32: right and bottom 191. The frame is 20 x 10 with offsets (3, 2).
    struct Case {
        int pos, facing, mirrorX;
        double x, y;
        int swordFacing;
    } cases[] = {
        // In front, facing right: x = 320 + 191 + 1 - 3 (mirrored offset), y = 320 + 160 + 16 - 5 + 2.
        {0, 1, 1, 509, 493, 1},
        // Facing left: x = 320 + 160 - 20 + 3.
        {0, 0, 1, 463, 493, 0},
        // The mirror flag off: the offset is added facing right too.
        {0, 1, 0, 515, 493, 1},
        // Behind, facing right: x = 320 + 160 - 20 - 3, turned away.
        {1, 1, 1, 457, 493, 0},
        // Above: x = 320 + 160 + 16 - 10 + 3, y = 320 + 160 - 10 + 2.
        {2, 0, 1, 489, 472, 0},
        // Below: y = 320 + 191 + 1 + 2.
        {3, 0, 1, 489, 514, 0},
    };
    cSwordFrame& frame = recDatabase.m_vSwordType[1].m_vFrame[0];
    frame.m_nOfsX = 3;
    frame.m_nOfsY = 2;
    frame.m_nTime = 5;
    for (const Case& c : cases) {
        frame.m_nPos = c.pos;
        frame.m_bMirrorX = c.mirrorX;
        frame.m_bMirrorY = 0;
        owner_->m_nFacing = c.facing;
        cShot& sword = Swing();
        EXPECT_EQ(sword.UpdateMotion(), 0);
        EXPECT_EQ(sword.m_dX, c.x) << c.pos << " " << c.facing;
        EXPECT_EQ(sword.m_dY, c.y) << c.pos << " " << c.facing;
        EXPECT_EQ(sword.m_nFacing, c.swordFacing) << c.pos << " " << c.facing;
    }
}

TEST_F(SwordTest, ASwordWhoseOwnerWasRemovedEndsInTheNextStep) {
    cShot& sword = Swing();
    sword.m_nOwnerId = 77;
    EXPECT_EQ(sword.UpdateMotion(), 1);
}

// The characters an attack has hit: kept in the order hit, whatever their addresses, and each found
// again (and no other) among many, as a piercing attack through a crowd collects them.
TEST(HitListTest, KeepsTheOrderHitAndFindsEveryCharacterHit) {
    std::vector<cCharaBase> crowd(300);
    std::vector<cCharaBase*> order;
    for (size_t i = 0; i < crowd.size(); i += 2) order.push_back(&crowd[(i * 7919) % crowd.size()]);
    cHitList hits;
    for (cCharaBase* c : order) hits.push_back(c);
    EXPECT_EQ(std::vector<cCharaBase*>(hits.begin(), hits.end()), order);
    for (const cCharaBase& c : crowd)
        EXPECT_EQ(hits.Contains(&c), std::find(order.begin(), order.end(), &c) != order.end()) << &c - crowd.data();
    EXPECT_FALSE(cHitList().Contains(&crowd[0]));
}

}  // namespace
