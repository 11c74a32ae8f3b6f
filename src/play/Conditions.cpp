/*
 * Advances the play clock and the stage countdown, and settles which objects take part in a
 * sub-step. UpdateActivity marks presence first, then activity, because a character's activation
 * is tested against switches that the present characters' area checks were given.
 */
#include <algorithm>

#include "data/event/CondData.h"
#include "data/event/FlowData.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "game/events/StatusValues.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "game/objects/cItem.h"
#include "game/objects/cShot.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"
#include "support/Timer.h"

namespace {

constexpr int TIME_LIMIT_MAX = 999;
constexpr int PLAY_TIME_MAX = 599999;

}  // namespace

void cPlayScene::TickPlayTime() {
    // At the cap the frame count stops too, so it cannot grow without bound.
    if (m_nPlayTime > PLAY_TIME_MAX - 1) return;
    ++m_nPlayFrames;
    // Recomputed from the total frame count so that rounding never accumulates: 90 frames give 90
    // * 100 / 60 = 150.
    m_nPlayTime = static_cast<int>(std::min<int64_t>(int64_t{m_nPlayFrames} * 100 / 60, PLAY_TIME_MAX));
}

int cPlayScene::TickTimeLimit(int delta) {
    if (m_bNoTimeLimit) return 0;
    if (!TickEvery(1, 60)) return 0;
    m_nTimeLeft += delta;
    // A positive delta adds time, but never beyond 999.
    if (m_nTimeLeft >= TIME_LIMIT_MAX + 1) m_nTimeLeft = TIME_LIMIT_MAX;
    if (m_nTimeLeft <= 0) {
        m_nTimeLeft = 0;
        return 1;
    }
    return 0;
}

cCharaBase* cPlayScene::HeroOrNull() { return vecHero.empty() ? nullptr : &vecHero[0]; }

void cPlayScene::UpdateActivity() {
    if (!vecHero.empty()) {
        vecHero[0].m_bPresent = 1;
        vecHero[0].m_bOnScreen = 1;
    }
    // Cleared on each call, so no switch outlasts the state that set it.
    m_vActSwitch.assign(ACT_SWITCH_COUNT, 0);
    for (cChara& chara : listChara) {
        if (TestCharaCond(chara)) {
            chara.m_bPresent = 1;
            chara.m_bOnScreen = chara.IsOnScreen() ? 1 : 0;
            chara.CheckActiveArea(m_vActSwitch);
        } else {
            chara.m_bPresent = chara.m_bOnScreen = 0;
        }
    }
    // A separate pass: testing activation in the loop above would miss switches from characters
    // later in the list.
    for (cChara& chara : listChara) {
        chara.m_bActing = chara.m_bPresent && chara.CheckActivation(m_vActSwitch) ? 1 : 0;
    }
    for (cItem& item : listItem) {
        if (TestItemCond(item)) {
            item.m_bPresent = 1;
            item.m_bOnScreen = item.IsOnScreen() ? 1 : 0;
        } else {
            item.m_bPresent = item.m_bOnScreen = 0;
        }
    }
    // A shot takes part from the sub-step after the one that fired it, and the whole sub-step sees
    // it where it stood when the sub-step began: drawn, hit and removed by that view flag.
    const double sx = m_scrX.m_dPos;
    const double sy = m_scrY.m_dPos;
    for (cShot& shot : m_listShot) {
        shot.m_bPresent = 1;
        shot.m_bOnScreen = shot.IsInViewAt(sx, sy, 0, 0) ? 1 : 0;
    }
}
