#include <vector>

#include "../../media/graphics/EffectFixture.h"
#include "CharaTestSupport.h"
#include "game/objects/cChara.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"

namespace {

using chara_test::Box;
using chara_test::CurrentOf;
using chara_test::HitBoxOf;
using chara_test::UnitOf;

class CharaTest : public chara_test::PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        // Every size different, so that each rectangle shows where it took its size from.
        cStageData& s = recStage;
        s.m_nCharaBodyW = 20, s.m_nCharaBodyH = 28, s.m_bCharaBodyBottom = 1;
        s.m_nCharaBodyFlyW = 18, s.m_nCharaBodyFlyH = 14, s.m_bCharaBodyFlyBottom = 0;
        s.m_nCharaCharaW = 10, s.m_nCharaCharaH = 14, s.m_bCharaCharaBottom = 1;
        s.m_nCharaCharaFlyW = 12, s.m_nCharaCharaFlyH = 10, s.m_bCharaCharaFlyBottom = 0;
        s.m_nCharaShotW = 6, s.m_nCharaShotH = 4;
        s.m_nCharaAttackW = 8, s.m_nCharaAttackH = 12;
        entry_.m_nGraphic = 5;
        entry_.m_nDir = 1;
        entry_.m_nSide = 2;
    }

    cChara& Make(int fly = 0, int hitRange = 0, int scale = 1, int block = 0) {
        entry_.m_nFly = static_cast<int8_t>(fly);
        entry_.m_nHitRange = static_cast<int8_t>(hitRange);
        entry_.m_nScale = static_cast<int8_t>(scale);
        entry_.m_bBlockChara = static_cast<int8_t>(block);
        chara_ = std::make_unique<cChara>();
        chara_->InitFromDef(9, entry_, nullptr, 1000, 800, 1, nullptr);
        return *chara_;
    }

    cCharaPalette entry_;
    std::unique_ptr<cChara> chara_;
};

TEST_F(CharaTest, CreationPlacesTheRectanglesOfItsForm) {
    // Walking hit box 20 x 28 bottom-aligned: offsets (32 - 20) >> 1 = 6 and 32 - 28 = 4; airborne 18 x 14
    // centred: 7 and (32 - 14) >> 1 = 9. Attack rectangles are centred on the cell (16 - offset - size / 2),
    // bottom-aligned ones end at its bottom (32 - offset - height); the body 6 x 4 is centred.
    const struct {
        int fly, hitRange;
        Box hitBox, attack, body;
    } cases[] = {
        {0, 0, {6, 4, 20, 28}, {5, 14, 10, 14}, {7, 10, 6, 4}},
        {1, 0, {7, 9, 18, 14}, {3, 2, 12, 10}, {6, 5, 6, 4}},
        {0, 1, {6, 4, 20, 28}, {7, 10, 6, 4}, {7, 10, 6, 4}},
        {0, 2, {6, 4, 20, 28}, {6, 6, 8, 12}, {7, 10, 6, 4}},
        {2, 3, {7, 9, 18, 14}, {-7, -9, 32, 32}, {6, 5, 6, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fly " << c.fly << " hit range " << c.hitRange);
        cChara& chara = Make(c.fly, c.hitRange);
        EXPECT_EQ(HitBoxOf(chara), c.hitBox);
        EXPECT_EQ(chara.m_nUnitHeight, c.hitBox.height);
        EXPECT_EQ(chara.m_nDrawW, 32);
        EXPECT_EQ(CurrentOf(chara.m_rcAttack), c.attack);
        EXPECT_EQ(UnitOf(chara.m_rcAttack), c.attack);
        EXPECT_EQ(CurrentOf(chara.m_rcBody), c.body);
        EXPECT_EQ(chara.m_bAirborne, c.fly != 0);
        // Walking characters start on list 1 of their animation set, airborne ones on list 0.
        EXPECT_EQ(chara.m_seqAnim.m_nList, c.fly ? 0 : 1);
    }
    const cChara& chara = *chara_;
    EXPECT_EQ(chara.m_nId, 9);
    EXPECT_EQ(chara.m_nGroupIndex, 1);
    EXPECT_EQ(chara.m_nGraphicNo, 5);
    EXPECT_EQ(chara.m_nFacing, 1);
    EXPECT_EQ(chara.m_nSide, 2);
    EXPECT_EQ(chara.m_bComputer, 1);
    EXPECT_EQ(chara.m_dStartX, 1000);
    EXPECT_EQ(chara.m_dStartY, 800);
    EXPECT_EQ(chara.m_item.m_bCarried, 0);
    EXPECT_EQ(chara.m_item.m_palDef.m_nGraphic, 0);
}

TEST_F(CharaTest, BlockCharacterRectanglesAreItsWholeBody) {
    // Factor 1: a 32 x 32 body and no attack rectangle, whatever the stage's sizes and the entry's mode.
    for (int hitRange = 0; hitRange < 4; ++hitRange) {
        cChara& chara = Make(0, hitRange, 1, 1);
        EXPECT_EQ(HitBoxOf(chara), (Box{0, 0, 32, 32})) << hitRange;
        EXPECT_EQ(CurrentOf(chara.m_rcAttack), (Box{0, 0, 0, 0})) << hitRange;
        EXPECT_EQ(CurrentOf(chara.m_rcBody), (Box{0, 0, 32, 32})) << hitRange;
    }
    // Factor 2: both rectangles become the whole 64 x 64 hit box; the unit values stay.
    cChara& giant = Make(2, 0, 2, 1);
    EXPECT_EQ(HitBoxOf(giant), (Box{0, 0, 64, 64}));
    EXPECT_EQ(CurrentOf(giant.m_rcAttack), (Box{0, 0, 64, 64}));
    EXPECT_EQ(CurrentOf(giant.m_rcBody), (Box{0, 0, 64, 64}));
    EXPECT_EQ(UnitOf(giant.m_rcBody), (Box{0, 0, 32, 32}));
    // The edges follow the truncated position.
    giant.m_dX = 1000.5;
    giant.m_dY = 700;
    giant.ClampX();
    giant.ClampY();
    const std::vector<double> attack = {giant.m_rcAttack.dLeft, giant.m_rcAttack.dTop, giant.m_rcAttack.dRight,
                                        giant.m_rcAttack.dBottom};
    EXPECT_EQ(attack, (std::vector<double>{1000, 700, 1063, 763}));

    // Any other character scales its rectangles from the unit values: body 6 x 4 at (7, 10) doubles.
    cChara& big = Make(0, 0, 2);
    EXPECT_EQ(CurrentOf(big.m_rcBody), (Box{14, 20, 12, 8}));
    EXPECT_EQ(CurrentOf(big.m_rcAttack), (Box{10, 28, 20, 28}));
}

TEST_F(CharaTest, PlacedAtItsCell) {
    // Cell (5, 7) of the stage is map cell (15, 17): x = 15 x 32 + 6 + 0.5, y = 17 x 32 + 4.
    cChara& chara = Make();
    chara.PlaceAtBlock(5, 7);
    EXPECT_EQ(chara.m_dX, 486.5);
    EXPECT_EQ(chara.m_dY, 548);
    EXPECT_EQ(chara.m_dRight, 486.5 + 19);
    EXPECT_EQ(chara.m_dBottom, 548 + 27);
    EXPECT_EQ(chara.m_rcBody.dLeft, 486 + 7);
    // Factor 2 keeps the graphic centred on the cell and its bottom there: x -= 20 >> 1, y -= 32 - 4.
    cChara& giant = Make(0, 0, 2);
    giant.PlaceAtBlock(5, 7);
    EXPECT_EQ(giant.m_dX, 476.5);
    EXPECT_EQ(giant.m_dY, 520);
    EXPECT_EQ(giant.m_dBottom, 520 + 55);
}

TEST_F(CharaTest, ActiveAreaKinds) {
    // The view is x 320 ... 959, y 320 ... 799. The character stands inside it, left of it, or below it.
    const struct {
        int kind, ignoreX, ignoreY;
        bool inside, left, below;
    } cases[] = {
        {0, 0, 0, true, false, false},
        {1, 0, 1, true, false, true},  // x range only: anywhere vertically
        {2, 1, 0, true, true, false},  // y range only
        {3, 1, 1, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        entry_.m_nActiveArea = static_cast<int8_t>(c.kind);
        const struct {
            double x, y;
            bool expected;
        } spots[] = {{600, 500, c.inside}, {100, 500, c.left}, {600, 2000, c.below}};
        for (const auto& spot : spots) {
            cChara& chara = Make();
            EXPECT_EQ(chara.m_bAreaIgnoreX, c.ignoreX);
            EXPECT_EQ(chara.m_bAreaIgnoreY, c.ignoreY);
            chara.m_dX = spot.x;
            chara.m_dY = spot.y;
            chara.ClampX();
            chara.ClampY();
            cVector<uint8_t> switches(ACT_SWITCH_COUNT, 0);
            EXPECT_EQ(chara.CheckActiveArea(switches), spot.expected) << spot.x << ", " << spot.y;
            EXPECT_EQ(chara.m_bInArea, spot.expected ? 1 : 0);
            EXPECT_EQ(chara.CheckActivation(switches), spot.expected) << "a walking character that never acted";
        }
    }
}

TEST_F(CharaTest, LinkedSwitchesActivateTogether) {
    // Two characters share switch 7; only the first stands in its area.
    entry_.m_bGroupSwitch = 1;
    entry_.m_nGroupSwitch = 7;
    cChara inside, outside, unlinked;
    inside.InitFromDef(1, entry_, nullptr, 0, 0, 0, nullptr);
    outside.InitFromDef(2, entry_, nullptr, 0, 0, 0, nullptr);
    entry_.m_bGroupSwitch = 0;
    unlinked.InitFromDef(3, entry_, nullptr, 0, 0, 0, nullptr);
    inside.m_dX = 600, inside.m_dY = 500;
    outside.m_dX = outside.m_dY = unlinked.m_dX = unlinked.m_dY = 3000;
    for (cChara* c : {&inside, &outside, &unlinked}) {
        c->ClampX();
        c->ClampY();
    }
    cVector<uint8_t> switches(ACT_SWITCH_COUNT, 0);
    // Every character checks its area first, then each decides whether it acts.
    EXPECT_TRUE(inside.CheckActiveArea(switches));
    EXPECT_FALSE(outside.CheckActiveArea(switches));
    EXPECT_FALSE(unlinked.CheckActiveArea(switches));
    EXPECT_EQ(switches.Count(1), 1);
    EXPECT_EQ(switches[7], 1);
    EXPECT_TRUE(inside.CheckActivation(switches));
    EXPECT_TRUE(outside.CheckActivation(switches));
    EXPECT_FALSE(unlinked.CheckActivation(switches));
    EXPECT_EQ(outside.m_bStarted, 1);
    EXPECT_EQ(unlinked.m_bStarted, 0);
}

TEST_F(CharaTest, ActivationOutsideTheArea) {
    const struct {
        const char* what;
        int fly, jumping, started, falling, keep;
        bool acts;
    } cases[] = {
        {"airborne", 1, 1, 1, 1, 0, false},
        {"walking, jumping", 0, 1, 0, 0, 0, true},
        {"walking, falling after it acted", 0, 0, 1, 1, 0, true},
        {"walking, falling, never acted", 0, 0, 0, 1, 0, false},
        {"walking, standing", 0, 0, 1, 0, 0, false},
        {"keep-active, jumping", 0, 1, 0, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entry_.m_nActivation = static_cast<int8_t>(c.keep);
        cChara& chara = Make(c.fly);
        chara.m_dX = chara.m_dY = 3000;
        chara.ClampX();
        chara.ClampY();
        cVector<uint8_t> switches(ACT_SWITCH_COUNT, 0);
        ASSERT_FALSE(chara.CheckActiveArea(switches));
        chara.m_bJumping = c.jumping;
        chara.m_bStarted = c.started;
        chara.m_bFalling = c.falling;
        chara.m_rcScreen[0] = 12345;
        EXPECT_EQ(chara.CheckActivation(switches), c.acts);
        EXPECT_EQ(chara.m_bStarted, c.acts ? 1 : c.started);
        // An acting character's screen rectangle is up to date: 3000 - 6 - 320.
        EXPECT_EQ(chara.m_rcScreen[0], c.acts ? 2674 : 12345);
        // Keep-active: from now on its area is everywhere.
        EXPECT_EQ(chara.m_bAreaIgnoreX && chara.m_bAreaIgnoreY, c.acts && c.keep);
        EXPECT_EQ(chara.CheckActiveArea(switches), c.acts && c.keep);
    }
}

TEST_F(CharaTest, CarriedItemAndCopies) {
    cItem item;
    cItemPalette itemEntry;
    itemEntry.m_nGraphic = 12;
    itemEntry.m_strName = "coin";
    itemEntry.m_vCmd.resize(2);
    item.InitFromDef(4, itemEntry, 1);
    cChara chara;
    chara.InitFromDef(1, entry_, &item, 100, 100, 0, nullptr);
    EXPECT_EQ(chara.GetCarriedItem(), &chara.m_item);
    EXPECT_EQ(chara.m_item.m_bCarried, 1);
    EXPECT_EQ(chara.m_item.m_bPresent, 1);
    EXPECT_EQ(chara.m_item.m_nId, 4);
    EXPECT_EQ(chara.m_item.m_palDef.m_nGraphic, 12);
    EXPECT_EQ(chara.m_item.m_palDef.m_strName, "coin");
    EXPECT_EQ(chara.m_item.m_palDef.m_vCmd.size(), 2u);

    // The copy the spawners put into the list carries the same item and state.
    chara.m_bInArea = 1;
    chara.m_bStarted = 1;
    chara.m_nIconBlink = 17;
    chara.m_bAreaIgnoreY = 1;
    cChara copy;
    copy.CopyFrom(chara);
    EXPECT_EQ(copy.m_item.m_palDef.m_strName, "coin");
    EXPECT_EQ(copy.m_item.m_bCarried, 1);
    EXPECT_EQ(copy.m_nIconBlink, 17);
    EXPECT_EQ(copy.m_bInArea, 1);
    EXPECT_EQ(copy.m_bStarted, 1);
    EXPECT_EQ(copy.m_bAreaIgnoreY, 1);
    EXPECT_EQ(copy.m_dStartX, 100);
    EXPECT_EQ(copy.m_nId, 1);
}

TEST_F(CharaTest, FlowStepWithoutFlows) {
    // The automatic scroll moves 10 tenths of a pixel per frame: 1 / 4 pixel per step at level 4.
    scene_.m_scrX.SetAutoScroll(1, 10);
    scene_.m_scrY.SetAutoScroll(1, -20);
    const struct {
        const char* what;
        int fly, follow, carryInMovement, yAtEdge;
        double speedX, speedY;
    } cases[] = {
        {"walking, following the scroll", 0, 1, 0, 0, 0.25, 9},
        {"airborne, following the scroll", 1, 1, 0, 0, 0.25, -0.5},
        {"airborne, the vertical axis held", 1, 1, 0, 1, 0.25, 0},
        {"airborne, not following", 1, 0, 0, 0, 0, 0},
        {"walking, not following", 0, 0, 0, 0, 0, 9},
        {"an older project", 1, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recSystem.m_bCompat214 = c.carryInMovement;
        scene_.m_scrY.m_bAtEdge = c.yAtEdge;
        cChara& chara = Make(c.fly);
        chara.m_bFollowScroll = c.follow;
        chara.m_dSpeedX = chara.m_dSpeedY = 9;
        chara.m_bNoGravity = chara.m_bAnimReq = chara.m_nAnimReqLevel = 1;
        chara.m_bFrictionX = chara.m_bFrictionY = 0;
        chara.m_nChangeWindow = 2;
        chara.m_vLetterOn[3] = chara.m_vLetterSet[3] = chara.m_vLetterOn[4] = 1;
        chara.m_bReleaseLetters = 1;
        EXPECT_EQ(chara.RunFlows(0), 0);
        EXPECT_EQ(chara.m_dSpeedX, c.speedX);
        EXPECT_EQ(chara.m_dSpeedY, c.speedY);
        EXPECT_EQ(chara.m_bNoGravity, 0);
        EXPECT_EQ(chara.m_bAnimReq + chara.m_nAnimReqLevel, 0);
        EXPECT_EQ(chara.m_bFrictionX + chara.m_bFrictionY, 2);
        EXPECT_EQ(chara.m_nChangeWindow, 1);
        // Letters switched on in this step go off; those switched on before stay.
        EXPECT_EQ(chara.m_vLetterOn[3], 0);
        EXPECT_EQ(chara.m_vLetterOn[4], 1);
        EXPECT_EQ(chara.m_bReleaseLetters, 0);
        EXPECT_EQ(chara.m_seqAnim.m_nList, c.fly ? 2 : 0);
        EXPECT_EQ(scene_.m_pCurChara, nullptr);
    }
    recSystem.m_bCompat214 = 0;
}

TEST_F(CharaTest, TheStateShownAddsTheSetsOffsetsForFlyingBlockAndInvincibleCharacters) {
    // A set of 32 states with A = 4, B = 8, C = 16. A new character starts on state 1 walking, 0 in the
    // air; its flow step shows state 0 standing, 2 flying; each plus C while flying, B as a block
    // character and A while invincible (either invincibility).
    UseAnimeSet(32, 4, 8, 16);
    const struct {
        const char* what;
        int fly, block, invincible;
        int created, stepped;
    } cases[] = {
        {"plain", 0, 0, 0, 1, 0},
        {"invincible", 0, 0, 1, 1 + 4, 0 + 4},
        {"invincible 2", 0, 0, 2, 1 + 4, 0 + 4},
        {"block", 0, 1, 0, 1 + 8, 0 + 8},
        {"invincible block", 0, 1, 1, 1 + 8 + 4, 0 + 8 + 4},
        {"flying", 1, 0, 0, 0 + 16, 2 + 16},
        {"flying invincible", 1, 0, 1, 0 + 16 + 4, 2 + 16 + 4},
        {"flying invincible block", 2, 1, 1, 0 + 16 + 8 + 4, 2 + 16 + 8 + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entry_.m_nInvincible = static_cast<int8_t>(c.invincible);
        cChara& chara = Make(c.fly, 0, 1, c.block);
        EXPECT_EQ(chara.m_seqAnim.m_nList, c.created);
        EXPECT_EQ(chara.m_seqAnim.GetFrame(), 100 + c.created);
        chara.RunFlows(0);
        EXPECT_EQ(chara.m_seqAnim.m_nList, c.stepped);
        EXPECT_EQ(chara.m_seqAnim.GetFrame(), 100 + c.stepped);
    }
}

TEST_F(CharaTest, AStateOffsetPastTheSetShowsTheBaseState) {
    // The default set keeps the four base states with A = 4, B = 8 and C = 0: an invincible or block
    // character has no state of its own there. A set whose offsets reach below state 0 has none either.
    const struct {
        const char* what;
        int a, b, c;
        int fly, block, invincible;
        int created, stepped;
    } cases[] = {
        {"default set, block", 4, 8, 0, 0, 1, 0, 1, 0},
        {"default set, invincible", 4, 8, 0, 0, 0, 1, 1, 0},
        // Flying with C = 0 is the base state itself: 0 and 2; with A the states 4 and 6 are not there.
        {"default set, flying invincible", 4, 8, 0, 1, 0, 1, 0, 2},
        {"an offset below the first state", -4, 8, 0, 0, 0, 1, 1, 0},
        {"offsets that do not fit 32 bits together", 4, INT32_MAX, INT32_MAX, 1, 1, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseAnimeSet(4, c.a, c.b, c.c);
        entry_.m_nInvincible = static_cast<int8_t>(c.invincible);
        cChara& chara = Make(c.fly, 0, 1, c.block);
        EXPECT_EQ(chara.m_seqAnim.m_nList, c.created);
        chara.RunFlows(0);
        EXPECT_EQ(chara.m_seqAnim.m_nList, c.stepped);
        EXPECT_EQ(chara.m_seqAnim.GetFrame(), 100 + c.stepped);
    }
}

TEST_F(CharaTest, FlowStepLeavesACommandsAnimationAndReportsDefeat) {
    cChara& chara = Make();
    chara.m_dMoveX = 0.5;
    chara.m_seqAnim.Play(5, 1);
    EXPECT_EQ(chara.RunFlows(0), 0);
    EXPECT_EQ(chara.m_seqAnim.m_nList, 5);
    chara.m_nHP = 0;
    EXPECT_EQ(chara.RunFlows(0), 1);
}

// The carried item's icon over a character, drawn into a small picture.
class ItemIconTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        ASSERT_TRUE(Open(0, 32, 0));
        // The small item bitmap: icon 0 at (0, 0), 16 x 16.
        Make(sdBitmap[ITEM_MINI_ROW], 32, 16, 9);
        Make(target_, 64, 64);
        chara_.m_item.m_bCarried = 1;
        chara_.m_item.m_palDef.m_nGraphicKind = 2;
        chara_.m_item.m_nDrawW = chara_.m_item.m_nDrawH = 32;
        chara_.m_bOnScreen = 1;
        chara_.m_nDrawW = 32;
        // Icon at x = 16 + (32 >> 1) - (32 >> 2) = 24, y = 32 - (32 >> 1) = 16.
        chara_.m_rcScreen[0] = 16;
        chara_.m_rcScreen[1] = 32;
    }
    void TearDown() override {
        DDReleaseSurface(&target_);
        DDReleaseSurface(&sdBitmap[ITEM_MINI_ROW]);
        EffectTest::TearDown();
    }

    // Frames (counted from 1) of `frames` calls in which the icon was drawn, each whole and in place.
    std::vector<int> DrawnFrames(int frames) {
        std::vector<int> drawn;
        for (int frame = 1; frame <= frames; ++frame) {
            for (int y = 0; y < 64; ++y) SetRow(target_, y, std::vector<uint32_t>(64, 0));
            chara_.DrawItemIcon(&target_);
            if (PixelsOf(target_).Get(24, 16) == 0) continue;
            drawn.push_back(frame);
            EXPECT_EQ(PixelsOf(target_).Get(39, 31), 9u);
            EXPECT_EQ(PixelsOf(target_).Get(23, 16), 0u);
            EXPECT_EQ(PixelsOf(target_).Get(40, 16), 0u);
            EXPECT_EQ(PixelsOf(target_).Get(24, 32), 0u);
        }
        return drawn;
    }

    static constexpr int ITEM_MINI_ROW = 42;
    DDSURFACEDATA target_;
    cChara chara_;
};

TEST_F(ItemIconTest, BlinksVisibleIn33Of96Frames) {
    std::vector<int> expected;
    for (int frame = 64; frame <= 96; ++frame) expected.push_back(frame);
    for (int frame = 96 + 64; frame <= 192; ++frame) expected.push_back(frame);
    EXPECT_EQ(DrawnFrames(192), expected);
    EXPECT_EQ(chara_.m_nIconBlink, 0);
}

TEST_F(ItemIconTest, HiddenIcons) {
    const struct {
        const char* what;
        int carried, onScreen, transparent, showIcon;
    } cases[] = {
        {"nothing carried", 0, 1, 0, 1},
        {"off the screen", 1, 0, 0, 1},
        {"an invisible character", 1, 1, 1, 1},
        {"an item without its icon", 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chara_.m_item.m_bCarried = c.carried;
        chara_.m_bOnScreen = c.onScreen;
        chara_.m_palDef.m_bTransparent = static_cast<int8_t>(c.transparent);
        chara_.m_item.m_palDef.m_bPickIcon = static_cast<int8_t>(c.showIcon);
        chara_.m_nIconBlink = 0;
        EXPECT_TRUE(DrawnFrames(96).empty());
        EXPECT_EQ(chara_.m_nIconBlink, 0) << "the blink does not run while hidden";
    }
}

}  // namespace
