// Shots in play, fired by a flying character and followed frame by frame: the acceleration and the range
// of their flight, the movement kinds that aim once and those that home every step (with the target
// they hold and a target that leaves), and where the formations place their shots and send them (turned
// rows, the lead on a target that the automatic scroll carries, the diagonal rows of the lightning).
//
// The stage is 20 x 15 blocks at hit-test level 1 unless a case says otherwise. With the map's border
// of 10 blocks the view stands at stage pixel (320, 320) and cannot scroll; a character placed in cell
// (c, r) is drawn 32 x 32 at (32c, 32r) on the view, its centre at (32c + 16, 32r + 16). The hero
// stands on the floor in cell (2, 13): centre (80, 432). The shooter flies in cell (10, 5): drawn at
// (320, 160) ... (351, 191), centre (336, 176). Its shots are 16 x 16, and it fires them in the first
// sub-step of the first frame of play; the shot moves in that sub-step too, so after frame n it has
// made n steps. A shot "to the left" in a line of one starts at (320 + 320 - 16 + 1, 320 + 160 + 16 -
// 8) = (625, 488) plus its launch offsets; its centre on the view is then (313, 176) plus the offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CommandFlows.h"
#include "PlayHarness.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/events/MoveCmds.h"
#include "game/objects/cShot.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace shot_play_test {

using namespace command_flows;
using play_test::PlayHarness;

constexpr int kShooterColumn = 10;
constexpr int kShooterRow = 5;
// rho = sqrt(2) / 2, as the diagonals use it.
constexpr double kRho = 0.7071067811865476;
// Positions computed with sines, square roots and sums of steps agree to far better than this.
constexpr double kNear = 1e-9;

// The lightning's placement targets.
constexpr int PLACE_AT_TARGET = 0;
constexpr int PLACE_AT_HERO = 1;
constexpr int PLACE_AT_SHOOTER = 2;
// Formations.
constexpr int FORM_LINE_A = 0;
constexpr int FORM_SPREAD = 2;
constexpr int FORM_LIGHTNING = 3;

struct Pos {
    double x, y;
};
std::ostream& operator<<(std::ostream& os, const Pos& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// What a character other than the shooter does a tenth of a second into the play.
enum Leave { STAYS, VANISHES, IS_DEFEATED };

// A flying character of `side` in cell (column, row), carried by the automatic scroll when `follow`.
struct Other {
    int side;
    int column;
    int row;
    Leave leave = STAYS;
    int follow = 0;
};

// A shot of the shooter: a line of one to `dir` at `speed` tenths of a pixel a frame, without mirroring
// (the shooter faces left anyway), changed by `setup`.
template <class F>
cCmdData Shot(int dir, int speed, F setup) {
    return ShotCmd(CMD_SHOT, [&](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nFormation = FORM_LINE_A;
        s.m_nDir = static_cast<int8_t>(dir);
        s.m_nSpeed = static_cast<int16_t>(speed);
        s.m_bMirrorAngle = 0;
        s.m_bMirrorOfsX = 0;
        setup(s);
    });
}

// The stage: the shooter sets its target 1 to the first character of side 3 and fires `shot` once; the
// others fly where they are placed. With `autoScroll` (tenths of a pixel a frame) the stage is 60 blocks
// wide and scrolls to the right by itself, the hero standing in cell (0, 13) so that the view starts
// at the left end of the map, x 320.
cStageData ShotStage(const cCmdData& shot, const std::vector<Other>& others, int level = 1, int autoScroll = 0) {
    cStageData stage = play_test::MakeStage(autoScroll ? 60 : 20, 15, autoScroll ? 0 : 2, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = level;
    if (autoScroll) {
        stage.m_nScrollModeX = 1;
        stage.m_nAutoScrollX = autoScroll;
    }
    cCharaPalette shooter = play_test::ComputerChara(1, kShooterColumn, kShooterRow);
    shooter.m_nFly = 1;
    shooter.m_vFlow.push_back(Always({Alongside(TargetFirstOf(0, 3)), shot, WaitForever()}));
    stage.m_vCharaPlace.push_back(shooter);
    for (const Other& o : others) {
        cCharaPalette c = play_test::ComputerChara(o.side, o.column, o.row);
        c.m_nFly = 1;
        c.m_bScrollSync = static_cast<int8_t>(o.follow);
        const cCmdData leave = o.leave == VANISHES ? VanishSelf() : Code("hp = 0");
        if (o.leave != STAYS) c.m_vFlow.push_back(Always({Cmd(CMD_WAIT, {}, 1), leave, WaitForever()}));
        stage.m_vCharaPlace.push_back(c);
    }
    return stage;
}

void PlayToMainStep(PlayHarness& play, cStageData& stage) {
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    ASSERT_TRUE(play.Scene()->m_listShot.empty());
}

// The shots' places in the order they were fired, each within kNear of the expected one.
void ExpectShotsAt(const cPlayScene& scene, const std::vector<Pos>& expected, const std::string& what) {
    ASSERT_EQ(scene.m_listShot.size(), expected.size()) << what;
    size_t i = 0;
    for (const cShot& shot : scene.m_listShot) {
        EXPECT_NEAR(shot.m_dX, expected[i].x, kNear) << what << ", shot " << i;
        EXPECT_NEAR(shot.m_dY, expected[i].y, kNear) << what << ", shot " << i;
        ++i;
    }
}

// The first character of the side, null when there is none.
const cChara* FirstOfSide(int side) {
    for (const cChara& c : listChara)
        if (c.m_nSide == side) return &c;
    return nullptr;
}

bool HoldsLink(const cChara& chara, const cShot& shot) {
    return std::find(chara.m_vObjLink.begin(), chara.m_vObjLink.end(),
                     CHARALINK{const_cast<cShot*>(&shot), OBJLINK_CHARA}) != chara.m_vObjLink.end();
}

TEST(ShotPlayTest, AccelerationAndRangeTakeTheShotAsFarAsTheyReach) {
    // An acceleration A gives m_dAccel = A x 0.1 / g pixels, split along the launch direction into
    // a = m_dAccel / g / 60 per step: A = 30 at g = 1 is a = 0.05. Each step the velocity grows by a,
    // moves the shot, and the acceleration is added once more as the step's own speed: step k covers
    // s + (k + 1) a, n steps cover n s + a n (n + 3) / 2.
    // A range of R half blocks at s pixels a step lasts trunc((16 R - 16) / s) steps: 6 half blocks at
    // 5 pixels, trunc(80 / 5) = 16 steps, 80 pixels: the shot reaches 625 - 80 = 545.
    struct Check {
        int frame;
        std::vector<Pos> shots;
        double viewX;
    };
    const auto accel = [](int dir, int accel, int perClone, int clones) {
        return Shot(dir, 20, [=](cEdShot& s) {
            s.m_bAccel = 1;
            s.m_nAccel = static_cast<int16_t>(accel);
            s.m_nAccelAdd = static_cast<int16_t>(perClone);
            s.m_nCountClone = static_cast<int8_t>(clones);
        });
    };
    const auto range = [](int stop, int follow) {
        return Shot(MOVE_DIR_LEFT, 50, [=](cEdShot& s) {
            s.m_bRangeLimit = 1;
            s.m_nRange = 6;
            s.m_bStopAtRange = static_cast<int8_t>(stop);
            s.m_bHoming = static_cast<int8_t>(follow);
        });
    };
    const struct {
        const char* name;
        cCmdData shot;
        int level;
        int autoScroll;
        std::vector<Check> checks;
    } cases[] = {
        // 2 pixels a frame; clone 1 accelerates by (30 + 30 x 1) x 0.1 = 6, a = 0.1. After 20 steps:
        // 40 + 0.05 x 20 x 23 / 2 = 51.5 and 40 + 0.1 x 230 = 63.
        {"accelerating clones", accel(MOVE_DIR_LEFT, 30, 30, 1), 1, 0, {{20, {{573.5, 488}, {562, 488}}, 320}}},
        // Up-left: a line of one starts at (XL, YU) = (trunc(320 + 320 + 16 + rho (1 - 16 - 8) - 8),
        // trunc(320 + 160 + 16 - rho (16 + 8) - 8)) = (631, 471) and flies at rho x 2 on each axis; the
        // acceleration is split along it, rho a on each axis: 20 steps cover rho x 51.5 on each.
        {"accelerating up-left", accel(MOVE_DIR_UP_LEFT, 30, 0, 0), 1, 0,
         {{20, {{631 - 51.5 * kRho, 471 - 51.5 * kRho}}, 320}}},
        // Two sub-steps a frame: 1 pixel a step, m_dAccel = 30 x 0.1 / 2 = 1.5, a = 1.5 / 2 / 60 =
        // 0.0125. Ten frames are 20 steps: 20 + 0.0125 x 230 = 22.875.
        {"accelerating at level 2", accel(MOVE_DIR_LEFT, 30, 0, 0), 2, 0, {{10, {{602.125, 488}}, 320}}},
        // Its range used up, the shot ends in its 17th step.
        {"range", range(0, 0), 1, 0, {{16, {{545, 488}}, 320}, {17, {}, 320}}},
        // With the stop switch it stays where its range ended.
        {"range and stop", range(1, 0), 1, 0, {{17, {{545, 488}}, 320}, {40, {{545, 488}}, 320}}},
        // Following the scroll, it takes the scroll's speed when it stops, unless the view stands at its
        // edge, as here: then the step's speed stays as computed, with the velocity still in it, and the
        // 17th step moves it 5 pixels more.
        {"range and stop, following a view at its edge", range(1, 1), 1, 0,
         {{17, {{540, 488}}, 320}, {40, {{540, 488}}, 320}}},
        // A view scrolling 1 pixel a step (from 320, before every step): the shooter's place on the view
        // is taken before the first step's scroll, the view's position after it, so the shot starts at
        // 321 + 320 - 15 = 626. Following the scroll, it covers 1 - 5 = -4 pixels a step for 16 steps,
        // to 562, and then moves with the view, 1 pixel a step.
        {"range and stop, following a scrolling view", range(1, 1), 1, 10,
         {{16, {{562, 488}}, 336}, {40, {{586, 488}}, 360}}},
    };
    for (const auto& c : cases) {
        PlayHarness play;
        cStageData stage = ShotStage(c.shot, {}, c.level, c.autoScroll);
        PlayToMainStep(play, stage);
        int frame = 0;
        for (const Check& check : c.checks) {
            play.Frames(check.frame - frame);
            frame = check.frame;
            ExpectShotsAt(*play.Scene(), check.shots, std::string(c.name) + " at frame " + std::to_string(frame));
            EXPECT_EQ(play.Scene()->m_scrX.m_dPos, check.viewX) << c.name << " at frame " << frame;
        }
    }
}

// A steered shot flies to the left at 5 pixels a step. Its course change (movement value 1) of 5 half
// blocks is trunc(5 x 16 / 5) = 16 steps: the 17th step turns it, from its centre then, (233, 176)
// plus its offsets, towards the target's centre at 5 pixels a step. Each case puts the target along
// a 3-4-5 line from there, so that the new velocity is whole: 5 x (-153, 204) / 255 = (-3, 4).
// The first character of side 3 is the shooter's target 1, the target of kinds 3 and 6 (their homing
// target number is 0); it stands in cell (9, 2), centre (304, 80), and a second character in cell
// (3, 0), centre (112, 16).
struct Steered {
    const char* name;
    int kind;
    int dir;
    int values[3];
    int ofsX, ofsY;
    int accel;
    Leave leave;
    int frames;
    Pos at;
    // The shot holds the first character of side 3 and is in that character's list of objects.
    bool linked;
};

void ExpectSteered(const Steered& c, int secondSide) {
    PlayHarness play;
    const cCmdData shot = Shot(c.dir, 50, [&](cEdShot& s) {
        s.m_nMoveType = static_cast<int8_t>(c.kind);
        for (int i = 0; i < 3; ++i) s.m_nMoveArg[i] = static_cast<int16_t>(c.values[i]);
        s.m_nOfsX = static_cast<int16_t>(c.ofsX);
        s.m_nOfsY = static_cast<int16_t>(c.ofsY);
        s.m_nHomingTarget = 0;
        s.m_bAccel = c.accel != 0;
        s.m_nAccel = static_cast<int16_t>(c.accel);
    });
    cStageData stage = ShotStage(shot, {{3, 9, 2, c.leave}, {secondSide, 3, 0}});
    PlayToMainStep(play, stage);
    play.Frames(1);
    ASSERT_EQ(play.Scene()->m_listShot.size(), 1u) << c.name;
    const cShot& fired = play.Scene()->m_listShot.front();
    const cChara* target = FirstOfSide(3);
    ASSERT_NE(target, nullptr) << c.name;
    EXPECT_EQ(fired.m_pTarget, c.linked ? target : nullptr) << c.name;
    EXPECT_EQ(HoldsLink(*target, fired), c.linked) << c.name;
    // The leaving one is gone before the course change.
    play.Frames(15);
    EXPECT_EQ(FirstOfSide(3) == target, c.leave == STAYS) << c.name;
    if (c.leave != STAYS) {
        EXPECT_EQ(fired.m_pTarget, nullptr) << c.name;
    }
    play.Frames(c.frames - 16);
    ExpectShotsAt(*play.Scene(), {c.at}, c.name);
}

TEST(ShotPlayTest, AimingShotsTurnTowardsTheirTargetAtTheCourseChange) {
    // The second character is of side 2, the side that kind 2 looks for (movement value 2). From the
    // turning point (232, 176) it lies 120 + 160 = 280 away, the first of side 3 only 72 + 96 = 168:
    // the nearest of side 2 is the second.
    const Steered cases[] = {
        // Kind 1, at the hero (80, 432): the offset y of 52 puts the turn at (233, 228), 51 x (-3, 4)
        // from it. 30 steps: (625 - 16 x 5 - 14 x 3, 540 + 14 x 4). Only kinds 3 and 6 keep a target.
        {"kind 1", 1, MOVE_DIR_LEFT, {5, 0, 0}, 0, 52, 0, STAYS, 30, {503, 596}, false},
        // Kind 2, the nearest of side 2: 40 x (-3, -4) from (232, 176).
        {"kind 2", 2, MOVE_DIR_LEFT, {5, 2, 0}, -1, 0, 0, STAYS, 30, {624 - 80 - 42, 488 - 56}, false},
        // Kind 3, its own target: 24 x (3, -4) from (232, 176), back to the right.
        {"kind 3", 3, MOVE_DIR_LEFT, {5, 0, 0}, -1, 0, 0, STAYS, 30, {624 - 80 + 42, 488 - 56}, true},
        // A target that vanishes or is defeated before the course change leaves the flight as it was:
        // 30 x 5 pixels to the left.
        {"kind 3, target vanished", 3, MOVE_DIR_LEFT, {5, 0, 0}, -1, 0, 0, VANISHES, 30, {624 - 150, 488}, true},
        {"kind 3, target defeated", 3, MOVE_DIR_LEFT, {5, 0, 0}, -1, 0, 0, IS_DEFEATED, 30, {624 - 150, 488}, true},
    };
    for (const Steered& c : cases) ExpectSteered(c, 2);
}

TEST(ShotPlayTest, HomingShotsTurnTowardsTheirTargetEveryStepBetweenStartAndEnd) {
    // The second character is of side 3 too, further from the turning point than the first (280 against
    // 168). Kinds 5 and 7 look for the nearest of side 3 (movement value 3) every step; homing ends at
    // movement value 2, 999 half blocks (3196 steps) unless a case says otherwise. Along a 3-4-5 line the
    // homing velocity stays what the first turn made it.
    const Steered cases[] = {
        // Homing from the launch (start 0): the offset x of -41 puts the launch centre at (272, 176),
        // 64 x (-3, 4) from the hero. 20 steps from (584, 488).
        {"kind 4 from the launch", 4, MOVE_DIR_LEFT, {0, 999, 0}, -41, 0, 0, STAYS, 20, {584 - 60, 488 + 80}, false},
        // An end at the start: homing has ended before it begins.
        {"kind 4 ending at its start", 4, MOVE_DIR_LEFT, {5, 5, 0}, 0, 0, 0, STAYS, 30, {625 - 150, 488}, false},
        // Launched down from (648, 512 + 145) with the acceleration 30 (a = 0.05 down): 16 steps cover
        // 80 + 0.05 x 16 x 19 / 2 = 87.6, to y 744.6, centre on the view trunc(744.6) - 320 + 8 = 432,
        // level with the hero's, 256 to its left. The first homing step sets the velocity to (-5, 0) and
        // the acceleration along it; later steps keep the velocity and only split the acceleration again.
        // 14 steps of 5 + (j + 1) x 0.05: 70 + 0.05 x 119 = 75.95.
        {"kind 4 accelerating", 4, MOVE_DIR_DOWN, {5, 999, 0}, 0, 145, 30, STAYS, 30, {648 - 75.95, 744.6}, false},
        {"kind 5", 5, MOVE_DIR_LEFT, {5, 999, 3}, -1, 0, 0, STAYS, 30, {624 - 80 + 42, 488 - 56}, false},
        {"kind 7", 7, MOVE_DIR_LEFT, {5, 999, 3}, -1, 0, 0, STAYS, 30, {624 - 80 + 42, 488 - 56}, false},
        // With the first gone, the nearest of side 3 is the second: 40 x (-3, -4). Kind 5 finds it as
        // kind 7 does.
        {"kind 5, nearest vanished", 5, MOVE_DIR_LEFT, {5, 999, 3}, -1, 0, 0, VANISHES, 30, {624 - 80 - 42, 488 - 56}, false},
        {"kind 7, nearest vanished", 7, MOVE_DIR_LEFT, {5, 999, 3}, -1, 0, 0, VANISHES, 30, {624 - 80 - 42, 488 - 56}, false},
        {"kind 6", 6, MOVE_DIR_LEFT, {5, 999, 0}, -1, 0, 0, STAYS, 30, {624 - 80 + 42, 488 - 56}, true},
        {"kind 6, target vanished", 6, MOVE_DIR_LEFT, {5, 999, 0}, -1, 0, 0, VANISHES, 30, {624 - 150, 488}, true},
        {"kind 6, target defeated", 6, MOVE_DIR_LEFT, {5, 999, 0}, -1, 0, 0, IS_DEFEATED, 30, {624 - 150, 488}, true},
    };
    for (const Steered& c : cases) ExpectSteered(c, 3);
}

// Where a shot that starts at `start` stands after `frames` steps of 5 pixels at the flight angle `angle`
// (degrees; 0 flies left, 90 up): start + frames x (-cos a, -sin a) x 5.
Pos Fly(Pos start, double angle, int frames) {
    const double r = angle * 0.017453292519943278;
    return Pos{start.x - std::cos(r) * 5 * frames, start.y - std::sin(r) * 5 * frames};
}

std::vector<Pos> FlyAll(const std::vector<Pos>& starts, double angle, int frames) {
    std::vector<Pos> at;
    for (const Pos& p : starts) at.push_back(Fly(p, angle, frames));
    return at;
}

// "落雷" to a diagonal around the placement target: two shots a row 16 pixels apart (formation
// value 1), two rows 16 pixels apart (value 3).
cCmdData Lightning(int dir, int placeAt) {
    return Shot(dir, 50, [&](cEdShot& s) {
        s.m_nFormation = FORM_LIGHTNING;
        s.m_nCount = 2;
        s.m_nFormationArg[0] = 1;
        s.m_nFormationArg[1] = 2;
        s.m_nFormationArg[2] = 1;
        s.m_nAimAt = static_cast<int8_t>(placeAt);
        // Those that enter at the view's bottom edge start in the floor.
        s.m_nBlockHit = 1;
    });
}

// The leading aim: one shot spread upwards, aiming at the shooter's target 1, moved down by `ofsY`.
cCmdData Leading(int ofsY) {
    return Shot(MOVE_DIR_UP, 50, [=](cEdShot& s) {
        s.m_nFormation = FORM_SPREAD;
        s.m_bAim = 1;
        s.m_nOfsY = static_cast<int16_t>(ofsY);
    });
}

TEST(ShotPlayTest, FormationsPlaceTheirShotsAndSendThemOnTheirWay) {
    // Shots at 5 pixels a step, placed around the shooter unless a case says otherwise. The turned base
    // point for an angle c is, with A = B = rho (32 - 16 + 8) = 24 rho and theta = c + 225 degrees,
    // (trunc(320 + 320 + 16 + A sin theta + B cos theta - 8), trunc(320 + 160 + 16 + B sin theta - A
    // cos theta - 8)).
    // The leading aim starts its shot at the base point above the shooter, (321 + 320 + 16 - 8, 320 +
    // 160 - 16) = (649, 464) plus the offsets (the view has scrolled 1 pixel when it fires), and aims
    // from the shot's centre, on the view (336, 152) plus the offsets. The target follows the scroll,
    // 1 pixel a step to the right, and the shot does not: its velocity v less (1, 0) must point at the
    // target, and v is 5 long: v = (1, 0) + t u (u the unit vector to the target) with t^2 + 2 t u.x -
    // 24 = 0. The flight angle is trunc(atan2(v) + 180 degrees), at the speed |v| = 5.
    // The diagonals of the lightning fly rho x 5 on each axis: 4 frames are 20 rho.
    const double d = 20 * kRho;
    const struct {
        const char* name;
        cCmdData shot;
        std::vector<Other> others;
        int autoScroll;
        int frames;
        std::vector<Pos> at;
    } cases[] = {
        // "直進A", three shots 16 pixels apart (formation value 1), turned by the angle offset 20: the
        // turned base point for 20 (theta 245: sin -0.906, cos -0.423) is (trunc(648 - 16.97 x 1.329),
        // trunc(488 - 16.97 x 0.484)) = (625, 479). sin 20 and cos 20 are both positive: the first shot
        // at (trunc(625 - 0.342 x 2 x 16), trunc(479 + 0.940 x 2 x 16)) = (614, 509), the next
        // (trunc(0.342 x 32), trunc(-0.940 x 32)) = (10, -30) on; all fly at 20 degrees.
        {"line turned by its angle",
         Shot(MOVE_DIR_LEFT, 50, [](cEdShot& s) {
             s.m_nCount = 3;
             s.m_nFormationArg[0] = 1;
             s.m_nAngleOfs = 20;
             s.m_bTurnRow = 1;
         }),
         {}, 0, 6, FlyAll({{614, 509}, {624, 479}, {634, 449}}, 20, 6)},
        // Two shots turned to the target, the first of side 3, centre on the stage (624, 400): from the
        // shooter's centre (656, 496) the aim is trunc(atan2(-96, -32) + 180.5) = trunc(72.07) = 72;
        // the turned base point for 72 (theta 297: sin -0.891, cos 0.454) is (trunc(648 - 16.97 x 0.437),
        // trunc(488 - 16.97 x 1.345)) = (640, 465), whose centre (648, 473) aims at trunc(72.30) = 72
        // again. sin 72 and cos 72 are positive: the first at (trunc(640 - 0.951 x 16), trunc(465 +
        // 0.309 x 16)) = (624, 469), the next (trunc(0.951 x 32), trunc(-0.309 x 32)) = (30, -9) on.
        {"line turned to its target",
         Shot(MOVE_DIR_LEFT, 50, [](cEdShot& s) {
             s.m_nCount = 2;
             s.m_nFormationArg[0] = 1;
             s.m_bAim = 1;
             s.m_bTurnRow = 1;
         }),
         {{3, 9, 2}}, 0, 6, FlyAll({{624, 469}, {654, 460}}, 72, 6)},
        // "拡散", three shots 20 degrees apart turned by the angle offset 25: all from the turned base point
        // for 25 (theta 250: sin -0.940, cos -0.342), (trunc(648 - 16.97 x 1.282), trunc(488 - 16.97 x
        // 0.598)) = (626, 477), at 25 - 20, 25 and 25 + 20 degrees.
        {"spread turned by its angle",
         Shot(MOVE_DIR_LEFT, 50, [](cEdShot& s) {
             s.m_nFormation = FORM_SPREAD;
             s.m_nCount = 3;
             s.m_nFormationArg[0] = 20;
             s.m_nAngleOfs = 25;
             s.m_bTurnRow = 1;
         }),
         {}, 0, 6, {Fly({626, 477}, 5, 6), Fly({626, 477}, 25, 6), Fly({626, 477}, 45, 6)}},
        // The target in cell (13, 9), centre (432, 304), with the offset y 24: from (336, 176), u = (96,
        // 128) / 160 = (0.6, 0.8), t^2 + 1.2 t - 24 = 0, t = 4.3356, v = (3.6014, 3.4685): 223 degrees.
        {"leading aim down-right", Leading(24), {{3, 13, 9, STAYS, 1}}, 10, 10, {Fly({649, 488}, 223, 10)}},
        // In cell (13, 0), centre (432, 16), with the offset y -8: from (336, 144), u = (0.6, -0.8), the
        // same t, v = (3.6014, -3.4685): 136 degrees.
        {"leading aim up-right", Leading(-8), {{3, 13, 0, STAYS, 1}}, 10, 10, {Fly({649, 456}, 136, 10)}},
        // In cell (7, 0), centre (240, 16): u = (-0.6, -0.8), t^2 - 1.2 t - 24 = 0, t = 5.5356, v =
        // (-2.3214, -4.4285): 62 degrees.
        {"leading aim up-left", Leading(-8), {{3, 7, 0, STAYS, 1}}, 10, 10, {Fly({649, 456}, 62, 10)}},
        // Around the first of side 3, centre (304, 80): dR = 336 < dB = 400: from (trunc(320 + 640 - 16),
        // trunc(320 + 80 + 336 - 16)) = (944, 720); the next shot of a row (trunc(-rho 32), trunc(-rho
        // 32)) = (-22, -22) on; the rows (11, -11) apart, F = 8, the first moved by (-trunc(8 rho),
        // trunc(8 rho)) = (-5, 5).
        {"lightning up-left", Lightning(MOVE_DIR_UP_LEFT, PLACE_AT_TARGET), {{3, 9, 2}}, 0, 4,
         {{939 - d, 725 - d}, {950 - d, 714 - d}, {917 - d, 703 - d}, {928 - d, 692 - d}}},
        // Around the shooter, centre (336, 176): dR = 304 >= dT = 176: from (320 + 336 + 176 - 16, 320)
        // = (816, 320); the next (-22, 22) on; rows (11, 11) apart, the first moved by (-5, -5).
        {"lightning down-left", Lightning(MOVE_DIR_DOWN_LEFT, PLACE_AT_SHOOTER), {}, 0, 4,
         {{811 - d, 315 + d}, {822 - d, 326 + d}, {789 - d, 337 + d}, {800 - d, 348 + d}}},
        // Around the shooter: dL = 336 >= dB = 304: from (320 + 336 - 304, 320 + 480 - 16) = (352, 784);
        // the next (22, -22) on; rows (11, 11) apart, the first moved by (-5, -5).
        {"lightning up-right", Lightning(MOVE_DIR_UP_RIGHT, PLACE_AT_SHOOTER), {}, 0, 4,
         {{347 + d, 779 - d}, {358 + d, 790 - d}, {369 + d, 757 - d}, {380 + d, 768 - d}}},
        // Around the hero, centre (80, 432): dL = 80 < dT = 432: from (320, 320 + 432 - 80) = (320, 672);
        // the next (22, 22) on; rows (11, -11) apart, the first moved by (-5, 5).
        {"lightning down-right", Lightning(MOVE_DIR_DOWN_RIGHT, PLACE_AT_HERO), {}, 0, 4,
         {{315 + d, 677 + d}, {326 + d, 666 + d}, {337 + d, 699 + d}, {348 + d, 688 + d}}},
    };
    for (const auto& c : cases) {
        PlayHarness play;
        cStageData stage = ShotStage(c.shot, c.others, 1, c.autoScroll);
        PlayToMainStep(play, stage);
        play.Frames(c.frames);
        ExpectShotsAt(*play.Scene(), c.at, c.name);
    }
}

}  // namespace shot_play_test
