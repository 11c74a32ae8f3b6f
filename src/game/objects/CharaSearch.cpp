/*
 * Picks characters out of lists by a shared set of optional criteria. The searches skip defeated
 * characters themselves, because the filter test does not look at defeat, and return null when
 * nobody qualifies. The nearest search measures between centres on the screen, so it depends on
 * the screen rectangles and drawn sizes being current. Its wrapper for a game object supplies the
 * starting point, the filter and the stage's rule about targets off screen.
 */
#include <cstdlib>

#include "data/event/CondData.h"
#include "data/stage/cStageData.h"
#include "game/objects/CharaConds.h"
#include "game/objects/cCharaBase.h"

namespace {

enum { INVINCIBLE_KIND1 = 1, INVINCIBLE_KIND2 = 2 };

}  // namespace

// A criterion counts only when its flag is set, and the set ones must hold together; with every
// flag clear any character passes.
bool PassesCharaFilter(const cCharaBase& chara, const CHARAFILTER& filter) {
    const cCharaPalette& entry = chara.m_palDef;
    if (filter.bCid && entry.m_nCharaId != filter.nCid) return false;
    if (filter.bExcludeId && chara.m_nId == filter.nExcludeId) return false;
    if (filter.bNoInvincible1 && entry.m_nInvincible == INVINCIBLE_KIND1) return false;
    if (filter.bNoInvincible2 && entry.m_nInvincible == INVINCIBLE_KIND2) return false;
    if (filter.bNoBlockChara && entry.m_bBlockChara) return false;
    if (filter.bStatus) {
        // A status the character does not have compares with nothing.
        const int index = filter.nStatusIndex;
        if (index < 0 || index >= static_cast<int>(chara.m_vStatus.size())) return false;
        if (!CompareCond(filter.nStatusOp, chara.m_vStatus[index], filter.nStatusValue)) return false;
    }
    return true;
}

cCharaBase* FindFirstChara(const cList<cCharaBase*>& list, const CHARAFILTER& filter) {
    for (cCharaBase* chara : list) {
        if (!chara->m_bDefeated && PassesCharaFilter(*chara, filter)) return chara;
    }
    return nullptr;
}

// Walks from the back, so of several matches the one nearest the end of the list wins. The cast is
// unchecked: `kind` must be one whose links point to characters.
cCharaBase* FindInLinkList(const cVector<CHARALINK>& links, int kind, int anySide, int side,
                           const CHARAFILTER& filter) {
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        if (it->nKind != kind || !it->pObj) continue;
        auto* chara = static_cast<cCharaBase*>(it->pObj);
        if (chara->m_bDefeated || (!anySide && chara->m_nSide != side)) continue;
        if (PassesCharaFilter(*chara, filter)) return chara;
    }
    return nullptr;
}

int ScreenCentreX(const cGameObj& obj) { return obj.m_rcScreen[0] + (obj.m_nDrawW >> 1); }
int ScreenCentreY(const cGameObj& obj) { return obj.m_rcScreen[1] + (obj.m_nDrawH >> 1); }

// Horizontal plus vertical distance, not the straight line: 3 across and 4 down gives 7.
int ScreenDistance(const cCharaBase& chara, int x, int y) {
    return std::abs(ScreenCentreX(chara) - x) + std::abs(ScreenCentreY(chara) - y);
}

cCharaBase* FindNearestChara(int x, int y, const cList<cCharaBase*>& list, int mode, const CHARAFILTER& filter) {
    cCharaBase* nearest = nullptr;
    cCharaBase* nearestOff = nullptr;
    int best = 0;
    int bestOff = 0;
    for (cCharaBase* chara : list) {
        if (!chara->m_bPresent || chara->m_bDefeated || !PassesCharaFilter(*chara, filter)) continue;
        const int distance = ScreenDistance(*chara, x, y);
        // Modes 0 and 2 keep the characters off screen apart; mode 0 takes them only when no
        // candidate is on screen, mode 2 never.
        if (mode != NEAREST_ALL && !chara->m_bOnScreen) {
            // The pointer is tested first because the starting 0 in bestOff is no real distance.
            // The strict comparison keeps the earlier character on a tie.
            if (!nearestOff || distance < bestOff) {
                nearestOff = chara;
                bestOff = distance;
            }
            continue;
        }
        if (!nearest || distance < best) {
            nearest = chara;
            best = distance;
        }
    }
    if (!nearest && mode == NEAREST_ON_SCREEN_FIRST) return nearestOff;
    return nearest;
}

// Characters with invincibility kind 2 are passed over, while kind 1 can still be chosen.
cCharaBase* FindNearestTo(const cGameObj& obj, const cList<cCharaBase*>& list) {
    CHARAFILTER filter;
    filter.bNoInvincible2 = 1;
    const int mode = recStage.m_bTargetOnScreen ? NEAREST_ON_SCREEN : NEAREST_ON_SCREEN_FIRST;
    return FindNearestChara(ScreenCentreX(obj), ScreenCentreY(obj), list, mode, filter);
}
