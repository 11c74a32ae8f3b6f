#include "game/world/PlayObjects.h"

#include <algorithm>
#include <optional>

cVector<cHero> vecHero;
cPoolList<cChara> listChara;
cList<cItem> listItem;

bool MayHoldBlockCharas() {
    static std::optional<uint32_t> lookedAt;
    static bool any = true;
    if (lookedAt == nBlockPaletteTaken) return any;
    any = std::any_of(listChara.begin(), listChara.end(),
                      [](const cChara& c) { return c.m_palDef.m_bBlockChara != 0; });
    lookedAt = nBlockPaletteTaken;
    return any;
}
