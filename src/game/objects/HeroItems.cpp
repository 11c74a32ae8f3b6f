#include "data/event/CmdData.h"
#include "data/event/EventTables.h"
#include "game/events/ExecCmd.h"
#include "game/events/ParamBinding.h"
#include "game/objects/cHero.h"

#include "game/presentation/cMessage.h"
#include "game/world/cPlayWorld.h"

namespace {

// The arrange command of the item family leaves its binding for the next command.
constexpr int ITEM_CMD_ARRANGE = 23;

}  // namespace

int cHero::RunItemCmds(cVector<cCmdData>& cmds) {
    // A message of this item opens with its animation.
    lpPlayWorld->m_bItemMsgChain = 0;
    for (cCmdData& cmd : cmds) {
        if (cmd.m_nKind != ITEM_CMD_ARRANGE) {
            ApplyItemBindings(cmd, *this);
            m_listItemBinding.clear();
        }
        // No stored item command has another kind; one from a damaged file does nothing.
        const int result = cmd.m_nKind >= 0 && cmd.m_nKind < ITEM_CMD_KIND_NUM ? pfnExecItemCmd[cmd.m_nKind](this, &cmd) : 0;
        if (m_nHP <= 0) return 2;
        if (result) return result;
    }
    return m_nHP <= 0 ? 2 : 0;
}

namespace {

// The icon rises above the hero for 30 frames.
constexpr int PICKUP_ICON_FRAMES = 30;

}  // namespace

void cHero::ShowPickupIcon(int graphicKind, int number, int frame) {
    MESSAGEPARAM icon;
    icon.nKind = MSG_KIND_CHIP_ICON;
    icon.nCell1 = graphicKind;
    icon.nCell2 = number;
    icon.nCell3 = frame;
    icon.nPlace = PLACE_HERO_ABOVE;
    icon.nCharaId = m_nId;
    icon.nDuration = MSG_FOR_TIME;
    icon.nTimeLeft = PICKUP_ICON_FRAMES;
    lpPlayWorld->m_listMessage.emplace_back(icon);
}
