#include "game/objects/Movement.h"

#include "game/events/cFlowRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cChara.h"
#include "game/objects/cHero.h"
#include "game/world/cScrollAxis.h"
#include "support/Log.h"

namespace {

// Speeds and positions closer to 0 than this count as standing still.
constexpr double kStill = 1e-8;

double GravityStep() { return recStage.m_dGravityStep; }

// The speed that covers 16 |p| pixels while it shrinks by 1 / g per sub-step: (g v^2 + v) / 2 = 16 p.
double ImpactSpeed(double p) {
    const double g = HitLevel();
    if (p > 0) return (std::sqrt(1 + 128 * g * p) - 1) / (2 * g);
    if (p < 0) return -((std::sqrt(1 + 128 * g * -p) - 1) / (2 * g));
    return 0;
}

bool Opposed(double a, double b) { return (a > kStill && b < -kStill) || (a < -kStill && b > kStill); }

// Moves v towards 0 by `step`; true when it reached or crossed 0 (v is then exactly 0).
bool DecayTowardsZero(double& v, double step) {
    if (v > 0) {
        v -= step;
        if (v > 0) return false;
    } else {
        v += step;
        if (v < 0) return false;
    }
    v = 0;
    return true;
}

}  // namespace

double HitLevel() { return recStage.m_dHitLevel; }

double CarriedSpeed(const cScrollAxis& axis) { return axis.IsAutoScrolling() ? axis.m_dAutoSpeed : 0; }

void ImpactSpeeds(double& outX, double& outY, int strength, double dirX, double dirY, double& prevImpactY) {
    if (strength == 0) return;
    if (!KeepPrevImpact()) prevImpactY = 0;
    const double f = std::fabs(dirX) + std::fabs(dirY);
    if (f == 0) {
        outX = outY = 0;
        return;
    }
    outX = ImpactSpeed(dirX * strength / f);
    outY = ImpactSpeed(dirY * strength / f);
}

double PerSecondToStep(double v) { return v / HitLevel() / 60; }

void cCharaBase::ApplyGravity() {
    if (!m_bAirborne && !m_bRiding && !m_bNoGravity && m_dImpactY >= 0) m_dSpeedY += GravityStep();
}

void cCharaBase::ApplyImpact(int strength, double dirX, double dirY, int& effective) {
    int a = static_cast<int8_t>(strength);
    if (a == 0) return;
    const int resist = m_palDef.m_nImpactResist;
    if (a < 0) {
        a = std::clamp(a + resist, -20, 0);
    } else {
        a = std::clamp(a - resist, 0, 20);
    }
    effective = a;
    ImpactSpeeds(m_dImpactX, m_dImpactY, a, dirX, dirY, m_dPrevImpactY);
    if (Opposed(m_dMoveX, m_dImpactX)) m_dMoveX = 0;
    if (Opposed(m_dMoveY, m_dImpactY)) m_dMoveY = 0;
    if (Opposed(m_dSpeedY, m_dImpactY)) m_dSpeedY = 0;
    m_bImpact = 1;
}

void cCharaBase::ApplyImpactFromChara(const cCharaBase& attacker, int& effective) {
    double dirY = attacker.m_dSpeedY;
    // A walking attacker pushes upwards or downwards only when it comes down fast (a stomp).
    if (attacker.m_palDef.m_nFly == 0 && dirY < recStage.m_nHitLevel8 * GravityStep()) dirY = 0;
    ApplyImpact(attacker.m_palDef.m_nImpact, attacker.m_dSpeedX, dirY, effective);
}

void cCharaBase::UpdateImpactY() {
    if (m_dImpactY != 0) {
        if (m_bAirborne) {
            m_dSpeedY += m_dImpactY;
        } else {
            if (m_dImpactY > 0 && IsStandingOnSomething()) {
                ClearImpactY();
                return;
            }
            // Only the change of the impact since the last sub-step is added, so that the gravity
            // gathered in the speed stays.
            if (!KeepPrevImpact() || ImpactAlways() || m_dPrevImpactY - m_dSpeedY <= 1 / HitLevel())
                m_dSpeedY = m_dImpactY + (m_dSpeedY - m_dPrevImpactY);
        }
    }
    m_dPrevImpactY = m_dImpactY;
}

void cCharaBase::DecayImpactX() {
    if (m_dImpactX != 0) DecayTowardsZero(m_dImpactX, 1 / HitLevel());
}

void cCharaBase::DecayImpactY() {
    if (m_dImpactY != 0 && DecayTowardsZero(m_dImpactY, 1 / HitLevel())) ClearImpactY();
}

void cCharaBase::ClearImpactY() {
    m_dImpactY = 0;
    m_dPrevImpactY = 0;
}

void cCharaBase::LandOnBlock() {
    m_dSpeedY = 0;
    m_dMoveY = 0;
    m_bTouchBelow = 1;
    m_dTouchSpeedBelow = 0;
    m_bJumpCmd2 = m_bFalling = m_bJumping = m_bHeadBump = m_bImpact = 0;
    if (m_bComputer) m_bJumpCmd = 0;
    // The bottom edge onto the last pixel row above the block.
    m_dY -= TruncInt(m_dBottom) % 32 + 1;
    ClampY();
    FireTrigger(TRIGGER_BLOCK);
    FireTrigger(TRIGGER_BLOCK_ABOVE_BELOW);
    FireTrigger(TRIGGER_BLOCK_BELOW);
}

void cCharaBase::BumpBlockAbove() {
    m_bHeadBump = m_bJumping = m_bTouchAbove = m_bJumpCmd = 1;
    m_dSpeedY = 0;
    m_dMoveY = 0;
    if (!KeepImpactOnBump()) ClearImpactY();
    // Down to the next block boundary.
    m_dY += 32 - TruncInt(m_dY) % 32;
    ClampY();
    FireTrigger(TRIGGER_BLOCK);
    FireTrigger(TRIGGER_BLOCK_ABOVE_BELOW);
    FireTrigger(TRIGGER_BLOCK_ABOVE);
}

void cCharaBase::StopRiding(int noteIt) {
    m_bRiding = 0;
    if (m_dImpactY == 0) m_dSpeedY = 0;
    if (noteIt) m_bSideBumped = 1;
}

int cChara::MoveX() {
    if (m_dImpactX != 0) {
        // The impact replaces all other horizontal motion.
        m_dSpeedX = m_dImpactX;
    } else if (m_dMoveX != 0) {
        ApplyFriction(m_dMoveX, m_bFrictionX);
        m_dSpeedX += m_dMoveX;
    }
    const int code = MoveStepX(2);
    ClampX();
    return code == CLAMP_STAGE_EDGE ? MOVE_REMOVE_X : code;
}

int cChara::MoveY() {
    UpdateImpactY();
    // A walking character never adds its command speed vertically.
    if (m_dImpactY == 0 && m_bAirborne && m_dMoveY != 0) {
        ApplyFriction(m_dMoveY, m_bFrictionY);
        m_dSpeedY += m_dMoveY;
    }
    const int code = MoveStepY(2);
    ClampY();
    if (m_bAirborne) return code == CLAMP_STAGE_EDGE || code == CLAMP_STAGE_BOTTOM ? MOVE_REMOVE_Y : code;
    return code == CLAMP_OUT_AREA_BOTTOM || code == CLAMP_STAGE_BOTTOM ? MOVE_FELL_OUT : code;
}

int cHero::MoveX() {
    if (m_dImpactX != 0) {
        m_dSpeedX = m_dImpactX;
        WriteDebugLogF("MoveX() m_dSpeedX = %lf, m_dImpactX = %lf", m_dSpeedX, m_dImpactX);
    } else if (m_dMoveX != 0) {
        ApplyFriction(m_dMoveX, m_bFrictionX);
        if (OnIce()) {
            // Ice takes the command speed away further, the less the more it glides.
            const double brake = PerSecondToStep(m_dWalkAccel) * (1 - m_dGroundEffect);
            if (m_dMoveX > 0) {
                m_dMoveX = m_dMoveX - brake > 0 ? m_dMoveX - brake : 0;
            } else {
                m_dMoveX = m_dMoveX + brake < 0 ? m_dMoveX + brake : 0;
            }
        }
        m_dSpeedX += m_dMoveX;
    }
    AdvanceX();
    ClampX();
    return 0;
}

int cHero::MoveY() {
    UpdateImpactY();
    if (m_dImpactY != 0) {
        WriteDebugLogF("MoveY() m_dSpeedY = %lf, m_dImpactY = %lf", m_dSpeedY, m_dImpactY);
    } else if (m_bAirborne && m_dMoveY != 0) {
        ApplyFriction(m_dMoveY, m_bFrictionY);
        m_dSpeedY += m_dMoveY;
    }
    // An airborne hero stays inside the scroll limits.
    const int code = MoveStepY(m_bAirborne ? 0 : 2);
    ClampY();
    if (!m_bAirborne && (code == CLAMP_OUT_AREA_BOTTOM || code == CLAMP_STAGE_BOTTOM)) return MOVE_FELL_OUT;
    return code;
}
