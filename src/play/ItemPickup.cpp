#include "play/ItemPickup.h"

#include "game/objects/cHero.h"
#include "game/objects/cItem.h"
#include "play/PlayObjects.h"
#include "play/SoundRequest.h"
#include "play/cPlayScene.h"

namespace {

// The pick-up kinds of an item entry.
enum { PICKUP_ONCE = 0, PICKUP_REPEAT = 1, PICKUP_NEVER = 2 };

bool ItemTouches(const cItem& item, const cHero& hero) {
    const HITRECT& r = hero.m_rcItem;
    return item.IntersectsRect(r.dLeft, r.dTop, r.dRight, r.dBottom);
}

}  // namespace

int PickUpItem(cItem* item, cHero& hero) {
    if (!item || item->m_nGraphicNo == 0 || item->m_palDef.m_nPickup == PICKUP_NEVER || !item->m_bPresent) return 0;
    const cItemPalette& entry = item->m_palDef;
    if (entry.m_bPickIcon) hero.ShowPickupIcon(entry.m_nGraphicKind, entry.m_nGraphic, entry.m_nGraphicSub);
    RequestDataSe(entry.m_nSound);
    return hero.RunItemCmds(item->m_palDef.m_vCmd);
}

int PickUpItemEntry(const cItemPalette& entry, cHero& hero) {
    // Built as a carried item is: present at once.
    cItem item;
    item.InitFromDef(0, entry, 1);
    return PickUpItem(&item, hero);
}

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
        hero.FireTrigger(TRIGGER_HIT_ITEM);
        if (kind == PICKUP_REPEAT) {
            if (!hero.IsNewItemContact(item.m_nId)) {
                ++it;
                continue;
            }
            hero.m_listItemContact.push_front(item.m_nId);
        }
        const int result = PickUpItem(&item, vecHero.At(0));
        if (kind == PICKUP_ONCE) {
            it = listItem.erase(it);
        } else {
            ++it;
        }
        if (result) return result;
    }
    return PLAY_GO_ON;
}
