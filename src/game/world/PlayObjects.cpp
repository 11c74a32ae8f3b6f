#include "game/world/PlayObjects.h"

#include <algorithm>
#include <optional>

#include "game/world/BlockMap.h"

cVector<cHero> vecHero;
cPoolList<cChara> listChara;
cList<cItem> listItem;

namespace {
// The count of block palette entries taken when the characters were last looked through, and what
// the look found.
std::optional<uint32_t> blockCharasLookedAt;
bool blockCharasFound = true;
}  // namespace

bool MayHoldBlockCharas() {
    if (blockCharasLookedAt == nBlockPaletteTaken) return blockCharasFound;
    blockCharasFound = std::any_of(listChara.begin(), listChara.end(),
                                   [](const cChara& c) { return c.m_palDef.m_bBlockChara != 0; });
    blockCharasLookedAt = nBlockPaletteTaken;
    return blockCharasFound;
}

void ClearPlacedObjects() {
    listChara.clear();
    listItem.clear();
    blockCharasLookedAt.reset();
    blockCharasFound = true;
}

void ResetHeroes(int count) {
    // A hero never moves in memory (characters point at it): a fresh vector of its full size.
    cVector<cHero>(static_cast<size_t>(std::max(count, 0))).swap(vecHero);
}

void ResetPlayObjects() {
    // The characters point at the heroes, and the map's cells at its copies: they go first.
    ClearPlacedObjects();
    ResetHeroes(0);
    ResetBlockMap(0);
}
