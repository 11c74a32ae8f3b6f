// Characters meeting block characters: pushed aside, landing and riding, bumping their heads, carried
// along and crushed.
#include <gtest/gtest.h>

#include "PhysicsStage.h"
#include "data/system/SystemData.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace {

using testing_support::PhysicsStage;

// A 30 x 20 block stage at hit-test level 10 (g = 10), every behaviour switch off. Coordinates are
// stage pixels, the stage's own area starting at 320 on both axes.
class CharaContactsTest : public ::testing::Test {
protected:
    // The characters go with the stage.
    CharaContactsTest() : stage_(30, 20, 10, 0.4) {}

    // A computer character with a w x h hit box at (x, y), where it also was before the sub-step.
    cChara& Make(double x, double y, int w, int h, bool block) {
        cChara& c = listChara.emplace_back();
        c.m_nId = nextId_++;
        c.m_bComputer = 1;
        c.m_bPresent = 1;
        c.m_palDef.m_bBlockChara = block ? 1 : 0;
        // Told as taking a block character's entry tells it.
        if (block) ++nBlockPaletteTaken;
        c.m_nWidth = c.m_nUnitWidth = w;
        c.m_nHeight = c.m_nUnitHeight = h;
        Move(c, x, y);
        c.SavePrevPos();
        return c;
    }
    static void Move(cChara& c, double x, double y) {
        c.m_dX = x;
        c.m_dY = y;
        c.ClampX();
        c.ClampY();
    }
    // A block character that moved by (dx, dy) in this sub-step to (x, y).
    cChara& MakeMoved(double x, double y, int w, int h, double dx, double dy) {
        cChara& b = Make(x - dx, y - dy, w, h, true);
        Move(b, x, y);
        b.m_dSpeedX = dx;
        b.m_dSpeedY = dy;
        return b;
    }
    int Contacts(cChara& k) { return stage_.Scene().CheckCharaContacts(k); }

    PhysicsStage stage_;
    int nextId_ = 1;
};

TEST_F(CharaContactsTest, APushedGroundCharacterEndsHalfAPixelClearOfThePusherAndAFlyingOneAdjacent) {
    struct Case {
        const char* name;
        int airborne;
        double pusherX, pusherDx;
        // Where the pushed character's facing edge ends: its left edge when pushed right, its right
        // edge when pushed left.
        bool pushedRight;
        double edge;
    };
    // The character: 24 x 30 at (430, 500), so 430 ... 453 across. The pusher: 32 x 48 at y 490,
    // overlapping 2 pixels of one side.
    const Case cases[] = {
        // Walking: x = B.right + 1.5 = 431 + 1.5; right edge = B.x - 1.5 = 452 - 1.5.
        {"walking, pushed right", 0, 400, 2, true, 432.5},
        {"walking, pushed left", 0, 452, -2, false, 450.5},
        // Flying: x = B.right + 1; right edge = B.x - 1.
        {"flying, pushed right", 1, 400, 2, true, 432},
        {"flying, pushed left", 1, 452, -2, false, 451},
    };
    for (const Case& c : cases) {
        listChara.clear();
        cChara& k = Make(430, 500, 24, 30, false);
        k.m_bAirborne = c.airborne;
        k.m_byBlockHit = 1;
        MakeMoved(c.pusherX, 490, 32, 48, c.pusherDx, 0);
        EXPECT_EQ(Contacts(k), 0) << c.name;
        EXPECT_DOUBLE_EQ(c.pushedRight ? k.m_dX : k.m_dRight, c.edge) << c.name;
        EXPECT_EQ(c.pushedRight ? k.m_bTouchLeft : k.m_bTouchRight, 1) << c.name;
        EXPECT_EQ(k.m_bSideBumped, 1) << c.name;
        EXPECT_DOUBLE_EQ(k.m_dY, 500) << c.name;
    }
}

TEST_F(CharaContactsTest, OnlyAFallFasterThanTwoOverGLandsByTheUpperHalf) {
    struct Case {
        const char* name;
        double topB;   // the block character's top (it stands still, 64 x 64 at x 400)
        double speed;  // the character's fall in this sub-step
        bool lands;
        double x, y;
    };
    const double twoOverG = 2.0 / 10;
    // The character: 24 x 30 at (410, 500); its upper half spans rows 500 ... 515, its feet 519 ...
    // 529. Landing puts its bottom on the top: y = top - 30.
    const Case cases[] = {
        // Its upper half reaches into a block character whose top is at 510.
        {"faster than 2/g: lands", 510, twoOverG + 0.01, true, 410, 480},
        // At exactly 2/g the upper half meets it from the side: pushed out left of it, to
        // x = 400 - 24 - 0.5.
        {"exactly 2/g: pushed aside", 510, twoOverG, false, 375.5, 500},
        // A top at 525 lies below the upper half and within the feet: the feet land it.
        {"exactly 2/g on the feet: lands", 525, twoOverG, true, 410, 495},
    };
    for (const Case& c : cases) {
        listChara.clear();
        cChara& k = Make(410, 500 - c.speed, 24, 30, false);
        Move(k, 410, 500);
        k.m_dSpeedY = c.speed;
        k.m_byBlockHit = 1;
        Make(400, c.topB, 64, 64, true);
        EXPECT_EQ(Contacts(k), 0) << c.name;
        EXPECT_EQ(k.m_bRiding, c.lands ? 1 : 0) << c.name;
        EXPECT_DOUBLE_EQ(k.m_dX, c.x) << c.name;
        EXPECT_DOUBLE_EQ(k.m_dY, c.y) << c.name;
        if (c.lands) {
            EXPECT_EQ(k.m_dSpeedY, 0) << c.name;
        }
    }
}

TEST_F(CharaContactsTest, ABlockCharacterThatJoinsAStageWithoutOneIsMetAtOnce) {
    // The falling character of the landing cases: 24 x 30 at (410, 500), 0.21 down in this sub-step.
    listChara.clear();
    cChara& k = Make(410, 499.79, 24, 30, false);
    Move(k, 410, 500);
    k.m_dSpeedY = 0.21;
    k.m_byBlockHit = 1;
    EXPECT_EQ(Contacts(k), 0);
    EXPECT_EQ(k.m_bRiding, 0) << "nothing to land on";
    // A block character made from its entry, as a summoned one is, with its top at 510 under the
    // character: it lands on it in the same sub-step, at y = 510 - 30.
    cCharaPalette entry;
    entry.m_bBlockChara = 1;
    cChara& b = listChara.emplace_back();
    b.ResetState(&entry, 0, 0, 0, nullptr);
    b.m_nId = nextId_++;
    b.m_bPresent = 1;
    b.m_nWidth = b.m_nUnitWidth = b.m_nHeight = b.m_nUnitHeight = 64;
    Move(b, 400, 510);
    b.SavePrevPos();
    EXPECT_EQ(Contacts(k), 0);
    EXPECT_EQ(k.m_bRiding, 1);
    EXPECT_EQ(k.m_nRiddenId, b.m_nId);
    EXPECT_DOUBLE_EQ(k.m_dY, 480);
}

TEST_F(CharaContactsTest, ARiderKeepsTheBlockCharacterWithinFivePixelsUnderItsFeet) {
    struct Case {
        const char* name;
        double gap;          // from the rider's bottom edge to the ridden one's top
        bool otherBelow;     // another block character lies 3 pixels under the rider's feet
        int rides;           // 0 none, 1 the ridden one, 2 the other one
    };
    const Case cases[] = {
        {"5 pixels: still riding", 5, false, 1},
        {"6 pixels: nothing below", 6, false, 0},
        {"6 pixels: the other one below", 6, true, 2},
    };
    for (const Case& c : cases) {
        listChara.clear();
        // The rider: 24 x 30 at (410, 500), bottom 529.
        cChara& k = Make(410, 500, 24, 30, false);
        cChara& ridden = Make(360, 529 + c.gap, 64, 16, true);
        cChara* other = c.otherBelow ? &Make(420, 532, 64, 16, true) : nullptr;
        k.m_bRiding = 1;
        k.m_nRiddenId = ridden.m_nId;
        EXPECT_EQ(Contacts(k), 0) << c.name;
        EXPECT_EQ(k.m_bRiding, c.rides ? 1 : 0) << c.name;
        if (c.rides == 1) {
            EXPECT_EQ(k.m_nRiddenId, ridden.m_nId) << c.name;
        }
        if (c.rides == 2) {
            EXPECT_EQ(k.m_nRiddenId, other->m_nId) << c.name;
            EXPECT_DOUBLE_EQ(k.m_rcRidden[0], 420) << c.name;
            EXPECT_DOUBLE_EQ(k.m_rcRidden[1], 532) << c.name;
        }
        // Leaving the ride counts as being moved sideways.
        EXPECT_EQ(k.m_bSideBumped, c.rides ? 0 : 1) << c.name;
    }
}

TEST_F(CharaContactsTest, ACharacterBetweenABlockCharacterComingDownAndOneUnderItIsCrushed) {
    // The character: 24 x 30 at (410, 500). Above it a 64 x 32 block character moving down overlaps
    // its top 2 rows; below it one moving up overlaps its bottom row.
    cChara& k = Make(410, 500, 24, 30, false);
    k.m_byBlockHit = 1;
    MakeMoved(390, 470, 64, 32, 0, 1);
    MakeMoved(390, 529, 64, 32, 0, -1);
    EXPECT_EQ(Contacts(k), 2);
    EXPECT_EQ(k.m_bTouchAbove, 1);
    EXPECT_EQ(k.m_bTouchBelow, 1);
}

TEST_F(CharaContactsTest, ACharacterThatDiesAtBlocksDiesAtABlockCharacterItWouldLandOn) {
    cChara& k = Make(410, 500, 24, 30, false);
    k.m_bAirborne = 1;
    k.m_byBlockHit = 2;
    k.m_dSpeedY = 1;
    Make(400, 528, 64, 32, true);
    EXPECT_EQ(Contacts(k), 2);
    // One that passes through blocks passes through block characters.
    k.m_byBlockHit = 0;
    EXPECT_EQ(Contacts(k), 0);
    EXPECT_FALSE(stage_.Scene().OverlapsBlockChara(k));
}

TEST_F(CharaContactsTest, ARiderTakesTheMovementOfTheRiddenBlockCharacter) {
    struct Case {
        const char* name;
        int verticalOnlyInAir;
        int riddenFalls;
        double speedY;
    };
    // The ridden one moved by (3, -2) since it was taken; the rider already moves 1 across.
    const Case cases[] = {
        {"follows both ways", 0, 0, -2},
        {"in the air only: a standing one is not followed up and down", 1, 0, 0.5},
        {"in the air only: a falling one is", 1, 1, -2},
    };
    for (const Case& c : cases) {
        listChara.clear();
        recSystem.m_bCompat845d = c.verticalOnlyInAir;
        cChara& b = Make(400, 530, 64, 16, true);
        b.m_bFalling = c.riddenFalls;
        cChara& k = Make(410, 500, 24, 30, false);
        k.m_bRiding = 1;
        k.m_nRiddenId = b.m_nId;
        k.m_rcRidden[0] = 397;
        k.m_rcRidden[1] = 532;
        k.m_dSpeedX = 1;
        k.m_dSpeedY = 0.5;
        EXPECT_EQ(stage_.Scene().CarryRider(k), 0) << c.name;
        EXPECT_DOUBLE_EQ(k.m_dSpeedX, 4) << c.name;
        EXPECT_DOUBLE_EQ(k.m_dSpeedY, c.speedY) << c.name;
    }
}

TEST_F(CharaContactsTest, TheCornersOfTheCharacterNowOrBeforeMustAllLieInBlockCharacters) {
    // The character: 24 x 30 at (410, 500); corners (410, 500), (432, 500), (410, 528), (432, 528).
    cChara& k = Make(410, 500, 24, 30, false);
    const double before[4] = {430, 500, 453, 529};
    // The left half covers the corners at x 410; the right half only the corners of the earlier box
    // at x 452 (its right edge 453, less one).
    Make(400, 490, 20, 48, true);
    EXPECT_FALSE(stage_.Scene().IsEnclosedByBlockCharas(k, before));
    Make(440, 490, 20, 48, true);
    EXPECT_TRUE(stage_.Scene().IsEnclosedByBlockCharas(k, before));
    // The earlier box was elsewhere: its corners no longer help.
    const double away[4] = {600, 500, 623, 529};
    EXPECT_FALSE(stage_.Scene().IsEnclosedByBlockCharas(k, away));
}

}  // namespace

namespace {

TEST_F(CharaContactsTest, ACharacterInABlockCharacterIsBlockedAsInASolidBlock) {
    cChara& k = Make(410, 500, 24, 30, false);
    k.m_byBlockHit = 1;
    EXPECT_FALSE(stage_.Scene().IsCharaBlocked(k));
    cChara& b = Make(430, 520, 32, 32, true);
    EXPECT_TRUE(stage_.Scene().IsCharaBlocked(k));
    EXPECT_FALSE(stage_.Scene().OverlapsOtherBlockChara(k, b.m_nId));
    // Defeated and absent block characters take no part.
    b.m_bDefeated = 1;
    EXPECT_FALSE(stage_.Scene().IsCharaBlocked(k));
    b.m_bDefeated = 0;
    b.m_bPresent = 0;
    EXPECT_FALSE(stage_.Scene().IsCharaBlocked(k));
}

}  // namespace

namespace {

// A walking character closed in by a block character on each side, with none under it. The character:
// 24 x 30 at (410, 500), so 410 ... 433 across and 500 ... 529 down, its upper half rows 500 ... 515.
// It keeps still in this sub-step; it had a command speed of 1.5 across and 0.7 down and an upward
// knock-back.
struct SqueezeCase {
    const char* name;
    double leftY, rightY;  // tops of the 32 x 48 side block characters
    double leftDy;         // how far the left one came down in this sub-step (it comes 2 to the right)
    double rightX;         // the right one's left edge (it comes 2 to the left)
    int result;
    double y;              // where the character ends, its x staying 410
    int underneath;        // taken under a block character: jumping and bumped, stopped downwards
    double speedY;
    int touchAbove;
};

class CharaSqueezeTest : public CharaContactsTest {
protected:
    cChara& Squeezed() {
        cChara& k = Make(410, 500, 24, 30, false);
        k.m_byBlockHit = 1;
        k.m_dMoveX = 1.5;
        k.m_dMoveY = 0.7;
        k.m_dImpactY = -3;
        return k;
    }
    // The left block character 380 ... 411 across overlaps the character's 2 left columns; the
    // right one overlaps as many columns as reach from its left edge to 433.
    void Sides(const SqueezeCase& c) {
        MakeMoved(380, c.leftY, 32, 48, 2, c.leftDy);
        MakeMoved(c.rightX, c.rightY, 32, 48, -2, 0);
    }
    void Expect(const cChara& k, const SqueezeCase& c, int result) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result, c.result);
        EXPECT_DOUBLE_EQ(k.m_dX, 410);
        EXPECT_DOUBLE_EQ(k.m_dY, c.y);
        EXPECT_EQ(k.m_bTouchLeft, 0);
        EXPECT_EQ(k.m_bTouchRight, 0);
        EXPECT_EQ(k.m_bTouchAbove, c.touchAbove);
        EXPECT_EQ(k.m_bTouchBelow, 0);
        EXPECT_EQ(k.m_bJumping, c.underneath);
        EXPECT_EQ(k.m_bHeadBump, c.underneath);
        EXPECT_EQ(k.m_bJumpCmd, c.underneath);
        EXPECT_DOUBLE_EQ(k.m_dMoveY, c.underneath ? 0 : 0.7);
        EXPECT_DOUBLE_EQ(k.m_dImpactY, c.underneath ? 0 : -3);
        EXPECT_DOUBLE_EQ(k.m_dSpeedY, c.speedY);
        EXPECT_EQ(k.m_bRiding, 0);
    }
};

TEST_F(CharaSqueezeTest, ClosedInFromBothSidesWithNothingBelowTheCharacterIsTakenUnderTheOneOverItsHead) {
    // Each side block character meets the upper half from the side: the left one makes the left
    // correction 411 + 1.5, the right one (left edge r) the right correction r - 24 - 0.5. With both
    // set and neither a head nor a landing, neither is applied and the touches of the sides are
    // forgotten: the first block character over the upper half, the left one, takes the character
    // under it, at its bottom 537 + 1 with its speed. The command speed across stays.
    const SqueezeCase cases[] = {
        // The right one overlaps column 433 only. The corners the crush test takes, at x 410 and
        // 432 (right edge less one), now and before: (432, y) lies in no block character.
        {"left 2 columns, right 1", 490, 490, 0, 433, 0, 538, 1, 0, 0},
        // The left one came down 1 in this sub-step: its speed goes with the character.
        {"the left one coming down", 490, 490, 1, 433, 0, 538, 1, 1, 0},
        // 2 columns on each side: the corners before the contacts, (410, 500), (432, 500),
        // (410, 528) and (432, 528), all lie in the two: crushed.
        {"2 columns each side", 490, 490, 0, 432, 2, 538, 1, 0, 0},
        // Both meet only the lower half, from row 520: the sides are forgotten, nothing is over the
        // head and the character stays as it was.
        {"beside the lower half", 520, 520, 0, 433, 0, 500, 0, 0, 0},
    };
    for (const SqueezeCase& c : cases) {
        listChara.clear();
        cChara& k = Squeezed();
        Sides(c);
        const int result = Contacts(k);
        Expect(k, c, result);
        EXPECT_EQ(k.m_bSideBumped, 0) << c.name;
        EXPECT_DOUBLE_EQ(k.m_dMoveX, 1.5) << c.name;
    }
}

TEST_F(CharaSqueezeTest, ClosedInFromBothSidesUnderAHeadBumpTheSidesAreUndoneAndTheCharacterIsTakenUnder) {
    // A 64 x 32 block character standing still above (390 ... 453, 470 ... 501) overlaps the top 2
    // rows across the whole upper half: a head bump to y = 501 + 1. The two sides then set x to the
    // left correction and the right one (stopping the character across, moved aside), and with both
    // set and no landing x goes back to 410 and the first block character over the upper half (the
    // left one, listed before the head) takes the character under it, at 537 + 1 with its speed;
    // a left one coming down also touches the character from above. The corners for the crush test
    // at x 432 lie only in the head, above row 502: not crushed.
    const SqueezeCase cases[] = {
        {"standing sides", 490, 490, 0, 433, 0, 538, 1, 0, 0},
        {"the left one coming down", 490, 490, 1, 433, 0, 538, 1, 1, 1},
    };
    for (const SqueezeCase& c : cases) {
        listChara.clear();
        cChara& k = Squeezed();
        Sides(c);
        Make(390, 470, 64, 32, true);
        const int result = Contacts(k);
        Expect(k, c, result);
        EXPECT_EQ(k.m_bSideBumped, 1) << c.name;
        EXPECT_DOUBLE_EQ(k.m_dMoveX, 0) << c.name;
    }
}

}  // namespace
