/*
 * Decides whether the conditions of blocks, characters, items and flows hold, and empties the
 * picture lists. The four owner tests hand their list, mode, once flag and latch to TestOwnedList,
 * which goes through TestCondList to TestCond for the single conditions. The latch lives in the
 * cell, character, item or flow run, so owners sharing the same conditions latch separately.
 */
#include "game/world/cPlayWorld.h"

#include "data/event/CondData.h"
#include "data/event/FlowData.h"
#include "data/player/cPlayState.h"
#include "game/events/StatusValues.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "game/objects/cItem.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDSurface.h"
#include "shell/ProgramObjects.h"

cPlayWorld* lpPlayWorld = nullptr;

namespace {

enum { LIST_ALL = 0, LIST_ANY = 1 };

// The owner rule: an empty list holds; a list that held once and whose once flag is set is not tested
// again; a list that holds latches.
template <class Latch>
bool TestOwnedList(const cVector<cCondData>& list, int mode, int once, Latch& latch, cCharaBase* chara) {
    if (list.empty()) return true;
    if (once && latch) return true;
    if (!cPlayWorld::TestCondList(list, mode, chara)) return false;
    // Set without the once flag too, but then the list is tested again on each call and can fail
    // later.
    latch = 1;
    return true;
}

}  // namespace

bool cPlayWorld::TestCond(const cCondData& cond, cCharaBase* chara) {
    int32_t value = 0;
    switch (cond.m_nKind) {
    case COND_COMMON_VAR:
        value = recPlayState.m_vCommonVar.At(cond.m_nIndex);
        break;
    case COND_STAGE_VAR:
        value = lpPlayWorld->m_vStageVar.At(cond.m_nIndex);
        break;
    case COND_CHARA_STATUS:
        // Without a character the condition fails, though another one in a LIST_ANY list can still
        // hold.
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

bool cPlayWorld::TestCondList(const cVector<cCondData>& list, int mode, cCharaBase* chara) {
    switch (mode) {
    case LIST_ALL:
        for (const cCondData& cond : list) {
            // Stops at the first failure, so later status conditions do not get their compared
            // value recorded.
            if (!TestCond(cond, chara)) return false;
        }
        return true;
    case LIST_ANY:
        for (const cCondData& cond : list) {
            if (TestCond(cond, chara)) return true;
        }
        // An empty list fails here but holds under LIST_ALL; TestOwnedList answers empty lists
        // before the mode matters.
        return false;
    default:
        return false;
    }
}

bool cPlayWorld::TestBlockCond(cBlockCell& cell) {
    // Blocks are tested for the hero.
    const cBlockPalette& entry = cell.Entry();
    // Before a stage has a hero this passes null, and conditions that need a character fail.
    return TestOwnedList(entry.m_vCond, entry.m_nCondMode, entry.m_bCondOnce, cell.m_nCondLatch, FirstHero());
}

bool cPlayWorld::TestCharaCond(cCharaBase& chara) {
    const cCharaPalette& entry = chara.m_palDef;
    return TestOwnedList(entry.m_vCond, entry.m_nCondMode, entry.m_bCondOnce, chara.m_bCondLatched, &chara);
}

bool cPlayWorld::TestItemCond(cItem& item) {
    const cItemPalette& entry = item.m_palDef;
    return TestOwnedList(entry.m_vCond, entry.m_nCondMode, entry.m_bCondOnce, item.m_bCondLatched, FirstHero());
}

bool cPlayWorld::TestFlowCond(cFlowRun& run, cCharaBase* chara) {
    const cFlowData& flow = *run.m_pFlow;
    return TestOwnedList(flow.m_vCond, flow.m_nCondMode, flow.m_bCondOnce, run.m_bCondLatched, chara);
}

void cPlayWorld::ReleasePictures() {
    // The surfaces are released while the list still holds them. Pictures and surfaces match by
    // position, so both lists are emptied together.
    DDReleaseSurfaceList(listPictureSD);
    listPictureSD.clear();
    listPictureName.clear();
    m_listPicture.clear();
}
