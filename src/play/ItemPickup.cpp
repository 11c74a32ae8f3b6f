/*
 * Tests the listed items against one hero's item rectangle, picks up those touched, and stops at
 * the first pickup with a nonzero result.
 */
#include "game/world/ItemPickup.h"

#include "game/objects/cHero.h"
#include "game/objects/cItem.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace {

bool ItemTouches(const cItem& item, const cHero& hero) {
    const HITRECT& r = hero.m_rcItem;
    return item.IntersectsRect(r.dLeft, r.dTop, r.dRight, r.dBottom);
}

}  // namespace

int cPlayScene::CheckItemPickups(cHero& hero) {
    for (auto it = listItem.begin(); it != listItem.end();) {
        cItem& item = *it;
        const int kind = item.m_palDef.m_nPickup;
        if (!item.m_bPresent || item.m_bCarried || kind == PICKUP_NEVER) {
            ++it;
            continue;
        }
        if (!ItemTouches(item, hero)) {
            if (kind == PICKUP_REPEAT) hero.EndItemContact(item.m_nId);
            ++it;
            continue;
        }
        // Comes before the contact check, so the trigger also fires on passes where a repeat item
        // is touched but not picked up again.
        hero.FireTrigger(TRIGGER_HIT_ITEM);
        if (kind == PICKUP_REPEAT) {
            if (!hero.IsNewItemContact(item.m_nId)) {
                ++it;
                continue;
            }
            hero.m_listItemContact.push_front(item.m_nId);
        }
        const int result = PickUpItem(&item, vecHero.At(0));
        // Erasing waits until PickUpItem has used the item, yet precedes the return, so a nonzero
        // result still removes it.
        if (kind == PICKUP_ONCE) {
            it = listItem.erase(it);
        } else {
            ++it;
        }
        if (result) return result;
    }
    return PLAY_GO_ON;
}
