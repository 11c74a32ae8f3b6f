#pragma once
// An item of a stage: placed at set-up, dropped by shots, or carried by a character and handed over
// when that character is defeated. When the hero takes it, the hero runs the item's commands.
#include <cstdint>

#include "data/palette/cItemPalette.h"
#include "game/objects/cGameObj.h"

class cItem : public cGameObj {
public:
    cItemPalette m_palDef;
    // Carried by a character: it counts as present, is not scaled at creation and is neither picked
    // up nor drawn on its own.
    int32_t m_bCarried = 0;
};
