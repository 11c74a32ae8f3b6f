/*
 * Carries the state and physics shared by the objects of a stage: setup and copying, capped
 * movement, clamping, rescaling, placement on the screen, and tests against view, area and blocks.
 * In a movement step, gravity and friction change the speeds, then MoveStepX and MoveStepY add the
 * capped speeds to the position and hold it within the range chosen by the mode. The clamp code
 * tells the caller where the object ended up. Ranges and scroll positions come from the play
 * world's two scroll axes, the speed cap and gravity from recStage. The clamps read the current
 * size, so a new size has to be stored before they run.
 */
#include "game/objects/cGameObj.h"

#include <algorithm>
#include <climits>

#include "data/stage/cStageData.h"
#include "game/world/BlockMap.h"
#include "game/world/cPlayWorld.h"

namespace {

// Both axes are read through lpPlayWorld without a null test, so clamping, screen placement and
// the view tests need an existing play world.
const cScrollAxis& AxisX() { return lpPlayWorld->m_scrX; }
const cScrollAxis& AxisY() { return lpPlayWorld->m_scrY; }

}  // namespace

// The id is copied as well, so source and copy answer to the same m_nId until one of them is given
// another.
void cGameObj::CopyObjState(const cGameObj& src) {
    m_nId = src.m_nId;
    m_nFacing = src.m_nFacing;
    m_nLifetime = src.m_nLifetime;
    m_nGroupIndex = src.m_nGroupIndex;
    m_nGraphicNo = src.m_nGraphicNo;
    m_nGraphicKind = src.m_nGraphicKind;
    m_seqAnim = src.m_seqAnim;
    std::copy(std::begin(src.m_rcScreen), std::end(src.m_rcScreen), m_rcScreen);
    m_nDrawOffX = src.m_nDrawOffX;
    m_nDrawOffY = src.m_nDrawOffY;
    m_nDrawW = src.m_nDrawW;
    m_nDrawH = src.m_nDrawH;
    m_nUnitDrawOffX = src.m_nUnitDrawOffX;
    m_nUnitDrawOffY = src.m_nUnitDrawOffY;
    m_nUnitDrawW = src.m_nUnitDrawW;
    m_nUnitDrawH = src.m_nUnitDrawH;
    m_bComputer = src.m_bComputer;
    m_nPlayer = src.m_nPlayer;
    m_nSide = src.m_nSide;
    m_dX = src.m_dX;
    m_dY = src.m_dY;
    m_dRight = src.m_dRight;
    m_dBottom = src.m_dBottom;
    m_nCellL = src.m_nCellL;
    m_nCellT = src.m_nCellT;
    m_nCellR = src.m_nCellR;
    m_nCellB = src.m_nCellB;
    m_dSpeedX = src.m_dSpeedX;
    m_dSpeedY = src.m_dSpeedY;
    m_dMoveX = src.m_dMoveX;
    m_dMoveY = src.m_dMoveY;
    m_dFriction = src.m_dFriction;
    m_bFrictionX = src.m_bFrictionX;
    m_bFrictionY = src.m_bFrictionY;
    m_bFollowScroll = src.m_bFollowScroll;
    m_nWidth = src.m_nWidth;
    m_nHeight = src.m_nHeight;
    m_nUnitWidth = src.m_nUnitWidth;
    m_nUnitHeight = src.m_nUnitHeight;
    m_bAirborne = src.m_bAirborne;
    m_byBlockHit = src.m_byBlockHit;
    m_bPresent = src.m_bPresent;
    m_bOnScreen = src.m_bOnScreen;
    m_bCondLatched = src.m_bCondLatched;
}

// Unit and current sizes receive the same values, so the object starts at scale 1. The position is
// not set here and must come from the caller. A null frameTable leaves the animation sequencer as
// it was; otherwise the lists are built before the first one is played.
void cGameObj::Init(int id, int computer, int player, int side, int graphic, const ANIMSRC* const* frameTable,
                    int firstList, int drawOffX, int drawOffY, int width, int height, int drawW, int drawH, int facing,
                    int moveMode, int groupIndex) {
    m_nId = id;
    m_bComputer = computer;
    m_nPlayer = player;
    m_nSide = side;
    m_nGraphicNo = graphic;
    m_nLifetime = INT_MAX;
    m_nGroupIndex = static_cast<int16_t>(groupIndex);
    m_nDrawOffX = m_nUnitDrawOffX = drawOffX;
    m_nDrawOffY = m_nUnitDrawOffY = drawOffY;
    m_nWidth = m_nUnitWidth = width;
    m_nHeight = m_nUnitHeight = height;
    m_nDrawW = m_nUnitDrawW = drawW;
    m_nDrawH = m_nUnitDrawH = drawH;
    m_nFacing = facing;
    if (frameTable) {
        m_seqAnim.Build(frameTable);
        m_seqAnim.Play(firstList, 1);
    }
    m_dSpeedX = m_dSpeedY = m_dMoveX = m_dMoveY = 0;
    m_bPresent = 0;
    m_bOnScreen = 0;
    m_bCondLatched = 0;
    SetMoveMode(moveMode);
}

void cGameObj::SetMoveMode(int mode) {
    // Mode 0 is the walking mode; modes 1 to 3 are airborne and differ only in m_byBlockHit.
    static constexpr struct {
        int32_t airborne;
        uint8_t blockHit;
    } tblMoveMode[] = {{0, 1}, {1, 0}, {1, 1}, {1, 2}};
    // An unknown mode keeps the previous flags, which also protects the table index.
    if (mode < 0 || mode > 3) return;
    m_bAirborne = tblMoveMode[mode].airborne;
    m_byBlockHit = tblMoveMode[mode].blockHit;
}

// Mode 0 holds the object within the limits, mode 1 within the area, mode 2 within the whole
// stage. Being moved back is reported only in mode 2; modes 0 and 1 then return CLAMP_INSIDE.
int cGameObj::ClampToStageX(int mode) {
    const cScrollAxis& a = AxisX();
    const int w = m_nWidth;
    int code = CLAMP_INSIDE;
    // The upper bound is exclusive and the object's last pixel is x + w - 1. With w 32 and hi 640,
    // x = 608 ends at 639 and is inside, while 609 reaches 640 and is outside.
    auto outside = [&](int lo, int hi) { return m_dX < lo || m_dX + w - 1 >= hi; };
    switch (mode) {
    case 0:
        if (m_dX < a.m_nMin) {
            m_dX = a.m_nMin;
        } else if (m_dX + w - 1 >= a.m_nMax) {
            m_dX = a.m_nMax - w;
        }
        break;
    case 1:
        if (m_dX < a.m_nAreaMin) {
            m_dX = a.m_nAreaMin;
        } else if (m_dX + w - 1 >= a.m_nAreaMax) {
            m_dX = a.m_nAreaMax - w;
        } else if (outside(a.m_nMin, a.m_nMax)) {
            code = CLAMP_OUT_LIMIT;
        }
        break;
    case 2:
        if (m_dX < 0) {
            m_dX = 0;
            code = CLAMP_STAGE_EDGE;
        } else if (m_dX + w - 1 >= a.m_nPixelSize) {
            m_dX = a.m_nPixelSize - w;
            // The area is tested before the limits, so an object outside both reports
            // CLAMP_OUT_AREA.
            code = CLAMP_STAGE_EDGE;
        } else if (outside(a.m_nAreaMin, a.m_nAreaMax)) {
            code = CLAMP_OUT_AREA;
        } else if (outside(a.m_nMin, a.m_nMax)) {
            code = CLAMP_OUT_LIMIT;
        }
        break;
    default:
        break;
    }
    // Runs on every path, even for an unknown mode or an unmoved object, because m_dX may have
    // changed before the call, as in AdvanceX.
    SettleX();
    return code;
}

// Uses the same modes as ClampToStageX, but the codes for leaving the limits or the area also tell
// bottom from top.
int cGameObj::ClampToStageY(int mode) {
    const cScrollAxis& a = AxisY();
    const int h = m_nHeight;
    int code = CLAMP_INSIDE;
    auto below = [&](int hi) { return m_dY + h - 1 >= hi; };
    switch (mode) {
    case 0:
        if (m_dY < a.m_nMin) {
            m_dY = a.m_nMin;
        } else if (below(a.m_nMax)) {
            m_dY = a.m_nMax - h;
        }
        break;
    case 1:
        if (m_dY < a.m_nAreaMin) {
            m_dY = a.m_nAreaMin;
        } else if (below(a.m_nAreaMax)) {
            m_dY = a.m_nAreaMax - h;
        } else if (m_dY < a.m_nMin) {
            code = CLAMP_OUT_LIMIT;
        } else if (below(a.m_nMax)) {
            code = CLAMP_OUT_LIMIT_BOTTOM;
        }
        break;
    case 2:
        // Objects at least as tall as the border are never held at the stage's top or bottom.
        code = HoldAtStageY(a.m_nPixelSize, 32 * a.m_nCellOffset);
        // A code of 0 or more is the final answer; a negative one means that the tests below
        // decide, starting again from CLAMP_INSIDE.
        if (code >= 0) break;
        code = CLAMP_INSIDE;
        if (m_dY < a.m_nAreaMin) {
            code = CLAMP_OUT_AREA;
        } else if (below(a.m_nAreaMax)) {
            code = CLAMP_OUT_AREA_BOTTOM;
        } else if (m_dY < a.m_nMin) {
            code = CLAMP_OUT_LIMIT;
        } else if (below(a.m_nMax)) {
            code = CLAMP_OUT_LIMIT_BOTTOM;
        }
        break;
    default:
        break;
    }
    SettleY();
    return code;
}

// The cap is written back to the speed itself, so the excess is lost: with a limit of 4, a speed
// of 6 becomes 4 and stays 4 for the next step.
void cGameObj::AdvanceX() {
    const double limit = recStage.m_dSpeedStep;
    m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
    m_dX += m_dSpeedX;
}

void cGameObj::AdvanceY() {
    const double limit = recStage.m_dSpeedStep;
    m_dSpeedY = std::clamp(m_dSpeedY, -limit, limit);
    m_dY += m_dSpeedY;
}

int cGameObj::MoveStepX(int mode) {
    AdvanceX();
    return ClampToStageX(mode);
}

int cGameObj::MoveStepY(int mode) {
    AdvanceY();
    return ClampToStageY(mode);
}

// No cap is applied here; AdvanceY limits the falling speed when it is used.
void cGameObj::ApplyGravity() {
    if (!m_bAirborne) m_dSpeedY += recStage.m_dGravityStep;
}

// Friction brings the speed to 0 but never past it, so it can't reverse the movement. With a
// friction of 0.5, -2 becomes -1.5 and 0.3 becomes 0.
void cGameObj::ApplyFriction(double& speed, int on) const {
    if (!on) return;
    if (speed > 0) {
        speed = speed - m_dFriction > 0 ? speed - m_dFriction : 0;
    } else if (speed < 0) {
        speed = speed + m_dFriction < 0 ? speed + m_dFriction : 0;
    }
}

// Sizes are computed from the unit values, so repeated changes don't accumulate errors. They are
// set before the position is adjusted because the clamp in AdjustXOnRescale needs the new width.
void cGameObj::SetScale(int scale, int oldScale, int flag) {
    if (scale == oldScale) return;
    m_nWidth = scale * m_nUnitWidth;
    m_nHeight = scale * m_nUnitHeight;
    m_nDrawOffX = scale * m_nUnitDrawOffX;
    m_nDrawOffY = scale * m_nUnitDrawOffY;
    m_nDrawW = scale * m_nUnitDrawW;
    m_nDrawH = scale * m_nUnitDrawH;
    AdjustXOnRescale(scale, oldScale);
    AdjustYOnRescale(scale, oldScale, flag);
    ScaleHitRects(scale);
}

void cGameObj::AdjustXOnRescale(int scale, int oldScale) {
    // Keeps the horizontal centre in place. A unit width of 24 going from scale 1 to 2 moves x
    // left by 12, and half the new width of 48 leads back to the same centre. Shrinking moves x
    // right.
    m_dX -= (scale - oldScale) * (m_nUnitWidth >> 1);
    ClampToStageX(2);
}

void cGameObj::CalcScreenRect() {
    const cScrollAxis& ax = AxisX();
    const cScrollAxis& ay = AxisY();
    const double sx = ax.m_dPos;
    const double sy = ay.m_dPos;
    int32_t left;
    int32_t top;
    // Walking objects, and airborne ones that do not follow a running automatic scroll, are placed by
    // their graphic's edge; one that follows it by its hit box, so that it does not jitter against the
    // scrolling view.
    if (!m_bAirborne) {
        left = TruncInt((m_dX - m_nDrawOffX) - TruncInt(sx));
    } else if (ax.IsAutoScrolling()) {
        // Subtracting before truncating keeps the picture still when object and view move alike.
        // If x goes from 100.6 to 101.1 while the scroll goes from 40.3 to 40.8, the difference
        // stays 60.3 and gives 60 both times; truncating each separately would give 60, then 61.
        left = m_bFollowScroll ? TruncInt(m_dX - sx) - m_nDrawOffX : TruncInt((m_dX - m_nDrawOffX) - TruncInt(sx));
    } else {
        left = TruncInt(m_dX) - TruncInt(sx) - m_nDrawOffX;
    }
    if (!m_bAirborne) {
        top = TruncInt((m_dY - m_nDrawOffY) - TruncInt(sy));
    } else if (ay.IsAutoScrolling()) {
        // m_bFollowScroll plays no part vertically: during a vertical automatic scroll each
        // airborne object takes this path, with one pixel added downwards.
        top = TruncInt(m_dY - sy) - m_nDrawOffY + 1;
    } else {
        top = TruncInt(m_dY) - TruncInt(sy) - m_nDrawOffY;
    }
    m_rcScreen[0] = left;
    m_rcScreen[1] = top;
    // Right and bottom are inclusive: a left of 10 and a width of 32 give 41.
    m_rcScreen[2] = left + m_nDrawW - 1;
    m_rcScreen[3] = top + m_nDrawH - 1;
}

bool cGameObj::IsOnScreen() const { return IsInViewAt(AxisX().m_dPos, AxisY().m_dPos, 0, 0); }

bool cGameObj::IsInView(int ignoreX, int ignoreY) const {
    return IsInViewAt(AxisX().m_dPos, AxisY().m_dPos, ignoreX, ignoreY);
}

bool cGameObj::IsInStage(int wholeStage) const {
    const cScrollAxis& ax = AxisX();
    const cScrollAxis& ay = AxisY();
    // The whole object has to be inside, not just a part of it. m_dRight and m_dBottom are
    // inclusive, hence the strict comparison with the size.
    if (wholeStage) return m_dX >= 0 && m_dRight < ax.m_nPixelSize && m_dY >= 0 && m_dBottom < ay.m_nPixelSize;
    return ax.m_nAreaMin <= m_dX && m_dRight < ax.m_nAreaMax && ay.m_nAreaMin <= m_dY && m_dBottom < ay.m_nAreaMax;
}

bool cGameObj::IsOutsideArea(const cScreenArea& area) const {
    // The stored flag decides first: an object marked as on screen is not outside, whatever the
    // area says.
    if (m_bOnScreen) return false;
    return area.IsOutside(AxisX().m_dPos, AxisY().m_dPos, m_dX, m_dY, m_dRight, m_dBottom, AxisX().m_nPixelSize,
                          AxisY().m_nPixelSize);
}

// Edges are inclusive on both sides, so sharing one pixel column or row counts: a right edge of 31
// meets a left edge of 31, but not one of 32.
bool cGameObj::IntersectsRect(double left, double top, double right, double bottom) const {
    return m_dX <= right && m_dRight >= left && m_dY <= bottom && m_dBottom >= top;
}

// Both read the block map through its bounds-checked cell test: a tall object held by the stage clamp
// may reach beyond the map's top or bottom row, and nothing outside the map is solid.
bool cGameObj::InSolidBlock() const { return HitsSolidBlock(); }

// The cells at the four corners decide, tested for the object's own side. The stored cell indices
// are used, so they must match the current position.
bool cGameObj::HitsSolidBlock() const {
    return CellHitFor(m_nCellL, m_nCellT, m_nSide) || CellHitFor(m_nCellL, m_nCellB, m_nSide) ||
           CellHitFor(m_nCellR, m_nCellT, m_nSide) || CellHitFor(m_nCellR, m_nCellB, m_nSide);
}
