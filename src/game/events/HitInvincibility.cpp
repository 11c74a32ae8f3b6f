// After-damage invincibility and the contact attack of one character on another.
#include <algorithm>
#include <cstdint>

#include "data/stage/cStageData.h"
#include "game/events/HitDamage.h"
#include "game/objects/cCharaBase.h"
#include "game/world/cPlayWorld.h"

namespace {

// The stage's invincibility times in frames: per attacker and general, for player-operated and for
// computer-moved characters.
enum { INV_ATTACKER_PLAYER = 0, INV_GENERAL_PLAYER = 1, INV_ATTACKER_COMPUTER = 2, INV_GENERAL_COMPUTER = 3 };
constexpr int64_t DAMAGE_MAX = 999999;

// One step less of a protection time; none left at 1 or below.
int32_t CountDown(int32_t steps) { return steps <= 1 ? 0 : steps - 1; }

}  // namespace

int32_t DamageOf(int32_t power, int32_t defence) {
    if (power <= 0) return power;
    // The subtraction runs in 64 bits, so a large power against a negative defence cannot overflow
    // before the clamp. Power 50 against defence 80 gives -30, clamped to 0.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{power} - defence, 0, DAMAGE_MAX));
}

void cCharaBase::StartHitInvincibility() {
    const int32_t* t = recStage.m_nInvincibleTime;
    m_nHitInvincible = WrapMul(m_bComputer ? t[INV_GENERAL_COMPUTER] : t[INV_GENERAL_PLAYER], recStage.m_nHitLevel);
}

// Sets the general time as well, so a caller needs only this one call. A key already listed gets a
// second entry; each counts down by itself, and the longest one decides.
void cCharaBase::AddHitInvincibility(int key) {
    StartHitInvincibility();
    const int32_t* t = recStage.m_nInvincibleTime;
    const int32_t time = m_bComputer ? t[INV_ATTACKER_COMPUTER] : t[INV_ATTACKER_PLAYER];
    const int32_t steps = WrapMul(time, recStage.m_nHitLevel);
    m_listHitInvincible.push_back({key, steps});
}

// Times are stored as frames times the hit level, so they last their frames only if this runs once
// per sub-step. An entry of 3 steps goes to 2, then 1, and is erased on the third call.
void cCharaBase::TickHitInvincibility() {
    m_nHitInvincible = CountDown(m_nHitInvincible);
    for (auto it = m_listHitInvincible.begin(); it != m_listHitInvincible.end();) {
        if (it->nSteps <= 1) {
            it = m_listHitInvincible.erase(it);
        } else {
            --it->nSteps;
            ++it;
        }
    }
}

bool cCharaBase::IsHitInvincible() const { return m_nHitInvincible > 0; }

bool cCharaBase::IsHitInvincibleTo(int key) const {
    if (IsHitInvincible()) return true;
    // Only the key is compared: an entry protects until a tick erases it, even one added with 0
    // steps.
    return std::any_of(m_listHitInvincible.begin(), m_listHitInvincible.end(),
                       [key](const HITINVINCIBLE& entry) { return entry.nKey == key; });
}

int cCharaBase::TakeCharaAttack(cCharaBase& attacker, int& damage, int& impacted) {
    const int32_t d = DamageOf(attacker.m_palDef.m_nPower, m_palDef.m_nDefence);
    damage = m_palDef.m_nInvincible == 0 ? d : 0;
    // Negated because ChangeHP takes a change: a power of -30 arrives as +30. It gets d even where
    // the reported damage is 0.
    const int result = ChangeHP(WrapSub(0, d), 0, 1);
    if (attacker.m_palDef.m_nHitEffect != 0) {
        lpPlayWorld->m_listEffect.emplace_back().InitAtHit(attacker.m_palDef.m_nHitEffect, m_rcAttack,
                                                           attacker.m_rcAttack, attacker.m_palDef.m_nScale);
    }
    impacted = 0;
    ApplyImpactFromChara(attacker, impacted);
    return result;
}
