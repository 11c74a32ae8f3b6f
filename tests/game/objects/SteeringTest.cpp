// Steering towards a point with the automatic scroll, the steering of commands, and the waves.
#include <gtest/gtest.h>

#include <cmath>

#include <boost/make_shared.hpp>

#include "PhysicsStage.h"
#include "data/event/CmdData.h"
#include "data/event/EdMove.h"
#include "data/system/SystemData.h"
#include "game/events/cCmdRun.h"
#include "game/objects/Steering.h"
#include "support/MathConst.h"

namespace {

using testing_support::PhysicsStage;
using testing_support::StageChara;

// The view scrolls by itself at `tenths` tenths of a pixel per frame, away from its limits.
void AutoScroll(cScrollAxis& axis, int tenths) {
    axis.SetAutoScroll(1, tenths);
    axis.m_bAtEdge = 0;
}

struct Steer {
    double vx = 99, vy = 99;
    int dir = 99;
    int result = 99;
};

TEST(SteeringTest, SpeedTowardsAPoint) {
    // Level 2; a horizontal scroll of 10 tenths per frame moves 0.5 per step.
    struct Case {
        const char* name;
        double tx, ty, speed;
        int plain, arrival, carry, scroll, target;  // target: 0 none, 1 not following the scroll
        Steer expect;
    };
    // From (0, 0). A distance of 50 along (30, 40) at speed 5: (3, 4).
    const Case cases[] = {
        {"along the line", 30, 40, 5, 0, 1, 0, 0, 0, {3, 4, STEER_RIGHT, 0}},
        {"arrives within the step", 3, -4, 5, 0, 1, 0, 0, 0, {3, -4, STEER_RIGHT, 1}},
        {"on the point", 0, 0, 5, 0, 1, 0, 0, 0, {0, 0, STEER_NONE, 1}},
        {"away along the line", 30, 40, -5, 1, 0, 0, 0, 0, {-3, -4, STEER_LEFT, 0}},
        {"away diagonally", -30, -40, -2, 0, 1, 0, 0, 0, {2 * dSqrt2Half, 2 * dSqrt2Half, STEER_RIGHT, 0}},
        {"carried by the scroll", 30, 40, 5, 0, 0, 1, 1, 0, {3.5, 4, STEER_RIGHT, 0}},
        {"a target the scroll leaves behind", 30, 40, 5, 0, 0, 0, 1, 1, {2.5, 4, STEER_RIGHT, 0}},
        {"no target: no compensation", 30, 40, 5, 0, 0, 0, 1, 0, {3, 4, STEER_RIGHT, 0}},
    };
    for (const Case& c : cases) {
        PhysicsStage stage(20, 15, 2, 1);
        recSystem.m_bCompat214 = c.carry;
        if (c.scroll) AutoScroll(stage.Scene().m_scrX, 10);
        StageChara target;
        Steer s;
        s.result = SpeedTowards(0, 0, c.tx, c.ty, c.speed, c.target ? &target : nullptr, 0, c.plain, c.arrival, s.vx,
                                s.vy, s.dir);
        EXPECT_EQ(s.vx, c.expect.vx) << c.name;
        EXPECT_EQ(s.vy, c.expect.vy) << c.name;
        EXPECT_EQ(s.dir, c.expect.dir) << c.name;
        EXPECT_EQ(s.result, c.expect.result) << c.name;
    }
}

TEST(SteeringTest, MeetingATargetThatTheScrollCarries) {
    // Level 2, a scroll of 20 tenths per frame: 1 per step. The target 10 to the right is carried at
    // 1 per step; speed 3 closes in by w with (w + 1)^2 = 9: w = 2, velocity (3, 0).
    PhysicsStage stage(20, 15, 2, 1);
    AutoScroll(stage.Scene().m_scrX, 20);
    StageChara target;
    target.m_bFollowScroll = 1;
    Steer s;
    s.result = SpeedTowards(0, 0, 10, 0, 3, &target, 0, 0, 0, s.vx, s.vy, s.dir);
    EXPECT_EQ(s.vx, 3);
    EXPECT_EQ(s.vy, 0);
    EXPECT_EQ(s.dir, STEER_RIGHT);
    // Straight below it, carried sideways at 4 per step, a speed of 3 cannot meet it: the line's
    // speeds stay and the direction is left as it was.
    AutoScroll(stage.Scene().m_scrX, 80);
    s = Steer();
    s.result = SpeedTowards(0, 0, 0, 10, 3, &target, 0, 0, 1, s.vx, s.vy, s.dir);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.vx, 0);
    EXPECT_EQ(s.vy, 3);
    EXPECT_EQ(s.dir, 99);
    // A mover that follows the scroll itself needs no compensation.
    s.result = SpeedTowards(0, 0, 0, 10, 3, &target, 1, 0, 0, s.vx, s.vy, s.dir);
    EXPECT_EQ(s.vx, 0);
    EXPECT_EQ(s.vy, 3);
}

TEST(SteeringTest, OneAxis) {
    PhysicsStage stage(20, 15, 2, 1);
    Steer s;
    // Arrival is a speed beyond the distance.
    s.result = SpeedTowardsX(0, 2, 3, nullptr, 0, 1, s.vx, s.vy, s.dir);
    EXPECT_EQ(std::vector<double>({s.vx, s.vy}), std::vector<double>({3, 0}));
    EXPECT_EQ(s.dir, STEER_RIGHT);
    EXPECT_EQ(s.result, 1);
    s.result = SpeedTowardsX(5, 2, 3, nullptr, 0, 1, s.vx, s.vy, s.dir);
    EXPECT_EQ(s.vx, -3);
    EXPECT_EQ(s.dir, STEER_LEFT);
    EXPECT_EQ(s.result, 0);
    s.result = SpeedTowardsY(5, 5, 3, nullptr, 0, 1, s.vx, s.vy, s.dir);
    EXPECT_EQ(std::vector<double>({s.vx, s.vy}), std::vector<double>({0, -3}));
    EXPECT_EQ(s.dir, STEER_NONE);
    EXPECT_EQ(s.result, 1);
    // Carried by the scroll towards a target that follows it.
    recSystem.m_bCompat214 = 1;
    AutoScroll(stage.Scene().m_scrX, 10);
    StageChara target;
    target.m_bFollowScroll = 1;
    SpeedTowardsX(0, 20, 3, &target, 0, 0, s.vx, s.vy, s.dir);
    EXPECT_EQ(s.vx, 3.5);
}

TEST(SteeringTest, CommandsSteerFromTheGraphicsCentreAndSnapOnArrival) {
    // The view is at (320, 320): a character at (420, 370) shows at (100, 50), its centre at (116, 66).
    PhysicsStage stage(20, 15, 2, 1);
    StageChara chara;
    chara.m_nWidth = chara.m_nHeight = chara.m_nDrawW = chara.m_nDrawH = 32;
    chara.m_dX = 420;
    chara.m_dY = 370;
    chara.CalcScreenRect();
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_spMove = boost::make_shared<cEdMove>();
    cmd.m_spMove->m_bStopAtTarget = 1;
    cCmdRun run;
    run.m_pCmd = &cmd;
    run.m_dSpeed = 5;
    EXPECT_EQ(SteerToPoint(chara, run, nullptr, 116 + 30, 66 + 40, 0, 1), 0);
    EXPECT_EQ(std::vector<double>({run.m_dVX, run.m_dVY}), std::vector<double>({3, 4}));
    EXPECT_EQ(run.m_nFaceReq, STEER_RIGHT);
    // Within reach: the centre goes onto the point and the velocity is 0.
    EXPECT_EQ(SteerToPoint(chara, run, nullptr, 116 + 3, 66 + 4, 0, 1), 1);
    EXPECT_EQ(std::vector<double>({chara.m_dX, chara.m_dY}), std::vector<double>({423, 374}));
    EXPECT_EQ(std::vector<double>({run.m_dVX, run.m_dVY}), std::vector<double>({0, 0}));
    // One axis: only x moves.
    chara.CalcScreenRect();
    EXPECT_EQ(SteerToX(chara, run, nullptr, 119 - 2, 0, 1), 1);
    EXPECT_EQ(std::vector<double>({chara.m_dX, chara.m_dY}), std::vector<double>({421, 374}));
    // Without the stop at the target nothing snaps.
    cmd.m_spMove->m_bStopAtTarget = 0;
    chara.CalcScreenRect();
    EXPECT_EQ(SteerToY(chara, run, nullptr, 70 + 1, 0, 1), 1);
    EXPECT_EQ(chara.m_dY, 374);
    EXPECT_EQ(run.m_dVY, 5);

    // The destination: the centre plus the offset on the axes the command does not fix.
    chara.CalcScreenRect();
    run.m_nDestX = 40;
    run.m_nDestY = -8;
    TRACKPOINT p = DestPoint(chara, run);
    EXPECT_EQ(std::vector<double>({p.x, p.y}), std::vector<double>({117 + 40, 70 - 8}));
    cmd.m_spMove->m_bFixX = 1;
    p = DestPoint(chara, run);
    EXPECT_EQ(std::vector<double>({p.x, p.y}), std::vector<double>({117, 70 - 8}));
}

TEST(SteeringTest, Waves) {
    EXPECT_EQ(dDegToRad, 0.017453292519943278);
    PhysicsStage stage(20, 15, 2, 1);
    // g = 2; frequency 90: h = 90 x 0.017453292519943278. At the angle 0: h x cos 0 x 2 / 2 and
    // -(h x sin 0 x (h / 2) x 2) / 2.
    const double h = 90 * dDegToRad;
    double angle = 0;
    EXPECT_EQ(WaveSpeed(2, 90, angle, 20, 0), h * 2 / 2);
    EXPECT_EQ(angle, 20);
    angle = 0;
    EXPECT_EQ(WaveAccel(2, 90, angle, 20, 0), 0);
    // The angle stays within 360 g = 720.
    angle = 710;
    WaveSpeed(2, 90, angle, 20, 0);
    EXPECT_EQ(angle, 10);
    // A phase of 90 / 90 = 1 unit moves the wave a quarter on: at angle 0 the speed is h cos(h).
    angle = 0;
    EXPECT_EQ(WaveSpeed(2, 90, angle, 20, 1), h * std::cos(h) * 2 / 2);
}

}  // namespace
