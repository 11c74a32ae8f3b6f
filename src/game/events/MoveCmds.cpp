#include "game/events/MoveCmds.h"

#include <cmath>

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EdMove.h"
#include "data/event/InputDirection.h"
#include "data/stage/cScreenArea.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/KeyConds.h"
#include "game/events/cCmdRun.h"
#include "game/events/cFlowRun.h"
#include "game/objects/Movement.h"
#include "game/objects/Steering.h"
#include "game/objects/cCharaBase.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"
#include "media/input/InputDevice.h"
#include "shell/cGame.h"
#include "support/MathConst.h"

namespace {

// Straight movement: by direction or to a target point.
enum { SPEC_DIRECTION = 0, SPEC_POINT = 1 };
// What the target point is measured from.
enum { REF_START = 0, REF_RELATIVE = 1, REF_ABSOLUTE = 2, REF_VIEW = 3 };
// The animation a movement asks for: the walking (or flying-move) list, the standing (or flying) list,
// none.
enum { ANIME_MOVING = 0, ANIME_STANDING = 1 };
// The request levels of the animation: a request replaces one of its level or lower.
enum { REQ_LEVEL_STANDING = 1, REQ_LEVEL_MOVING = 2 };
// Senses of the circular movement.
enum { CIRCLE_CW = 0, CIRCLE_CCW = 1, CIRCLE_CCW_FACING_RIGHT = 2, CIRCLE_CCW_FACING_LEFT = 3 };
// A velocity part smaller than this counts as none for the facing.
constexpr double kNoSpeed = 1e-8;
// The view edges that the keeping-inside movement watches, and the size of the view.
constexpr int kEdgeMargin = 32;


// While the direction-fixed state is 0, movement turns the character.
bool TurnsWithMovement(const cCharaBase& chara) { return chara.m_palDef.m_bFixDir == 0; }

bool CreatedFacingRight(const cCharaBase& chara) { return chara.m_palDef.m_nDir == 1; }

// Target slot 0-3; another slot from a damaged file names no one.
// The centre of an object's graphic on the view.
double ViewCentreX(const cGameObj& obj) { return obj.m_rcScreen[0] + (obj.m_nDrawW >> 1); }
double ViewCentreY(const cGameObj& obj) { return obj.m_rcScreen[1] + (obj.m_nDrawH >> 1); }

// The facing request of a horizontal direction: 0 for up and down, none for the others.
int FaceReqOf(int dir) {
    switch (dir) {
    case MOVE_DIR_LEFT:
    case MOVE_DIR_UP_LEFT:
    case MOVE_DIR_DOWN_LEFT:
        return STEER_LEFT;
    case MOVE_DIR_RIGHT:
    case MOVE_DIR_UP_RIGHT:
    case MOVE_DIR_DOWN_RIGHT:
        return STEER_RIGHT;
    default:
        return STEER_NONE;
    }
}

// The front, the back and the facing's vertical, by the facing; other codes as they are.
int FacingDir(int code, int facing) {
    const bool right = facing == 1;
    switch (code) {
    case MOVE_DIR_FRONT:
        return right ? MOVE_DIR_RIGHT : MOVE_DIR_LEFT;
    case MOVE_DIR_BACK:
        return right ? MOVE_DIR_LEFT : MOVE_DIR_RIGHT;
    case MOVE_DIR_FRONT_Y:
        return right ? MOVE_DIR_DOWN : MOVE_DIR_UP;
    case MOVE_DIR_BACK_Y:
        return right ? MOVE_DIR_UP : MOVE_DIR_DOWN;
    default:
        return code;
    }
}

// The steering of a command towards (x, y) on the axes its movement does not lock; with arrival it
// stops on the point when the movement asks for that.
void AimAt(cCharaBase& chara, cCmdRun& run, const cCharaBase* target, double x, double y, const cEdMove& move,
           int arrival) {
    const int ownScroll = chara.m_bFollowScroll;
    if (!move.m_bFixX && !move.m_bFixY) {
        SteerToPoint(chara, run, target, x, y, ownScroll, arrival);
    } else if (!move.m_bFixX) {
        SteerToX(chara, run, target, x, ownScroll, arrival);
    } else if (!move.m_bFixY) {
        SteerToY(chara, run, target, y, ownScroll, arrival);
    } else {
        run.m_dVX = run.m_dVY = 0;
    }
}

// Command speed towards a limit of +-limit per sub-step.
double LimitSpeed(double v, double limit) {
    if (v > limit) return limit;
    if (v < -limit) return -limit;
    return v;
}

// One axis of an acceleration movement: a change that opposes the command speed is braked, one that
// does not lets the speed run without friction.
void Accelerate(double& move, int32_t& friction, double v, double factor, double limit) {
    double a = PerSecondToStep(v);
    if ((move > 0 && v < 0) || (move < 0 && v > 0)) {
        a *= factor;
    } else {
        friction = 0;
    }
    move = LimitSpeed(move + a, limit);
}

}  // namespace

void InitMoveAngle(cCharaBase& chara, cCmdRun& run) {
    const cEdMove* move = run.Move();
    if (!move) return;
    int angle = move->m_nAngleAdd * chara.m_nGroupIndex + move->m_nAngle;
    if (move->m_bMirrorAngle && CreatedFacingRight(chara)) angle = 360 - angle;
    if (angle >= 360) angle %= 360;
    run.m_nAngle = angle;
}

void InitMoveDest(cCharaBase& chara, cCmdRun& run) {
    const cEdMove* move = run.Move();
    if (!move) return;
    const int scale = move->m_nUnit == UNIT_PIXELS ? 1 : 32;
    run.m_nDestX = move->m_nTargetX * scale + move->m_nTargetDotX;
    run.m_nDestY = move->m_nTargetY * scale + move->m_nTargetDotY;
    if (CreatedFacingRight(chara)) {
        if (move->m_bMirrorX) run.m_nDestX = -run.m_nDestX;
        if (move->m_bMirrorY) run.m_nDestY = -run.m_nDestY;
    }
}

int ResolveMoveDir(const cCharaBase& chara, int code, int liveInput, int allowAny, int diagonals) {
    int dir = FacingDir(code, chara.m_nFacing);
    if (code == MOVE_DIR_INPUT) {
        const cFlowRun* flow = lpPlayWorld ? lpPlayWorld->m_pCurFlow : nullptr;
        const int held = liveInput ? FirstActiveDirection(vecInput.At(0)) : flow ? flow->m_nStartDir : 0;
        dir = GetInputDirection(held, allowAny, chara.m_nFacing, gameMain.m_nPlayMode == PLAY_MODE_REPLAY);
    }
    if (!diagonals) {
        if (dir == MOVE_DIR_UP_LEFT || dir == MOVE_DIR_DOWN_LEFT) return MOVE_DIR_LEFT;
        if (dir == MOVE_DIR_UP_RIGHT || dir == MOVE_DIR_DOWN_RIGHT) return MOVE_DIR_RIGHT;
    }
    return dir;
}

void DirVelocity(cCharaBase& chara, cCmdRun& run) {
    const int dir = ResolveMoveDir(chara, run.m_nDir, 0, 1, chara.m_bAirborne);
    const double s = run.m_dSpeed;
    const double k = s * dSqrt2Half;
    const bool air = chara.m_bAirborne != 0;
    double vx = 0, vy = 0;
    switch (dir) {
    case MOVE_DIR_LEFT:
        vx = -s;
        break;
    case MOVE_DIR_RIGHT:
        vx = s;
        break;
    case MOVE_DIR_UP:
        if (air) vy = -s;
        break;
    case MOVE_DIR_DOWN:
        if (air) vy = s;
        break;
    case MOVE_DIR_UP_LEFT:
        vx = -k;
        if (air) vy = -k;
        break;
    case MOVE_DIR_DOWN_LEFT:
        vx = -k;
        vy = k;
        break;
    case MOVE_DIR_UP_RIGHT:
        vx = k;
        vy = -k;
        break;
    case MOVE_DIR_DOWN_RIGHT:
        vx = k;
        vy = k;
        break;
    default:
        break;
    }
    run.m_dVX = vx;
    run.m_dVY = vy;
    run.m_nFaceReq = TurnsWithMovement(chara) ? FaceReqOf(dir) : STEER_NONE;
}

void DirAngleVelocity(cCharaBase& chara, cCmdRun& run) {
    // The direction's own angle, to which the movement's angle is added.
    static constexpr int kBaseAngle[] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};
    const int dir = ResolveMoveDir(chara, run.m_nDir, 0, 1, chara.m_bAirborne);
    const int base = dir >= 0 && dir < static_cast<int>(std::size(kBaseAngle)) ? kBaseAngle[dir] : 0;
    const double theta = (static_cast<int16_t>(run.m_nAngle) + base) * dDegToRad;
    const double s = run.m_dSpeed;
    run.m_dVX = -s * std::cos(theta);
    run.m_dVY = chara.m_bAirborne ? -s * std::sin(theta) : 0;
    run.m_nFaceReq = TurnsWithMovement(chara) ? FaceReqOf(dir) : STEER_NONE;
}

void PointVelocity(cCharaBase& chara, cCmdRun& run) {
    const cEdMove* move = run.Move();
    if (!move) return;
    const cScrollAxis& sx = lpPlayWorld->m_scrX;
    const cScrollAxis& sy = lpPlayWorld->m_scrY;
    // The graphic's centre in stage pixels.
    const double cx = ViewCentreX(chara) + sx.m_dPos;
    const double cy = ViewCentreY(chara) + sy.m_dPos;
    // Absolute and view points lie on a block's centre when given in blocks.
    const int o = move->m_nUnit == UNIT_PIXELS ? 0 : 16;
    double dx = 0, dy = 0;
    switch (move->m_nCoord) {
    case REF_START:
        dx = chara.m_dStartX + run.m_nDestX - cx;
        dy = chara.m_dStartY + run.m_nDestY - cy;
        break;
    case REF_RELATIVE:
        dx = run.m_nDestX;
        dy = run.m_nDestY;
        break;
    case REF_ABSOLUTE:
        dx = o + sx.m_nCellOffset * 32 + run.m_nDestX - cx;
        dy = o + sy.m_nCellOffset * 32 + run.m_nDestY - cy;
        break;
    case REF_VIEW:
        dx = sx.m_dPos + o + run.m_nDestX - cx;
        dy = sy.m_dPos + o + run.m_nDestY - cy;
        break;
    default:
        break;
    }
    if (!move->m_bUseX) dx = 0;
    if (!move->m_bUseY) dy = 0;
    const double s = run.m_dSpeed;
    const double dist = std::sqrt(dx * dx + dy * dy);
    run.m_dVX = run.m_dVY = 0;
    if (dist != 0) {
        if (!move->m_bFixX) run.m_dVX = dx / dist * s;
        if (!move->m_bFixY) run.m_dVY = dy / dist * s;
    }
    run.m_nFaceReq = STEER_NONE;
    if (TurnsWithMovement(chara)) {
        if (run.m_dVX < -kNoSpeed) run.m_nFaceReq = STEER_LEFT;
        if (run.m_dVX > kNoSpeed) run.m_nFaceReq = STEER_RIGHT;
    }
    if (!move->m_bUntilTarget || s == 0) return;
    run.m_nTimeLeft = TruncInt(std::fabs(dist) / std::fabs(s));
    // A point less than a step away is not moved to at all.
    if (move->m_bStopAtTarget && run.m_nTimeLeft < 1) {
        if (move->m_bUseX && !move->m_bFixX) {
            run.m_dVX = 0;
            run.m_nFaceReq = STEER_NONE;
        }
        if (move->m_bUseY && !move->m_bFixY) run.m_dVY = 0;
    }
}

void ApplyMoveSpeed(cCharaBase& chara, double vx, double vy, int faceReq, cCmdRun& run, const cEdMove& move,
                    int force) {
    if ((TurnsWithMovement(chara) || force) && !move.m_bKeepFacing) {
        if (faceReq == STEER_LEFT) chara.m_nFacing = 0;
        if (faceReq == STEER_RIGHT) chara.m_nFacing = 1;
    }
    if (move.m_bInertia) {
        Accelerate(chara.m_dMoveX, chara.m_bFrictionX, vx, move.m_dFactor, run.m_dMaxSpeed);
        Accelerate(chara.m_dMoveY, chara.m_bFrictionY, vy, move.m_dFactor, run.m_dMaxSpeed);
    } else {
        chara.m_dSpeedX += vx;
        chara.m_dSpeedY += vy;
    }
    switch (move.m_nAnimeMode) {
    case ANIME_MOVING:
        chara.m_bAnimReq = 1;
        if (chara.m_nAnimReqLevel <= REQ_LEVEL_MOVING) {
            chara.m_nAnimReqLevel = REQ_LEVEL_MOVING;
            chara.m_nAnimReq = chara.m_bAirborne ? ANIM_STATE_FLY_MOVE : ANIM_STATE_WALK;
        }
        break;
    case ANIME_STANDING:
        chara.m_bAnimReq = 1;
        if (chara.m_nAnimReqLevel <= REQ_LEVEL_STANDING) {
            chara.m_nAnimReqLevel = REQ_LEVEL_STANDING;
            chara.m_nAnimReq = chara.m_bAirborne ? ANIM_STATE_FLY : ANIM_STATE_STAND;
        }
        break;
    default:
        break;
    }
}

int CmdMoveStraight(cCharaBase* chara, cCmdRun* run) {
    const cEdMove* move = run->Move();
    chara->ClearScreenPins();
    if (!move) return 0;
    const bool air = chara->m_bAirborne != 0;
    if (!run->m_bStarted) {
        run->m_bStarted = 1;
        InitMoveAngle(*chara, *run);
        if (move->m_nSpec == SPEC_POINT) {
            InitMoveDest(*chara, *run);
            PointVelocity(*chara, *run);
        } else if (run->m_nAngle != 0) {
            DirAngleVelocity(*chara, *run);
        } else {
            DirVelocity(*chara, *run);
        }
        if (!air) run->m_dVY = 0;
    } else {
        if (!air) run->m_dVY = 0;
        // A character whose facing only direction commands change moves back the way it came when one
        // turns it.
        const bool anyMode = ReverseAnyMode() || move->m_nSpec == SPEC_DIRECTION;
        if (move->m_bFollowFacing && !TurnsWithMovement(*chara) && chara->m_nFacing != run->m_nPrevFacing &&
            anyMode) {
            run->m_dVX = -run->m_dVX;
            run->m_dVY = -run->m_dVY;
        }
    }
    if (!StraightNoLock()) {
        if (move->m_bFixX) run->m_dVX = 0;
        if (move->m_bFixY) run->m_dVY = 0;
    }
    ApplyMoveSpeed(*chara, run->m_dVX, run->m_dVY, run->m_nFaceReq, *run, *move, 0);
    run->m_nPrevFacing = chara->m_nFacing;
    return 0;
}

namespace {

// The block character a character rode last, if it is still on the stage.
const cChara* RiddenChara(int id) {
    for (const cChara& other : listChara) {
        if (other.m_nId == id) return &other;
    }
    return nullptr;
}

// Walking back and forth turns at a ledge: ground under one foot only faces the character towards
// that foot (away from it when it walks backwards, unless the project ignores the sign).
int LedgeTurn(const cCharaBase& chara, double speed) {
    const int lastRow = lpPlayWorld->m_scrY.m_nCells - 1;
    int row = TruncInt(chara.m_dBottom + 1.1) >> 5;
    if (row > lastRow) row = lastRow;
    const bool left = CellHitFor(chara.m_nCellL, row, chara.m_nSide) != 0;
    const bool right = CellHitFor(chara.m_nCellR, row, chara.m_nSide) != 0;
    const bool backwards = speed < 0 && !TurnIgnoreSign();
    if (left && !right) return backwards ? STEER_RIGHT : STEER_LEFT;
    if (right && !left) return backwards ? STEER_LEFT : STEER_RIGHT;
    return STEER_NONE;
}

}  // namespace

int CmdMoveGround(cCharaBase* chara, cCmdRun* run) {
    const cEdMove* move = run->Move();
    if (chara->m_bAirborne) return 0;
    chara->ClearScreenPins();
    if (!move) return 0;
    const double s = run->m_dSpeed;
    run->m_dVX = chara->FacingSign() * s;
    run->m_dVY = 0;
    run->m_nFaceReq = STEER_NONE;
    const bool impact = chara->m_dImpactX != 0 || chara->m_dImpactY != 0;
    if (!impact && chara->m_bSideBumped) {
        // Pushed sideways, or left the block character it rode: it turns round, and keeps up with
        // the block character that carried it.
        const bool right = chara->m_nFacing == 1;
        run->m_nFaceReq = right ? STEER_LEFT : STEER_RIGHT;
        run->m_dVX = -run->m_dVX;
        if (const cChara* ridden = RiddenChara(chara->m_nRiddenId)) {
            const double diff = ridden->m_dX - chara->m_rcRidden[0];
            const bool against = (right && diff < 0) || (!right && diff > 0);
            run->m_dVX = (against ? 2 * diff : diff) + run->m_dVX;
        }
        chara->m_bSideBumped = 0;
    } else if (!impact) {
        run->m_nFaceReq = LedgeTurn(*chara, s);
    }
    ApplyMoveSpeed(*chara, run->m_dVX, run->m_dVY, run->m_nFaceReq, *run, *move, 1);
    return 0;
}

int CmdMoveCircle(cCharaBase* chara, cCmdRun* run) {
    const cEdMove* move = run->Move();
    if (run->m_nParam == 0) return 0;
    chara->ClearScreenPins();
    if (!move) return 0;
    if (!run->m_bStarted) {
        run->m_bStarted = 1;
        run->m_dRotX = run->m_dRotY = run->m_nParam2;
    }
    bool ccw = false;
    switch (run->m_nDir) {
    case CIRCLE_CCW:
        ccw = true;
        break;
    case CIRCLE_CCW_FACING_RIGHT:
        ccw = chara->m_nFacing == 1;
        break;
    case CIRCLE_CCW_FACING_LEFT:
        ccw = chara->m_nFacing == 0;
        break;
    default:
        break;
    }
    const double phase = ccw ? 90 : 270;
    const double g = recStage.m_dHitLevel;
    const double s = run->m_dSpeed;
    const double radius = run->m_nParam;
    run->m_dVX = move->m_bFixX ? 0 : -WaveSpeed(radius, 1, run->m_dRotX, g * s, 0) * s;
    run->m_dVY = chara->m_bAirborne && !move->m_bFixY ? -WaveSpeed(radius, 1, run->m_dRotY, g * s, phase) * s : 0;
    ApplyMoveSpeed(*chara, run->m_dVX, run->m_dVY, STEER_NONE, *run, *move, 0);
    return 0;
}

int CmdMoveRush(cCharaBase* chara, cCmdRun* run) {
    const cEdMove* move = run->Move();
    chara->ClearScreenPins();
    if (!move) return 0;
    const bool air = chara->m_bAirborne != 0;
    if (!run->m_bStarted) {
        run->m_bStarted = 1;
        InitMoveAngle(*chara, *run);
        InitMoveDest(*chara, *run);
        const cCharaBase* target = chara->TargetAt(move->m_nTarget);
        if (!target) {
            // Without a target it stays where it is for the rest of the command.
            run->m_dVX = run->m_dVY = 0;
            return 0;
        }
        if (target->m_bDefeated) return 0;
        if (air) {
            const TRACKPOINT p = DestPoint(*target, *run);
            AimAt(*chara, *run, target, p.x, p.y, *move, 0);
        } else if (move->m_bFixX) {
            run->m_dVX = 0;
        } else {
            SpeedTowardsX(ViewCentreX(*chara), DestPoint(*target, *run).x, run->m_dSpeed, target,
                          chara->m_bFollowScroll, 0, run->m_dVX, run->m_dVY, run->m_nFaceReq);
        }
        if (run->m_nAngle != 0) {
            // The aim turned by the movement's angle.
            const double s = run->m_dSpeed;
            double vx, vy;
            if (!OldChargeAngle()) {
                const int16_t aim = static_cast<int16_t>(TruncInt(std::atan2(run->m_dVY, run->m_dVX) * dRadToDeg + 180));
                const double a = (aim + static_cast<int16_t>(run->m_nAngle)) * dDegToRad;
                vx = -s * std::cos(a);
                vy = -s * std::sin(a);
            } else {
                const int aim = TruncInt(std::atan2(run->m_dVX, run->m_dVY) * dRadToDeg + 90);
                const double a = WrapAdd(aim, run->m_nAngle) * dDegToRad;
                vx = s * std::cos(a);
                vy = -s * std::sin(a);
            }
            run->m_dVX = vx;
            if (air) run->m_dVY = vy;
        }
    }
    if (!air) run->m_dVY = 0;
    ApplyMoveSpeed(*chara, run->m_dVX, run->m_dVY, run->m_nFaceReq, *run, *move, 0);
    return 0;
}

int CmdMoveHoming(cCharaBase* chara, cCmdRun* run) {
    const cEdMove* move = run->Move();
    chara->ClearScreenPins();
    if (!move) return 0;
    const cCharaBase* target = chara->TargetAt(move->m_nTarget);
    if (!target || target->m_bDefeated) return 0;
    if (!run->m_bStarted) {
        run->m_bStarted = 1;
        InitMoveDest(*chara, *run);
    }
    const bool air = chara->m_bAirborne != 0;
    if (!air && move->m_bFixX) return 0;
    // The character aims with a lag of n steps: every n-th step at the point it remembered n steps
    // before; a walking one along x only.
    const int lag = run->m_nParam;
    const TRACKPOINT now = DestPoint(*target, *run);
    auto aim = [&](const TRACKPOINT& p) {
        if (air) {
            AimAt(*chara, *run, target, p.x, p.y, *move, 1);
        } else {
            SteerToX(*chara, *run, target, p.x, chara->m_bFollowScroll, 1);
        }
    };
    if (lag <= 0) {
        aim(now);
    } else if (run->m_nCount == 0) {
        run->m_listTrack.clear();
        run->m_listTrack.push_back(now);
        aim(now);
    } else if (run->m_nCount % lag == 0) {
        // A list emptied by a new run of the instance aims at the present point.
        aim(run->m_listTrack.empty() ? now : run->m_listTrack.front());
        run->m_listTrack.push_back(now);
        run->m_listTrack.pop_front();
    }
    if (!air) run->m_dVY = 0;
    ApplyMoveSpeed(*chara, run->m_dVX, run->m_dVY, run->m_nFaceReq, *run, *move, 0);
    run->m_nCount = WrapAdd(run->m_nCount, 1);
    return 0;
}

namespace {

// The stage's size in pixels along an axis: the map less its border of 10 cells on each side.
int StageSize(const cScrollAxis& axis) { return axis.m_nPixelSize - 2 * 10 * 32; }

}  // namespace

int CmdMoveAvoid(cCharaBase* chara, cCmdRun* run) {
    const cEdMove* move = run->Move();
    chara->ClearScreenPins();
    if (!move) return 0;
    const int d = FacingDir(run->m_nDir, chara->m_nFacing);
    const bool left = d == MOVE_DIR_LEFT || d == MOVE_DIR_UP_LEFT || d == MOVE_DIR_DOWN_LEFT;
    const bool right = d == MOVE_DIR_RIGHT || d == MOVE_DIR_UP_RIGHT || d == MOVE_DIR_DOWN_RIGHT;
    const bool up = d == MOVE_DIR_UP || d == MOVE_DIR_UP_LEFT || d == MOVE_DIR_UP_RIGHT;
    const bool down = d == MOVE_DIR_DOWN || d == MOVE_DIR_DOWN_LEFT || d == MOVE_DIR_DOWN_RIGHT;
    const double s = run->m_dSpeed;
    // One axis: back towards the view when the character is about to leave it at the low edge (less)
    // or at the high edge (more); an axis that scrolls by itself carries the character along while the
    // view can still move.
    auto axis = [s](const cScrollAxis& scroll, int low, int high, bool less, bool more, int view, int size) {
        const int far = view - kEdgeMargin;
        if (!scroll.IsAutoScrolling()) {
            if (less && low > far) return -s;
            if (more && high < kEdgeMargin) return s;
            return 0.0;
        }
        const double c = scroll.m_dAutoSpeed;
        const double m = std::fabs(c + 1);
        const double pos = scroll.m_dPos;
        if (less && low > far - m && pos > 0 && c + pos <= size - view) return c - s;
        if (more && high < m + kEdgeMargin && c + pos > 0 && pos < size - view) return c + s;
        return 0.0;
    };
    const cScrollAxis& sx = lpPlayWorld->m_scrX;
    const cScrollAxis& sy = lpPlayWorld->m_scrY;
    run->m_dVX = axis(sx, chara->m_rcScreen[0], chara->m_rcScreen[2], left, right, VIEW_WIDTH, StageSize(sx));
    run->m_dVY = axis(sy, chara->m_rcScreen[1], chara->m_rcScreen[3], up, down, VIEW_HEIGHT, StageSize(sy));
    if (!chara->m_bAirborne) run->m_dVY = 0;
    ApplyMoveSpeed(*chara, run->m_dVX, run->m_dVY, run->m_nFaceReq, *run, *move, 0);
    run->m_nCount = WrapAdd(run->m_nCount, 1);
    return 0;
}

int CmdMoveStop(cCharaBase* chara, cCmdRun*) {
    chara->m_dImpactX = chara->m_dImpactY = 0;
    chara->m_dSpeedX = chara->m_dSpeedY = 0;
    chara->m_dMoveX = chara->m_dMoveY = 0;
    chara->ClearScreenPins();
    // Gravity is suspended for this sub-step.
    chara->m_bNoGravity = 1;
    chara->ClearImpactY();
    return 0;
}
