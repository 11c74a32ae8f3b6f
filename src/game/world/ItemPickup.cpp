/*
 * Gives an item to the hero: the icon if the entry asks for one, then the sound, then the
 * commands, whose result goes back to the caller.
 */
#include "game/world/ItemPickup.h"

#include "game/objects/cHero.h"
#include "game/objects/cItem.h"
#include "game/world/SoundRequest.h"

int PickUpItem(cItem* item, cHero& hero) {
    // A refused item has no effect: no icon, sound or command.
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
