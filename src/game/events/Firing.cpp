/*
 * Turns a shot or summon command into placed objects. FireShot and the three summon functions fill
 * one SHOTLAUNCH with size, direction, offsets and speed, and RunPattern picks the formation from
 * pfnShotPattern. The formation works out positions and velocities and calls CreateShotObject for
 * each object, which makes a shot, block, character or item by the kind of the command. The launch
 * record is reused from object to object, so a formation has to set velocity and position before
 * each creation. Positions are world pixels: the screen rectangle of a character plus the scroll.
 */
#include "game/events/Firing.h"

#include <cmath>

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EdShot.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cScreenArea.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/MoveCmds.h"
#include "game/objects/Steering.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"
#include "support/Random.h"

namespace {

// Share of a straight distance or speed that each axis of a diagonal gets.
constexpr double kRho = dSqrt2Half;

// Flight angles in degrees by direction code: 0 flies left, 90 up, 180 right, 270 down.
constexpr int tblDirAngle[12] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};
// Placement targets of the lightning and surround formations.
enum { PLACE_TARGET = 0, PLACE_HERO = 1, PLACE_OWNER = 2 };
// Summon palettes.
enum { SUMMON_COMMON = 0, SUMMON_STAGE = 1 };
// Side modes of a summoned character.
enum { SIDE_OF_ENTRY = 0, SIDE_OF_OWNER = 1, SIDE_OF_SETTINGS = 2 };
// Formation values.
enum { FORM_VALUE1 = 0, FORM_VALUE2 = 1, FORM_VALUE3 = 2 };

// A code outside the table, like the unused entries inside it, gives 0 and so flies left.
// FlyByDirection treats such codes differently and leaves the object standing.
int DirAngle(int dir) { return dir >= 0 && dir < 12 ? tblDirAngle[dir] : 0; }

// The screen rectangle of a character and the scroll positions, whole and as they are.
struct PLACE {
    // right and bottom are the last pixels inside the rectangle, so its width is right - left + 1
    // and an object beside it on the right starts at right + 1. W and H come from the drawn size
    // and serve to find the centre.
    int left, top, right, bottom, W, H;
    // Whole scroll positions, for sums that stay in integers.
    int sx, sy;
    // The scroll with its fraction, for formulas that truncate only once at the end. Swapping
    // these with sx and sy can shift an object by a pixel.
    double scrollX, scrollY;
};

// Takes m_rcScreen as it stands and does not recalculate it, so the rectangle must be up to date
// before a formation runs. FireShot sees to that for owners that are not computer-controlled.
PLACE PlaceOf(const cCharaBase& chara) {
    const cPlayWorld& scene = *lpPlayWorld;
    PLACE p;
    p.left = chara.m_rcScreen[0];
    p.top = chara.m_rcScreen[1];
    p.right = chara.m_rcScreen[2];
    p.bottom = chara.m_rcScreen[3];
    p.W = chara.m_nDrawW;
    p.H = chara.m_nDrawH;
    p.scrollX = scene.m_scrX.m_dPos;
    p.scrollY = scene.m_scrY.m_dPos;
    p.sx = TruncInt(p.scrollX);
    p.sy = TruncInt(p.scrollY);
    return p;
}

double Rad(double degrees) { return degrees * dDegToRad; }

// The velocity of a flight angle at the launch speed.
void FlyAt(SHOTLAUNCH& launch, double angle) {
    // Both signs are negative because angle 0 points left and screen y grows downwards: 0 gives
    // (-speed, 0), 90 gives (0, -speed), which is up, and 180 gives (speed, 0). Angles below 0 or
    // above 360 need no wrapping here.
    launch.dVX = -std::cos(Rad(angle)) * launch.dSpeed;
    launch.dVY = -std::sin(Rad(angle)) * launch.dSpeed;
}

// The velocity of a direction code as the straight formations give it, the diagonals by rho.
void FlyByDirection(SHOTLAUNCH& launch) {
    // The straight directions get an exact 0 on the other axis, which sine and cosine of a
    // converted angle do not promise. That is why unturned flights come here and not to FlyAt.
    const double s = launch.dSpeed;
    const double d = kRho * s;
    switch (launch.nDir) {
    case MOVE_DIR_LEFT: launch.dVX = -s; launch.dVY = 0; break;
    case MOVE_DIR_RIGHT: launch.dVX = s; launch.dVY = 0; break;
    case MOVE_DIR_UP: launch.dVX = 0; launch.dVY = -s; break;
    case MOVE_DIR_DOWN: launch.dVX = 0; launch.dVY = s; break;
    case MOVE_DIR_UP_LEFT: launch.dVX = -d; launch.dVY = -d; break;
    case MOVE_DIR_DOWN_LEFT: launch.dVX = -d; launch.dVY = d; break;
    case MOVE_DIR_UP_RIGHT: launch.dVX = d; launch.dVY = -d; break;
    case MOVE_DIR_DOWN_RIGHT: launch.dVX = d; launch.dVY = d; break;
    default: launch.dVX = launch.dVY = 0; break;
    }
}

// Cuts the angle to whole degrees. The call may also replace launch.dSpeed, so it has to come
// before FlyAt, which reads that speed.
int Aim(double x, double y, const cCharaBase& owner, const cEdShot& settings, SHOTLAUNCH& launch) {
    return TruncInt(AimAngle(x, y, owner, settings, launch));
}

// An angle offset of 360 also counts as rotated, although it flies the same way as 0.
bool IsRotated(const cEdShot& settings, const SHOTLAUNCH& launch) {
    return launch.nAngleOfs != 0 || settings.m_bAim != 0;
}

// The first position of the spread and the centre of the line of straight A, by direction.
bool BasePoint(const PLACE& p, const SHOTLAUNCH& launch, int& x, int& y) {
    // For the four straight directions the object sits against the matching side of the owner,
    // centred on the other axis. With the owner's left edge at 100 and a width of 32, a shot to
    // the left starts at x = 69 and covers 69 to 100.
    const int w = launch.nWidth;
    const int h = launch.nHeight;
    // On a diagonal the distance between the two centres is shortened by kRho on each axis. With
    // the owner's left edge at 100 in world pixels and both widths 32, this is 116 - 0.707 * 31 -
    // 16, about 78, where a flight straight left starts at 69.
    const int XL = TruncInt(p.sx + p.left + (p.W >> 1) + kRho * (1 - (p.W >> 1) - (w >> 1)) - (w >> 1));
    const int XR =
        TruncInt(p.sx + p.left + (p.W >> 1) + kRho * (p.right - p.left + 1 - (p.W >> 1) + (w >> 1)) - (w >> 1));
    const int YU = TruncInt(p.sy + p.top + (p.H >> 1) - kRho * ((p.H >> 1) + (h >> 1)) - (h >> 1));
    const int YD =
        TruncInt(p.sy + p.top + (p.H >> 1) + kRho * (p.bottom - p.top + 1 - (p.H >> 1) + (h >> 1)) - (h >> 1));
    const int midY = p.sy + p.top + (p.H >> 1) - (h >> 1);
    const int midX = p.sx + p.left + (p.W >> 1) - (w >> 1);
    switch (launch.nDir) {
    case MOVE_DIR_LEFT: x = p.sx + p.left - w + 1; y = midY; return true;
    case MOVE_DIR_RIGHT: x = p.sx + p.right + 1; y = midY; return true;
    case MOVE_DIR_UP: x = midX; y = p.sy + p.top - h; return true;
    case MOVE_DIR_DOWN: x = midX; y = p.sy + p.bottom + 1; return true;
    case MOVE_DIR_UP_LEFT: x = XL; y = YU; return true;
    case MOVE_DIR_DOWN_LEFT: x = XL; y = YD; return true;
    case MOVE_DIR_UP_RIGHT: x = XR; y = YU; return true;
    case MOVE_DIR_DOWN_RIGHT: x = XR; y = YD; return true;
    // x and y stay untouched for any other code. The callers then return without creating
    // anything.
    default: return false;
    }
}

// The base point turned round the owner to the flight angle c.
void TurnedBasePoint(const PLACE& p, const SHOTLAUNCH& launch, double c, int& x, int& y) {
    // Rotates the fixed vector (A, B) about the owner's centre; the 225 degrees line it up with
    // the flight angles. For an owner and an object both 32 pixels square, A and B are each kRho *
    // 32, so c = 0 moves the object's centre 32 pixels to the left and c = 90 moves it 32 pixels
    // up. The distance from the centre is the same at every angle.
    const int w = launch.nWidth;
    const int h = launch.nHeight;
    const double A = kRho * (p.bottom - p.top + 1 - (p.H >> 1) + (h >> 1));
    const double B = kRho * (p.right - p.left + 1 - (p.W >> 1) + (w >> 1));
    const double theta = Rad(c + 225);
    x = TruncInt(p.scrollX + p.left + (p.W >> 1) + A * std::sin(theta) + B * std::cos(theta) - (w >> 1));
    y = TruncInt(p.scrollY + p.top + (p.H >> 1) + B * std::sin(theta) - A * std::cos(theta) - (h >> 1));
}

// The aim from the owner's centre moved by the offsets.
int AimFromOwner(const PLACE& p, const cCharaBase& owner, const cEdShot& settings, SHOTLAUNCH& launch) {
    // Gives a first angle while the object's own position is still unknown, since TurnedBasePoint
    // needs an angle to produce that position.
    return Aim(p.sx + p.left + (p.W >> 1) + launch.nOfsX, p.sy + p.top + (p.H >> 1) + launch.nOfsY, owner, settings,
               launch);
}

// The aim from the centre of an object whose corner is (x, y).
int AimFromObject(int x, int y, const cCharaBase& owner, const cEdShot& settings, SHOTLAUNCH& launch) {
    // Used once the position is known. The offsets are not added here, so the caller passes a
    // corner that already includes them.
    return Aim(x + (launch.nWidth >> 1), y + (launch.nHeight >> 1), owner, settings, launch);
}

// Objects i = 0 ... n - 1 from the first position along the step, all flying alike.
void CreateLine(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                SHOTLAUNCH& launch, int x, int y, int stepX, int stepY) {
    // The first position and the step stay the same in the launch for the whole line; only nX and
    // nY change per object. The velocity must be set by the caller beforehand. A count of 0
    // creates nothing.
    launch.nBaseX = x;
    launch.nBaseY = y;
    launch.nStepX = stepX;
    launch.nStepY = stepY;
    for (int i = 0; i < settings.m_nCount; ++i) {
        launch.nX = x + i * stepX;
        launch.nY = y + i * stepY;
        CreateShotObject(list, launch, owner, cmd, settings);
    }
}

// The placement target of the lightning and the surround: null when there is none.
cCharaBase* PlacementTarget(cCharaBase& owner, const cEdShot& settings) {
    // The pointer is borrowed, never owned. Callers test it for null and then create nothing,
    // which also covers a mode outside the three known ones.
    switch (settings.m_nAimAt) {
    case PLACE_TARGET:
        return owner.m_vTarget.At(settings.m_nAimTarget);
    case PLACE_HERO:
        return vecHero.empty() ? nullptr : &vecHero[0];
    case PLACE_OWNER:
        return &owner;
    default:
        return nullptr;
    }
}

// "直進A": a line across the flight, centred on the base point.
void PatternStraightA(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                      SHOTLAUNCH& launch) {
    // Works in one of two ways. With a rotated flight and m_bTurnRow the whole row is turned to
    // stand across the flight angle; otherwise the row keeps the layout of the direction code and
    // at most the velocity is turned.
    const PLACE p = PlaceOf(owner);
    const int n = settings.m_nCount;
    const int w = launch.nWidth;
    const int h = launch.nHeight;
    // The first formation value is the gap between neighbours in units of 16 pixels. I2 is half
    // that gap, used to centre the row.
    const int I = settings.m_nFormationArg[FORM_VALUE1] * 16;
    const int I2 = settings.m_nFormationArg[FORM_VALUE1] * 8;
    const bool rotated = IsRotated(settings, launch);
    if (rotated && settings.m_bTurnRow) {
        // The angle is found twice when aiming: from the owner's centre to place the base point,
        // then again from that point, offsets included, for the real flight. The angle offset is
        // added both times because the second aim replaces c.
        int c = settings.m_bAim ? AimFromOwner(p, owner, settings, launch) : DirAngle(launch.nDir);
        c += launch.nAngleOfs;
        int x = 0, y = 0;
        TurnedBasePoint(p, launch, c, x, y);
        if (settings.m_bAim)
            c = AimFromObject(x + launch.nOfsX, y + launch.nOfsY, owner, settings, launch) + launch.nAngleOfs;
        const double sn = std::sin(Rad(c));
        const double cs = std::cos(Rad(c));
        int stepX, stepY;
        // The row runs at right angles to the flight, starting half its length away from the base
        // point. For c = 0, three objects of height 32 and a gap of 16, y starts 2 * (8 + 16) = 48
        // below and steps by -48, giving 48, 0 and -48. The other branch flips both start and
        // step, so it changes only which end is created first.
        if ((sn >= 0 && cs >= 0) || (sn < 0 && cs < 0)) {
            x = TruncInt(x - sn * (n - 1) * (I2 + (w >> 1)));
            y = TruncInt(y + cs * (n - 1) * (I2 + (h >> 1)));
            stepX = TruncInt(sn * (I + w));
            stepY = TruncInt(-cs * (I + h));
        } else {
            x = TruncInt(x + sn * (n - 1) * (I2 + (w >> 1)));
            y = TruncInt(y - cs * (n - 1) * (I2 + (h >> 1)));
            stepX = TruncInt(-sn * (I + w));
            stepY = TruncInt(cs * (I + h));
        }
        FlyAt(launch, c);
        CreateLine(list, owner, cmd, settings, launch, x + launch.nOfsX, y + launch.nOfsY, stepX, stepY);
        return;
    }

    int x = 0, y = 0, stepX = 0, stepY = 0;
    int baseX = 0, baseY = 0;
    // Leaves before any object is made when the code is not one of the eight directions.
    if (!BasePoint(p, launch, baseX, baseY)) return;
    // Start that centres a straight row on the owner. Three objects of height 32 with a gap of 16
    // span 128 pixels, so the first begins 2 * 8 + 3 * 16 = 64 above the centre.
    const int acrossY = p.sy + p.top + (p.H >> 1) - (n - 1) * I2 - n * (h >> 1);
    const int acrossX = p.sx + p.left + (p.W >> 1) - (n - 1) * I2 - n * (w >> 1);
    const double alongX = kRho * (n - 1) * (I2 + (w >> 1));
    const double alongY = kRho * (n - 1) * (I2 + (h >> 1));
    switch (launch.nDir) {
    case MOVE_DIR_LEFT: x = p.sx + p.left - w + 1; y = acrossY; stepY = I + h; break;
    case MOVE_DIR_RIGHT: x = p.sx + p.right + 1; y = acrossY; stepY = I + h; break;
    case MOVE_DIR_UP: x = acrossX; y = p.sy + p.top - h; stepX = I + w; break;
    case MOVE_DIR_DOWN: x = acrossX; y = p.sy + p.bottom + 1; stepX = I + w; break;
    case MOVE_DIR_UP_LEFT:
        x = TruncInt(baseX - alongX); y = TruncInt(baseY + alongY); stepX = I + w; stepY = -(I + h); break;
    case MOVE_DIR_DOWN_LEFT:
        x = TruncInt(baseX - alongX); y = TruncInt(baseY - alongY); stepX = I + w; stepY = I + h; break;
    case MOVE_DIR_UP_RIGHT:
        x = TruncInt(baseX - alongX); y = TruncInt(baseY - alongY); stepX = I + w; stepY = I + h; break;
    case MOVE_DIR_DOWN_RIGHT:
        x = TruncInt(baseX - alongX); y = TruncInt(baseY + alongY); stepX = I + w; stepY = -(I + h); break;
    default: return;
    }
    x += launch.nOfsX;
    y += launch.nOfsY;
    // The row itself is not turned here. The aim is taken from the first object alone and shared
    // by the others, so the row flies in parallel and does not converge on the target.
    if (rotated) {
        const int c = settings.m_bAim ? AimFromObject(x, y, owner, settings, launch) : DirAngle(launch.nDir);
        FlyAt(launch, c + launch.nAngleOfs);
    } else {
        FlyByDirection(launch);
    }
    CreateLine(list, owner, cmd, settings, launch, x, y, stepX, stepY);
}

// "直進B": a column standing on the owner's foot line, on the side the flight leaves from.
void PatternStraightB(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                      SHOTLAUNCH& launch) {
    // Only the side depends on the direction. Flights straight up or down have no side of their
    // own and take the one the owner faces. An unknown code creates nothing.
    const PLACE p = PlaceOf(owner);
    const int w = launch.nWidth;
    const int h = launch.nHeight;
    const int I = settings.m_nFormationArg[FORM_VALUE1] * 16;
    const int leftX = p.sx + p.left - w + 1;
    const int rightX = p.sx + p.right + 1;
    int x;
    switch (launch.nDir) {
    case MOVE_DIR_LEFT:
    case MOVE_DIR_UP_LEFT:
    case MOVE_DIR_DOWN_LEFT: x = leftX; break;
    case MOVE_DIR_RIGHT:
    case MOVE_DIR_UP_RIGHT:
    case MOVE_DIR_DOWN_RIGHT: x = rightX; break;
    case MOVE_DIR_UP:
    case MOVE_DIR_DOWN: x = owner.m_nFacing ? rightX : leftX; break;
    default: return;
    }
    x += launch.nOfsX;
    // The lowest object shares its bottom pixel row with the owner: with the bottom at 199 and a
    // height of 32 it covers 168 to 199. The negative step passed to CreateLine stacks the others
    // upwards, 48 pixels apart for a height of 32 and a gap of 16.
    const int y = p.sy + p.bottom - h + 1 + launch.nOfsY;
    if (IsRotated(settings, launch)) {
        const int c = settings.m_bAim ? AimFromObject(x, y, owner, settings, launch) : DirAngle(launch.nDir);
        FlyAt(launch, c + launch.nAngleOfs);
    } else {
        FlyByDirection(launch);
    }
    CreateLine(list, owner, cmd, settings, launch, x, y, 0, -(I + h));
}

// "拡散": every object from one point, fanned out by the formation's angle around the flight.
void PatternSpread(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                   SHOTLAUNCH& launch) {
    // Position and centre angle are settled once; the loop changes only the velocity.
    const PLACE p = PlaceOf(owner);
    const int n = settings.m_nCount;
    int x = 0, y = 0;
    // The turned base point uses an angle taken from the owner's centre. The fan's own centre
    // angle is measured again below from the final point.
    if (IsRotated(settings, launch) && settings.m_bTurnRow) {
        const int c = (settings.m_bAim ? AimFromOwner(p, owner, settings, launch) : DirAngle(launch.nDir)) +
                      launch.nAngleOfs;
        TurnedBasePoint(p, launch, c, x, y);
    } else if (!BasePoint(p, launch, x, y)) {
        return;
    }
    x += launch.nOfsX;
    y += launch.nOfsY;
    const int c = settings.m_bAim ? AimFromObject(x, y, owner, settings, launch) : DirAngle(launch.nDir);
    const double v = settings.m_nFormationArg[FORM_VALUE1];
    // Index of the middle of the fan, a half for even counts so that no object flies exactly along
    // the centre. Four objects at 10 degrees give m = 1.5 and angles of -15, -5, 5 and 15 around
    // the flight; five give m = 2 and one object in the middle.
    const double m = n % 2 ? n / 2 : n / 2 - 0.5;
    launch.nBaseX = launch.nX = x;
    launch.nBaseY = launch.nY = y;
    for (int i = 0; i < n; ++i) {
        FlyAt(launch, c + launch.nAngleOfs - v * m + i * v);
        CreateShotObject(list, launch, owner, cmd, settings);
    }
}

// "落雷": from the edge of the view behind the placement target, in rows across the flight.
void PatternLightning(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                      SHOTLAUNCH& launch) {
    // The rectangle used is that of the placement target, not of the owner, unless the owner is
    // chosen as the target. Without a target nothing is created.
    const cCharaBase* target = PlacementTarget(owner, settings);
    if (!target) return;
    const PLACE p = PlaceOf(*target);
    const int n = settings.m_nCount;
    const int w = launch.nWidth;
    const int h = launch.nHeight;
    // LightningTight drops the gap, so that objects following each other touch whatever the first
    // formation value says.
    const int I = LightningTight() ? 0 : settings.m_nFormationArg[FORM_VALUE1] * 16;
    // Number of parallel rows. A value of 0 or less creates nothing, because the inner loop at the
    // end never runs.
    const int rows = settings.m_nFormationArg[FORM_VALUE2];
    const int c = settings.m_nFormationArg[FORM_VALUE3] * 16;
    const int cx = p.left + (p.W >> 1);
    const int cy = p.top + (p.H >> 1);
    // Distances from the target's centre to the four edges of the view. The diagonal cases follow
    // the flight line backwards from the target and start at whichever edge it meets first. A
    // flight up and left comes from the lower right: with dR = 100 and dB = 150 it starts at the
    // right edge, 100 pixels below the target's centre.
    const int dL = cx, dR = VIEW_WIDTH - cx, dT = cy, dB = VIEW_HEIGHT - cy;
    const double X = p.scrollX;
    const double Y = p.scrollY;
    const int dw = TruncInt(kRho * (w + I));
    const int dh = TruncInt(kRho * (h + I));
    int x, y, stepX = 0, stepY = 0;
    // The step points the same way as the flight, so the first object lies at the edge and each
    // further one lies deeper into the view.
    switch (launch.nDir) {
    case MOVE_DIR_LEFT: x = TruncInt(X + VIEW_WIDTH - w); y = p.sy + cy - (h >> 1); stepX = -(w + I); break;
    case MOVE_DIR_RIGHT: x = p.sx; y = p.sy + cy - (h >> 1); stepX = w + I; break;
    case MOVE_DIR_UP: x = p.sx + cx - (w >> 1); y = TruncInt(Y + VIEW_HEIGHT - h); stepY = -(h + I); break;
    case MOVE_DIR_DOWN: x = p.sx + cx - (w >> 1); y = p.sy; stepY = h + I; break;
    case MOVE_DIR_UP_LEFT:
        if (dR < dB) {
            x = TruncInt(X + VIEW_WIDTH - w);
            y = TruncInt(Y + cy + dR - h);
        } else {
            x = TruncInt(X + cx + dB - w);
            y = TruncInt(Y + VIEW_HEIGHT - h);
        }
        stepX = -dw;
        stepY = -dh;
        break;
    case MOVE_DIR_DOWN_LEFT:
        if (dR < dT) {
            x = TruncInt(X + VIEW_WIDTH - w);
            y = TruncInt(Y + cy - dR);
        } else {
            x = TruncInt(X + cx + dT - w);
            y = TruncInt(Y);
        }
        stepX = -dw;
        stepY = dh;
        break;
    case MOVE_DIR_UP_RIGHT:
        if (dL < dB) {
            x = TruncInt(X);
            y = TruncInt(Y + cy + dL - h);
        } else {
            x = TruncInt(X + cx - dB);
            y = TruncInt(Y + VIEW_HEIGHT - h);
        }
        stepX = dw;
        stepY = -dh;
        break;
    case MOVE_DIR_DOWN_RIGHT:
        if (dL < dT) {
            x = TruncInt(X);
            y = TruncInt(Y + cy - dL);
        } else {
            x = TruncInt(X + cx - dT);
            y = TruncInt(Y);
        }
        stepX = dw;
        stepY = dh;
        break;
    default:
        return;
    }
    int rowX = 0, rowY = 0;
    if (rows >= 2) {
        // F is half the spread of the rows, which centres them on the target. With c = 16, three
        // rows give F = 16 and lie at -16, 0 and 16; four give 16 + 8 = 24 and lie at -24, -8, 8
        // and 24.
        const int F = (rows - 1) / 2 * c + (rows % 2 == 0 ? c / 2 : 0);
        const int rc = TruncInt(kRho * c);
        const int rF = TruncInt(kRho * F);
        switch (launch.nDir) {
        case MOVE_DIR_LEFT:
        case MOVE_DIR_RIGHT: rowY = c; y -= F; break;
        case MOVE_DIR_UP:
        case MOVE_DIR_DOWN: rowX = c; x -= F; break;
        // Rows must step across the flight: up-left and down-right move both axes with the same
        // sign, so here the row step has opposite signs. The remaining two diagonals need equal
        // signs.
        case MOVE_DIR_UP_LEFT:
        case MOVE_DIR_DOWN_RIGHT: rowX = rc; rowY = -rc; x -= rF; y += rF; break;
        default: rowX = rc; rowY = rc; x -= rF; y -= rF; break;
        }
    }
    x += launch.nOfsX;
    y += launch.nOfsY;
    // An angle offset turns only the velocity. Start, steps and rows stay laid out for the
    // direction code, and m_bAim is not consulted in this formation.
    if (launch.nAngleOfs != 0) {
        FlyAt(launch, DirAngle(launch.nDir) + launch.nAngleOfs);
    } else {
        FlyByDirection(launch);
    }
    launch.nBaseX = x;
    launch.nBaseY = y;
    launch.nStepX = stepX;
    launch.nStepY = stepY;
    launch.nRowStepX = rowX;
    launch.nRowStepY = rowY;
    for (int i = 0; i < n; ++i) {
        // i runs along the flight and j across it, so n * rows objects are made: a count of 3 with
        // 2 rows gives 6.
        for (int j = 0; j < rows; ++j) {
            launch.nX = x + i * stepX + j * rowX;
            launch.nY = y + i * stepY + j * rowY;
            CreateShotObject(list, launch, owner, cmd, settings);
        }
    }
}

// "爆発": every object from the owner's centre, evenly round the full circle.
void PatternBurst(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                  SHOTLAUNCH& launch) {
    // The objects start stacked on the same point and part only through their velocities.
    const PLACE p = PlaceOf(owner);
    const int n = settings.m_nCount;
    launch.nBaseX = launch.nX =
        TruncInt(p.scrollX + p.left + (p.W >> 1) - (launch.nWidth >> 1)) + launch.nOfsX;
    launch.nBaseY = launch.nY =
        TruncInt(p.scrollY + p.top + (p.H >> 1) - (launch.nHeight >> 1)) + launch.nOfsY;
    for (int i = 0; i < n; ++i) {
        // The direction code sets where the circle begins. Eight objects lie 45 degrees apart. The
        // division by n is reached only when n is at least 1, so a count of 0 is harmless here.
        FlyAt(launch, DirAngle(launch.nDir) + launch.nAngleOfs + i * (360.0 / n));
        CreateShotObject(list, launch, owner, cmd, settings);
    }
}

// "包囲": a ring round the placement target, every object flying towards its centre.
void PatternSurround(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                     SHOTLAUNCH& launch) {
    // As with the lightning, a missing placement target means that nothing is created.
    const cCharaBase* target = PlacementTarget(owner, settings);
    if (!target) return;
    const PLACE p = PlaceOf(*target);
    const int n = settings.m_nCount;
    const int x0 = TruncInt(p.scrollX + p.left + (p.W >> 1) - (launch.nWidth >> 1) + launch.nOfsX);
    const int y0 = TruncInt(p.scrollY + p.top + (p.H >> 1) - (launch.nHeight >> 1) + launch.nOfsY);
    const int r = settings.m_nFormationArg[FORM_VALUE1] * 16;
    launch.nBaseX = x0;
    launch.nBaseY = y0;
    for (int i = 0; i < n; ++i) {
        // One angle serves for both place and flight. The place is centre plus r * (cos u, sin u),
        // while FlyAt negates both, so the object heads for the centre: with a formation value of
        // 3, u = 0 puts it 48 pixels to the right, flying left.
        const double u = DirAngle(launch.nDir) + launch.nAngleOfs + i * (360.0 / n);
        launch.nX = TruncInt(r * std::cos(Rad(u)) + 0.5) + x0;
        launch.nY = TruncInt(r * std::sin(Rad(u)) + 0.5) + y0;
        FlyAt(launch, u);
        CreateShotObject(list, launch, owner, cmd, settings);
    }
}

// The launch offsets of clone i: per-clone steps added, mirrored for an owner facing right.
void CloneOffsets(const cCharaBase& owner, const cEdShot& settings, int i, SHOTLAUNCH& launch) {
    // Worked out afresh from the settings for each clone, so the mirroring acts on the whole sum
    // and does not flip back and forth. An offset of 10 with a step of 4 gives 18 for clone 2, or
    // -18 when mirrored.
    launch.nOfsX = settings.m_nOfsX + i * settings.m_nOfsXAdd;
    launch.nOfsY = settings.m_nOfsY + i * settings.m_nOfsYAdd;
    if (owner.m_nFacing && settings.m_bMirrorOfsX) launch.nOfsX = -launch.nOfsX;
    if (owner.m_nFacing && settings.m_bMirrorOfsY) launch.nOfsY = -launch.nOfsY;
}

// The angle of a volley: mirrored for an owner facing right, spread by a random draw.
int VolleyAngle(const cCharaBase& owner, const cEdShot& settings, int angle) {
    // Mirroring comes before the random draw, so only the set angle is reflected: 30 becomes 330.
    // An angle of 0 becomes 360, which flies the same way but is not 0 for IsRotated and therefore
    // takes the rotated path.
    if (settings.m_bMirrorAngle && owner.m_nFacing) angle = 360 - angle;
    if (settings.m_nSpread != 0) angle += RandRange(-settings.m_nSpread, settings.m_nSpread);
    return angle;
}

void RunPattern(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                SHOTLAUNCH& launch) {
    // The bounds test guards the table access. A formation number outside the table creates
    // nothing.
    const int formation = settings.m_nFormation;
    if (formation >= 0 && formation < SHOT_PATTERN_NUM) pfnShotPattern[formation](list, owner, cmd, settings, launch);
}

template <class Entry>
const Entry* PaletteEntry(const cVector<Entry>& common, const cVector<Entry>& stage, const cEdShot& settings) {
    // Null for an unknown palette choice or an index outside the palette, and callers must check
    // for it. Otherwise the result points into the palette itself, so it must not be freed.
    const cVector<Entry>* palette = nullptr;
    if (settings.m_nSummonPalette == SUMMON_COMMON) palette = &common;
    if (settings.m_nSummonPalette == SUMMON_STAGE) palette = &stage;
    const int n = settings.m_nSummon;
    if (!palette || n < 0 || n >= static_cast<int>(palette->size())) return nullptr;
    return &(*palette)[n];
}

const cBlockPalette* SummonedBlock(const cEdShot& s) {
    return PaletteEntry(recCommonPalette.m_vBlock, recStage.m_vBlockPal, s);
}
const cCharaPalette* SummonedChara(const cEdShot& s) {
    return PaletteEntry(recCommonPalette.m_vChara, recStage.m_vCharaPal, s);
}
const cItemPalette* SummonedItem(const cEdShot& s) {
    return PaletteEntry(recCommonPalette.m_vItem, recStage.m_vItemPal, s);
}

// One volley of a summon: objects `size` pixels square, at speed 1, without angle or clones.
void Summon(cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings, int size) {
    // The list is passed because the formations require one; the summon branches of
    // CreateShotObject do not use it. The speed has no effect on what they create either, since
    // they read only the position from the launch.
    SHOTLAUNCH launch;
    launch.nWidth = launch.nHeight = size;
    launch.dSpeed = 1.0;
    launch.nDir = ShotDirection(owner, settings.m_nDir);
    CloneOffsets(owner, settings, 0, launch);
    RunPattern(lpPlayWorld->m_listShot, owner, cmd, settings, launch);
}

// A stored giant factor of 0 counts as 1.
int GiantOf(int scale) { return scale ? scale : 1; }

}  // namespace

int ShotDirection(const cCharaBase& owner, int choice) {
    return ResolveMoveDir(owner, choice, 0, 0, 1);
}

// Returns degrees on the scale of FlyAt and may change launch.dSpeed. Without a target the answer
// follows the facing, 180 for right and 0 for left.
double AimAngle(double x, double y, const cCharaBase& owner, const cEdShot& settings, SHOTLAUNCH& launch) {
    const cCharaBase* target = owner.m_vTarget.At(settings.m_nAimTarget);
    if (!target) return owner.m_nFacing ? 180 : 0;
    const cPlayWorld& scene = *lpPlayWorld;
    const PLACE t = PlaceOf(*target);
    // Leading the target applies only when the view scrolls by itself, the shot does not home and
    // the target moves along with the scroll. Failing one of these, the aim goes straight at the
    // target's present centre.
    const bool scrolling = scene.m_scrX.IsAutoScrolling() || scene.m_scrY.IsAutoScrolling();
    if (!scrolling || settings.m_bHoming || !target->m_bFollowScroll) {
        const double tx = t.sx + t.left + (t.W >> 1);
        const double ty = t.sy + t.top + (t.H >> 1);
        // atan2 gives 0 for right, so 180 is added to reach the scale where 0 is left. A target
        // straight above gives -90 + 180 + 0.5 = 90.5. The half makes the truncation in Aim round
        // to the nearest degree, which works because the sum is never negative.
        return std::atan2(ty - y, tx - x) * dRadToDeg + 180 + 0.5;
    }
    // A target carried by the scroll is met where it will be.
    const double g = recStage.m_dHitLevel;
    // Speeds are stored in tenths: 50 with a step of 5 gives 6.0 for clone 2, before the division
    // by g. Reading the settings and not launch.dSpeed keeps a second aim within one volley from
    // building on the result of the first.
    const double speed = (settings.m_nSpeed + settings.m_nSpeedAdd * launch.nClone) * 0.1 / g;
    double vx = 0, vy = 0;
    int dir = 0;
    SpeedTowards(x - t.sx, y - t.sy, t.left + (t.W >> 1), t.top + (t.H >> 1), speed, target, settings.m_bHoming, 1, 0,
                 vx, vy, dir);
    // Multiplies g back in and replaces the launch speed, so the next FlyAt flies at the speed
    // that meets the target. It stays in the launch until FireShot sets the speed for the next
    // clone.
    launch.dSpeed = std::sqrt(vx * vx + vy * vy) * g;
    return std::atan2(vy, vx) * dRadToDeg + 180;
}

void CreateShotObject(cPoolList<cShot>& list, const SHOTLAUNCH& launch, cCharaBase& owner, const cCmdData& cmd,
                      const cEdShot& settings) {
    cPlayWorld& scene = *lpPlayWorld;
    switch (cmd.m_nKind) {
    case CMD_SHOT: {
        cShot prepared;
        prepared.Init(scene.m_nObjectId++, &owner, CMD_SHOT, settings, launch);
        // The links below must hold the address of the shot stored in the list. The local one is
        // gone when this block ends.
        cShot& shot = AppendShot(list, prepared);
        const int move = shot.m_setShot.m_nMoveType;
        // Only the kinds that steer by the owner's target keep it, registered with the target.
        if ((move == 3 || move == 6) && shot.m_pTarget) {
            AddObjLinkOnce(*shot.m_pTarget, {&shot, OBJLINK_CHARA});
        } else {
            shot.m_pTarget = nullptr;
        }
        // Made for every shot, whatever its way of moving, so the owner is linked even where the
        // target was dropped.
        AddObjLinkOnce(owner, {&shot, OBJLINK_OWNER});
        break;
    }
    case CMD_SUMMON_BLOCK:
        if (const cBlockPalette* block = SummonedBlock(settings))
            scene.PutBlock(launch.nX, launch.nY, settings, *block);
        break;
    case CMD_SUMMON_CHARA:
        if (const cCharaPalette* entry = SummonedChara(settings)) {
            const int facing = settings.m_bSummonReverse ? !owner.m_nFacing : owner.m_nFacing;
            // The side of the palette entry holds unless the settings ask for the owner's side or
            // name one of their own.
            int side = entry->m_nSide;
            if (settings.m_nSummonSide == SIDE_OF_OWNER) side = owner.m_nSide;
            if (settings.m_nSummonSide == SIDE_OF_SETTINGS) side = settings.m_nSide;
            scene.SpawnChara(listChara, launch.nX, launch.nY, side, facing, settings, *entry, scene.m_nObjectId,
                             &owner);
        }
        break;
    case CMD_SUMMON_ITEM:
        if (const cItemPalette* entry = SummonedItem(settings))
            scene.SpawnItem(listItem, launch.nX, launch.nY, settings, *entry, scene.m_nItemId);
        break;
    default:
        break;
    }
}

void FireShot(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings) {
    SHOTLAUNCH launch;
    // A size below 1 counts as 1, so the smallest shot is 16 pixels square; size 3 gives 48.
    launch.nWidth = launch.nHeight = 16 * (settings.m_nSize < 1 ? 1 : settings.m_nSize);
    launch.nDir = ShotDirection(owner, settings.m_nDir);
    // Must precede the volleys, since the formations place objects by the owner's stored screen
    // rectangle.
    if (!owner.m_bComputer) CalcScreenRectOf(owner);
    owner.m_vTarget.At(settings.m_nAimTarget);
    owner.m_vTarget.At(settings.m_nHomingTarget);
    int angle = VolleyAngle(owner, settings, settings.m_nAngleOfs);
    double speed = settings.m_nSpeed * 0.1;
    int range = settings.m_nRange;
    int life = settings.m_nLife;
    // The first volley is not counted as a clone: a clone count of 0 still fires once, and 2 fires
    // three times.
    for (int i = 0; i <= settings.m_nCountClone; ++i) {
        launch.nClone = i;
        launch.nAngleOfs = angle;
        // Set again in every round because aiming may have replaced the speed in the launch. The
        // running value is kept in the local variable for that reason.
        launch.dSpeed = speed;
        launch.nRange = range;
        launch.nLife = life;
        CloneOffsets(owner, settings, i, launch);
        RunPattern(list, owner, cmd, settings, launch);
        speed += settings.m_nSpeedAdd * 0.1;
        // Starts from the settings each time, unlike speed, range and life, which add up.
        // Otherwise mirroring and random spread would pile up from clone to clone. An offset of 10
        // with a step of 5 gives 10, 15, 20 before mirroring and spread. With a spread set, one
        // more draw is made after the last volley, which matters if the random sequence must stay
        // the same.
        angle = VolleyAngle(owner, settings, settings.m_nAngleOfs + settings.m_nAngleOfsAdd * (i + 1));
        range += settings.m_nRangeAdd;
        life += settings.m_nLifeAdd;
    }
}

void SummonCharasByShot(cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings) {
    const cCharaPalette* entry = SummonedChara(settings);
    // An entry whose m_nOperate is 0 is not summoned, even if the index is valid.
    if (!entry || !entry->m_nOperate) return;
    // The formation needs the size of what will appear in order to space it: scale 0 or 1 gives 32
    // pixels, scale 2 gives 64.
    Summon(owner, cmd, settings, GiantOf(entry->m_nScale) * 32);
}

void SummonItemsByShot(cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings) {
    const cItemPalette* entry = SummonedItem(settings);
    if (!entry) return;
    Summon(owner, cmd, settings, GiantOf(entry->m_nScale) * 32);
}

void SummonBlocksByShot(cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings) {
    if (!SummonedBlock(settings)) return;
    // Emptied once before the formation runs, so cells from an earlier summon do not carry over.
    // Clearing per block would lose entries between the blocks of one volley.
    if (settings.m_nSummonOptA == PUT_TOGGLE) lpPlayWorld->m_vPutCell.clear();
    Summon(owner, cmd, settings, 32);
}

// The index is the formation number stored in the settings, so reordering the entries changes what
// existing data does. RunPattern calls an entry without a null test, so a larger SHOT_PATTERN_NUM
// needs a function for each new place.
const SHOTPATTERN pfnShotPattern[SHOT_PATTERN_NUM] = {
    PatternStraightA,  // 0 "直進A"
    PatternStraightB,  // 1 "直進B"
    PatternSpread,     // 2 "拡散"
    PatternLightning,  // 3 "落雷"
    PatternBurst,      // 4 "爆発"
    PatternSurround,   // 5 "包囲"
};
