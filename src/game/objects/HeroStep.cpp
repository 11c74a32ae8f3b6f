#include <algorithm>

#include "data/BitmapTable.h"
#include "data/stage/cScreenArea.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cHero.h"

#include "game/events/ExecCmd.h"
#include "game/events/ItemCmds.h"
#include "game/objects/Movement.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDFrame.h"
#include "media/graphics/SurfaceTable.h"
#include "shell/ColorOption.h"

namespace {

// The rectangle display's blink counts 0-31: a colour steps through its group of four every 8.
constexpr int DEBUGRECT_BLINK_STEPS = 32;

// Where a window of `view` pixels starts in a mask of `size`, and how much of it the mask fills.
void FitWindow(int start, int size, int view, int& outStart, int& outSize) {
    outStart = std::clamp(start, 0, std::max(size - view, 0));
    outSize = std::max(std::min(view, size - outStart), 0);
}

}  // namespace

int cHero::RunFlows(int dying) {
    StartFlowStep();
    StartFlowAnimCues(*this);
    if (StepFlowRuns(dying, 0)) {
        lpPlayWorld->EndCurrentRun();
        return 1;
    }
    return EndFlowStep();
}

void cHero::StartMoveStep() {
    TickHitInvincibility();
    ClearContacts();
    SavePrevPos();
    SavePrevFacing();
    SavePrevGround();
}

void cHero::StartFlowStep() {
    lpPlayWorld->m_pCurChara = this;
    // Defeats that commands of this flow step cause are checked after it.
    lpPlayWorld->m_bDeathWatch = 0;
    const cScrollAxis& ax = lpPlayWorld->m_scrX;
    const cScrollAxis& ay = lpPlayWorld->m_scrY;
    // The base speeds, to which the movement commands add.
    if (ScrollCarry()) {
        if (m_bAirborne) {
            m_dSpeedX = CarriedSpeed(ax);
            m_dSpeedY = CarriedSpeed(ay);
        } else {
            m_dSpeedX = 0;
        }
    } else if (m_bFollowScroll) {
        m_dSpeedX = CarriedSpeed(ax);
        if (m_bAirborne) m_dSpeedY = CarriedSpeed(ay);
    } else {
        m_dSpeedX = 0;
        if (m_bAirborne) m_dSpeedY = 0;
    }
    m_bNoGravity = 0;
    m_bFrictionX = m_bFrictionY = 1;
    m_bInputDirOff = m_bInputButtonOff = 0;
    m_bAnimReq = m_nAnimReq = m_nAnimReqLevel = 0;
    m_bJumpSeen = 0;
    if (m_nChangeWindow > 0 && --m_nChangeWindow == 0) m_bChangeSaved = 0;
}

int cHero::EndFlowStep() {
    lpPlayWorld->EndCurrentRun();
    cVector<cCmdData> queued;
    queued.swap(m_vItemCmd);
    for (const cCmdData& cmd : queued) ChangeFlow(this, cmd, 1);
    FinishFlowStep();
    ++m_nHeroFrames;
    // A command's animation request wins; without one a hero without command speed stands or flies.
    if (m_bAnimReq) {
        m_seqAnim.Switch(ShownState(m_nAnimReq), 1);
    } else if (m_dMoveX == 0 && m_dMoveY == 0) {
        m_seqAnim.Switch(ShownState(m_bAirborne ? ANIM_STATE_FLY : ANIM_STATE_STAND), 1);
    }
    // No jump control in this step: the next jump may start.
    if (!m_bJumpSeen) {
        m_nJumpHold = 0;
        m_bJumpAllowed = 1;
        m_bJumpCmd = 0;
    }
    return m_nHP <= 0 ? 1 : 0;
}

bool cHero::OnIce() const { return m_nGroundEffect == GROUND_ICE && m_nGroundEffectSteps != 0; }

void cHero::SightMaskWindow(int maskW, int maskH, int out[4]) const {
    int mx = (maskW >> 1) - (m_nDrawW >> 1) - m_rcScreen[0];
    const int shape = m_palDef.m_nSightShape;
    if (shape == SIGHT_CIRCLE_AHEAD || shape == SIGHT_SQUARE_AHEAD) mx += FacingSign() * ((m_nDrawW >> 1) - m_nSightShift);
    const int my = (maskH >> 1) - (m_nDrawH >> 1) - m_rcScreen[1];
    // A mask smaller than the view (a damaged sight value) is drawn as far as it reaches.
    FitWindow(mx, maskW, VIEW_WIDTH, out[0], out[2]);
    FitWindow(my, maskH, VIEW_HEIGHT, out[1], out[3]);
}

void cHero::Draw(DDSURFACEDATA* target, int frozen) {
    cCharaBase::Draw(target, frozen);
    // The rectangles hang from the hit box's place on the screen, each but the hit box by its offsets.
    const HITRECT* placed[] = {nullptr, &m_rcAttack, &m_rcItem, &m_rcBody};
    const int left = m_rcScreen[0] + m_nDrawOffX, top = m_rcScreen[1] + m_nDrawOffY;
    for (DEBUGRECT& r : m_vDebugRect) {
        if (r.nMode != DEBUGRECT_OUTLINE && r.nMode != DEBUGRECT_FILLED) continue;
        const HITRECT* rect = placed[r.nKind];
        r.nX = left + (rect ? rect->nOffX : 0);
        r.nY = top + (rect ? rect->nOffY : 0);
        const DWORD colour = BlinkGroupColour(r.nColor, r.nBlink);
        if (r.nMode == DEBUGRECT_OUTLINE)
            DDDrawFrame(target, r.nX, r.nY, r.nWidth, r.nHeight, 1, colour);
        else
            DDFillRect(target, r.nX, r.nY, r.nWidth, r.nHeight, colour);
        r.nBlink = (r.nBlink + 1) % DEBUGRECT_BLINK_STEPS;
    }
}

void cHero::DrawSightMask(DDSURFACEDATA* target) {
    if (m_palDef.m_nSightShape == SIGHT_NONE) return;
    DDSURFACEDATA& mask = sdBitmap[BMP_SIGHTMASK];
    int window[4];
    SightMaskWindow(mask.nWidth, mask.nHeight, window);
    if (window[2] <= 0 || window[3] <= 0) return;
    DDBlt(target, 0, 0, window[2], window[3], &mask, window[0], window[1], BLT_KEYED);
}
