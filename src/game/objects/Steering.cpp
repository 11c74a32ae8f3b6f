#include "game/objects/Steering.h"

#include <cmath>

#include "data/event/CmdData.h"
#include "data/event/EdMove.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/cCmdRun.h"
#include "game/objects/cHero.h"
#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"

namespace {

// What an automatic scroll moves per sub-step: nothing while it is held at a limit.
double ScrollSpeed(const cScrollAxis& axis) { return axis.IsAutoScrolling() ? axis.m_dAutoSpeed : 0; }

int DirOf(double vx) { return vx > 0 ? STEER_RIGHT : vx < 0 ? STEER_LEFT : STEER_NONE; }

// The velocity that meets a target carried by the scroll (cx, cy) per sub-step: the mover's
// velocity less the scroll closes the distance (dx, dy) along its line, and is `speed` long. The
// closing speed w along the axis of the larger distance, counted towards the target (the velocity is
// (c_major + s w, c_minor + s w r) with s the sign of d_major), solves
//   (1 + r^2) w^2 + 2 s (c_major + c_minor r) w + |c|^2 - speed^2 = 0,  r = d_minor / d_major.
// false when no velocity of that length meets the target.
bool MeetCarried(double dx, double dy, double cx, double cy, double speed, double& vx, double& vy) {
    if (dx == 0 && dy == 0) {
        vx = cx;
        vy = cy;
        return true;
    }
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const double major = alongX ? dx : dy;
    const double r = (alongX ? dy : dx) / major;
    const double cMajor = alongX ? cx : cy;
    const double cMinor = alongX ? cy : cx;
    const double sign = major > 0 ? 1 : -1;
    const double a = 1 + r * r;
    const double b = 2 * sign * (cMajor + cMinor * r);
    const double c = cMajor * cMajor + cMinor * cMinor - speed * speed;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return false;
    // Towards the target the larger root; away from it (a negative speed) the smaller.
    double w = speed >= 0 ? (-b + std::sqrt(disc)) / (2 * a) : (-b - std::sqrt(disc)) / (2 * a);
    if (speed >= 0 ? w <= 0 : w >= 0) return false;
    const double wMajor = sign * w;
    const double wMinor = sign * w * r;
    vx = cx + (alongX ? wMajor : wMinor);
    vy = cy + (alongX ? wMinor : wMajor);
    return true;
}

double Centre(int edge, int size) { return edge + (size >> 1); }

}  // namespace

int SpeedTowards(double fx, double fy, double tx, double ty, double speed, const cGameObj* target, int ownScroll,
                 int plain, int arrival, double& vx, double& vy, int& dir) {
    const double cx = ScrollSpeed(lpPlayWorld->m_scrX);
    const double cy = ScrollSpeed(lpPlayWorld->m_scrY);
    if (!plain && speed < 0) {
        // Away from the point, diagonally.
        const double s = speed * dSqrt2Half;
        vx = tx <= fx ? -s : s;
        vy = ty <= fy ? -s : s;
        dir = DirOf(vx);
        if (ScrollCarry()) {
            vx += cx;
            vy += cy;
        } else if (target && ((ownScroll == 0 && target->m_bFollowScroll) || (ownScroll == 1 && !target->m_bFollowScroll))) {
            vx -= cx;
            vy -= cy;
        }
        return 0;
    }
    const double dx = tx - fx;
    const double dy = ty - fy;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) d = 1;
    vx = speed * dx / d;
    vy = speed * dy / d;
    if (ScrollCarry()) {
        vx += cx;
        vy += cy;
    } else if (target && !target->m_bFollowScroll) {
        vx -= cx;
        vy -= cy;
    } else if (target && ownScroll == 0 && (cx != 0 || cy != 0)) {
        if (!MeetCarried(dx, dy, cx, cy, speed, vx, vy)) return 0;
    }
    dir = DirOf(vx);
    if (!arrival) return 0;
    return std::fabs(dx) <= std::fabs(speed) && std::fabs(dy) <= std::fabs(speed) ? 1 : 0;
}

namespace {

// One axis of the steering: `carried` is that axis's scroll speed.
int SpeedTowardsAxis(double from, double to, double speed, const cGameObj* target, int ownScroll, int arrival,
                     double carried, double& v) {
    v = from >= to ? -speed : speed;
    if (ScrollCarry() && ownScroll == 0 && target && target->m_bFollowScroll) v += carried;
    if (!arrival) return 0;
    return std::fabs(speed) > std::fabs(to - from) ? 1 : 0;
}

}  // namespace

int SpeedTowardsX(double fx, double tx, double speed, const cGameObj* target, int ownScroll, int arrival, double& vx,
                  double& vy, int& dir) {
    const int result =
        SpeedTowardsAxis(fx, tx, speed, target, ownScroll, arrival, ScrollSpeed(lpPlayWorld->m_scrX), vx);
    vy = 0;
    dir = fx >= tx ? STEER_LEFT : STEER_RIGHT;
    return result;
}

int SpeedTowardsY(double fy, double ty, double speed, const cGameObj* target, int ownScroll, int arrival, double& vx,
                  double& vy, int& dir) {
    const int result =
        SpeedTowardsAxis(fy, ty, speed, target, ownScroll, arrival, ScrollSpeed(lpPlayWorld->m_scrY), vy);
    vx = 0;
    dir = STEER_NONE;
    return result;
}

namespace {


// On arrival a command that stops at its target snaps onto it, from screen rectangles taken now
// unless it moves by acceleration.
bool SnapsOnArrival(int arrived, cCharaBase& chara, const cCmdRun& run, const cGameObj* target) {
    const cEdMove* move = run.Move();
    if (!arrived || !move || !move->m_bStopAtTarget) return false;
    if (!move->m_bInertia) {
        CalcScreenRectOf(chara);
        if (target) CalcScreenRectOf(const_cast<cGameObj&>(*target));
    }
    return true;
}

}  // namespace

int SteerToPoint(cCharaBase& chara, cCmdRun& run, const cGameObj* target, double tx, double ty, int ownScroll,
                 int arrival) {
    const double fx = Centre(chara.m_rcScreen[0], chara.m_nDrawW);
    const double fy = Centre(chara.m_rcScreen[1], chara.m_nDrawH);
    const int arrived = SpeedTowards(fx, fy, tx, ty, run.m_dSpeed, target, ownScroll, 0, arrival, run.m_dVX,
                                     run.m_dVY, run.m_nFaceReq);
    if (SnapsOnArrival(arrived, chara, run, target)) chara.SnapScreenCenter(TruncInt(tx), TruncInt(ty), &run);
    return arrived;
}

int SteerToX(cCharaBase& chara, cCmdRun& run, const cGameObj* target, double tx, int ownScroll, int arrival) {
    const double fx = Centre(chara.m_rcScreen[0], chara.m_nDrawW);
    const int arrived =
        SpeedTowardsX(fx, tx, run.m_dSpeed, target, ownScroll, arrival, run.m_dVX, run.m_dVY, run.m_nFaceReq);
    if (SnapsOnArrival(arrived, chara, run, target)) chara.SnapScreenCenterX(TruncInt(tx), &run);
    return arrived;
}

int SteerToY(cCharaBase& chara, cCmdRun& run, const cGameObj* target, double ty, int ownScroll, int arrival) {
    const double fy = Centre(chara.m_rcScreen[1], chara.m_nDrawH);
    const int arrived =
        SpeedTowardsY(fy, ty, run.m_dSpeed, target, ownScroll, arrival, run.m_dVX, run.m_dVY, run.m_nFaceReq);
    if (SnapsOnArrival(arrived, chara, run, target)) chara.SnapScreenCenterY(TruncInt(ty), &run);
    return arrived;
}

TRACKPOINT DestPoint(const cCharaBase& chara, const cCmdRun& run) {
    const cEdMove* move = run.Move();
    TRACKPOINT p{Centre(chara.m_rcScreen[0], chara.m_nDrawW), Centre(chara.m_rcScreen[1], chara.m_nDrawH)};
    if (!move || !move->m_bFixX) p.x += run.m_nDestX;
    if (!move || !move->m_bFixY) p.y += run.m_nDestY;
    return p;
}

namespace {

// The angle before this call's step; the angle itself moves on by `step` within one turn of 360 g.
double AdvanceAngle(double& angle, double step) {
    const double before = angle;
    const double turn = 360 * recStage.m_dHitLevel;
    angle += step;
    if (angle >= turn) angle -= turn;
    return before;
}

}  // namespace

double WaveSpeed(double amplitude, double freq, double& angle, double step, double phase) {
    const double g = recStage.m_dHitLevel;
    const double h = freq * dDegToRad;
    const double before = AdvanceAngle(angle, step);
    return h * std::cos(h * (before / g + phase)) * amplitude / g;
}

double WaveAccel(double amplitude, double freq, double& angle, double step, double phase) {
    const double g = recStage.m_dHitLevel;
    const double h = freq * dDegToRad;
    const double before = AdvanceAngle(angle, step);
    return -(h * std::sin(h * (before / g + phase)) * (h / g) * amplitude) / g;
}
