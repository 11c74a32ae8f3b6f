#pragma once
// Every character other than the hero: the enemies, allies and block characters placed in the stage
// or summoned by commands. A character may carry one item, which it drops when it is defeated.
#include <cstdint>

#include "game/objects/cCharaBase.h"
#include "game/objects/cItem.h"

class cChara : public cCharaBase {
public:
    cItem* GetCarriedItem() override { return &m_item; }

    // Movement of one sub-step: 4 when the character left the stage sideways, 8 (airborne) when it
    // left it at the top or bottom, 7 (walking) when it fell out; otherwise the stage clamp's code.
    int MoveX() override;
    int MoveY() override;
    // The jump command: the jump starts once the character can jump and ends when it stands again.
    void Jump(cCmdRun* run) override;

    int32_t m_bInArea = 0;
    // Acts in this sub-step (the play scene's activity update decides).
    int32_t m_bActing = 0;
    cItem m_item;
    int32_t m_nIconBlink = 0;
    int32_t m_bAreaIgnoreX = 0;
    int32_t m_bAreaIgnoreY = 0;
    int32_t m_bStarted = 0;
};
