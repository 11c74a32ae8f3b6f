/*
 * Checks a hero's set-up and the steps that keep its geometry consistent: creation, scaling, form
 * changes, clamping to the scroll limits and the screen rectangle, along with its animation state,
 * debug rectangles and item contacts. The fixture fills the stage record with sizes, and
 * InitFromDef builds the hero from those and from a palette entry. The tests then call single
 * methods and read the hero's fields and the scene's scroll axes. All of them work on the one hero
 * in vecHero[0], so creating it again changes it for every reference already taken.
 */
#include <vector>

#include "CharaTestSupport.h"
#include "game/objects/cHero.h"
#include "media/input/InputDevice.h"

namespace {

using chara_test::Box;
using chara_test::CurrentOf;
using chara_test::HitBoxOf;
using chara_test::UnitOf;

class HeroTest : public chara_test::PlaySceneTest {
protected:
    // The base class goes first: it keeps the stage record before anything changes and then fills
    // in defaults, which would otherwise overwrite the sizes below.
    void SetUp() override {
        PlaySceneTest::SetUp();
        // Every size different, so that each rectangle shows where it took its size from.
        cStageData& s = recStage;
        // The field names do not match the rectangles one to one. The body sizes give the hit box,
        // the character sizes the attack rectangle at hit range 0, the shot sizes the body
        // rectangle and also the attack rectangle at hit range 1, the attack sizes the one at hit
        // range 2, and the Box2 sizes the item rectangle.
        s.m_nHeroBodyW = 20, s.m_nHeroBodyH = 28, s.m_bHeroBodyBottom = 1;
        s.m_nHeroBodyFlyW = 18, s.m_nHeroBodyFlyH = 14, s.m_bHeroBodyFlyBottom = 0;
        s.m_nHeroCharaW = 10, s.m_nHeroCharaH = 14, s.m_bHeroCharaBottom = 1;
        s.m_nHeroCharaFlyW = 12, s.m_nHeroCharaFlyH = 10, s.m_bHeroCharaFlyBottom = 0;
        s.m_nHeroShotW = 6, s.m_nHeroShotH = 4;
        s.m_nHeroAttackW = 8, s.m_nHeroAttackH = 12;
        s.m_nHeroBox2W = 18, s.m_nHeroBox2H = 22;
        entry_.m_nOperate = 0;
        entry_.m_nSide = 0;
        entry_.m_nGraphic = 5;
        entry_.m_nDir = 0;
        // Leaves one hero in the list, which Hero() and MakeHero() rely on; the base class empties
        // the list again in TearDown.
        ResetHeroes(1);
    }

    cHero& Hero() { return vecHero[0]; }
    // Initialises the existing hero again and creates no second one. The stage sizes and the other
    // fields of entry_ have to be set before the call, because the rectangles are computed from
    // them here.
    cHero& MakeHero(int fly, int hitRange) {
        entry_.m_nFly = static_cast<int8_t>(fly);
        entry_.m_nHitRange = static_cast<int8_t>(hitRange);
        Hero().InitFromDef(7, entry_, 96, 128, nullptr);
        return Hero();
    }

    // Kept between calls of MakeHero within a test, so a field set for one case stays set until
    // the next case overwrites it.
    cCharaPalette entry_;
};

// Offset B is 8 and belongs to block characters, so no expected state contains it; adding it by
// mistake would show. The highest state used is 3 + 16 + 4 = 23, inside the set of 32.
TEST_F(HeroTest, TheStateShownAddsTheSetsOffsetsWhileFlyingOrInvincible) {
    // A set of 32 states with A = 4, B = 8, C = 16: the flow step's choice (0 standing, 2 flying, or a
    // command's request) plus C while flying and A while invincible.
    UseAnimeSet(32, 4, 8, 16);
    const struct {
        const char* what;
        int fly, invincible, request;
        int list;
    } cases[] = {
        {"standing", 0, 0, -1, 0},
        {"standing invincible", 0, 1, -1, 0 + 4},
        {"walking invincible", 0, 1, 1, 1 + 4},
        {"flying", 2, 0, -1, 2 + 16},
        {"flying invincible", 2, 1, -1, 2 + 16 + 4},
        {"moving in the air invincible", 2, 1, 3, 3 + 16 + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for every case, 0 included, since entry_ keeps the value of the case before.
        entry_.m_nInvincible = static_cast<int8_t>(c.invincible);
        cHero& hero = MakeHero(c.fly, 0);
        hero.StartFlowStep();
        // The request has to follow StartFlowStep, which clears any earlier one. EndFlowStep then
        // takes the requested state in place of its own choice and adds the offsets.
        if (c.request >= 0) {
            hero.m_bAnimReq = 1;
            hero.m_nAnimReq = c.request;
        }
        hero.EndFlowStep();
        EXPECT_EQ(hero.m_seqAnim.m_nList, c.list);
        // State i shows cell 100 + i, so this proves that the sequence really plays the state, not
        // just that its number was stored.
        EXPECT_EQ(hero.m_seqAnim.GetFrame(), 100 + c.list);
    }
}

// Offsets of the inner rectangles count from the hit box, not from the cell. Walking with hit
// range 0, the attack rectangle lies at x 16 - 6 - 10 / 2 = 5 and y 32 - 4 - 14 = 14. In the air
// the item rectangle is taller than the hit box, so its y is 16 - 9 - 22 / 2 = -4. Hit range 3
// covers the whole 32 x 32 cell, hence -7, -9.
TEST_F(HeroTest, CreationPlacesTheRectanglesOfItsForm) {
    // Walking hit box 20 x 28 bottom-aligned: offsets (32 - 20) >> 1 = 6 and 32 - 28 = 4. Airborne 18 x 14
    // centred: 7 and (32 - 14) >> 1 = 9. Attack rectangles are centred on the cell (16 - offset - size / 2),
    // bottom-aligned ones end at its bottom (32 - offset - height).
    const struct {
        int fly, hitRange;
        Box hitBox, attack, body, item;
    } cases[] = {
        {0, 0, {6, 4, 20, 28}, {5, 14, 10, 14}, {7, 10, 6, 4}, {1, 1, 18, 22}},
        {1, 0, {7, 9, 18, 14}, {3, 2, 12, 10}, {6, 5, 6, 4}, {0, -4, 18, 22}},
        {0, 1, {6, 4, 20, 28}, {7, 10, 6, 4}, {7, 10, 6, 4}, {1, 1, 18, 22}},
        {0, 2, {6, 4, 20, 28}, {6, 6, 8, 12}, {7, 10, 6, 4}, {1, 1, 18, 22}},
        {2, 3, {7, 9, 18, 14}, {-7, -9, 32, 32}, {6, 5, 6, 4}, {0, -4, 18, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fly " << c.fly << " hit range " << c.hitRange);
        cHero& hero = MakeHero(c.fly, c.hitRange);
        EXPECT_EQ(HitBoxOf(hero), c.hitBox);
        EXPECT_EQ(hero.m_nUnitDrawOffX, c.hitBox.offX);
        EXPECT_EQ(hero.m_nUnitHeight, c.hitBox.height);
        EXPECT_EQ(hero.m_nDrawW, 32);
        EXPECT_EQ(hero.m_nUnitDrawH, 32);
        EXPECT_EQ(CurrentOf(hero.m_rcAttack), c.attack);
        // At scale 1 the current and the unit values agree; they part only when a scale is
        // applied.
        EXPECT_EQ(UnitOf(hero.m_rcAttack), c.attack);
        EXPECT_EQ(CurrentOf(hero.m_rcBody), c.body);
        EXPECT_EQ(CurrentOf(hero.m_rcItem), c.item);
        EXPECT_EQ(hero.m_bAirborne, c.fly != 0);
        // A hero created in the air starts with the same count of 32 that a change to flying sets,
        // yet creation opens no window for a form change.
        EXPECT_EQ(hero.m_bJumpCmd2, c.fly ? 8 * 4 : 0);
        EXPECT_EQ(hero.m_nChangeWindow, 0);
    }

    // These values do not depend on the form or the hit range, so it is enough to check them once,
    // on the hero left by the last case.
    cHero& hero = Hero();
    EXPECT_EQ(hero.m_nId, 7);
    EXPECT_EQ(hero.m_bComputer, 0);
    EXPECT_EQ(hero.m_nGraphicNo, 5);
    EXPECT_EQ(hero.m_nFacing, 0);
    EXPECT_EQ(hero.m_nPrevFacing, 0);
    EXPECT_EQ(hero.m_dStartX, 96);
    EXPECT_EQ(hero.m_pInput, &vecInput[0]);
    EXPECT_EQ(hero.m_bJumpAllowed, 1);
    EXPECT_EQ(hero.m_dWalkAccel, 1.0);  // 4 / g at hit-test level 4
}

// The hit box keeps its horizontal centre, 1000.75 + 10 = 990.75 + 20. The graphic keeps its
// bottom: its top was 1000 - 4 = 996 and its end 996 + 32 = 1028; now they are 972 - 8 = 964 and
// 964 + 64 = 1028.
TEST_F(HeroTest, ScalingMovesEveryRectangle) {
    cHero& hero = MakeHero(0, 0);
    // The fraction survives in the position but not in the edges of the rectangles, so the two
    // kinds of value can be told apart below.
    hero.m_dX = 1000.75;
    hero.m_dY = 1000;
    hero.SetScale(2, 1, 1);
    // Centred horizontally: x -= 20 >> 1. The graphic keeps its bottom: y -= 32 - 4.
    EXPECT_EQ(hero.m_dX, 990.75);
    EXPECT_EQ(hero.m_dY, 972);
    EXPECT_EQ(HitBoxOf(hero), (Box{12, 8, 40, 56}));
    // Right and bottom edges are inclusive: a box 40 wide ends 39 after its left edge.
    EXPECT_EQ(hero.m_dRight, 990.75 + 39);
    EXPECT_EQ(hero.m_dBottom, 972 + 55);
    EXPECT_EQ(CurrentOf(hero.m_rcAttack), (Box{10, 28, 20, 28}));
    EXPECT_EQ(UnitOf(hero.m_rcAttack), (Box{5, 14, 10, 14}));
    // Edges from the truncated position: attack 990 + 10 ... + 19, 972 + 28 ... + 27.
    const std::vector<double> attack = {hero.m_rcAttack.dLeft, hero.m_rcAttack.dTop, hero.m_rcAttack.dRight,
                                        hero.m_rcAttack.dBottom};
    const std::vector<double> body = {hero.m_rcBody.dLeft, hero.m_rcBody.dTop, hero.m_rcBody.dRight,
                                      hero.m_rcBody.dBottom};
    const std::vector<double> item = {hero.m_rcItem.dLeft, hero.m_rcItem.dTop, hero.m_rcItem.dRight,
                                      hero.m_rcItem.dBottom};
    EXPECT_EQ(attack, (std::vector<double>{1000, 1000, 1019, 1027}));
    EXPECT_EQ(body, (std::vector<double>{1004, 992, 1015, 999}));
    EXPECT_EQ(item, (std::vector<double>{992, 974, 1027, 1017}));
    // The view follows: 990.75 - (320 - 20), 972 - (240 - 28).
    EXPECT_EQ(scene_.m_scrX.m_dPos, 690.75);
    EXPECT_EQ(scene_.m_scrY.m_dPos, 760);

    // Applying the factor with the form change scales the current values only.
    cHero& giant = MakeHero(0, 0);
    // The hero was created at scale 1 and only then gets the factor, so any enlargement seen below
    // comes from SetMoveForm, whose second argument asks for it.
    giant.m_palDef.m_nScale = 3;
    giant.SetMoveForm(1, 1, 0, 0);
    // Three times the airborne box of 7, 9, 18, 14, while the unit width stays 18. Negative
    // offsets scale in the same way: the item rectangle's -4 becomes -12.
    EXPECT_EQ(HitBoxOf(giant), (Box{21, 27, 54, 42}));
    EXPECT_EQ(giant.m_nUnitWidth, 18);
    EXPECT_EQ(giant.m_nDrawW, 96);
    EXPECT_EQ(CurrentOf(giant.m_rcAttack), (Box{9, 6, 36, 30}));
    EXPECT_EQ(UnitOf(giant.m_rcAttack), (Box{3, 2, 12, 10}));
    EXPECT_EQ(CurrentOf(giant.m_rcItem), (Box{0, -12, 54, 66}));
}

// The view is centred on the hero and then held between the lower limit and the upper limit less
// the view size. An airborne hero is itself pushed back: with a limit of 1010 and a height of 24
// it ends at y 986. A walking hero outside the limits stays where it is and the call returns 1
// instead.
TEST_F(HeroTest, ClampsMoveTheView) {
    const struct {
        int axis, autoScroll, min, max, airborne;
        double view, pos;
        int code;
    } cases[] = {
        // A 24-wide hero at x = 1000 centres the view at 1000 - (320 - 12) = 692.
        {0, 0, 320, 6720, 0, 692, 1000, 0},
        {0, 0, 800, 6720, 0, 800, 1000, 0},
        {0, 0, 320, 1300, 0, 660, 1000, 0},  // 1300 - 640
        {0, 1, 320, 6720, 0, 500, 1000, 0},  // the view scrolls by itself
        {0, 0, 1100, 6720, 1, 1100, 1100, 0},  // airborne: kept inside the limits
        {0, 0, 1100, 6720, 0, 1100, 1000, 1},  // walking: inside the area, outside the limits
        // Vertically: 1000 - (240 - 12) = 772.
        {1, 0, 320, 3520, 0, 772, 1000, 0},
        {1, 0, 320, 1200, 0, 720, 1000, 0},  // 1200 - 480
        {1, 0, 320, 1010, 1, 530, 986, 0},   // airborne: bottom kept above 1010
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " limits " << c.min << "-" << c.max);
        cScrollAxis& axis = c.axis == 0 ? scene_.m_scrX : scene_.m_scrY;
        // Only the scroll limits change. The stage area keeps the bounds from FillAxis, 320 to
        // 6720 across and 320 to 3520 down, which is why x 1000 is still inside the area when the
        // limit is 1100.
        axis.m_nMin = c.min;
        axis.m_nMax = c.max;
        axis.m_bAuto = c.autoScroll;
        // A start value that no centred or limited case expects, so a view that failed to move is
        // noticed; with automatic scrolling it has to stay exactly here.
        axis.m_dPos = 500;
        cHero& hero = Hero();
        // Size, position and airborne state are set by hand in every pass, because the hero is not
        // created again and an earlier clamp may have moved it.
        hero.m_nWidth = hero.m_nHeight = 24;
        hero.m_dX = hero.m_dY = 1000;
        hero.m_bAirborne = c.airborne;
        if (c.axis == 0) {
            EXPECT_EQ(hero.ClampX(), c.code);
            EXPECT_EQ(hero.m_dX, c.pos);
            EXPECT_EQ(hero.m_dRight, c.pos + 23);
        } else {
            EXPECT_EQ(hero.ClampY(), c.code);
            EXPECT_EQ(hero.m_dY, c.pos);
            EXPECT_EQ(hero.m_dBottom, c.pos + 23);
        }
        // Read before the axis is filled again, since FillAxis puts the position back to 320. It
        // leaves the automatic scroll flag alone, which each pass sets for itself.
        EXPECT_EQ(axis.m_dPos, c.view);
        chara_test::FillAxis(axis, c.axis, c.axis == 0 ? 200 : 100);
    }
}

// Landing clears all four speeds; taking off and changing between two flying forms keep them.
// Setting a flying form again still starts the fall and the count of 32, but as the form does not
// change, no window opens.
TEST_F(HeroTest, FormChange) {
    const struct {
        int from, to, noFall;
        bool speedsZeroed;
        int falling, noGround, window;
    } cases[] = {
        {0, 1, 0, false, 1, 32, 2},  // 8 x b at hit-test level 4
        {1, 0, 0, true, 0, 0, 2},
        {0, 1, 1, false, 0, 0, 2},   // projects from before the falling rule
        {1, 2, 0, false, 1, 32, 2},
        {2, 2, 0, false, 1, 32, 0},
        {0, 0, 0, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " switch " << c.noFall);
        recSystem.m_bCompat818b = c.noFall;
        cHero& hero = MakeHero(c.from, 0);
        // A hero created flying already has 32 in the count, so these are cleared to see only what
        // SetMoveForm writes.
        hero.m_bFalling = hero.m_bJumpCmd2 = hero.m_nChangeWindow = 0;
        hero.m_dSpeedX = 1, hero.m_dSpeedY = 2, hero.m_dMoveX = 3, hero.m_dMoveY = 4;
        hero.SetMoveForm(c.to, 0, 0, 1);
        const std::vector<double> speeds = {hero.m_dSpeedX, hero.m_dSpeedY, hero.m_dMoveX, hero.m_dMoveY};
        const std::vector<double> expected =
            c.speedsZeroed ? std::vector<double>(4, 0) : std::vector<double>{1, 2, 3, 4};
        EXPECT_EQ(speeds, expected);
        EXPECT_EQ(hero.m_bFalling, c.falling);
        EXPECT_EQ(hero.m_bJumpCmd2, c.noGround);
        EXPECT_EQ(hero.m_nChangeWindow, c.window);
        // The revert request in the last argument is kept only if the form really changed.
        EXPECT_EQ(hero.m_bRevertPending, c.window != 0);
        EXPECT_EQ(hero.m_palDef.m_nFly, c.to);
        // Every form other than 0 uses the airborne box, so forms 1 and 2 give the same one.
        EXPECT_EQ(HitBoxOf(hero), c.to ? (Box{7, 9, 18, 14}) : (Box{6, 4, 20, 28}));
    }
}

// The third argument saves the position and the fourth allows it to be restored. The saved edges
// come back as they were: the right edge is 119 again and not 100 + 17 = 117, as the 18 wide
// airborne box would give.
TEST_F(HeroTest, RevertAfterFormChange) {
    cHero& hero = MakeHero(0, 0);
    hero.m_dX = 100, hero.m_dY = 200, hero.m_dRight = 119, hero.m_dBottom = 227;
    hero.SetMoveForm(1, 0, 1, 1);
    EXPECT_EQ(hero.m_bChangeSaved, 1);
    // Sets all four edges to a value that was never saved, so a restored position cannot be
    // mistaken for an untouched one.
    auto moveAway = [&] { hero.m_dX = hero.m_dY = hero.m_dRight = hero.m_dBottom = 300; };
    auto position = [&] { return std::vector<double>{hero.m_dX, hero.m_dY, hero.m_dRight, hero.m_dBottom}; };

    moveAway();
    EXPECT_EQ(hero.RevertChangePos(), 1);
    EXPECT_EQ(position(), (std::vector<double>{100, 200, 119, 227}));
    // Once only; the window stays open.
    moveAway();
    // The result says whether the window is open, not whether anything was restored, so it is 1
    // here although the position stays at 300.
    EXPECT_EQ(hero.RevertChangePos(), 1);
    EXPECT_EQ(position(), std::vector<double>(4, 300));
    // StartFlowStep normally counts the window down; it is closed by hand here.
    hero.m_nChangeWindow = 0;
    EXPECT_EQ(hero.RevertChangePos(), 0);

    // Without the revert request nothing is restored.
    hero.m_dX = 100, hero.m_dY = 200, hero.m_dRight = 119, hero.m_dBottom = 227;
    hero.SetMoveForm(0, 0, 1, 0);
    moveAway();
    EXPECT_EQ(hero.RevertChangePos(), 1);
    EXPECT_EQ(position(), std::vector<double>(4, 300));
}

TEST_F(HeroTest, DebugRectsLargestFirst) {
    cStageData& s = recStage;
    // With the fixture's 18 x 22 = 396 the item rectangle would come second, just as the list is
    // built. At 30 x 30 = 900 it exceeds the hit box's 560, so the list has to be sorted to pass.
    s.m_nHeroBox2W = s.m_nHeroBox2H = 30;
    const int modes[4] = {1, 2, 0, 1};
    const int colours[4] = {0, 1, 7, 3};
    for (int i = 0; i < 4; ++i) s.m_nHeroBoxShow[i] = modes[i], s.m_nHeroBoxColor[i] = colours[i];
    cHero& hero = MakeHero(0, 0);
    // Areas: item 30 x 30, hit box 20 x 28, attack 10 x 14, body 6 x 4. The list is built hit box, item,
    // attack, body, each with the stage's display setting of its place and colour 208 + 4 x choice.
    const struct {
        // The kind is not the place of the display setting: the item rectangle is kind 2 but reads
        // place 1, and the attack rectangle is kind 1 but reads place 2, giving colour 208 + 4 x 7
        // = 236. A mode of 0 does not remove a rectangle from the list.
        int kind, mode, colour, width, height;
    } expected[] = {
        {2, 2, 212, 30, 30},
        {0, 1, 208, 20, 28},
        {1, 0, 236, 10, 14},
        {3, 1, 220, 6, 4},
    };
    // Stops the test on a wrong count, as the loop below indexes four entries.
    ASSERT_EQ(hero.m_vDebugRect.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const DEBUGRECT& r = hero.m_vDebugRect[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.nKind, expected[i].kind);
        EXPECT_EQ(r.nMode, expected[i].mode);
        EXPECT_EQ(r.nColor, expected[i].colour);
        EXPECT_EQ(r.nWidth, expected[i].width);
        EXPECT_EQ(r.nHeight, expected[i].height);
    }
}

// When the view scrolls by itself, hero and view positions are truncated separately; otherwise
// only their difference is, so the same positions give 44 or 43. The rectangle is that of the 32
// wide graphic, not of the hit box, so it ends at 44 + 31 = 75.
TEST_F(HeroTest, ScreenRectFollowsAutoScrollByWholePixels) {
    cHero& hero = MakeHero(0, 0);
    hero.m_dX = 100.2, hero.m_dY = 60.1;
    scene_.m_scrX.m_dPos = 50.7;
    scene_.m_scrY.m_dPos = 20.4;
    // Offsets 6 and 4. Scrolling by itself: 100 - 50 - 6 and 60 - 20 - 4; otherwise trunc(43.5), trunc(35.7).
    const struct {
        int autoScroll;
        int rect[4];
    } cases[] = {{1, {44, 36, 75, 67}}, {0, {43, 35, 74, 66}}};
    for (const auto& c : cases) {
        scene_.m_scrX.m_bAuto = scene_.m_scrY.m_bAuto = c.autoScroll;
        hero.CalcScreenRect();
        EXPECT_EQ(std::vector<int>(hero.m_rcScreen, hero.m_rcScreen + 4), std::vector<int>(c.rect, c.rect + 4))
            << c.autoScroll;
    }
}

// Asking about a contact does not record it: 4 is reported as new and is still not in the list
// afterwards. Ending a contact removes every copy of the number, so both entries of 3 go and the
// next touch counts as new.
TEST_F(HeroTest, ItemContacts) {
    cHero& hero = Hero();
    hero.m_listItemContact = {3, 5, 3};
    EXPECT_FALSE(hero.IsNewItemContact(3));
    EXPECT_TRUE(hero.IsNewItemContact(4));
    hero.EndItemContact(3);
    EXPECT_EQ(hero.m_listItemContact, cList<int32_t>({5}));
    EXPECT_TRUE(hero.IsNewItemContact(3));
}

}  // namespace
