/*
 * Sets up the hero from its palette entry, rebuilds its boxes when its movement form changes,
 * keeps the view on it and works out its screen rectangle. The boxes start from unscaled sizes in
 * recStage, and the giant factor is applied afterwards. Clamping writes to the scroll axes of
 * lpPlayWorld as well as to the hero, so it can scroll the view. A form change may save the
 * position, which RevertChangePos puts back while the change window is open.
 */
#include "game/objects/cHero.h"

#include <algorithm>

#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/world/cPlayWorld.h"
#include "media/input/InputDevice.h"

namespace {

// The hero's graphic is one 32 x 32 cell; its rectangles are placed inside it.
constexpr int HERO_CELL = 32;
// The colours of the rectangle display: four palette entries per colour choice from 208 on, which the
// blinking cycles through.
constexpr int DEBUG_COLOR_BASE = 208;

// The view follows the hero: its centre on the hit box's centre, inside the scroll limits.
void FollowWithView(cScrollAxis& axis, int viewSize, double pos, int size) {
    if (axis.m_bAuto) return;
    // The halves are whole numbers: a view of 640 and a box of 20 give pos - (320 - 10), which
    // puts both centres on the same pixel.
    double view = pos - ((viewSize >> 1) - (size >> 1));
    if (axis.m_nMin > view) {
        view = axis.m_nMin;
    } else if (axis.m_nMax <= view + viewSize) {
        view = axis.m_nMax - viewSize;
    }
    axis.m_dPos = view;
}

// A view that scrolls by itself places the hero by whole pixels of both.
int ScreenEdge(const cScrollAxis& axis, double pos, int drawOff) {
    // Each position loses its fraction separately. With pos 100.25, the view at 10.75 and no
    // offset this gives 100 - 10 = 90, where the line below truncates 89.5 to 89.
    if (axis.m_bAuto) return TruncInt(pos) - TruncInt(axis.m_dPos) - drawOff;
    return TruncInt(pos - axis.m_dPos - drawOff);
}

}  // namespace

void cHero::ScaleHitRects(int scale) {
    m_rcAttack.Scale(scale);
    m_rcBody.Scale(scale);
    m_rcItem.Scale(scale);
    ClampX();
    ClampY();
}

// SettleX calls this after a move, so the three rectangles take their place from m_dX and must not
// be moved on their own.
void cHero::SyncHitRectsX() {
    m_rcAttack.SyncX(m_dX);
    m_rcBody.SyncX(m_dX);
    m_rcItem.SyncX(m_dX);
}

void cHero::SyncHitRectsY() {
    m_rcAttack.SyncY(m_dY);
    m_rcBody.SyncY(m_dY);
    m_rcItem.SyncY(m_dY);
}

// The view follows the position as it was before the clamp. An airborne hero is then held to the
// scroll limits, a walking one to the scroll area. The clamp may change m_dX, so the inclusive
// right edge is worked out after it: x 100 and width 20 give 119.
int cHero::ClampX() {
    FollowWithView(lpPlayWorld->m_scrX, VIEW_WIDTH, m_dX, m_nWidth);
    const int code = ClampToStageX(m_bAirborne ? 0 : 1);
    m_dRight = m_nWidth + m_dX - 1;
    return code;
}

int cHero::ClampY() {
    FollowWithView(lpPlayWorld->m_scrY, VIEW_HEIGHT, m_dY, m_nHeight);
    const int code = ClampToStageY(m_bAirborne ? 0 : 1);
    m_dBottom = m_nHeight + m_dY - 1;
    return code;
}

void cHero::InitFromDef(int id, const cCharaPalette& entry, double x, double y, cCharaBase* parent) {
    ResetState(&entry, x, y, 0, parent);
    if (m_palDef.m_nScale == 0) m_palDef.m_nScale = 1;
    const HEROBOX box = DefaultHitBox(m_palDef.m_nFly != 0);
    Init(id, m_palDef.m_nOperate, m_palDef.m_nInputDevice, m_palDef.m_nSide, m_palDef.m_nGraphic, nullptr, 0,
         box.nOffX, box.nOffY, box.nWidth, box.nHeight, HERO_CELL, HERO_CELL, 1, 0, 0);
    m_pInput = &vecInput.At(m_palDef.m_nInputDevice);
    // The mode equals the one already in m_palDef, so no change window opens. scaleNow is 0
    // because the SetScale below applies the giant factor.
    SetMoveForm(m_palDef.m_nFly, 0, 0, 0);
    SetScale(GiantFactor(), 1, 1);
    // Init was given facing 1, so the entry's direction has to be set after it. Both fields get
    // the same value, so that the hero does not start with a turn.
    m_nFacing = m_nPrevFacing = m_palDef.m_nDir;
    m_bChangeSaved = m_bRevertPending = 0;
    m_bJumpCmd = m_bJumpEnded = 0;
    m_nJumpHold = 0;
    m_bInputDirOff = m_bInputButtonOff = 0;
    m_nGroundEffect = 0;
    m_dGroundEffect = 0;
    m_nGroundEffectSteps = 0;
    m_nItemCooldown = 0;
    m_nHeroFrames = 0;
    m_bJumpAllowed = 1;
    m_dWalkAccel = 4 / recStage.m_dHitLevel;
    // SetMoveForm built this list from unscaled sizes; it is built again now that the giant factor
    // is in.
    BuildDebugRects();
    m_listItemContact.clear();
    SetupFlows(m_palDef.m_vFlow, 0, -1);
}

// Any non-zero form counts as airborne, so modes 1 to 3 share one box. The result is unscaled.
HEROBOX cHero::DefaultHitBox(int airborne) const {
    const cStageData& s = recStage;
    if (airborne) return CellHitBox(s.m_nHeroBodyFlyW, s.m_nHeroBodyFlyH, s.m_bHeroBodyFlyBottom);
    return CellHitBox(s.m_nHeroBodyW, s.m_nHeroBodyH, s.m_bHeroBodyBottom);
}

void cHero::SetMoveForm(int mode, int scaleNow, int savePos, int revertOnOverlap) {
    // Both old values are read before they are overwritten; the window and the speed reset below
    // depend on the difference.
    const int wasAirborne = m_bAirborne;
    const int oldMode = m_palDef.m_nFly;
    m_palDef.m_nFly = static_cast<int8_t>(mode);
    SetMoveMode(mode);
    if (savePos) {
        m_bChangeSaved = 1;
        m_rcChange[0] = m_dX;
        m_rcChange[1] = m_dY;
        m_rcChange[2] = m_dRight;
        m_rcChange[3] = m_dBottom;
    }
    // Setting the same form again opens no window and asks for no restore, even with
    // revertOnOverlap.
    if (m_palDef.m_nFly != oldMode) {
        m_nChangeWindow = 2;
        if (revertOnOverlap) m_bRevertPending = 1;
    }
    if (wasAirborne && !m_bAirborne) m_dSpeedY = m_dSpeedX = m_dMoveY = m_dMoveX = 0;
    // A hero that takes off falls at once as if it had walked off an edge; projects from before that
    // rule leave it hovering until the next landing.
    if (m_bAirborne && !NoFallOnForm()) {
        m_bFalling = 1;
        m_bJumpCmd2 = recStage.m_nHitLevel8;
    }

    // The current and the unit sizes both start unscaled. The position and far edges are not set
    // here, so m_dRight and m_dBottom match the new size only after the next settle or clamp.
    const HEROBOX box = DefaultHitBox(m_bAirborne);
    m_nWidth = m_nUnitWidth = box.nWidth;
    m_nHeight = m_nUnitHeight = box.nHeight;
    m_nDrawOffX = m_nUnitDrawOffX = box.nOffX;
    m_nDrawOffY = m_nUnitDrawOffY = box.nOffY;
    m_nDrawW = m_nUnitDrawW = HERO_CELL;
    m_nDrawH = m_nUnitDrawH = HERO_CELL;

    const cStageData& s = recStage;
    // ATTACK_BODY_SIZE uses the same settings as m_rcBody below. A range not listed leaves the
    // attack rectangle as it was.
    switch (m_palDef.m_nHitRange) {
    case ATTACK_FORM:
        if (m_bAirborne) {
            SetAttackRect(s.m_bHeroCharaFlyBottom, s.m_nHeroCharaFlyW, s.m_nHeroCharaFlyH);
        } else {
            SetAttackRect(s.m_bHeroCharaBottom, s.m_nHeroCharaW, s.m_nHeroCharaH);
        }
        break;
    case ATTACK_BODY_SIZE:
        SetAttackRect(0, s.m_nHeroShotW, s.m_nHeroShotH);
        break;
    case ATTACK_SHOT_SIZE:
        SetAttackRect(0, s.m_nHeroAttackW, s.m_nHeroAttackH);
        break;
    case ATTACK_DRAW_SIZE:
        SetAttackRect(0, HERO_CELL, HERO_CELL);
        break;
    default:
        break;
    }
    // The body is what shots hit; the item rectangle is the hero's second box.
    SetCentredRect(m_rcBody, s.m_nHeroShotW, s.m_nHeroShotH);
    SetCentredRect(m_rcItem, s.m_nHeroBox2W, s.m_nHeroBox2H);

    if (scaleNow) {
        // The sizes are multiplied from the unit values, not from the current ones, so repeated
        // changes do not add up: at factor 2 the drawn cell is 64 wide each time.
        const int g = GiantFactor();
        m_nWidth = g * m_nUnitWidth;
        m_nHeight = g * m_nUnitHeight;
        m_nDrawOffX = g * m_nUnitDrawOffX;
        m_nDrawOffY = g * m_nUnitDrawOffY;
        m_nDrawW = g * m_nUnitDrawW;
        m_nDrawH = g * m_nUnitDrawH;
        m_rcAttack.Scale(g);
        m_rcBody.Scale(g);
        m_rcItem.Scale(g);
    }
    BuildDebugRects();
}

void cHero::CalcScreenRect() {
    const int left = ScreenEdge(lpPlayWorld->m_scrX, m_dX, m_nDrawOffX);
    const int top = ScreenEdge(lpPlayWorld->m_scrY, m_dY, m_nDrawOffY);
    m_rcScreen[0] = left;
    m_rcScreen[1] = top;
    m_rcScreen[2] = left + m_nDrawW - 1;
    m_rcScreen[3] = top + m_nDrawH - 1;
}

// CalcScreenRect is not virtual, so a call through cGameObj would use the base's rule even for the
// hero; the cast picks the hero's own.
void CalcScreenRectOf(cGameObj& obj) {
    if (auto* hero = dynamic_cast<cHero*>(&obj)) {
        hero->CalcScreenRect();
    } else {
        obj.CalcScreenRect();
    }
}

// The answer is 1 for as long as the window is open, whether or not anything was restored.
// Clearing the pending flag makes the restore happen once. Cells and hit rectangles are left to
// the next settle.
int cHero::RevertChangePos() {
    if (m_nChangeWindow <= 0) return 0;
    if (m_bRevertPending && m_bChangeSaved) {
        m_bRevertPending = 0;
        m_dX = m_rcChange[0];
        m_dY = m_rcChange[1];
        m_dRight = m_rcChange[2];
        m_dBottom = m_rcChange[3];
    }
    return 1;
}

bool cHero::IsNewItemContact(int id) const {
    return std::find(m_listItemContact.begin(), m_listItemContact.end(), id) == m_listItemContact.end();
}

void cHero::EndItemContact(int id) { m_listItemContact.remove(id); }

void cHero::BuildDebugRects() {
    const cStageData& s = recStage;
    // The position in this table is also the index into the stage's display and colour settings.
    // It differs from the kind's number: the item rectangle is kind 2 but index 1, so the rows
    // must keep their order.
    const struct {
        int kind, width, height;
    } rects[] = {
        {DEBUGRECT_HIT_BOX, m_nWidth, m_nHeight},
        {DEBUGRECT_ITEM, m_rcItem.nWidth, m_rcItem.nHeight},
        {DEBUGRECT_ATTACK, m_rcAttack.nWidth, m_rcAttack.nHeight},
        {DEBUGRECT_BODY, m_rcBody.nWidth, m_rcBody.nHeight},
    };
    m_vDebugRect.clear();
    for (int i = 0; i < 4; ++i) {
        DEBUGRECT r;
        r.nKind = rects[i].kind;
        r.nMode = s.m_nHeroBoxShow[i];
        // Colour choice 2 gives 208 + 4 * 2 = 216, the first of its four entries.
        r.nColor = DEBUG_COLOR_BASE + 4 * s.m_nHeroBoxColor[i];
        r.nWidth = rects[i].width;
        r.nHeight = rects[i].height;
        m_vDebugRect.push_back(r);
    }
    // Drawn in this order: a small rectangle inside a big filled one stays visible.
    std::stable_sort(m_vDebugRect.begin(), m_vDebugRect.end(), [](const DEBUGRECT& a, const DEBUGRECT& b) {
        // The areas are compared in 64 bits so that large scaled sizes cannot overflow.
        return static_cast<int64_t>(a.nWidth) * a.nHeight > static_cast<int64_t>(b.nWidth) * b.nHeight;
    });
}
