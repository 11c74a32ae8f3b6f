#include "game/events/StateCmds.h"

#include <algorithm>
#include <cstdint>

#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/cFlowRun.h"
#include "game/objects/CharaConds.h"
#include "play/PlayObjects.h"
#include "play/cPlayScene.h"

namespace {

// The states of the second status operation (p1).
enum { STATE_VANISH = 0, STATE_INVISIBLE = 1, STATE_FIX_DIR = 2, STATE_FLY = 3, STATE_INVINCIBLE = 4,
       STATE_GIANT = 5, STATE_SCROLL_SYNC = 6 };
// The system's states: the automatic scroll of each axis.
enum { SYSTEM_SCROLL_X = 0, SYSTEM_SCROLL_Y = 1 };
// What the disappearance removes (p0).
enum { VANISH_SIDE_CHARAS = 0, VANISH_SIDE_ATTACKS = 1, VANISH_DESCENDANTS = 2, VANISH_OWN_SHOTS = 3,
       VANISH_ALL_OWN = 4, VANISH_DESCENDANTS_WITH_SHOTS = 5 };
enum { ITEMS_COMMON = 0, ITEMS_STAGE = 1 };
// The graphic-change window a new giant factor opens.
constexpr int GIANT_CHANGE_WINDOW = 2;

// Item gets running inside the commands of an item got.
int nItemGetDepth = 0;

void SetStageAutoScroll(int axis, int on) {
    cStageData& stage = recStage;
    cPlayScene& scene = *lpPlayScene;
    if (axis == SYSTEM_SCROLL_X) {
        stage.m_nScrollModeX = on;
        scene.m_scrX.SetAutoScroll(on, stage.m_nAutoScrollX);
    } else if (axis == SYSTEM_SCROLL_Y) {
        stage.m_nScrollModeY = on;
        scene.m_scrY.SetAutoScroll(on, stage.m_nAutoScrollY);
    }
}

void SetGiantFactor(cCharaBase& c, int value) {
    // A factor below 1 would leave the character without size; the byte holds at most 127.
    const int scale = std::clamp(value, 1, int{INT8_MAX});
    const int old = c.GiantFactor();
    if (!NoGiantWindow() && scale != old) c.m_nChangeWindow = GIANT_CHANGE_WINDOW;
    c.SetScale(scale, old, 0);
    c.m_palDef.m_nScale = static_cast<int8_t>(scale);
    if (!c.m_bComputer && !vecHero.empty()) vecHero[0].BuildDebugRects();
}

// The item list of p0; none for another source.
cVector<cItemPalette>* ItemList(int source) {
    if (source == ITEMS_COMMON) return &recCommonPalette.m_vItem;
    if (source == ITEMS_STAGE) return &recStage.m_vItemPal;
    return nullptr;
}

}  // namespace

void KillChara(cCharaBase& chara, const cCharaBase* runner) {
    if (chara.m_bComputer) {
        chara.m_bVanish = 1;
    } else {
        chara.m_nHP = 0;
    }
    if (&chara != runner) lpPlayScene->m_bDeathWatch = 1;
}

void KillDescendants(cCharaBase& summoner, int depth, const cCharaBase* runner) {
    if (depth > DESCENT_LIMIT) return;
    // Killing only flags: the link list stays as it is while it is walked.
    for (size_t i = 0; i < summoner.m_vLinkedBy.size(); ++i) {
        const CHARALINK link = summoner.m_vLinkedBy[i];
        if (link.nKind != LINK_PARENT) continue;
        auto* child = static_cast<cCharaBase*>(link.pObj);
        if (!child->m_bPresent) continue;
        KillDescendants(*child, depth + 1, runner);
        KillChara(*child, runner);
    }
}

int BodyStateOp(cCharaBase* chara, cCmdData* cmd) {
    const int state = cmd->Param(1);
    const int a = cmd->Param(2);
    if (cmd->Param(0) == SUBJECT_SYSTEM) {
        SetStageAutoScroll(state, a);
        return 0;
    }
    cCharaBase* subject = SubjectOf(*chara, cmd->Param(0));
    if (!subject) return 0;
    cCharaPalette& entry = subject->m_palDef;
    switch (state) {
    case STATE_VANISH:
        KillChara(*subject, chara);
        break;
    case STATE_INVISIBLE:
        entry.m_bTransparent = static_cast<int8_t>(a);
        break;
    case STATE_FIX_DIR:
        entry.m_bFixDir = static_cast<int8_t>(a);
        break;
    case STATE_FLY:
        if (!subject->m_bComputer && !vecHero.empty()) vecHero[0].SetMoveForm(a, 1, cmd->Param(3), cmd->Param(4));
        break;
    case STATE_INVINCIBLE:
        entry.m_nInvincible = static_cast<int8_t>(a);
        break;
    case STATE_GIANT:
        SetGiantFactor(*subject, a);
        break;
    case STATE_SCROLL_SYNC:
        entry.m_bScrollSync = static_cast<int8_t>(a);
        subject->m_bFollowScroll = static_cast<int8_t>(a);
        break;
    default:
        break;
    }
    return 0;
}

int BodyVanish(cCharaBase* chara, cCmdData* cmd) {
    const int side = cmd->Param(1);
    const int includeOffView = cmd->Param(2);
    switch (cmd->Param(0)) {
    case VANISH_SIDE_CHARAS:
        if (side < 0 || side >= static_cast<int>(lpPlayScene->m_vSideChara.size())) break;
        for (cCharaBase* c : lpPlayScene->m_vSideChara[side]) {
            if (c->m_bPresent && (includeOffView || c->m_bOnScreen)) KillChara(*c, chara);
        }
        break;
    case VANISH_DESCENDANTS:
    case VANISH_ALL_OWN:
    case VANISH_DESCENDANTS_WITH_SHOTS:
        KillDescendants(*chara, 0, chara);
        break;
    default:
        break;
    }
    return 0;
}

int BodyItemGet(cCharaBase*, cCmdData* cmd) {
    cVector<cItemPalette>* items = ItemList(cmd->Param(0));
    // An item whose commands get the item again stops going deeper at the limit.
    if (!items || vecHero.empty() || nItemGetDepth >= DESCENT_LIMIT) return 0;
    cItemPalette& entry = items->At(cmd->Param(1));
    ++nItemGetDepth;
    const int result = vecHero[0].RunItemCmds(entry.m_vCmd);
    --nItemGetDepth;
    lpPlayScene->m_nCmdResult = result;
    return 0;
}

int BodyGraphic(cCharaBase* chara, cCmdData* cmd) {
    cCharaPalette& entry = chara->m_palDef;
    entry.m_nGraphicKind = static_cast<int8_t>(cmd->Param(0));
    chara->m_nGraphicKind = entry.m_nGraphicKind;
    entry.m_nGraphic = static_cast<int16_t>(cmd->Param(1));
    chara->m_nGraphicNo = entry.m_nGraphic;
    entry.m_nGraphicSub = static_cast<int16_t>(cmd->Param(2));
    return 0;
}

int BodyAnimSet(cCharaBase* chara, cCmdData* cmd) {
    chara->SetAnimSet(static_cast<uint16_t>(cmd->Param(0)), 0);
    return 0;
}

int BodyOverlayAnim(cCharaBase* chara, cCmdData* cmd) {
    const int anime = cmd->Param(0);
    if (cmd->Param(1)) {
        chara->RemoveAnimeOverlays(anime);
        return 0;
    }
    OVERLAYANIM overlay;
    overlay.m_seq.m_vList.assign(1, vecAnimeTbl.At(anime));
    overlay.m_nAnime = anime;
    overlay.m_nOrigin = OVERLAY_COMMAND;
    const cFlowRun* run = lpPlayScene->m_pCurFlow;
    overlay.m_nSerial = run ? run->m_nSerial : -1;
    chara->m_listOverlay.push_front(overlay);
    chara->m_listOverlay.front().m_seq.Play(0, 1);
    return 0;
}
