// The firing operations: where the formations start their objects and where they send them, the
// clones of a shot command with their random spread, and the summons.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsStage.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/palette/cCommonPalette.h"
#include "game/events/Firing.h"
#include "game/objects/cChara.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"
#include "support/Random.h"

namespace {

using testing_support::PhysicsStage;

constexpr double kDeg = 0.017453292519943278;

struct Start {
    double x, y;
    bool operator==(const Start&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Start& s) { return os << "(" << s.x << ", " << s.y << ")"; }

class FiringTest : public ::testing::Test {
protected:
    FiringTest() : stage_(40, 30, 1, 0.5) {
        stage_.MakeHero(20, 20);
        // The owner is drawn 32 x 32 at (100, 100) on the view, the view at the stage's top-left.
        Scene().m_scrX.m_dPos = 0;
        Scene().m_scrY.m_dPos = 0;
        owner_.m_bComputer = 1;
        owner_.m_nDrawW = owner_.m_nDrawH = 32;
        owner_.m_rcScreen[0] = owner_.m_rcScreen[1] = 100;
        owner_.m_rcScreen[2] = owner_.m_rcScreen[3] = 131;
        shot_.m_nKind = CMD_SHOT;
        settings_.m_nCount = 1;
        settings_.m_nSpeed = 10;  // 1 pixel a frame
        settings_.m_nDir = 2;     // "左"
    }
    // The shots point at owner_, which goes before the stage: they go first. The characters and
    // items go with the stage.
    ~FiringTest() override { Scene().m_listShot.clear(); }

    cPlayScene& Scene() { return stage_.Scene(); }
    void Fire() { FireShot(Scene().m_listShot, owner_, shot_, settings_); }

    std::vector<Start> Starts() const {
        std::vector<Start> starts;
        for (const cShot& shot : lpPlayScene->m_listShot) starts.push_back({shot.m_dX, shot.m_dY});
        return starts;
    }
    // The flight angles in whole degrees (0 left, 90 up), from the velocities.
    std::vector<int> Angles() const {
        std::vector<int> angles;
        for (const cShot& shot : lpPlayScene->m_listShot) {
            const double a = std::atan2(-shot.m_dVY, -shot.m_dVX) / kDeg;
            angles.push_back(static_cast<int>(std::lround(a < -0.5 ? a + 360 : a)));
        }
        return angles;
    }

    PhysicsStage stage_;
    cChara owner_;
    cCmdData shot_;
    cEdShot settings_;
};

TEST_F(FiringTest, StraightALinesTheShotsUpAcrossTheFlightCentredOnTheOwner) {
    settings_.m_nCount = 3;
    settings_.m_nFormation = 0;
    settings_.m_nFormationArg[0] = 1;
    Fire();
    // x = 100 - 16 + 1; y = 100 + 16 - 2 x 8 - 3 x 8 = 76, then every 16 + 16 pixels: centred on the
    // owner's centre line at y 116.
    EXPECT_EQ(Starts(), (std::vector<Start>{{85, 76}, {85, 108}, {85, 140}}));
    for (const cShot& shot : Scene().m_listShot) {
        EXPECT_EQ(shot.m_dVX, -1);
        EXPECT_EQ(shot.m_dVY, 0);
    }
}

TEST_F(FiringTest, StraightAToTheDiagonalsStepsAlongTheOtherDiagonal) {
    settings_.m_nCount = 2;
    settings_.m_nFormationArg[0] = 1;
    settings_.m_nDir = 8;  // "左上"
    Fire();
    // XL = trunc(100 + 16 + rho (1 - 16 - 8) - 8) = trunc(108 - 16.26) = 91; YU = trunc(116 - rho 24 - 8)
    // = trunc(91.03) = 91. First: (trunc(91 - rho (8 + 8)), trunc(91 + rho 16)) = (79, 102), step
    // (32, -32).
    EXPECT_EQ(Starts(), (std::vector<Start>{{79, 102}, {111, 70}}));
    EXPECT_EQ(Angles(), (std::vector<int>{45, 45}));
}

TEST_F(FiringTest, SpreadFansTheShotsOutAroundTheFlight) {
    struct Case {
        int count;
        std::vector<int> angles;
    } cases[] = {
        // Facing left to the front: 0 degrees; m = 1: 0 - 30, 0, 0 + 30.
        {3, {330, 0, 30}},
        // m = 0.5: -15 and +15.
        {2, {345, 15}},
    };
    for (const Case& c : cases) {
        Scene().m_listShot.clear();
        settings_.m_nCount = static_cast<int8_t>(c.count);
        settings_.m_nFormation = 2;
        settings_.m_nFormationArg[0] = 30;
        settings_.m_nDir = 0;  // "前"
        owner_.m_nFacing = 0;
        Fire();
        EXPECT_EQ(Angles(), c.angles) << c.count;
        // All from the base point to the left: (100 - 16 + 1, 100 + 16 - 8).
        for (const Start& s : Starts()) EXPECT_EQ(s, (Start{85, 108})) << c.count;
    }
}

TEST_F(FiringTest, BurstSendsItsShotsRoundTheCircleFromTheOwnersCentre) {
    settings_.m_nCount = 4;
    settings_.m_nFormation = 4;
    settings_.m_nDir = 2;
    Fire();
    EXPECT_EQ(Angles(), (std::vector<int>{0, 90, 180, 270}));
    for (const Start& s : Starts()) EXPECT_EQ(s, (Start{108, 108}));
}

TEST_F(FiringTest, LightningEntersAtTheViewsEdgeBehindTheTarget) {
    settings_.m_nCount = 2;
    settings_.m_nFormation = 3;
    settings_.m_nFormationArg[0] = 0;
    settings_.m_nFormationArg[1] = 1;
    settings_.m_nAimAt = 2;  // around the owner
    owner_.m_rcScreen[0] = 304;
    owner_.m_rcScreen[1] = 224;
    Fire();
    // Centred at (320, 240): x = 640 - 16 = 624, y = 240 - 8, then 16 further left.
    EXPECT_EQ(Starts(), (std::vector<Start>{{624, 232}, {608, 232}}));
}

TEST_F(FiringTest, LightningRowsLieAcrossTheFlightCentredOnTheTarget) {
    settings_.m_nCount = 1;
    settings_.m_nFormation = 3;
    settings_.m_nFormationArg[1] = 2;  // two rows
    settings_.m_nFormationArg[2] = 1;  // 16 pixels apart
    settings_.m_nAimAt = 2;
    settings_.m_nDir = 7;  // "下"
    owner_.m_rcScreen[0] = 304;
    owner_.m_rcScreen[1] = 224;
    Fire();
    // Down: x = 320 - 8 = 312, y = 0; F = 0 x 16 + 8: the rows at x 304 and 320.
    EXPECT_EQ(Starts(), (std::vector<Start>{{304, 0}, {320, 0}}));
}

TEST_F(FiringTest, LightningAndSurroundNeedAPlacementTarget) {
    for (const int formation : {3, 5}) {
        settings_.m_nFormation = static_cast<int8_t>(formation);
        settings_.m_nAimAt = 0;  // the owner's target 1, which it does not have
        Fire();
        EXPECT_TRUE(Scene().m_listShot.empty()) << formation;
    }
}

TEST_F(FiringTest, SurroundRingsTheTargetAndFliesInwards) {
    settings_.m_nCount = 4;
    settings_.m_nFormation = 5;
    settings_.m_nFormationArg[0] = 1;  // 16 pixels
    settings_.m_nAimAt = 2;
    Fire();
    // Centre (100 + 16 - 8, 100 + 16 - 8) = (108, 108); at u = 0, 90, 180, 270 the start is
    // (trunc(16 cos u + 0.5), trunc(16 sin u + 0.5)) from it: trunc(-15.5) = -15 on the negative side.
    EXPECT_EQ(Starts(), (std::vector<Start>{{124, 108}, {108, 124}, {93, 108}, {108, 93}}));
    EXPECT_EQ(Angles(), (std::vector<int>{0, 90, 180, 270}));
}

TEST_F(FiringTest, StraightBStandsOnTheFootLineAndGoesUp) {
    settings_.m_nCount = 2;
    settings_.m_nFormation = 1;
    settings_.m_nFormationArg[0] = 1;
    settings_.m_nDir = 3;  // "右"
    Fire();
    // x = 131 + 1; y = 131 - 16 + 1 = 116, then 32 up.
    EXPECT_EQ(Starts(), (std::vector<Start>{{132, 116}, {132, 84}}));
    EXPECT_EQ(Angles(), (std::vector<int>{180, 180}));
}

TEST_F(FiringTest, TheLaunchOffsetsMoveTheFormationAndMirrorForAnOwnerFacingRight) {
    settings_.m_nFormation = 4;
    settings_.m_nOfsX = 5;
    settings_.m_nOfsY = 7;
    owner_.m_nFacing = 1;
    Fire();
    // x is mirrored (default), y is not.
    EXPECT_EQ(Starts(), (std::vector<Start>{{103, 115}}));
}

TEST_F(FiringTest, ClonesAddTheirStepsAndTheSpreadDrawsOnceMoreThanThereAreVolleys) {
    settings_.m_nFormation = 4;
    settings_.m_nCountClone = 2;
    settings_.m_nSpread = 10;
    settings_.m_nSpeedAdd = 10;
    CrtSrand(1);
    Fire();
    // After srand(1): 41, 18467, 6334, 26500, 19169. RandRange(-10, 10) = -10 + r % 21: 10, -2, 3 for
    // the three volleys, and a fourth draw after the last one.
    EXPECT_EQ(Angles(), (std::vector<int>{10, 358, 3}));
    EXPECT_EQ(CrtRand(), 19169);
    // Speeds 1, 2 and 3 pixels a frame; the clone index is each shot's group index.
    std::vector<double> speeds;
    std::vector<int> groups;
    for (const cShot& shot : Scene().m_listShot) {
        speeds.push_back(std::round(std::hypot(shot.m_dVX, shot.m_dVY) * 1e9) / 1e9);
        groups.push_back(shot.m_nGroupIndex);
    }
    EXPECT_EQ(speeds, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 2}));
}

TEST_F(FiringTest, AShotAimsAtTheOwnersTargetWithTheAimSwitch) {
    cChara target;
    target.m_nDrawW = target.m_nDrawH = 32;
    target.m_rcScreen[0] = 100;
    target.m_rcScreen[1] = 300;
    owner_.SetTarget(0, &target);
    settings_.m_nFormation = 2;
    settings_.m_bAim = 1;
    Fire();
    // From the shot's centre (85 + 8, 108 + 8) to the target's (116, 316): atan2(200, 23) = 83.44
    // degrees, + 180 + 0.5 -> 263.
    EXPECT_EQ(Angles(), (std::vector<int>{263}));
    owner_.UnlinkRelations();
    Scene().m_listShot.clear();
}

TEST_F(FiringTest, SummonsOutsideThePaletteOrOfPlayerCharactersMakeNothing) {
    cCmdData summon;
    summon.m_nKind = CMD_SUMMON_ITEM;
    settings_.m_nSummonPalette = 0;
    settings_.m_nSummon = static_cast<int16_t>(recCommonPalette.m_vItem.size());
    SummonItemsByShot(owner_, summon, settings_);
    EXPECT_TRUE(listItem.empty());

    cCharaPalette player;
    player.m_nOperate = 0;
    const cVector<cCharaPalette> charas = recCommonPalette.m_vChara;
    recCommonPalette.m_vChara.assign(2, player);
    summon.m_nKind = CMD_SUMMON_CHARA;
    settings_.m_nSummon = 1;
    SummonCharasByShot(owner_, summon, settings_);
    EXPECT_TRUE(listChara.empty());
    recCommonPalette.m_vChara = charas;
}

TEST_F(FiringTest, ASummonedItemStartsWhereTheFormationPutsIt) {
    const cVector<cItemPalette> items = recCommonPalette.m_vItem;
    cItemPalette entry;
    entry.m_nGraphic = 3;
    recCommonPalette.m_vItem.assign(2, entry);
    cCmdData summon;
    summon.m_nKind = CMD_SUMMON_ITEM;
    settings_.m_nSummon = 1;
    settings_.m_nFormation = 4;
    Scene().m_scrX.m_dPos = 320;
    Scene().m_scrY.m_dPos = 320;
    SummonItemsByShot(owner_, summon, settings_);
    ASSERT_EQ(listItem.size(), 1u);
    // The 32 x 32 item at the owner's centre: (320 + 116 - 16, 320 + 116 - 16), its 28 x 28 hit box 2
    // pixels in.
    EXPECT_EQ(listItem.front().m_dX, 422);
    EXPECT_EQ(listItem.front().m_dY, 422);
    EXPECT_EQ(Scene().m_nItemId, 1);
    recCommonPalette.m_vItem = items;
}

}  // namespace
