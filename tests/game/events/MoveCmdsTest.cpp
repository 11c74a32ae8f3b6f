// The movement commands, run by their flows one sub-step at a time: the velocities they choose, the
// facing they ask for and the speeds they leave on the character.
#include <cmath>
#include <functional>

#include "FlowTestSupport.h"
#include "game/events/MoveCmds.h"
#include "support/MathConst.h"

namespace {

using namespace flow_test;

constexpr int kStraight = 2, kGround = 3, kCircle = 4, kRush = 5, kHoming = 6, kAvoid = 7, kStop = 8;
constexpr int kForever = 999;  // tenths: longer than any test runs

// A movement command with the movement settings of a new command of the authoring tool, changed by
// `setup`.
cCmdData MoveCmd(int kind, int tenths, const std::function<void(cEdMove&)>& setup = {}, int sameFrame = 0) {
    cCmdData cmd = Cmd(kind, "", tenths, sameFrame);
    NewEdMove(cmd.m_spMove);
    if (setup) setup(*cmd.m_spMove);
    return cmd;
}

class MoveCmdsTest : public FlowTest {
protected:
    // A 40 x 15 stage: the view stands at 320, 320 of the map and cannot scroll vertically.
    void SetUp() override {
        FlowTest::SetUp();
        UseStage(40, 1);
    }
    void UseStage(int width, int level) {
        stage_->Renew(width, 15, level);
        stage_->Scene().m_vStageVar.assign(STAGE_VAR_COUNT, 0);
    }

    // A character whose hit box is its whole 32 x 32 graphic, its top-left corner at (x, y) of the map
    // (so its graphic's left edge on the view is x - 320): walking (fly 0) or flying through blocks
    // (1), created facing left (0) or right (1), turned by movement (fixDir 0) or only by direction
    // commands (1).
    cChara& MakeMover(const std::vector<cFlowData>& flows, double x, double y, int facing, int fly, int fixDir) {
        cCharaPalette entry;
        for (const cFlowData& flow : flows) entry.m_vFlow.push_back(flow);
        entry.m_bBlockChara = 1;
        entry.m_nFly = static_cast<int8_t>(fly);
        entry.m_nDir = static_cast<int8_t>(facing);
        entry.m_bFixDir = static_cast<int8_t>(fixDir);
        entry.m_nMaxHp = 1;
        charas_.push_back(std::make_unique<cChara>());
        cChara& chara = *charas_.back();
        chara.InitFromDef(static_cast<int>(charas_.size()), entry, nullptr, x, y, 0, nullptr);
        chara.m_dX = x;
        chara.m_dY = y;
        chara.ClampX();
        chara.ClampY();
        chara.CalcScreenRect();
        return chara;
    }

    // One frame at one sub-step per frame: the character's flow step as the main frame runs it, the
    // always trigger first. Its speeds start from 0 each step, so they are what the commands added.
    void Step(cChara& chara) {
        ++currentStep;
        chara.ResetFlowFrameFlags();
        chara.FireTrigger(TRIGGER_ALWAYS);
        chara.RunFlows(0);
    }

    cCmdRun& Run(cChara& chara, int flow = 0, int cmd = 0) { return chara.m_vFlowRun.At(flow).m_vCmdRun.At(cmd); }
};

TEST_F(MoveCmdsTest, StraightMovementByDirection) {
    const double k = dSqrt2Half;
    struct Case {
        int level, tenths, dir, angle, fly, facing, fixDir;
        double vx, vy;
        int faceReq, facingAfter;
    } cases[] = {
        // Speed 10 tenths of a pixel per frame: 1 pixel per sub-step at level 1, 0.5 at level 2.
        {1, 10, 0, 0, 0, 0, 0, -1, 0, 1, 0},
        {1, 10, 0, 0, 0, 1, 0, 1, 0, 2, 1},
        {2, 10, 0, 0, 0, 1, 0, 0.5, 0, 2, 1},
        // The back of a character facing right is left: it turns round.
        {1, 10, 1, 0, 0, 1, 0, -1, 0, 1, 0},
        // Facing fixed: it moves but keeps its facing.
        {1, 10, 3, 0, 0, 0, 1, 1, 0, 0, 0},
        // Up-left flies diagonally; a walking character goes left only.
        {1, 10, 8, 0, 1, 1, 0, -k, -k, 1, 0},
        {1, 10, 8, 0, 0, 1, 0, -1, 0, 1, 0},
        {1, 10, 11, 0, 1, 0, 0, k, k, 2, 1},
        // Up and down: airborne only, no facing request.
        {1, 20, 6, 0, 1, 1, 0, 0, -2, 0, 1},
        {1, 20, 6, 0, 0, 1, 0, 0, 0, 0, 1},
        // The front's vertical of a character facing right is down.
        {1, 20, 4, 0, 1, 1, 0, 0, 2, 0, 1},
        // A direction the table does not have: no velocity, no request.
        {1, 10, 13, 0, 1, 1, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        UseStage(40, c.level);
        currentStep = 0;
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever, [&](cEdMove& m) {
                                                              m.m_nDir = static_cast<int8_t>(c.dir);
                                                              m.m_nSpeed = static_cast<int16_t>(c.tenths);
                                                              m.m_nAngle = static_cast<int16_t>(c.angle);
                                                          })})},
                                  400, 400, c.facing, c.fly, c.fixDir);
        Step(chara);
        const cCmdRun& run = Run(chara);
        const std::string label = "dir " + std::to_string(c.dir) + " fly " + std::to_string(c.fly);
        EXPECT_EQ(run.m_dVX, c.vx) << label;
        EXPECT_EQ(run.m_dVY, c.vy) << label;
        EXPECT_EQ(run.m_nFaceReq, c.faceReq) << label;
        EXPECT_EQ(chara.m_nFacing, c.facingAfter) << label;
        EXPECT_EQ(chara.m_dSpeedX, c.vx) << label;
        EXPECT_EQ(chara.m_dSpeedY, c.vy) << label;
    }
}

TEST_F(MoveCmdsTest, AnAngleTurnsTheDirection) {
    // Angle 90 on "left" (0 degrees) points up: (-cos 90, -sin 90). Flying it goes up; walking, only
    // the horizontal part is left, which is nothing.
    for (const int fly : {1, 0}) {
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever, [](cEdMove& m) {
                                                              m.m_nDir = 2;
                                                              m.m_nAngle = 90;
                                                          })})},
                                  400, 400, 0, fly, 0);
        Step(chara);
        EXPECT_NEAR(chara.m_dSpeedX, 0, 1e-12) << fly;
        if (fly) {
            EXPECT_NEAR(chara.m_dSpeedY, -1, 1e-12);
        } else {
            EXPECT_EQ(chara.m_dSpeedY, 0);
        }
    }
}

TEST_F(MoveCmdsTest, ACharacterCreatedFacingRightMirrorsItsAngleAndItsTargetOffset) {
    cChara& right = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever, [](cEdMove& m) {
                                                          m.m_nAngle = 30;
                                                          m.m_nTargetX = 2;
                                                          m.m_nTargetY = 1;
                                                          m.m_bMirrorY = 0;
                                                      })})},
                              400, 400, 1, 1, 0);
    cCmdRun& run = Run(right);
    InitMoveAngle(right, run);
    InitMoveDest(right, run);
    // 360 - 30; 2 blocks mirrored, 1 block not.
    EXPECT_EQ(run.m_nAngle, 330);
    EXPECT_EQ(run.m_nDestX, -64);
    EXPECT_EQ(run.m_nDestY, 32);
    // In pixels the blocks count as pixels: 2 + 5.
    right.m_vFlowRun[0].m_pFlow->m_vCmd[0].m_spMove->m_nUnit = 1;
    right.m_vFlowRun[0].m_pFlow->m_vCmd[0].m_spMove->m_nTargetDotX = 5;
    InitMoveDest(right, run);
    EXPECT_EQ(run.m_nDestX, -7);
    // Angles of 360 and more come round; negative ones stay.
    right.m_vFlowRun[0].m_pFlow->m_vCmd[0].m_spMove->m_nAngle = -400;
    InitMoveAngle(right, run);
    EXPECT_EQ(run.m_nAngle, 40);  // 360 - (-400) = 760
    right.m_vFlowRun[0].m_pFlow->m_vCmd[0].m_spMove->m_bMirrorAngle = 0;
    InitMoveAngle(right, run);
    EXPECT_EQ(run.m_nAngle, -400);
}

TEST_F(MoveCmdsTest, AMovementToAPointLastsTheStepsItsDistanceTakes) {
    ScopedHandler after(CMD_WAIT, Recorder);
    // The mover's graphic is at 100, 100 of the view (420, 420 of the map), its centre at 116, 116.
    struct Case {
        int coord, unit, tx, ty, dotX, dotY, useY, speed;
        int stopAt;
        double vx, vy;
        int endStep;  // the step in which the next command starts
    } cases[] = {
        // 100 pixels to the right at 3 per step: trunc(100 / 3) = 33 steps.
        {1, 1, 0, 0, 100, 0, 0, 30, 0, 3, 0, 34},
        // (60, 80): 100 pixels away along the line.
        {1, 1, 0, 0, 60, 80, 1, 30, 0, 1.8, 2.4, 34},
        // The view's block 5 is at 5 x 32 + 16 = 176 on the view: 60 pixels, 20 steps.
        {3, 0, 5, 0, 0, 0, 0, 30, 0, 3, 0, 21},
        // Block 5 of the stage is at 16 + 10 x 32 + 5 x 32 = 496 of the map; the centre is at 436.
        {2, 0, 5, 0, 0, 0, 0, 30, 0, 3, 0, 21},
        // From the start position 420: 420 + 100 - 436 = 84 pixels, 28 steps.
        {0, 1, 0, 0, 100, 0, 0, 30, 0, 3, 0, 29},
        // 2 pixels at 3 a step: less than one step, so with the stop it does not move at all.
        {1, 1, 0, 0, 2, 0, 0, 30, 1, 0, 0, 2},
        {1, 1, 0, 0, 2, 0, 0, 30, 0, 3, 0, 2},
    };
    for (const Case& c : cases) {
        currentStep = 0;
        notes.clear();
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever,
                                                                 [&](cEdMove& m) {
                                                                     m.m_nSpec = 1;
                                                                     m.m_nCoord = static_cast<int8_t>(c.coord);
                                                                     m.m_nUnit = static_cast<int8_t>(c.unit);
                                                                     m.m_nTargetX = static_cast<int16_t>(c.tx);
                                                                     m.m_nTargetY = static_cast<int16_t>(c.ty);
                                                                     m.m_nTargetDotX = static_cast<int16_t>(c.dotX);
                                                                     m.m_nTargetDotY = static_cast<int16_t>(c.dotY);
                                                                     m.m_bUseY = static_cast<int8_t>(c.useY);
                                                                     m.m_nSpeed = static_cast<int16_t>(c.speed);
                                                                     m.m_bStopAtTarget = static_cast<int8_t>(c.stopAt);
                                                                 }),
                                                         Cmd(CMD_WAIT, "next")})},
                                  420, 420, 0, 1, 0);
        Step(chara);
        const std::string label = "coord " + std::to_string(c.coord) + " x " + std::to_string(c.dotX);
        EXPECT_DOUBLE_EQ(chara.m_dSpeedX, c.vx) << label;
        EXPECT_DOUBLE_EQ(chara.m_dSpeedY, c.vy) << label;
        while (notes.empty() && currentStep < 100) Step(chara);
        EXPECT_EQ(notes, (std::vector<Note>{{c.endStep, "next"}})) << label;
    }
}

TEST_F(MoveCmdsTest, AStraightMovementKeepsItsFirstVelocityAndReversesWhenADirectionCommandTurnsIt) {
    struct Case {
        int spec, reverseAnyMode;
        double second;
    } cases[] = {
        {0, 0, -1},
        // To a point the velocity stays, unless the project reverses every mode.
        {1, 0, 1},
        {1, 1, -1},
    };
    for (const Case& c : cases) {
        recSystem.m_bCompat805 = c.reverseAnyMode;
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever, [&](cEdMove& m) {
                                                              m.m_nSpec = static_cast<int8_t>(c.spec);
                                                              m.m_nDir = 3;
                                                              m.m_nCoord = 1;
                                                              m.m_nUnit = 1;
                                                              m.m_nTargetDotX = 300;
                                                              m.m_bUseY = 0;
                                                          })})},
                                  420, 420, 0, 1, 1);
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, 1);
        // As a direction command turns it.
        chara.m_nFacing = 1;
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, c.second) << c.spec << c.reverseAnyMode;
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, c.second) << "no turn, no reversal";
    }
    recSystem.m_bCompat805 = 0;
}

TEST_F(MoveCmdsTest, ALockedAxisDoesNotMoveUnlessTheProjectIgnoresLocks) {
    for (const int noLock : {0, 1}) {
        recSystem.m_bCompat822 = noLock;
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever, [](cEdMove& m) {
                                                              m.m_nDir = 11;
                                                              m.m_bFixX = 1;
                                                          })})},
                                  420, 420, 0, 1, 0);
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, noLock ? dSqrt2Half : 0);
        EXPECT_EQ(chara.m_dSpeedY, dSqrt2Half);
    }
    recSystem.m_bCompat822 = 0;
}

TEST_F(MoveCmdsTest, WalkingBackAndForthTurnsAtALedgeAndWhenPushed) {
    // The character's feet span map columns 10 and 11 (x 336-367) with its bottom at 383: the ground
    // is row 12. Speed 10: 1 pixel per step.
    struct Case {
        bool left, right;
        int speed, ignoreSign, sideBumped, facing;
        double vx;
        int facingAfter;
    } cases[] = {
        // Ground only under the left foot: it turns left (this step still goes the old way).
        {true, false, 10, 0, 0, 1, 1, 0},
        {false, true, 10, 0, 0, 0, -1, 1},
        {true, true, 10, 0, 0, 1, 1, 1},
        {false, false, 10, 0, 0, 0, -1, 0},
        // Walking backwards it turns away from the ground, unless the project ignores the sign.
        {true, false, -10, 0, 0, 1, -1, 1},
        {true, false, -10, 1, 0, 1, -1, 0},
        // Pushed sideways: it turns round and moves the other way at once.
        {true, true, 10, 0, 1, 1, -1, 0},
    };
    for (const Case& c : cases) {
        recSystem.m_bCompat894 = c.ignoreSign;
        stage_->Block(10, 12).m_nHit = c.left ? 1 : 0;
        stage_->Block(11, 12).m_nHit = c.right ? 1 : 0;
        // Facing fixed: this movement turns the character all the same.
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kGround, kForever, [&](cEdMove& m) {
                                                              m.m_nSpeed = static_cast<int16_t>(c.speed);
                                                          })})},
                                  336, 352, c.facing, 0, 1);
        ASSERT_EQ(chara.m_nCellL, 10);
        ASSERT_EQ(chara.m_nCellR, 11);
        ASSERT_EQ(chara.m_dBottom, 383);
        chara.m_bSideBumped = c.sideBumped;
        Step(chara);
        const std::string label = std::to_string(c.left) + std::to_string(c.right) + " " + std::to_string(c.speed);
        EXPECT_EQ(chara.m_dSpeedX, c.vx) << label;
        EXPECT_EQ(chara.m_nFacing, c.facingAfter) << label;
        EXPECT_EQ(chara.m_bSideBumped, 0);
    }
    recSystem.m_bCompat894 = 0;
}

TEST_F(MoveCmdsTest, WalkingBackAndForthKeepsUpWithTheBlockCharacterItLeft) {
    // The block character it rode stands at 500; the character remembers it at `before`. It turns
    // round (speed 1 the other way) and adds the block character's motion, twice when that motion
    // goes against its old facing.
    struct Case {
        int facing;
        double before, vx;
    } cases[] = {
        {1, 497, 3 - 1},      // facing right, the block went right
        {1, 503, 2 * -3 - 1},  // facing right, the block went left
        {0, 497, 2 * 3 + 1},
        {0, 503, -3 + 1},
    };
    for (const Case& c : cases) {
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kGround, kForever)})}, 336, 352, c.facing, 0, 0);
        listChara.emplace_back();
        listChara.back().m_nId = 77;
        listChara.back().m_dX = 500;
        chara.m_nRiddenId = 77;
        chara.m_rcRidden[0] = c.before;
        chara.m_bSideBumped = 1;
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, c.vx) << c.facing << " " << c.before;
        EXPECT_EQ(chara.m_nFacing, 1 - c.facing);
        listChara.clear();
    }
}

TEST_F(MoveCmdsTest, WalkingBackAndForthDoesNothingInTheAir) {
    cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kGround, kForever)})}, 336, 352, 1, 1, 0);
    chara.m_bPinScreenX = 1;
    Step(chara);
    EXPECT_EQ(chara.m_dSpeedX, 0);
    EXPECT_EQ(chara.m_bPinScreenX, 1);
}

TEST_F(MoveCmdsTest, ACircleStartsAtItsStartAngleAndAdvancesItsPhase) {
    // Radius 2 half blocks: 32 pixels at level 1; speed 10 (1 per step) kept as given (timing 2).
    // The first step's horizontal velocity is -(pi/180) cos(start) x 32 / 1 x 1.
    struct Case {
        int radius, start, dir;
        double vx, vy;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {2, 0, 0, -32 * dDegToRad, -32 * dDegToRad * std::cos(270 * dDegToRad)},
        // At 90 degrees the horizontal part is (nearly) 0 and the vertical one, clockwise (phase 270),
        // is -(pi/180) cos(360) x 32.
        {2, 90, 0, -32 * dDegToRad * std::cos(90 * dDegToRad), -32 * dDegToRad * std::cos(360 * dDegToRad)},
        // Counter-clockwise the phase is 90.
        {2, 90, 1, -32 * dDegToRad * std::cos(90 * dDegToRad), -32 * dDegToRad * std::cos(180 * dDegToRad)},
    };
    for (const Case& c : cases) {
        cCmdData cmd = MoveCmd(kCircle, kForever, [&](cEdMove& m) {
            m.m_nTiming = 2;
            m.m_nDist = static_cast<int16_t>(c.radius);
            m.m_nAngle = static_cast<int16_t>(c.start);
            m.m_nDir = static_cast<int8_t>(c.dir);
        });
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {cmd})}, 420, 420, 0, 1, 0);
        chara.m_bPinScreenX = 1;
        Step(chara);
        EXPECT_NEAR(chara.m_dSpeedX, c.vx, 1e-12) << c.radius << " " << c.start;
        EXPECT_NEAR(chara.m_dSpeedY, c.vy, 1e-12) << c.radius << " " << c.start;
        // Without a radius nothing happens at all, not even the view pins are cleared.
        EXPECT_EQ(chara.m_bPinScreenX, c.radius ? 0 : 1);
        if (c.radius) {
            EXPECT_EQ(Run(chara).m_dRotX, c.start + 1);
            EXPECT_EQ(Run(chara).m_dRotY, c.start + 1);
        }
    }
}

TEST_F(MoveCmdsTest, AChargeAimsOnceAtItsTarget) {
    // The target's graphic centre is 100 right of and 80 below the mover's.
    struct Case {
        int angle, oldAngle, fly;
        double vx, vy;
    } cases[] = {
        {0, 0, 1, 100 / std::sqrt(16400.0), 80 / std::sqrt(16400.0)},
        // Walking: along x at full speed.
        {0, 0, 0, 1, 0},
        // Turned by 90: trunc(atan2(80, 100) in degrees + 180) = 218, + 90 = 308 degrees, moved along
        // as (-cos, -sin).
        {90, 0, 1, -std::cos(308 * dDegToRad), -std::sin(308 * dDegToRad)},
        // The older turn: trunc(atan2(100, 80) in degrees + 90) = 141, + 90 = 231, as (cos, -sin).
        {90, 1, 1, std::cos(231 * dDegToRad), -std::sin(231 * dDegToRad)},
    };
    for (const Case& c : cases) {
        recSystem.m_bCompat783 = c.oldAngle;
        cChara& target = MakeMover({}, 520, 500, 0, 1, 0);
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kRush, kForever, [&](cEdMove& m) {
                                                              m.m_nAngle = static_cast<int16_t>(c.angle);
                                                          })})},
                                  420, 420, 0, c.fly, 0);
        chara.SetTarget(0, &target);
        Step(chara);
        EXPECT_DOUBLE_EQ(chara.m_dSpeedX, c.vx) << c.angle << c.oldAngle << c.fly;
        EXPECT_DOUBLE_EQ(chara.m_dSpeedY, c.vy) << c.angle << c.oldAngle << c.fly;
        // The target moves to the far left: the charge goes on as it was aimed.
        target.m_dX = 330;
        target.CalcScreenRect();
        Step(chara);
        EXPECT_DOUBLE_EQ(chara.m_dSpeedX, c.vx);
        EXPECT_DOUBLE_EQ(chara.m_dSpeedY, c.vy);
        chara.UnlinkRelations();
    }
    recSystem.m_bCompat783 = 0;
}

TEST_F(MoveCmdsTest, AChargeAimsAtItsTargetMovedByTheOffsetOnTheAxesItDoesNotLock) {
    // The target's graphic centre is 100 right of and 80 below the mover's; the offset in pixels moves
    // the point aimed at. Each offset takes the point past the mover on the axis it steers along, so
    // that an offset left out would turn the velocity round.
    struct Case {
        const char* what;
        int fly, offX, offY, lockX, lockY;
        double vx, vy;
    } cases[] = {
        // (100 - 130, 80 - 80) = (-30, 0).
        {"both axes", 1, -130, -80, 0, 0, -1, 0},
        // Along x only: 100 - 130 = -30.
        {"y locked", 1, -130, -40, 0, 1, -1, 0},
        // Along y only: 80 - 130 = -50.
        {"x locked", 1, -60, -130, 1, 0, 0, -1},
        // A walking charge goes along x: 100 - 130.
        {"walking", 0, -130, 0, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        cChara& target = MakeMover({}, 520, 500, 0, 1, 0);
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kRush, kForever, [&](cEdMove& m) {
                                                              m.m_nTargetDotX = static_cast<int16_t>(c.offX);
                                                              m.m_nTargetDotY = static_cast<int16_t>(c.offY);
                                                              m.m_bFixX = static_cast<int8_t>(c.lockX);
                                                              m.m_bFixY = static_cast<int8_t>(c.lockY);
                                                          })})},
                                  420, 420, 0, c.fly, 0);
        chara.SetTarget(0, &target);
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, c.vx) << c.what;
        EXPECT_EQ(chara.m_dSpeedY, c.vy) << c.what;
        chara.UnlinkRelations();
    }
}

TEST_F(MoveCmdsTest, AChargeWithoutATargetStaysWhereItIs) {
    cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kRush, kForever)})}, 420, 420, 0, 1, 0);
    Run(chara).m_dVX = 5;  // left from an earlier run of the command
    for (int s = 0; s < 3; ++s) {
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, 0);
        EXPECT_EQ(Run(chara).m_dVX, 0);
    }
}

TEST_F(MoveCmdsTest, HomingWithSlacknessAimsAtThePointItRememberedThatManyStepsBefore) {
    // The target's graphic centre is 100 right of the mover's and 10 k lower on step k (from 0); the
    // mover does not move. With slackness 3 it aims on step 0 at the point of step 0, on steps 3 and 6
    // at the points of steps 0 and 3, and keeps its velocity in between.
    auto towards = [](double dy) { return std::pair{100 / std::hypot(100.0, dy), dy / std::hypot(100.0, dy)}; };
    const std::pair<double, double> expected[] = {towards(0),  towards(0),  towards(0),  towards(0),
                                                  towards(0),  towards(0),  towards(30), towards(30),
                                                  towards(30), towards(60)};
    const std::pair<double, double> noLag[] = {towards(0), towards(10), towards(20)};
    for (const int slackness : {3, 0}) {
        cChara& target = MakeMover({}, 520, 420, 0, 1, 0);
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kHoming, kForever, [&](cEdMove& m) {
                                                              m.m_nHoming = static_cast<int16_t>(slackness);
                                                          })})},
                                  420, 420, 0, 1, 0);
        chara.SetTarget(0, &target);
        const int steps = slackness ? 10 : 3;
        for (int k = 0; k < steps; ++k) {
            target.m_dY = 420 + 10 * k;
            target.CalcScreenRect();
            Step(chara);
            const auto& [vx, vy] = slackness ? expected[k] : noLag[k];
            EXPECT_DOUBLE_EQ(chara.m_dSpeedX, vx) << slackness << " step " << k;
            EXPECT_DOUBLE_EQ(chara.m_dSpeedY, vy) << slackness << " step " << k;
        }
        chara.UnlinkRelations();
    }
}

TEST_F(MoveCmdsTest, HomingOnADefeatedOrMissingTargetDoesNothing) {
    cChara& target = MakeMover({}, 520, 420, 0, 1, 0);
    cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kHoming, kForever)})}, 420, 420, 0, 1, 0);
    Step(chara);
    EXPECT_EQ(chara.m_dSpeedX, 0);
    chara.SetTarget(0, &target);
    target.m_bDefeated = 1;
    Step(chara);
    EXPECT_EQ(chara.m_dSpeedX, 0);
    target.m_bDefeated = 0;
    Step(chara);
    EXPECT_EQ(chara.m_dSpeedX, 1);
    chara.UnlinkRelations();
}

TEST_F(MoveCmdsTest, KeepingInsideTheViewActsOnlyNearTheEdge) {
    // Direction left: nothing until the graphic's left edge on the view passes 608; right: until its
    // right edge comes below 32. The view is at 320, 320 of the map.
    struct Case {
        int dir, fly;
        double x, y;
        double vx, vy;
    } cases[] = {
        {2, 0, 920, 420, 0, 0},   // left edge 600
        {2, 0, 930, 420, -1, 0},  // 610
        {3, 0, 345, 420, 0, 0},   // right edge 25 + 31 = 56
        {3, 0, 320, 420, 1, 0},   // right edge 31
        // The front of a character facing left is left.
        {0, 0, 930, 420, -1, 0},
        // Down-left: the bottom edge 100 + 31 is far from the view's top.
        {9, 1, 930, 420, -1, 0},
        {7, 1, 420, 320, 0, 1},  // bottom edge 31
        {7, 0, 420, 320, 0, 0},  // walking: no vertical movement
        {6, 1, 420, 770, 0, -1},  // top edge 450 > 448
    };
    for (const Case& c : cases) {
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kAvoid, kForever, [&](cEdMove& m) {
                                                              m.m_nDir = static_cast<int8_t>(c.dir);
                                                          })})},
                                  c.x, c.y, 0, c.fly, 0);
        Step(chara);
        EXPECT_EQ(chara.m_dSpeedX, c.vx) << c.dir << " " << c.x << " " << c.y;
        EXPECT_EQ(chara.m_dSpeedY, c.vy) << c.dir << " " << c.x << " " << c.y;
    }
}

TEST_F(MoveCmdsTest, KeepingInsideAViewThatScrollsBySelfRidesWithTheScroll) {
    // An automatic scroll of 20 tenths to the right: 2 pixels a step; m = |2 + 1| = 3. Going left, the
    // character acts from a left edge above 608 - 3 and moves at the scroll's speed less its own.
    stage_->Scene().m_scrX.SetAutoScroll(1, 20);
    stage_->Scene().m_scrX.m_dPos = 400;
    stage_->Scene().m_scrX.m_bAtEdge = 0;
    struct Case {
        double x;
        double vx;
    } cases[] = {{400 + 605, 0}, {400 + 606, 2 - 1}};
    for (const Case& c : cases) {
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kAvoid, kForever, [](cEdMove& m) { m.m_nDir = 2; })})},
                                  c.x, 420, 0, 1, 0);
        Step(chara);
        EXPECT_EQ(chara.m_rcScreen[0], TruncInt(c.x) - 400);
        EXPECT_EQ(Run(chara).m_dVX, c.vx) << c.x;
    }
}

TEST_F(MoveCmdsTest, AccelerationBrakesHarderAgainstTheMotionAndStopsAtTheTopSpeed) {
    // 60 tenths a frame (6 a step) as acceleration: 6 / 1 / 60 = 0.1 a step, up to the top speed of
    // 20 tenths (2 a step). Then the other way with brake factor 2: 0.2 a step while it still moves
    // right.
    auto accel = [](int dir) {
        return MoveCmd(kStraight, 5, [dir](cEdMove& m) {
            m.m_nDir = static_cast<int8_t>(dir);
            m.m_nSpeed = 60;
            m.m_bInertia = 1;
            m.m_nAccel = 20;
            m.m_dFactor = 2;
        });
    };
    cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {accel(3), accel(2)})}, 420, 420, 0, 0, 0);
    Step(chara);
    EXPECT_DOUBLE_EQ(chara.m_dMoveX, 0.1);
    EXPECT_EQ(chara.m_bFrictionX, 0) << "speeding up runs without friction";
    EXPECT_EQ(chara.m_dSpeedX, 0) << "the step speed is left alone";
    for (int s = 2; s <= 30; ++s) Step(chara);
    EXPECT_EQ(chara.m_dMoveX, 2);
    Step(chara);
    EXPECT_DOUBLE_EQ(chara.m_dMoveX, 1.8);
    EXPECT_EQ(chara.m_bFrictionX, 1);
    Step(chara);
    EXPECT_DOUBLE_EQ(chara.m_dMoveX, 1.6);
}

TEST_F(MoveCmdsTest, AMovementAsksForItsAnimationAndWalkingOutranksStanding) {
    auto move = [](int anime) {
        return MoveCmd(kStraight, kForever, [anime](cEdMove& m) { m.m_nAnimeMode = static_cast<int8_t>(anime); }, 1);
    };
    struct Case {
        std::vector<int> animes;
        int fly;
        int request, level;
    } cases[] = {
        {{0}, 0, 1, 2}, {{0}, 1, 3, 2}, {{1}, 0, 0, 1}, {{1}, 1, 2, 1},
        {{1, 0}, 0, 1, 2}, {{0, 1}, 0, 1, 2}, {{2}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<cCmdData> cmds;
        for (const int anime : c.animes) cmds.push_back(move(anime));
        cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, cmds)}, 420, 420, 0, c.fly, 0);
        Step(chara);
        EXPECT_EQ(chara.m_bAnimReq, c.level ? 1 : 0);
        EXPECT_EQ(chara.m_nAnimReq, c.request);
        EXPECT_EQ(chara.m_nAnimReqLevel, c.level);
        EXPECT_EQ(chara.m_seqAnim.m_nList, c.level ? c.request : (c.fly ? 2 : 0));
    }
}

TEST_F(MoveCmdsTest, AMovementThatKeepsTheFacingDoesNotTurn) {
    cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever, [](cEdMove& m) {
                                                          m.m_nDir = 3;
                                                          m.m_bKeepFacing = 1;
                                                      })})},
                              420, 420, 0, 0, 0);
    Step(chara);
    EXPECT_EQ(chara.m_dSpeedX, 1);
    EXPECT_EQ(chara.m_nFacing, 0);
}

TEST_F(MoveCmdsTest, CancellingMovementStopsEverythingAndGravityForTheStep) {
    cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {Cmd(kStop, "", kForever)})}, 420, 420, 0, 0, 0);
    chara.m_dImpactX = 2;
    chara.m_dImpactY = -3;
    chara.m_dPrevImpactY = -3;
    chara.m_dMoveX = 1;
    chara.m_dMoveY = 1;
    chara.m_bPinScreenY = 1;
    Step(chara);
    EXPECT_EQ(chara.m_dImpactX, 0);
    EXPECT_EQ(chara.m_dImpactY, 0);
    EXPECT_EQ(chara.m_dPrevImpactY, 0);
    EXPECT_EQ(chara.m_dMoveX, 0);
    EXPECT_EQ(chara.m_dMoveY, 0);
    EXPECT_EQ(chara.m_dSpeedX, 0);
    EXPECT_EQ(chara.m_bPinScreenY, 0);
    EXPECT_EQ(chara.m_bNoGravity, 1);
    chara.m_dSpeedY = 0;
    chara.ApplyGravity();
    EXPECT_EQ(chara.m_dSpeedY, 0);
}

TEST_F(MoveCmdsTest, TheInputDirectionIsTheOneHeldWhenTheFlowStarted) {
    // Down-left held as the flow starts (held direction 6 of the input device), then released.
    Hold(1 | 8, 0, 1);
    cChara& chara = MakeMover({Flow(TRIGGER_ALWAYS, {MoveCmd(kStraight, kForever, [](cEdMove& m) { m.m_nDir = 12; })})},
                              420, 420, 1, 1, 0);
    Step(chara);
    EXPECT_EQ(chara.m_vFlowRun[0].m_nStartDir, 6);
    EXPECT_EQ(chara.m_dSpeedX, -dSqrt2Half);
    EXPECT_EQ(chara.m_dSpeedY, dSqrt2Half);
    // Live input (the warp's choice) reads the device now; without a held direction, the facing.
    Hold(0, 0, 1);
    chara.m_nFacing = 1;
    EXPECT_EQ(ResolveMoveDir(chara, 12, 1, 1, 1), 3);
    // Walking, diagonals become left or right.
    EXPECT_EQ(ResolveMoveDir(chara, 9, 0, 1, 0), 2);
    EXPECT_EQ(ResolveMoveDir(chara, 10, 0, 1, 0), 3);
    EXPECT_EQ(ResolveMoveDir(chara, 5, 0, 1, 0), 6);
}

}  // namespace
