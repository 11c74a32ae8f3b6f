#include <algorithm>

#include "data/player/cPlayState.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "game/objects/cHero.h"
#include "game/world/ItemPickup.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"

namespace {

constexpr int32_t SCORE_MAX = 999999;

}  // namespace

int cCharaBase::OnDefeated() {
    // The flows of the defeat run at once: a stage clear among them acts before the score is added.
    FireTrigger(TRIGGER_DEATH);
    // A check of defeats asked for before the defeat still stands after its flows, which ask anew for
    // what they kill themselves.
    const int watch = lpPlayWorld ? lpPlayWorld->m_bDeathWatch : 0;
    RunFlows(1);
    if (lpPlayWorld) lpPlayWorld->m_bDeathWatch |= watch;
    cPlayState& state = recPlayState;
    state.m_nScore = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{state.m_nScore} + m_palDef.m_nScore, 0, SCORE_MAX));
    int taken = 0;
    if (cItem* item = GetCarriedItem(); item && !vecHero.empty()) taken = PickUpItem(item, vecHero[0]);
    if ((lpPlayWorld && lpPlayWorld->m_nCmdResult == 1) || taken == 1) return 1;
    UnlinkRelations();
    m_bDefeated = 1;
    // The death display: the entry's death effect, played once; an entry without one stops the
    // running effect.
    if (m_palDef.m_nDeathEffect) {
        m_CharaEffect.Start(m_palDef.m_nDeathEffect, m_palDef.m_nDeathEffectMode, 0);
    } else {
        m_CharaEffect.m_nId = 0;
    }
    return 0;
}
