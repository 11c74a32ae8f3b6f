#pragma once
// Handing an item over to the hero: the pick-up icon, the item's sound and its command list run on
// the hero. Items lying in the stage, items a defeated character carried, items blocks and attacks
// give all go through it.
class cHero;
class cItem;
class cItemPalette;

// The pick-up kinds of an item entry.
enum { PICKUP_ONCE = 0, PICKUP_REPEAT = 1, PICKUP_NEVER = 2 };

// 0 for no item, an item without graphic, one that cannot be taken or is not present; otherwise the
// result of the item's commands (1 the stage is cleared, 2 the hero's HP is gone).
int PickUpItem(cItem* item, cHero& hero);
// An item object built from the entry and picked up at once.
int PickUpItemEntry(const cItemPalette& entry, cHero& hero);
