/*
 * Builds attack objects, moves them one sub-step at a time and files them in the lists that hit
 * checks and characters refer to. Init fills a prepared shot, and AppendShot copies it into a list
 * node that stays put until EraseShotNode takes it out. UpdateMotion works out the speeds that
 * MoveX and MoveY then apply, and the clamps hold the result inside the stage. A sword leaves that
 * path: SwordStep places it straight from its owner's rectangle. Values given per frame or in
 * tenths of a second are converted to sub-steps with the stage's hit level, so all counters here
 * count sub-steps.
 */
#include "game/objects/cShot.h"

#include <algorithm>
#include <cmath>

#include "data/BitmapTable.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdParams.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/Movement.h"
#include "game/objects/cHero.h"
#include "game/objects/cItem.h"
#include "game/world/BlockMap.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/SurfaceTable.h"
#include "shell/ProgramObjects.h"
#include "support/MathConst.h"

namespace {

// Shots fly and pass through the block map; HitsBlock decides what a block does to them.
constexpr int SHOT_MOVE_MODE = 1;
// The sword's placements beside its owner.
enum { SWORD_FRONT = 0, SWORD_BEHIND = 1, SWORD_ABOVE = 2, SWORD_BELOW = 3 };

// A size below 1 counts as 1, so nothing is multiplied down to an empty rectangle.
int Scale(const cEdShot& settings) { return settings.m_nSize < 1 ? 1 : settings.m_nSize; }

// The scroll positions as whole pixels, as the placements beside a character add them.
int ScrollX() { return TruncInt(lpPlayWorld->m_scrX.m_dPos); }
int ScrollY() { return TruncInt(lpPlayWorld->m_scrY.m_dPos); }

}  // namespace

cShot::cShot() = default;

// Characters hold links with this object's address, which would dangle once the shot is gone.
// Since the address is the key, destroying a prepared copy does not touch the links of the list
// node made from it.
cShot::~cShot() {
    if (m_pTarget) EraseLink(m_pTarget->m_vObjLink, {this, OBJLINK_CHARA});
    if (m_pOwner) EraseLink(m_pOwner->m_vObjLink, {this, OBJLINK_OWNER});
    m_pTarget = m_pOwner = nullptr;
}

// The clamps come last because they also bring the scaled rectangle back to the shot's position.
void cShot::ScaleHitRects(int scale) {
    m_rcHit.Scale(scale);
    ClampX();
    ClampY();
}

// Half of the growth goes upwards. A 16-pixel shot going from scale 1 to 3 rises by 2 * 16 / 2 =
// 16 while its height becomes 48, so its centre is still 8 pixels below the old top.
void cShot::AdjustYOnRescale(int scale, int oldScale, int flag) {
    m_dY -= (scale - oldScale) * m_nUnitHeight / 2;
    ClampY();
}

// The list pointers and iterators are left out on purpose: they name one node, and a copy holding
// them would take the original out of its lists. A new member that belongs to the shot's state has
// to be added here, or AppendShot loses it.
void cShot::CopyFrom(const cShot& other) {
    if (this == &other) return;
    CopyObjState(other);
    m_nOwnerId = other.m_nOwnerId;
    m_bIsShot = other.m_bIsShot;
    m_nRangeLeft = other.m_nRangeLeft;
    m_nLifeLeft = other.m_nLifeLeft;
    m_nSteerCount = other.m_nSteerCount;
    m_nSwordFrame = other.m_nSwordFrame;
    m_dAccel = other.m_dAccel;
    m_dSteerSpeed = other.m_dSteerSpeed;
    m_dVX = other.m_dVX;
    m_dVY = other.m_dVY;
    m_bAccel = other.m_bAccel;
    m_nSteerStart = other.m_nSteerStart;
    m_nSteerEnd = other.m_nSteerEnd;
    m_bSteerDone = other.m_bSteerDone;
    m_dWavePhase = other.m_dWavePhase;
    m_dWaveSin = other.m_dWaveSin;
    m_dWaveCos = other.m_dWaveCos;
    m_rcHit = other.m_rcHit;
    m_listHit = other.m_listHit;
    m_setShot = other.m_setShot;
    m_pTarget = other.m_pTarget;
    m_pOwner = other.m_pOwner;
    m_bFinished = other.m_bFinished;
    m_bTellOwner = other.m_bTellOwner;
    m_byOwnerFlowId = other.m_byOwnerFlowId;
}

void cShot::Init(int id, cCharaBase* owner, int kind, const cEdShot& settings, const SHOTLAUNCH& launch) {
    m_setShot = settings;
    if (m_setShot.m_nSize < 1) m_setShot.m_nSize = 1;
    const int scale = m_setShot.m_nSize;
    const int ownerFacing = owner ? owner->m_nFacing : 0;
    // A shot launched straight up or down has no horizontal direction and takes its owner's
    // facing; without an owner it faces left.
    const int facing = launch.dVX > 0 ? 1 : launch.dVX == 0 ? ownerFacing : 0;

    int w = SHOT_CELL;
    int h = SHOT_CELL;
    m_bIsShot = kind == CMD_SWORD ? 0 : 1;
    if (!m_bIsShot) {
        // For a sword the move type is the index of its sword type, and the first frame gives the
        // starting size. SwordStep takes over the size of each later frame.
        const cSwordFrame& first = recDatabase.m_vSwordType.At(m_setShot.m_nMoveType).m_vFrame.At(0);
        w = first.m_nWidth;
        h = first.m_nHeight;
    }
    m_nOwnerId = owner ? owner->m_nId : 0;
    // Shots have no frame table of their own: they alternate their two cells as items do.
    cGameObj::Init(id, owner ? owner->m_bComputer : 0, owner ? owner->m_nPlayer : 0, m_setShot.m_nSide,
                   m_setShot.m_nGraphic, tblItemFrames, 0, 0, 0, w, h, w, h, facing, SHOT_MOVE_MODE, launch.nClone);
    // The side is written to both places because AppendShot files the shot by the settings' side
    // while HitsBlock asks with the object's own.
    if (m_setShot.m_bSideFromUser && owner) {
        m_setShot.m_nSide = static_cast<int8_t>(owner->m_nSide);
        m_nSide = m_setShot.m_nSide;
    }
    if (m_bIsShot) {
        const cStageData& s = recStage;
        const int hw = m_bComputer ? s.m_nCharaAttackW : s.m_nHeroAttackW;
        const int hh = m_bComputer ? s.m_nCharaAttackH : s.m_nHeroAttackH;
        // Centres the stage's attack size in the 16-pixel cell: a width of 10 starts at 8 - 5 = 3.
        m_rcHit.Set(SHOT_CELL / 2 - (hw >> 1), SHOT_CELL / 2 - (hh >> 1), hw, hh);
    } else {
        m_rcHit.Set(0, 0, w, h);
    }
    // The scale is set before the position, so the clamps below see the final size and any shift
    // of y made by rescaling is overwritten by the launch point.
    SetScale(scale, 1, 0);
    m_dX = launch.nX;
    ClampX();
    m_dY = launch.nY;
    ClampY();

    // Launch speeds are per frame and the shot moves once per sub-step: 6 pixels a frame at hit
    // level 4 become 1.5.
    const double g = recStage.m_dHitLevel;
    m_dVX = launch.dVX / g;
    m_dVY = launch.dVY / g;
    m_dMoveX = m_dMoveY = 0;
    m_bAccel = m_setShot.m_bAccel ? 1 : 0;
    m_dAccel = 0;
    if (m_bAccel) {
        // Acceleration is given in tenths and grows with the place in the group. With 10, an
        // addition of 5 and group index 2 it is (10 + 10) * 0.1 = 2, or 0.5 per sub-step at hit
        // level 4.
        m_dAccel = (m_setShot.m_nAccel + m_setShot.m_nAccelAdd * m_nGroupIndex) * 0.1 / g;
        SplitAccel(launch.dVX, launch.dVY);
    }
    m_dSpeedX = m_dSpeedY = 0;
    m_bFollowScroll = m_setShot.m_bHoming;

    // A tenth of a second is 6 frames: a life of 5 at hit level 4 lasts 5 * 4 * 6 = 120 sub-steps.
    if (m_setShot.m_bLifeLimit) m_nLifeLeft = WrapMul(WrapMul(launch.nLife, recStage.m_nHitLevel), 6);
    if (m_setShot.m_bRangeLimit) {
        // The shot's own width is part of the range, so the far edge marks its end. A range of 10
        // half blocks and a width of 16 leave 160 - 16 = 144 pixels, which at 1.5 per sub-step
        // take 96 sub-steps.
        const double range = std::max(launch.nRange * 16 - m_nWidth, 0);
        const double s = std::fabs(launch.dSpeed / g);
        if (range > 0 && s > 0) {
            m_nRangeLeft = TruncInt(range / s);
        } else {
            // With no distance or no speed the shot lasts one frame, or less if it would fly
            // further than its own width in that time. The division is reached only when s is
            // above zero.
            m_nRangeLeft = TruncInt(g);
            if (TruncInt(g * s) > m_nWidth) m_nRangeLeft = TruncInt(m_nWidth / s);
        }
        // A range shorter than a frame's flight: the shot covers exactly its range in one frame.
        const double sum = std::fabs(launch.dVX) + std::fabs(launch.dVY);
        if (m_nRangeLeft < g && sum > 0) {
            // Example: 24 pixels of range, 40 pixels a frame and hit level 4 give 24 / 10 = 2
            // sub-steps, fewer than 4. The factor is then (24 / 4) / 40 = 0.15, the speed 6, and
            // four sub-steps cover the 24 pixels.
            const double f = (range / g) / sum;
            m_dVX = launch.dVX * f;
            m_dVY = launch.dVY * f;
            m_nRangeLeft = TruncInt(g);
        }
    }
    m_nSteerCount = m_nSwordFrame = 0;
    m_dSteerSpeed = 0;
    m_nSteerStart = m_nSteerEnd = 0;
    m_bSteerDone = 0;
    m_dWavePhase = m_dWaveSin = m_dWaveCos = 0;
    // The target is fixed at launch from the owner's target slots; without an owner there is none.
    m_pTarget = owner ? owner->m_vTarget.At(m_setShot.m_nHomingTarget) : nullptr;
    m_pOwner = owner;
    m_bFinished = 0;
    m_bTellOwner = m_setShot.m_bSummonerAttack;
    m_byOwnerFlowId = static_cast<uint8_t>(m_setShot.m_nSummonerFlowId);
}

// Only the direction of (vx, vy) counts, not its length. A zero vector gives no acceleration at
// all, so a shot launched at rest is not pushed anywhere.
void cShot::SplitAccel(double vx, double vy) {
    if (vx != 0 && vy != 0) {
        const double v = std::sqrt(vx * vx + vy * vy);
        m_dMoveX = PerSecondToStep(vx / v * m_dAccel);
        m_dMoveY = PerSecondToStep(vy / v * m_dAccel);
    } else if (vx != 0) {
        m_dMoveX = vx > 0 ? PerSecondToStep(m_dAccel) : -PerSecondToStep(m_dAccel);
        m_dMoveY = 0;
    } else if (vy != 0) {
        m_dMoveX = 0;
        m_dMoveY = vy > 0 ? PerSecondToStep(m_dAccel) : -PerSecondToStep(m_dAccel);
    } else {
        m_dMoveX = m_dMoveY = 0;
    }
}

// The speeds are rebuilt in order: scroll first, then steering, acceleration and the shot's own
// velocity. Only after that are lifetime and range tested, because the range may still replace the
// finished speeds.
int cShot::UpdateMotion() {
    if (!m_bIsShot) return SwordStep();
    const cScrollAxis& ax = lpPlayWorld->m_scrX;
    const cScrollAxis& ay = lpPlayWorld->m_scrY;
    if (!ScrollCarry() && m_bFollowScroll) {
        m_dSpeedX = CarriedSpeed(ax);
        if (m_bAirborne) m_dSpeedY = CarriedSpeed(ay);
    } else {
        m_dSpeedX = 0;
        // A shot that is not airborne keeps its vertical speed from the sub-step before, so what
        // is added to it builds up as in a fall.
        if (m_bAirborne) m_dSpeedY = 0;
    }
    const int kind = m_setShot.m_nMoveType;
    // A kind outside the table is left unsteered and flies on with its velocity.
    if (kind >= 0 && kind < SHOT_MOVE_KIND_NUM) pfnShotMove[kind](*this);
    if (m_bAccel) {
        m_dVX += m_dMoveX;
        if (m_bAirborne) {
            m_dVY += m_dMoveY;
        } else {
            m_dSpeedY += m_dMoveY;
        }
    }
    m_dSpeedX += m_dVX;
    if (m_bAirborne) m_dSpeedY += m_dVY;
    if (m_setShot.m_bLifeLimit) {
        // The test comes before the count, so a life of 120 allows 120 sub-steps and the next call
        // ends the shot.
        if (m_nLifeLeft <= 0) return 1;
        --m_nLifeLeft;
    }
    // The facing follows the whole speed, scroll included; a shot without horizontal speed keeps
    // the facing it had.
    if (m_dSpeedX != 0) m_nFacing = m_dSpeedX >= 0 ? 1 : 0;
    if (m_setShot.m_bRangeLimit) {
        if (m_nRangeLeft > 0) {
            --m_nRangeLeft;
        } else if (!m_setShot.m_bStopAtRange) {
            return 1;
        } else {
            // Out of range the shot stays where it is, carried along by the scroll it follows.
            m_dVX = m_dVY = 0;
            // Kind 0 replaces the former steering for good. The velocity is cleared again on every
            // later sub-step, which also removes what acceleration has added to it.
            m_setShot.m_nMoveType = 0;
            if (m_bFollowScroll) {
                if (!ax.m_bAtEdge) m_dSpeedX = ax.m_dAutoSpeed;
                if (m_bAirborne && !ay.m_bAtEdge) m_dSpeedY = ay.m_dAutoSpeed;
            } else {
                m_dSpeedX = m_dSpeedY = 0;
            }
        }
    }
    return 0;
}

int cShot::SwordStep() {
    // The owner is looked up by its id rather than through m_pOwner, so a sword whose owner has
    // left play ends here.
    cCharaBase* owner = FindObjectById(m_nOwnerId);
    if (!owner) return 1;
    // The placements below read the owner's screen rectangle, so it has to be fresh; adding the
    // scroll turns them back into stage positions.
    CalcScreenRectOf(*owner);
    const int left = owner->m_rcScreen[0];
    const int top = owner->m_rcScreen[1];
    const int right = owner->m_rcScreen[2];
    const int bottom = owner->m_rcScreen[3];
    const int W = owner->m_nDrawW;
    const int H = owner->m_nDrawH;
    const bool ownerRight = owner->m_nFacing != 0;
    m_nFacing = owner->m_nFacing;
    const cSwordTypeData& type = recDatabase.m_vSwordType.At(m_setShot.m_nMoveType);
    const cSwordFrame& frame = type.m_vFrame.At(m_nSwordFrame);
    const int scale = Scale(m_setShot);
    // m_nSteerCount is the clock of the current frame. It is zero on a frame's first sub-step
    // only, when the sword takes over that frame's size.
    if (m_nSteerCount == 0) {
        m_nUnitWidth = m_nUnitDrawW = frame.m_nWidth;
        m_nUnitHeight = m_nUnitDrawH = frame.m_nHeight;
        m_nWidth = m_nDrawW = scale * frame.m_nWidth;
        m_nHeight = m_nDrawH = scale * frame.m_nHeight;
        m_rcHit.Set(0, 0, frame.m_nWidth, frame.m_nHeight);
        m_rcHit.Scale(scale);
    }
    const int sx = ScrollX();
    const int sy = ScrollY();
    const int w = m_nDrawW;
    const int h = m_nDrawH;
    switch (frame.m_nPos) {
    case SWORD_FRONT:
        // The rectangle's right edge is inclusive, hence the 1: an owner spanning 100 to 131 has
        // its sword start at 132.
        m_dX = ownerRight ? sx + right + 1 : sx + left - w;
        m_dY = sy + top + (H >> 1) - (h >> 1);
        break;
    case SWORD_BEHIND:
        // Behind its owner the sword points away from it, against the facing copied above.
        m_nFacing = m_nFacing ? 0 : 1;
        m_dX = ownerRight ? sx + left - w : sx + right + 1;
        m_dY = sy + top + (H >> 1) - (h >> 1);
        break;
    case SWORD_ABOVE:
        // Centred on the owner: a 48-pixel sword over a 32-pixel owner starts at 16 - 24, 8 pixels
        // left of it.
        m_dX = sx + left + (W >> 1) - (w >> 1);
        m_dY = sy + top - h;
        break;
    case SWORD_BELOW:
        m_dX = sx + left + (W >> 1) - (w >> 1);
        m_dY = sy + bottom + 1;
        break;
    default:
        break;
    }
    const int ofsX = frame.m_nOfsX * scale;
    const int ofsY = frame.m_nOfsY * scale;
    // Frame offsets are meant for an owner facing left; facing right negates just those the frame
    // marks for mirroring.
    m_dX += ownerRight && frame.m_bMirrorX ? -ofsX : ofsX;
    m_dY += ownerRight && frame.m_bMirrorY ? -ofsY : ofsY;
    ClampX();
    ClampY();
    ++m_nSteerCount;
    // A database may hold any time; its product wraps as the 32-bit count always did.
    if (m_nSteerCount <= WrapMul(WrapMul(frame.m_nTime, recStage.m_nHitLevel), 6)) return 0;
    // A frame time of 1 at hit level 4 gives 24, so the 25th sub-step gets here and starts the
    // next frame's clock.
    m_nSteerCount = 0;
    ++m_nSwordFrame;
    return m_nSwordFrame >= static_cast<int>(type.m_vFrame.size()) ? 1 : 0;
}

void cShot::MoveX() {
    if (m_dMoveX != 0) m_dSpeedX += m_dMoveX;
    // Without speed the position is unchanged, so neither the advance nor the clamp is needed.
    if (m_dSpeedX == 0) return;
    AdvanceX();
    ClampX();
}

void cShot::MoveY() {
    if (m_dMoveY != 0) m_dSpeedY += m_dMoveY;
    if (m_dSpeedY == 0) return;
    AdvanceY();
    ClampY();
}

// A shot as wide as the stage or wider is not held, since it could never fit. In a stage of 640
// pixels a 16-pixel shot at 625 would reach pixel 640 and is put back to 624.
int cShot::ClampX() {
    const int stageWidth = lpPlayWorld->m_scrX.m_nPixelSize;
    int code = 0;
    if (m_nWidth < stageWidth) {
        if (m_dX >= 0 && m_dX + m_nWidth - 1 >= stageWidth) {
            m_dX = stageWidth - m_nWidth;
            code = CLAMP_STAGE_EDGE;
        } else if (m_dX < 0) {
            m_dX = 0;
            code = CLAMP_STAGE_EDGE;
        }
    }
    // Runs whether or not an edge was met, because the values derived from the position must
    // follow every move.
    SettleX();
    return code;
}

void cShot::ClampY() {
    const cScrollAxis& a = lpPlayWorld->m_scrY;
    HoldAtStageY(a.m_nPixelSize, 32 * a.m_nCellOffset);
    SettleY();
}

int cShot::HitsBlock() const {
    if (m_setShot.m_nBlockHit) return 0;
    auto solid = [this](double x, double y) { return CellHitFor(CellOf(x), CellOf(y), m_nSide) != 0; };
    if (m_nWidth <= 32) {
        // Corners at most 32 pixels apart cannot have a whole block between them, so they are
        // enough across the width.
        return solid(m_dX, m_dY) || solid(m_dRight, m_dY) || solid(m_dX, m_dBottom) || solid(m_dRight, m_dBottom)
                   ? 1
                   : 0;
    }
    // A wide shot samples every 32 pixels of both edges' span, the far edges included.
    for (double y = m_dY;; y += 32) {
        const double row = std::min(y, m_dBottom);
        for (double x = m_dX;; x += 32) {
            // The last sample is pulled back to the edge: a shot from 0 to 47 is tested at 0, 32
            // and 47.
            if (solid(std::min(x, m_dRight), row)) return 1;
            if (x >= m_dRight) break;
        }
        if (y >= m_dBottom) break;
    }
    return 0;
}

void cShot::Draw(DDSURFACEDATA* target, int frozen) {
    if (m_setShot.m_bHidden) return;
    CalcScreenRect();
    const int x = m_rcScreen[0];
    const int y = m_rcScreen[1];
    const bool stretch = Scale(m_setShot) > 1;
    if (m_bIsShot) {
        const int f = frozen ? m_seqAnim.GetFrame() : m_seqAnim.Step();
        const int n = m_nGraphicNo;
        // Each 30 graphics fill a strip two cells wide, one cell per animation frame. Graphic 32
        // in frame 1 lies at x (1 + 2) * 16 = 48 and y 2 * 16 = 32.
        const int sx = (f + (n / SHOT_ROWS) * 2) * SHOT_CELL;
        const int sy = (n % SHOT_ROWS) * SHOT_CELL;
        DDSURFACEDATA* sheet = &sdBitmap[BMP_SHOT + (m_nFacing ? 1 : 0)];
        if (stretch) {
            DDBltStretch(target, x, y, m_nDrawW, m_nDrawH, sheet, sx, sy, SHOT_CELL, SHOT_CELL, BLT_KEYED);
        } else {
            DDBlt(target, x, y, m_nDrawW, m_nDrawH, sheet, sx, sy, BLT_KEYED);
        }
        return;
    }
    // The sword bitmaps: left and right for each type from type 1 on, then the same two for stretching.
    const int type = m_setShot.m_nMoveType;
    // Type 2, stretched and facing right, gives 4 + 2 + 1 = 7.
    const int index = 4 * (type - 1) + (stretch ? 2 : 0) + (m_nFacing ? 1 : 0);
    if (type < 1 || index >= static_cast<int>(vecSwordSD.size())) return;
    const cSwordTypeData& data = recDatabase.m_vSwordType.At(type);
    // SwordStep leaves the index one past the last frame when the sword ends, so it is held at the
    // last one for drawing.
    const cSwordFrame& frame = data.m_vFrame.At(std::min(m_nSwordFrame, static_cast<int>(data.m_vFrame.size()) - 1));
    DDSURFACEDATA* surface = &vecSwordSD[index];
    if (stretch) {
        DDBltStretch(target, x, y, m_nDrawW, m_nDrawH, surface, frame.m_nSrcX, frame.m_nSrcY, frame.m_nWidth,
                     frame.m_nHeight, BLT_KEYED);
    } else {
        DDBlt(target, x, y, m_nDrawW, m_nDrawH, surface, frame.m_nSrcX, frame.m_nSrcY, BLT_KEYED);
    }
}

// The shot is copied first, as its side is read from the copy, and every stored pointer names the
// node rather than the prepared shot. The count raised here is lowered again by EraseShotNode.
cShot& AppendShot(cPoolList<cShot>& list, const cShot& shot) {
    cShot& node = list.emplace_back();
    node.CopyFrom(shot);
    node.m_pList = &list;
    node.m_itSelf = std::prev(list.end());
    cList<cShot*>& side = lpPlayWorld->m_vSideAttack.At(node.m_setShot.m_nSide);
    node.m_itAttack = side.insert(side.end(), &node);
    node.m_pAttackList = &side;
    lpPlayWorld->CountErasable(node, 1);
    return node;
}

// The order matters: the attack list's entry points at the node and the count reads it, so both
// are dealt with before the erase destroys the shot and its destructor unlinks it from the
// characters.
cPoolList<cShot>::iterator EraseShotNode(cPoolList<cShot>& list, cPoolList<cShot>::iterator node) {
    cShot* shot = &*node;
    if (shot->m_pAttackList) {
        shot->m_pAttackList->erase(shot->m_itAttack);
        shot->m_pAttackList = nullptr;
    }
    lpPlayWorld->CountErasable(*shot, -1);
    return list.erase(node);
}

// The shot itself is read to find its list, so the pointer must still be valid; a prepared shot
// that was never appended has no list and is ignored.
void EraseShot(cPoolList<cShot>& list, const cShot* shot) {
    // Only AppendShot puts shots in a list, and it gives each its node.
    if (shot->m_pList == &list) EraseShotNode(list, shot->m_itSelf);
}

void AddObjLinkOnce(cCharaBase& chara, const CHARALINK& link) {
    if (std::find(chara.m_vObjLink.begin(), chara.m_vObjLink.end(), link) == chara.m_vObjLink.end())
        chara.m_vObjLink.push_back(link);
}
