#include "game/objects/cChara.h"

#include "data/system/BehaviourSwitches.h"
#include "game/events/ExecCmd.h"

#include <iterator>

#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/objects/ChipGraphics.h"
#include "game/world/cPlayWorld.h"

namespace {

// The active-area kinds of the entry: which coordinates the area test ignores.
constexpr struct {
    int32_t ignoreX, ignoreY;
} tblActiveArea[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

// The keep-active value: once acting, the character acts everywhere from then on.
constexpr int ACTIVATION_KEEP = 1;

// The carried item's icon is shown while the blink counter is in [64, 96] after its increment.
constexpr int ICON_SHOWN_FROM = 64;
constexpr int ICON_CYCLE = 96;

// The speed at which an axis scrolls by itself; 0 while it is held at a limit.
double CarrySpeed(const cScrollAxis& axis) { return axis.m_bAtEdge ? 0.0 : axis.m_dAutoSpeed; }

}  // namespace

void cChara::ScaleHitRects(int scale) {
    if (m_palDef.m_bBlockChara) {
        for (HITRECT* rect : {&m_rcAttack, &m_rcBody}) {
            rect->nOffX = rect->nOffY = 0;
            rect->nWidth = m_nWidth;
            rect->nHeight = m_nHeight;
        }
    } else {
        m_rcAttack.Scale(scale);
        m_rcBody.Scale(scale);
    }
    ClampX();
    ClampY();
}

void cChara::SyncHitRectsX() {
    m_rcAttack.SyncX(m_dX);
    m_rcBody.SyncX(m_dX);
}

void cChara::SyncHitRectsY() {
    m_rcAttack.SyncY(m_dY);
    m_rcBody.SyncY(m_dY);
}

void cChara::CopyFrom(const cCharaBase& src) {
    if (this == &src) return;
    cCharaBase::CopyFrom(src);
    const auto* chara = dynamic_cast<const cChara*>(&src);
    if (!chara) return;
    m_bInArea = chara->m_bInArea;
    m_bActing = chara->m_bActing;
    m_item.CopyFrom(chara->m_item);
    m_nIconBlink = chara->m_nIconBlink;
    m_bAreaIgnoreX = chara->m_bAreaIgnoreX;
    m_bAreaIgnoreY = chara->m_bAreaIgnoreY;
    m_bStarted = chara->m_bStarted;
}

int cChara::ClampX() { return ClampToStageX(2); }

int cChara::ClampY() { return ClampToStageY(2); }

int cChara::RunFlows(int dying) {
    cPlayWorld& scene = *lpPlayWorld;
    scene.m_pCurChara = this;
    // Defeats that commands of this flow step cause are checked after it.
    scene.m_bDeathWatch = 0;
    if (!ScrollCarry() && m_bFollowScroll) {
        m_dSpeedX = CarrySpeed(scene.m_scrX);
        if (m_bAirborne) m_dSpeedY = CarrySpeed(scene.m_scrY);
    } else {
        m_dSpeedX = 0;
        if (m_bAirborne) m_dSpeedY = 0;
    }
    m_bNoGravity = 0;
    m_bAnimReq = m_nAnimReq = m_nAnimReqLevel = 0;
    m_bFrictionX = m_bFrictionY = 1;
    if (m_nChangeWindow > 0) --m_nChangeWindow;
    StartFlowAnimCues(*this);
    const int stopped = StepFlowRuns(dying, 1);
    // A character that vanished goes out of play with its flows: nothing may go on naming them.
    scene.EndCurrentRun();
    if (stopped) return 1;
    FinishFlowStep();

    // A command's speed keeps the animation it chose running.
    if (m_bAnimReq) {
        m_seqAnim.Switch(ShownState(m_nAnimReq), 1);
    } else if (m_dMoveX == 0 && m_dMoveY == 0) {
        m_seqAnim.Switch(ShownState(m_bAirborne ? ANIM_STATE_FLY : ANIM_STATE_STAND), 1);
    }
    return m_nHP <= 0 ? 1 : 0;
}

void cChara::InitFromDef(int id, const cCharaPalette& entry, const cItem* item, double x, double y, int groupIndex,
                         cCharaBase* parent) {
    ResetState(&entry, x, y, groupIndex, parent);
    if (m_palDef.m_nScale == 0) m_palDef.m_nScale = 1;
    const cStageData& s = recStage;
    const bool block = m_palDef.m_bBlockChara != 0;
    const bool airborne = m_palDef.m_nFly != 0;
    HEROBOX box{0, 0, CHARA_CELL, CHARA_CELL};
    if (!block) {
        box = airborne ? CellHitBox(s.m_nCharaBodyFlyW, s.m_nCharaBodyFlyH, s.m_bCharaBodyFlyBottom)
                       : CellHitBox(s.m_nCharaBodyW, s.m_nCharaBodyH, s.m_bCharaBodyBottom);
    }
    Init(id, m_palDef.m_nOperate, m_palDef.m_nInputDevice, m_palDef.m_nSide, m_palDef.m_nGraphic, nullptr, 0, box.nOffX,
         box.nOffY, box.nWidth, box.nHeight, CHARA_CELL, CHARA_CELL, m_palDef.m_nDir, m_palDef.m_nFly, groupIndex);

    if (block) {
        m_rcAttack.Set(0, 0, 0, 0);
        m_rcBody.Set(0, 0, CHARA_CELL, CHARA_CELL);
    } else {
        switch (m_palDef.m_nHitRange) {
        case ATTACK_FORM:
            if (airborne) {
                SetAttackRect(s.m_bCharaCharaFlyBottom, s.m_nCharaCharaFlyW, s.m_nCharaCharaFlyH);
            } else {
                SetAttackRect(s.m_bCharaCharaBottom, s.m_nCharaCharaW, s.m_nCharaCharaH);
            }
            break;
        case ATTACK_BODY_SIZE:
            SetAttackRect(0, s.m_nCharaShotW, s.m_nCharaShotH);
            break;
        case ATTACK_SHOT_SIZE:
            SetAttackRect(0, s.m_nCharaAttackW, s.m_nCharaAttackH);
            break;
        case ATTACK_DRAW_SIZE:
            SetAttackRect(0, m_nDrawW, m_nDrawH);
            break;
        default:
            break;
        }
        SetCentredRect(m_rcBody, s.m_nCharaShotW, s.m_nCharaShotH);
    }
    SetScale(GiantFactor(), 1, 1);
    m_nIconBlink = 0;

    if (item) {
        m_item.CopyFrom(*item);
    } else {
        m_item.m_palDef.m_nGraphic = 0;
    }
    const int area = m_palDef.m_nActiveArea;
    if (area >= 0 && area < static_cast<int>(std::size(tblActiveArea))) {
        m_bAreaIgnoreX = tblActiveArea[area].ignoreX;
        m_bAreaIgnoreY = tblActiveArea[area].ignoreY;
    }
    m_bStarted = 0;
    // A new character starts on its walking state, or in the air on its standing one.
    m_seqAnim.Play(ShownState(airborne ? ANIM_STATE_STAND : ANIM_STATE_WALK), 1);
    SetupFlows(m_palDef.m_vFlow, 0, -1);
}

void cChara::PlaceAtBlock(int column, int row) { cCharaBase::PlaceAtBlock(column, row, 1); }

bool cChara::CheckActiveArea(cVector<uint8_t>& switches) {
    if (!IsInView(m_bAreaIgnoreX, m_bAreaIgnoreY)) {
        m_bInArea = 0;
        return false;
    }
    m_bInArea = 1;
    if (m_palDef.m_bGroupSwitch) switches.At(m_palDef.m_nGroupSwitch) = 1;
    return true;
}

bool cChara::CheckActivation(const cVector<uint8_t>& switches) {
    const bool linked = m_palDef.m_bGroupSwitch && switches.At(m_palDef.m_nGroupSwitch);
    if (!m_bInArea && !linked) {
        // Out of its area a character that walks goes on through a jump or a fall it started in it.
        if (m_bAirborne) return false;
        if (!m_bJumping && !(m_bStarted && m_bFalling)) return false;
    }
    m_bStarted = 1;
    if (m_palDef.m_nActivation == ACTIVATION_KEEP) m_bAreaIgnoreX = m_bAreaIgnoreY = 1;
    CalcScreenRect();
    return true;
}

void cChara::DrawItemIcon(DDSURFACEDATA* target) {
    const cItemPalette& itemDef = m_item.m_palDef;
    if (!m_item.m_bCarried || !m_bOnScreen || m_palDef.m_bTransparent || !itemDef.m_bPickIcon) return;
    if (++m_nIconBlink < ICON_SHOWN_FROM) return;
    const int x = m_rcScreen[0] + (m_nDrawW >> 1) - (m_item.m_nDrawW >> 2);
    const int y = m_rcScreen[1] - (m_item.m_nDrawH >> 1);
    DrawChipIcon(target, x, y, itemDef.m_nGraphicKind, itemDef.m_nGraphic, itemDef.m_nGraphicSub);
    if (m_nIconBlink == ICON_CYCLE) m_nIconBlink = 0;
}
