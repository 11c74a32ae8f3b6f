// What a hit does to the flows of both parties, the damage of shots and swords, and their knock-back.
#include "data/stage/cStageData.h"
#include "game/events/HitDamage.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "game/objects/cShot.h"
#include "game/world/cPlayWorld.h"

namespace {

// The triggers of a hit on the victim's side and, one row further on, on the attacking side.
struct HITTRIGGERS {
    int set, taken;              // the victim: the setting is not 0, it took effect
    int attackSet, attackTaken;  // the party attacking
};
constexpr HITTRIGGERS kDamage{TRIGGER_DAMAGE_SET, TRIGGER_DAMAGE_TAKEN, TRIGGER_ATTACK_DAMAGE_SET,
                              TRIGGER_ATTACK_DAMAGE};
constexpr HITTRIGGERS kImpact{TRIGGER_IMPACT_SET, TRIGGER_IMPACT_TAKEN, TRIGGER_ATTACK_IMPACT_SET,
                              TRIGGER_ATTACK_IMPACT};

// The victim's triggers with `other` as the other party, then, when an attacking party is told, its
// triggers with the victim, restricted to its flows of `flowId`.
void FireHit(cCharaBase& victim, cCharaBase* other, cCharaBase* told, int flowId, const HITTRIGGERS& t, bool took) {
    victim.StartTriggeredFlows(t.set, other, 0);
    if (took) victim.StartTriggeredFlows(t.taken, other, 0);
    if (!told) return;
    told->StartTriggeredFlows(t.attackSet, &victim, flowId);
    if (took) told->StartTriggeredFlows(t.attackTaken, &victim, flowId);
}

}  // namespace

void cCharaBase::FireCharaHitTriggers(cCharaBase& attacker, int damage, int impacted) {
    // A summoned character may hit on behalf of its summoner.
    cCharaBase* parent = attacker.m_bHitsForParent ? attacker.m_pParent : nullptr;
    cCharaBase* other = parent ? parent : &attacker;
    const int flowId = attacker.m_byParentFlowId;
    if (attacker.m_palDef.m_nPower != 0) FireHit(*this, other, parent, flowId, kDamage, damage >= 1);
    if (attacker.m_palDef.m_nImpact != 0) FireHit(*this, other, parent, flowId, kImpact, impacted != 0);
}

int cCharaBase::TakeShotAttack(const cShot& shot, int& damage, int& impacted) {
    const int32_t d = DamageOf(shot.m_setShot.m_nPower, m_palDef.m_nDefence);
    damage = m_palDef.m_nInvincible == 0 ? d : 0;
    const int result = ChangeHP(WrapSub(0, d), 0, 1);
    if (shot.m_setShot.m_nEffect != 0) {
        lpPlayWorld->m_listEffect.emplace_back().InitAtHit(shot.m_setShot.m_nEffect, m_rcBody, shot.m_rcHit,
                                                           shot.m_setShot.m_nSize);
    }
    impacted = 0;
    ApplyImpactFromObject(shot, impacted);
    return result;
}

void cCharaBase::FireShotHitTriggers(const cShot& shot, int damage, int impacted) {
    cCharaBase* owner = shot.m_pOwner;
    cCharaBase* told = shot.m_bTellOwner ? owner : nullptr;
    const int flowId = shot.m_byOwnerFlowId;
    if (shot.m_setShot.m_nPower != 0) FireHit(*this, owner, told, flowId, kDamage, damage >= 1);
    if (shot.m_setShot.m_nImpact != 0) FireHit(*this, owner, told, flowId, kImpact, impacted != 0);
}

void cCharaBase::ApplyImpactFromObject(const cShot& object, int& effective) {
    // A shot pushes the way it flies; a sword, which moves with its owner, the way it faces.
    if (object.m_bIsShot) {
        ApplyImpact(object.m_setShot.m_nImpact, object.m_dSpeedX, object.m_dSpeedY, effective);
    } else {
        ApplyImpact(object.m_setShot.m_nImpact, object.FacingSign(), 0, effective);
    }
}
