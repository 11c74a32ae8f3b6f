// Hits between the sides of play: attacks against characters, characters against characters,
// attacks against attacks; and the defeats that commands caused.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "data/palette/cItemPalette.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/objects/cShot.h"
#include "game/world/ItemPickup.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "play/cPlayScene.h"
#include "support/Prefetch.h"

namespace {

// Commands run from the triggers fired while the hits are processed only flag the shots they remove.
class HitBusy {
public:
    explicit HitBusy(int& flag) : flag_(flag) { flag_ = 1; }
    ~HitBusy() { flag_ = 0; }
    HitBusy(const HitBusy&) = delete;
    HitBusy& operator=(const HitBusy&) = delete;

private:
    int& flag_;
};

bool RectsOverlap(const HITRECT& a, const HITRECT& b) {
    return EdgesOverlap(a.dLeft, a.dTop, a.dRight, a.dBottom, b.dLeft, b.dTop, b.dRight, b.dBottom);
}

bool PositionsOverlap(const cGameObj& a, const cGameObj& b) {
    return EdgesOverlap(a.m_dX, a.m_dY, a.m_dRight, a.m_dBottom, b.m_dX, b.m_dY, b.m_dRight, b.m_dBottom);
}

// Objects off the view take no part when the stage asks for hits on screen only.
bool TakesPart(const cGameObj& obj) { return !recStage.m_bTargetOnScreen || obj.m_bOnScreen; }

// The invulnerability of a character that attacks pass through.
constexpr int INVINCIBLE_PASS = 2;

const cItemPalette* ItemOf(const cShot& shot) {
    return GetItemPaletteEntry(shot.m_setShot.m_nItemPalette, shot.m_setShot.m_nItem);
}

bool HasHit(const cShot& shot, const cCharaBase* chara) { return shot.m_listHit.Contains(chara); }

// Whether an attack can hit the character at all, whatever attack it is.
bool Hittable(const cCharaBase& q) {
    return q.m_bPresent && !q.m_bDefeated && q.m_palDef.m_nInvincible != INVINCIBLE_PASS && TakesPart(q);
}

bool AnyHittable(const cList<cCharaBase*>& charas) {
    return std::any_of(charas.begin(), charas.end(), [](const cCharaBase* q) { return Hittable(*q); });
}

// An attack with the vanish-on-hit setting goes on through the kinds of character it may pass.
bool ShotPassesThrough(const cShot& shot, const cCharaBase& chara) {
    const cEdShot& s = shot.m_setShot;
    if (!s.m_bShotOptL) return true;
    return chara.m_palDef.m_bBlockChara ? s.m_nPierceB != 0 : s.m_nPierce != 0;
}

}  // namespace

int cPlayScene::ProcessHits() {
    HitBusy busy(m_bHitBusy);
    if (const int result = HitAttacksOnCharas()) return result;
    if (m_bShotFinished) {
        m_bShotFinished = 0;
        for (auto it = m_listShot.begin(); it != m_listShot.end();) {
            it = it->m_bFinished ? EraseShotNode(m_listShot, it) : std::next(it);
        }
    }
    if (const int result = HitCharasOnCharas()) return result;
    HitAttacksOnAttacks();
    return PLAY_GO_ON;
}

namespace {

// The attack lists are walked node by node, and each node points at a shot elsewhere: the next shot's
// parts that its hits read, and the node after it, are asked for while this shot is tested.
[[gnu::always_inline]] inline void PrefetchNextAttack(const cList<cShot*>& attacks, cList<cShot*>::iterator it) {
    const auto next = std::next(it);
    if (next == attacks.end()) return;
    const cShot& shot = **next;
    __builtin_prefetch(&shot.m_bOnScreen);
    PrefetchBytes(&shot.m_rcHit, &shot.m_byOwnerFlowId + 1);
    PrefetchBytes(&shot.m_setShot.m_nMoveType, std::end(shot.m_setShot.m_nMoveArg));
    if (const auto after = std::next(next); after != attacks.end()) PrefetchListNode(after);
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(OffsetsWithin(offsetof(cShot, m_rcHit), offsetof(cShot, m_byOwnerFlowId),
                            {offsetof(cShot, m_bFinished), offsetof(cShot, m_bTellOwner), offsetof(cShot, m_pOwner),
                             offsetof(cShot, m_listHit)}),
              "the parts of a shot that its hits read lie between its hit rectangle and its owner's flow");
static_assert(OffsetsWithin(offsetof(cEdShot, m_nMoveType), offsetof(cEdShot, m_nMoveArg),
                            {offsetof(cEdShot, m_bShotVsShot), offsetof(cEdShot, m_nPierce),
                             offsetof(cEdShot, m_nVanish), offsetof(cEdShot, m_nImpact),
                             offsetof(cEdShot, m_nItemPalette), offsetof(cEdShot, m_nPower), offsetof(cEdShot, m_nItem)}),
              "the settings that a shot's hits read come first in its settings");
#pragma GCC diagnostic pop

}  // namespace

int cPlayScene::HitAttacksOnCharas() {
    if (recStage.m_nContactLevel > 0 && m_vHitCheck.At(m_nMoveStep - 1) == 0) return PLAY_GO_ON;
    // The characters have moved since the last hits: every grid is out of date.
    ++m_nHitChanges;
    for (int a = 0; a < SIDE_COUNT; ++a) {
        for (int c = 0; c < SIDE_COUNT; ++c) {
            // Attacks on a side none of whose characters can be hit (none at all, or all passed
            // through, absent or defeated) hit nothing: only the triggers of a hit could change that.
            if (a == c || !AnyHittable(m_vSideChara.At(c))) continue;
            cList<cShot*>& attacks = m_vSideAttack.At(a);
            for (auto it = attacks.begin(); it != attacks.end();) {
                cShot& shot = **it;
                PrefetchNextAttack(attacks, it);
                if (shot.m_bFinished || !TakesPart(shot)) {
                    ++it;
                    continue;
                }
                bool vanish = false;
                if (const int result = HitCharas(shot, c, vanish)) return result;
                if (vanish && !shot.m_bFinished) {
                    const auto next = std::next(it);
                    EraseShot(m_listShot, &shot);
                    it = next;
                } else {
                    ++it;
                }
            }
        }
    }
    return PLAY_GO_ON;
}

namespace {

// Below this many characters a side's list is walked whole: the grid would cost more than it saves.
constexpr size_t GRID_MIN_CHARAS = 8;

// The near characters that the grid finds are tested one after another, and each test's first touch
// of its character would wait for memory: their list nodes, then the parts of them that the tests
// read, are asked for all together before the first test.
[[gnu::always_inline]] inline void PrefetchHitTests(const std::vector<cHitGrid::Node>& near) {
    for (const cHitGrid::Node node : near) PrefetchListNode(node);
    for (const cHitGrid::Node node : near) {
        const cCharaBase& q = **node;
        __builtin_prefetch(&q.m_bPresent);
        __builtin_prefetch(&q.m_bDefeated);
        __builtin_prefetch(&q.m_palDef.m_nInvincible);
        __builtin_prefetch(&q.m_rcBody);
    }
}

// Whether the attack hits the character now, before anything happens: the tests that have no effect.
bool ShotTouches(const cShot& shot, const cCharaBase& q, bool acts) {
    if (!Hittable(q) || !RectsOverlap(q.m_rcBody, shot.m_rcHit) || HasHit(shot, &q)) return false;
    return !(acts && q.IsHitInvincible());
}

}  // namespace

int cPlayScene::HitCharas(cShot& shot, int side, bool& vanish) {
    const cEdShot& s = shot.m_setShot;
    const cItemPalette* item = ItemOf(shot);
    const bool acts = s.m_nPower != 0 || s.m_nImpact != 0 || item;
    cList<cCharaBase*>& charas = m_vSideChara.At(side);
    // The characters are taken in list order. Those the attack does not touch are passed over without
    // effect, so the grid may skip the ones away from it, as long as nothing has moved since its
    // snapshot: the triggers of a hit may move or add characters, so after a hit the rest of the list
    // is walked whole and the next attack takes a new snapshot.
    auto rest = charas.begin();
    if (charas.size() >= GRID_MIN_CHARAS) {
        cHitGrid& grid = m_aHitGrid[static_cast<size_t>(side)];
        if (!grid.IsCurrent(m_nHitChanges)) grid.Build(charas, m_nHitChanges);
        grid.Query(shot.m_rcHit, m_vHitNear);
        PrefetchHitTests(m_vHitNear);
        bool hit = false;
        for (const cHitGrid::Node node : m_vHitNear) {
            if (!ShotTouches(shot, **node, acts)) continue;
            hit = true;
            ++m_nHitChanges;
            if (const int result = HitChara(shot, **node, acts, item, vanish)) return result;
            rest = std::next(node);
            break;
        }
        if (!hit) return PLAY_GO_ON;
    }
    for (; rest != charas.end(); ++rest) {
        cCharaBase& q = **rest;
        if (!ShotTouches(shot, q, acts)) continue;
        ++m_nHitChanges;
        if (const int result = HitChara(shot, q, acts, item, vanish)) return result;
    }
    return PLAY_GO_ON;
}

int cPlayScene::HitChara(cShot& shot, cCharaBase& q, bool acts, const cItemPalette* item, bool& vanish) {
    q.StartTriggeredFlows(TRIGGER_HIT_SHOT, shot.m_pOwner, 0);
    if (shot.m_pOwner && shot.m_bTellOwner) shot.m_pOwner->StartTriggeredFlows(TRIGGER_ATTACK_HIT, &q, shot.m_byOwnerFlowId);
    // An attack without any effect may only touch.
    if (!acts && PowerlessNoHit()) return PLAY_GO_ON;

    int damage = 0;
    int impacted = 0;
    const int defeated = q.TakeShotAttack(shot, damage, impacted);
    q.FireShotHitTriggers(shot, damage, impacted);
    if (defeated) {
        if (q.m_bComputer) RequestSe(SE_CHARA_DEFEATED);
        const int result = DefeatChara(q);
        if (result == PLAY_STAGE_ENDS || result == PLAY_HERO_DIES) return result;
    } else {
        RequestSe(SE_DAMAGE);
        if (acts) q.StartHitInvincibility();
    }
    if (ShotPassesThrough(shot, q)) {
        shot.m_listHit.push_back(&q);
    } else {
        vanish = true;
    }
    if (item && !vecHero.empty()) {
        if (const int result = PickUpItemEntry(*item, vecHero[0])) return result;
    }
    return PLAY_GO_ON;
}

int cPlayScene::HitCharasOnCharas() {
    auto takesPart = [](const cCharaBase& c) {
        return c.m_bPresent && !c.m_bDefeated && !c.m_palDef.m_bBlockChara && TakesPart(c);
    };
    for (int i = 0; i < SIDE_COUNT; ++i) {
        for (int j = i + 1; j < SIDE_COUNT; ++j) {
            if (m_vSideChara.At(j).empty()) continue;
            for (cCharaBase* u : m_vSideChara.At(i)) {
                // Only a contact can change whether a character takes part.
                if (!takesPart(*u)) continue;
                for (cCharaBase* w : m_vSideChara.At(j)) {
                    if (!takesPart(*w) || !RectsOverlap(u->m_rcAttack, w->m_rcAttack)) continue;
                    if (const int result = Contact(*u, *w)) return result;
                    if (!takesPart(*u)) break;
                }
            }
        }
    }
    return PLAY_GO_ON;
}

namespace {

// The trigger of a character touched by another, which may touch on behalf of its summoner.
void FireTouched(cCharaBase& touched, cCharaBase& toucher) {
    cCharaBase* parent = toucher.m_pParent;
    if (parent && toucher.m_bHitsForParent) {
        touched.StartTriggeredFlows(TRIGGER_HIT_CHARA, parent, 0);
        parent->StartTriggeredFlows(TRIGGER_ATTACK_HIT, &touched, toucher.m_byParentFlowId);
    } else {
        touched.StartTriggeredFlows(TRIGGER_HIT_CHARA, &toucher, 0);
    }
}

// One side of a contact: whether the victim is attacked, and what the attack did.
struct CONTACTHIT {
    bool attacked = false;
    int defeated = 0;
    int damage = 0;
    int impacted = 0;
};

}  // namespace

int cPlayScene::Contact(cCharaBase& u, cCharaBase& w) {
    const bool uSafe = u.IsHitInvincibleTo(w.m_nId);
    const bool wSafe = w.IsHitInvincibleTo(u.m_nId);
    if (!uSafe) FireTouched(u, w);
    if (!wSafe) FireTouched(w, u);

    auto attacks = [](const cCharaBase& c) { return c.m_palDef.m_nPower != 0 || c.m_palDef.m_nImpact != 0; };
    CONTACTHIT hitU, hitW;
    hitU.attacked = !uSafe && attacks(w);
    hitW.attacked = !wSafe && attacks(u);
    auto take = [](cCharaBase& victim, cCharaBase& attacker, CONTACTHIT& hit) {
        if (hit.attacked) hit.defeated = victim.TakeCharaAttack(attacker, hit.damage, hit.impacted);
    };
    auto fire = [](cCharaBase& victim, cCharaBase& attacker, const CONTACTHIT& hit) {
        if (hit.attacked) victim.FireCharaHitTriggers(attacker, hit.damage, hit.impacted);
    };
    if (ContactAtOnce()) {
        take(u, w, hitU);
        fire(u, w, hitU);
        take(w, u, hitW);
        fire(w, u, hitW);
    } else {
        take(u, w, hitU);
        take(w, u, hitW);
        fire(u, w, hitU);
        fire(w, u, hitW);
    }
    if (hitU.attacked || hitW.attacked) RequestSe(SE_DAMAGE);
    const struct {
        cCharaBase& victim;
        cCharaBase& other;
        const CONTACTHIT& hit;
    } sides[] = {{u, w, hitU}, {w, u, hitW}};
    for (const auto& side : sides) {
        if (!side.hit.attacked) continue;
        if (side.hit.defeated) {
            if (side.victim.m_bComputer) RequestSe(SE_CHARA_DEFEATED);
            const int result = DefeatChara(side.victim);
            if (result == PLAY_STAGE_ENDS || result == PLAY_HERO_DIES) return result;
        } else {
            side.victim.AddHitInvincibility(side.other.m_nId);
        }
    }
    return PLAY_GO_ON;
}

void cPlayScene::HitAttacksOnAttacks() {
    // Only attacks that erase others or can be erased take part: two sides without any such attack
    // have nothing to compare. The count of a side tells where none can be without looking at them.
    bool erasable[SIDE_COUNT] = {};
    for (int side = 0; side < SIDE_COUNT; ++side) {
        const cList<cShot*>& attacks = m_vSideAttack.At(side);
        erasable[side] = m_aErasable[static_cast<size_t>(side)] > 0 &&
                         std::any_of(attacks.begin(), attacks.end(),
                                     [](const cShot* shot) { return shot->m_setShot.m_bShotVsShot != 0; });
    }
    for (int j = 0; j < SIDE_COUNT; ++j) {
        for (int k = j + 1; k < SIDE_COUNT; ++k) {
            if (!erasable[j] && !erasable[k]) continue;
            cList<cShot*>& first = m_vSideAttack.At(j);
            cList<cShot*>& second = m_vSideAttack.At(k);
            for (auto v = first.begin(); v != first.end();) {
                cShot* shotV = *v;
                bool eraseV = false;
                for (auto w = second.begin(); w != second.end();) {
                    cShot* shotW = *w;
                    const bool erasableV = shotV->m_setShot.m_bShotVsShot != 0;
                    const bool erasableW = shotW->m_setShot.m_bShotVsShot != 0;
                    if ((!erasableV && !erasableW) || !PositionsOverlap(*shotV, *shotW)) {
                        ++w;
                        continue;
                    }
                    bool eraseW = false;
                    if (erasableV && erasableW) {
                        // The weaker erase strength goes; equal strengths both go.
                        const int8_t strengthV = shotV->m_setShot.m_nVanish;
                        const int8_t strengthW = shotW->m_setShot.m_nVanish;
                        eraseV = eraseV || strengthV <= strengthW;
                        eraseW = strengthW <= strengthV;
                    } else if (erasableV) {
                        eraseV = true;
                    } else {
                        eraseW = true;
                    }
                    if (eraseW) {
                        const auto next = std::next(w);
                        EraseShot(m_listShot, shotW);
                        w = next;
                    } else {
                        ++w;
                    }
                }
                if (eraseV) {
                    const auto next = std::next(v);
                    EraseShot(m_listShot, shotV);
                    v = next;
                } else {
                    ++v;
                }
            }
        }
    }
}

int cPlayScene::CheckDefeats(cChara* held, bool* heldGone) {
    // The character a walk holds goes out of play here as any other, but its node is the walk's.
    auto takeOut = [&](cChara& chara) {
        if (&chara != held) {
            RemoveChara(chara);
            return;
        }
        TakeOutOfPlay(chara);
        *heldGone = true;
    };
    // The death flows of a defeat may kill characters this walk has passed: it walks again until no
    // defeat asked for another check.
    do {
        m_bDeathWatch = 0;
        if (vecHero.At(0).m_nHP <= 0) {
            HeroDies();
            return 1;
        }
        for (auto it = listChara.begin(); it != listChara.end();) {
            cChara& chara = *it++;
            if (&chara == held && *heldGone) continue;
            if (chara.m_bVanish) {
                takeOut(chara);
                continue;
            }
            // A character already dying is removed by its death display.
            if (chara.m_nHP > 0 || chara.m_bDefeated) continue;
            const int result = ProcessDefeat(chara);
            if (DeathAnim()) {
                if (result == PLAY_STAGE_ENDS) {
                    takeOut(chara);
                    return 1;
                }
                RequestSe(SE_CHARA_DEFEATED);
            } else {
                takeOut(chara);
            }
            if (result) return 1;
        }
    } while (m_bDeathWatch);
    return 0;
}
