#include <cmath>

#include "data/event/CmdData.h"
#include "data/event/FlowData.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/KeyConds.h"
#include "game/events/cFlowRun.h"
#include "game/objects/Movement.h"
#include "game/objects/cChara.h"
#include "game/objects/cHero.h"
#include "game/world/SoundRequest.h"
#include "game/world/cPlayWorld.h"

namespace {

// Jump command parameters: 0 the kind, 2 the height; kind 2 takes its height from the command speed.
enum { JUMP_FIXED = 0, JUMP_HELD = 1, JUMP_BY_SPEED = 2 };
enum { P_KIND = 0, P_FULL_SPEED = 1, P_HEIGHT = 2, P_LOW_SPEED = 3, P_LOW_HEIGHT = 4 };

// A riding hero of the older jump control leaves its block character this much faster. The
// authoring tool's runtime held the factor in single precision.
constexpr double kOldRideJump = static_cast<double>(1.02f);
// A short jump keeps this part of its upward speed.
constexpr double kShortJump = 0.3;
// A computer character's jump that cannot start gives up after this many frames.
constexpr int kJumpWaitFrames = 4;

// The last key condition of the running flow, or null when the flow has none.
const cKeyCondData* RunningKeyCond() {
    const cFlowRun* flow = lpPlayWorld ? lpPlayWorld->m_pCurFlow : nullptr;
    if (!flow || flow->m_vKeyCond.empty()) return nullptr;
    return flow->m_vKeyCond.back();
}

}  // namespace

double cCharaBase::JumpSpeedForHeight(double pixels) const {
    const double G = recStage.m_dGravityStep;
    // A negative height (a damaged command or block value) jumps not at all rather than taking the
    // square root of a negative number into the positions.
    if (pixels < 0) pixels = 0;
    const double root = G * (G + 8 * pixels);
    double v = (-G - std::sqrt(root > 0 ? root : 0)) / 2;
    if (!m_bComputer && JumpScale()) v *= 0.99 - 0.025 * recStage.m_dGravity;
    return v;
}

double cCharaBase::JumpSpeedForHbl(int halfBlocks) const {
    return JumpSpeedForHeight(16 * static_cast<int8_t>(halfBlocks));
}

int StepsToApex(double speed) {
    const double G = recStage.m_dGravityStep;
    // Without gravity a jump has no speed (JumpSpeedForHeight) and so no rise.
    if (G == 0) return TruncInt(recStage.m_dHitLevel);
    return TruncInt(recStage.m_dHitLevel - speed / G);
}

int cCharaBase::TenthsToApex(int halfBlocks) const {
    return StepsToApex(JumpSpeedForHbl(halfBlocks)) / recStage.m_nHitLevel / 6 + 1;
}

void cHero::Jump(cCmdRun* run) {
    if (m_bAirborne || m_bJumpSeen || !run || !run->m_pCmd) return;
    const cCmdData& cmd = *run->m_pCmd;
    const int kind = cmd.Param(P_KIND);
    const cKeyCondData* keys = RunningKeyCond();
    const bool keyHeld = keys && m_pInput && TestKeyNow(*m_pInput, *keys);
    const bool held = kind == JUMP_FIXED || keyHeld;
    const int b = recStage.m_nHitLevel;

    if (kind == JUMP_BY_SPEED) {
        // The faster the command speed, the higher the jump, between the low and the full height.
        const double u = 10 * recStage.m_dHitLevel;
        const double full = cmd.Param(P_FULL_SPEED) / u;
        const double speed = std::fabs(m_dMoveX);
        int height;
        if (speed >= full) {
            height = cmd.Param(P_HEIGHT);
        } else if (speed > cmd.Param(P_LOW_SPEED) / u) {
            height = TruncInt((cmd.Param(P_HEIGHT) - cmd.Param(P_LOW_HEIGHT)) * speed / full) + cmd.Param(P_LOW_HEIGHT);
        } else {
            height = cmd.Param(P_LOW_HEIGHT);
        }
        run->m_dSpeed = JumpSpeedForHeight(16 * height);
    }

    if (!held || m_bJumpEnded) {
        // Released early while still rising: a short jump.
        if (m_nJumpHold > 0 && m_nJumpHold < run->m_nTime && !m_bHeadBump && !m_bJumpCmd && !m_bJumpEnded &&
            !m_bImpact) {
            m_bRiding = 0;
            if (m_dSpeedY < 0) m_dSpeedY *= kShortJump;
            m_bHeadBump = 1;
        }
        m_nJumpHold = 0;
        m_bJumpAllowed = 1;
        m_bJumpCmd = 0;
    } else {
        ++m_nJumpHold;
        const bool canRise = (!m_bHeadBump || m_bRiding) && m_bJumpAllowed && !m_bJumpCmd;
        if (m_nJumpHold >= run->m_nTime && canRise && (m_dSpeedY < 0 || m_bRiding)) {
            // Held to the end: the rise can no longer be cut.
            m_bHeadBump = 1;
            m_bJumpAllowed = 0;
        } else if (!m_bFalling && m_nJumpHold <= b && canRise && !m_bImpact && !run->m_bStarted) {
            // A riding hero leaves its block character only in the frame's last sub-step, after the
            // block character has moved for the whole frame.
            const bool lastStep = lpPlayWorld->m_nMoveStep == b;
            bool jumped = false;
            if (OldJump()) {
                m_bJumping = 1;
                if (!m_bRiding) {
                    m_dSpeedY = run->m_dSpeed;
                    jumped = true;
                } else if (lastStep) {
                    m_bRiding = 0;
                    m_dSpeedY = kOldRideJump * run->m_dSpeed;
                    jumped = true;
                }
            } else if (!m_bJumping && (!m_bRiding || lastStep)) {
                m_bJumping = 1;
                m_dSpeedY = run->m_dSpeed;
                m_bRiding = 0;
                jumped = true;
            }
            if (jumped) {
                run->m_bStarted = 1;
                RequestDataSe(cmd.m_nSe);
            }
        }
    }

    if (IsStandingOnSomething() && m_dSpeedY >= 0 && !keyHeld) {
        m_nJumpHold = 0;
        m_bJumpAllowed = 1;
        m_bJumpCmd = 0;
        m_bImpact = 0;
        // A key-driven jump ends on landing; a jump without keys may jump again while it runs.
        if (keys) {
            run->m_nTimeLeft = 0;
        } else {
            run->m_bStarted = 0;
        }
    }
    m_bJumpSeen = 1;
}

void cChara::Jump(cCmdRun* run) {
    if (!run || !run->m_pCmd) return;
    const cCmdData& cmd = *run->m_pCmd;
    if (OldCharaJump()) {
        if (m_bFalling || m_bJumpCmd || m_bImpact || m_bJumpCmd2) return;
        run->m_bStarted = 1;
        RequestDataSe(cmd.m_nSe);
    } else if (run->m_bStarted) {
        // It has jumped: the command ends when the character stands again.
        if (IsStandingOnSomething()) {
            m_bJumpCmd = 0;
            m_bImpact = 0;
            run->m_nTimeLeft = 0;
        }
        return;
    } else {
        const bool inAir = JumpFlag2() ? m_bJumpCmd2 != 0 : m_bJumping != 0;
        if (m_bFalling || m_bJumpCmd || m_bImpact || inAir) {
            // It waits for the ground, and gives up after a while.
            if (run->m_nCount >= kJumpWaitFrames * recStage.m_nHitLevel) {
                run->m_bStarted = 1;
                m_bJumpCmd = 0;
                m_bImpact = 0;
                run->m_nTimeLeft = 0;
            }
            return;
        }
        run->m_bStarted = 1;
        if (!cmd.m_bSeOnScreen || m_bOnScreen) RequestDataSe(cmd.m_nSe);
    }
    m_dSpeedY = run->m_dSpeed;
    m_bJumping = m_bHeadBump = 1;
    m_bRiding = 0;
}
