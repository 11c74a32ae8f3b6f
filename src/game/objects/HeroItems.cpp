#include "data/event/CmdData.h"
#include "data/event/EventTables.h"
#include "game/events/ExecCmd.h"
#include "game/events/ParamBinding.h"
#include "game/objects/cHero.h"
#include "play/cPlayScene.h"

namespace {

// The arrange command of the item family leaves its binding for the next command.
constexpr int ITEM_CMD_ARRANGE = 23;

}  // namespace

int cHero::RunItemCmds(cVector<cCmdData>& cmds) {
    // A message of this item opens with its animation.
    lpPlayScene->m_bItemMsgChain = 0;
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
