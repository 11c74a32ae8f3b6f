/*
 * Carries out event commands that change a character's state or looks, remove characters and
 * shots, run an item's commands or add an overlay animation. Settings mostly go into the
 * character's own palette entry and, where the play keeps a live copy, into that as well. Removal
 * runs through shared helpers: characters are only marked, while shots are erased at once unless
 * hits are being processed, so loops over shots must allow for a list that shrinks under them.
 * Item gets can nest, and a counter shared by all of them bounds the depth.
 */
#include "game/events/StateCmds.h"

#include <algorithm>
#include <cstdint>

#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/cFlowRun.h"
#include "game/objects/CharaConds.h"
#include "game/objects/cShot.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"

namespace {

// The states of the second status operation (p1).
enum { STATE_VANISH = 0, STATE_INVISIBLE = 1, STATE_FIX_DIR = 2, STATE_FLY = 3, STATE_INVINCIBLE = 4,
       STATE_GIANT = 5, STATE_SCROLL_SYNC = 6 };
// What the disappearance removes (p0).
enum { VANISH_SIDE_CHARAS = 0, VANISH_SIDE_ATTACKS = 1, VANISH_DESCENDANTS = 2, VANISH_OWN_SHOTS = 3,
       VANISH_ALL_OWN = 4, VANISH_DESCENDANTS_WITH_SHOTS = 5 };
enum { ITEMS_COMMON = 0, ITEMS_STAGE = 1 };
// The graphic-change window a new giant factor opens.
constexpr int GIANT_CHANGE_WINDOW = 2;

// Item gets running inside the commands of an item got.
int nItemGetDepth = 0;

// The mode goes into the stage record and, with the record's speed for that axis, into the running
// scroll. Another axis code changes nothing.
void SetStageAutoScroll(int axis, int on) {
    cStageData& stage = recStage;
    cPlayWorld& scene = *lpPlayWorld;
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
    // The old factor has to be read before SetScale, which needs it, and it also tells whether the
    // factor changes at all: setting the same factor again opens no change window.
    const int old = c.GiantFactor();
    if (!NoGiantWindow() && scale != old) c.m_nChangeWindow = GIANT_CHANGE_WINDOW;
    c.SetScale(scale, old, 0);
    // The clamp to 1 to 127 above lets the factor fit the byte unchanged.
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
    // Characters are compared by address, so with a null runner the check is requested for every
    // kill.
    if (&chara != runner) lpPlayWorld->m_bDeathWatch = 1;
}

// Works depth first: a child's own summons are dealt with before the child itself. The depth limit
// also ends the descent if the links form a ring. The summoner is neither killed nor stripped of
// its shots here; a caller that wants that does it separately.
void KillDescendants(cCharaBase& summoner, int depth, const cCharaBase* runner, bool withShots) {
    if (depth > DESCENT_LIMIT) return;
    // Killing only flags: the link list stays as it is while it is walked.
    for (size_t i = 0; i < summoner.m_vLinkedBy.size(); ++i) {
        const CHARALINK link = summoner.m_vLinkedBy[i];
        if (link.nKind != LINK_PARENT) continue;
        auto* child = static_cast<cCharaBase*>(link.pObj);
        // A child that is no longer present is passed over together with everything it summoned.
        if (!child->m_bPresent) continue;
        if (withShots) RemoveOwnShots(*child);
        KillDescendants(*child, depth + 1, runner, withShots);
        KillChara(*child, runner);
    }
}

void RemoveShot(cShot& shot) {
    cPlayWorld& scene = *lpPlayWorld;
    if (scene.m_bHitBusy) {
        shot.m_bFinished = 1;
        scene.m_bShotFinished = 1;
    } else {
        // The shot is gone from the world's list after this, so a caller must not use its
        // reference once RemoveShot returns.
        EraseShot(scene.m_listShot, &shot);
    }
}

void RemoveOwnShots(cCharaBase& owner) {
    cVector<CHARALINK>& links = owner.m_vObjLink;
    for (size_t i = 0; i < links.size();) {
        const CHARALINK link = links[i];
        auto* shot = static_cast<cShot*>(link.pObj);
        // The kind is tested first, so pObj is read as a shot only for links that really hold one
        // the owner fired.
        if (link.nKind != OBJLINK_OWNER || !shot->m_bPresent) {
            ++i;
            continue;
        }
        const size_t before = links.size();
        RemoveShot(*shot);
        // An erased shot took its entry with it and the next entry stands at this position; one only
        // flagged for removal left the list as it was. A list that changed by more starts again.
        if (links.size() == before) {
            // With 5 links before, 5 after means the shot was only flagged, so the loop steps on;
            // 4 means the next link has moved up to position i; 3 or fewer means positions can no
            // longer be relied on.
            ++i;
        } else if (links.size() + 1 < before) {
            i = 0;
        }
    }
}

int BodyStateOp(cCharaBase* chara, cCmdData* cmd) {
    const int state = cmd->Param(1);
    const int a = cmd->Param(2);
    // For the system as subject, p1 is a scroll axis and p2 switches its automatic scroll, so this
    // must come before p1 is read as a character state.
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
        // The move form is set on the first hero for any subject that is not moved by the
        // computer; for a computer-moved one the command does nothing.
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
        // The flag is written twice, to the palette entry and to the character's live field, so
        // that the two agree.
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
        if (side < 0 || side >= static_cast<int>(lpPlayWorld->m_vSideChara.size())) break;
        // KillChara only sets marks, so the side list can be walked directly. Without p2 only
        // characters on screen are affected.
        for (cCharaBase* c : lpPlayWorld->m_vSideChara[side]) {
            if (c->m_bPresent && (includeOffView || c->m_bOnScreen)) KillChara(*c, chara);
        }
        break;
    case VANISH_SIDE_ATTACKS: {
        if (side < 0 || side >= static_cast<int>(lpPlayWorld->m_vSideAttack.size())) break;
        cList<cShot*>& attacks = lpPlayWorld->m_vSideAttack[side];
        for (auto it = attacks.begin(); it != attacks.end();) {
            // The iterator moves on before the removal, because an erased shot may take its list
            // entry with it.
            cShot* shot = *it++;
            if (shot->m_bPresent && (includeOffView || shot->m_bOnScreen)) RemoveShot(*shot);
        }
        break;
    }
    case VANISH_DESCENDANTS:
        KillDescendants(*chara, 0, chara, false);
        break;
    case VANISH_OWN_SHOTS:
        RemoveOwnShots(*chara);
        break;
    case VANISH_ALL_OWN:
        // KillDescendants spares the shots of the character it starts from, so they are removed
        // here first.
        RemoveOwnShots(*chara);
        KillDescendants(*chara, 0, chara, true);
        break;
    case VANISH_DESCENDANTS_WITH_SHOTS:
        KillDescendants(*chara, 0, chara, true);
        break;
    default:
        break;
    }
    return 0;
}

// The item always goes to the first hero, whichever character runs the command. An unknown source
// or no hero ends it without touching the last result.
int BodyItemGet(cCharaBase*, cCmdData* cmd) {
    cVector<cItemPalette>* items = ItemList(cmd->Param(0));
    // An item whose commands get the item again stops going deeper at the limit.
    if (!items || vecHero.empty() || nItemGetDepth >= DESCENT_LIMIT) return 0;
    cItemPalette& entry = items->At(cmd->Param(1));
    // The counter is raised only while the item's commands run, so a nested get sees its own depth
    // and the count is back at its old value afterwards.
    ++nItemGetDepth;
    const int result = vecHero[0].RunItemCmds(entry.m_vCmd);
    --nItemGetDepth;
    // Stored after the run, so the outermost item get has the last word over the gets nested in
    // it.
    lpPlayWorld->m_nCmdResult = result;
    return 0;
}

// Kind and number are narrowed in the palette entry first and then copied from there, so the live
// fields hold the same narrowed values. The sub number is kept in the entry alone.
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
    // With p1 set, the command takes overlays of this animation away instead of adding one.
    if (cmd->Param(1)) {
        chara->RemoveAnimeOverlays(anime);
        return 0;
    }
    OVERLAYANIM overlay;
    overlay.m_seq.m_vList.assign(1, vecAnimeTbl.At(anime));
    overlay.m_nAnime = anime;
    overlay.m_nOrigin = OVERLAY_COMMAND;
    const cFlowRun* run = lpPlayWorld->m_pCurFlow;
    // The overlay records the serial of the flow that started it, or -1 when no flow is running.
    overlay.m_nSerial = run ? run->m_nSerial : -1;
    chara->m_listOverlay.push_front(overlay);
    // The list holds its own copy of the overlay, so playback has to be started on that copy, now
    // at the front, and not on the local one.
    chara->m_listOverlay.front().m_seq.Play(0, 1);
    return 0;
}
