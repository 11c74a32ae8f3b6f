#include <algorithm>

#include "data/event/CondData.h"
#include "data/event/FlowData.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "game/events/StatusValues.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "game/objects/cItem.h"
#include "play/BlockMap.h"
#include "play/PlayObjects.h"
#include "play/cPlayScene.h"
#include "support/Timer.h"

namespace {

enum { COND_COMMON_VAR = 1, COND_STAGE_VAR = 2, COND_CHARA_STATUS = 3, COND_STATUS = 4, COND_STATUS2 = 5,
       COND_STATUS3 = 6, COND_DISTANCE = 7 };
enum { LIST_ALL = 0, LIST_ANY = 1 };
constexpr int TIME_LIMIT_MAX = 999;
constexpr int PLAY_TIME_MAX = 599999;

// The owner rule: an empty list holds; a list that held once and whose once flag is set is not tested
// again; a list that holds latches.
template <class Latch>
bool TestOwnedList(const cVector<cCondData>& list, int mode, int once, Latch& latch, cCharaBase* chara) {
    if (list.empty()) return true;
    if (once && latch) return true;
    if (!cPlayScene::TestCondList(list, mode, chara)) return false;
    latch = 1;
    return true;
}

}  // namespace

bool cPlayScene::TestCond(const cCondData& cond, cCharaBase* chara) {
    int32_t value = 0;
    switch (cond.m_nKind) {
    case COND_COMMON_VAR:
        value = recPlayState.m_vCommonVar.At(cond.m_nIndex);
        break;
    case COND_STAGE_VAR:
        value = lpPlayScene->m_vStageVar.At(cond.m_nIndex);
        break;
    case COND_CHARA_STATUS:
        if (!chara) return false;
        value = chara->m_vStatus.At(cond.m_nIndex);
        break;
    case COND_STATUS:
        // The test leaves the value it compared with in the record, which the palettes and flows own.
        return TestStatusCond(const_cast<cCondData&>(cond), chara) != 0;
    case COND_STATUS2:
        return chara && chara->TestStatusCond2(cond);
    case COND_STATUS3:
        return chara && chara->TestStatusCond3(cond);
    case COND_DISTANCE:
        return chara && chara->TestDistanceCond(cond);
    default:
        return false;
    }
    return CompareCond(cond.m_nOperator, value, cond.m_nValue);
}

bool cPlayScene::TestCondList(const cVector<cCondData>& list, int mode, cCharaBase* chara) {
    switch (mode) {
    case LIST_ALL:
        for (const cCondData& cond : list) {
            if (!TestCond(cond, chara)) return false;
        }
        return true;
    case LIST_ANY:
        for (const cCondData& cond : list) {
            if (TestCond(cond, chara)) return true;
        }
        return false;
    default:
        return false;
    }
}

bool cPlayScene::TestBlockCond(cBlockCell& cell) {
    // Blocks are tested for the hero.
    const cBlockPalette& entry = cell.Entry();
    return TestOwnedList(entry.m_vCond, entry.m_nCondMode, entry.m_bCondOnce, cell.m_nCondLatch, HeroOrNull());
}

bool cPlayScene::TestCharaCond(cCharaBase& chara) {
    const cCharaPalette& entry = chara.m_palDef;
    return TestOwnedList(entry.m_vCond, entry.m_nCondMode, entry.m_bCondOnce, chara.m_bCondLatched, &chara);
}

bool cPlayScene::TestItemCond(cItem& item) {
    const cItemPalette& entry = item.m_palDef;
    return TestOwnedList(entry.m_vCond, entry.m_nCondMode, entry.m_bCondOnce, item.m_bCondLatched, HeroOrNull());
}

bool cPlayScene::TestFlowCond(cFlowRun& run, cCharaBase* chara) {
    const cFlowData& flow = *run.m_pFlow;
    return TestOwnedList(flow.m_vCond, flow.m_nCondMode, flow.m_bCondOnce, run.m_bCondLatched, chara);
}

void cPlayScene::TickPlayTime() {
    if (m_nPlayTime > PLAY_TIME_MAX - 1) return;
    ++m_nPlayFrames;
    m_nPlayTime = static_cast<int>(std::min<int64_t>(int64_t{m_nPlayFrames} * 100 / 60, PLAY_TIME_MAX));
}

int cPlayScene::TickTimeLimit(int delta) {
    if (m_bNoTimeLimit) return 0;
    if (!TickEvery(1, 60)) return 0;
    m_nTimeLeft += delta;
    if (m_nTimeLeft >= TIME_LIMIT_MAX + 1) m_nTimeLeft = TIME_LIMIT_MAX;
    if (m_nTimeLeft <= 0) {
        m_nTimeLeft = 0;
        return 1;
    }
    return 0;
}

bool cBlockCell::ExistsInPlay() const {
    // Asking changes no more of a cell than the latch of its conditions.
    return !lpPlayScene || lpPlayScene->TestBlockCond(const_cast<cBlockCell&>(*this));
}

cCharaBase* cPlayScene::HeroOrNull() { return vecHero.empty() ? nullptr : &vecHero[0]; }

void cPlayScene::UpdateActivity() {
    if (!vecHero.empty()) {
        vecHero[0].m_bPresent = 1;
        vecHero[0].m_bOnScreen = 1;
    }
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
}
