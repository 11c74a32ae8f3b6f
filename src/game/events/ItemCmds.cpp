/*
 * Carries out two commands of item command lists: one edits a character's flows by group, at once
 * or later from the hero's queue, the other shows a message through the shared command body.
 */
#include "game/events/ItemCmds.h"

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/events/ExecCmd.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"

namespace {

enum { CHANGE_ADD = 0, CHANGE_REPLACE = 1, CHANGE_REMOVE = 2 };
constexpr int ADD_AT_END = -1;

}  // namespace

int ChangeFlow(cCharaBase* chara, const cCmdData& cmd, int fromQueue) {
    if (vecHero.empty()) return 0;
    cHero& hero = vecHero[0];
    // The hero's flow list must not change under its own flow step.
    if (!fromQueue && lpPlayWorld->m_pCurChara == &hero) {
        // The queue is run with fromQueue set, which skips this branch; otherwise the command
        // would only be queued again.
        hero.m_vItemCmd.push_back(cmd);
        return 0;
    }
    switch (cmd.Param(CHANGEFLOW_MODE)) {
    case CHANGE_ADD:
        chara->SetupFlows(cmd.m_vFlow, 1, ADD_AT_END);
        break;
    case CHANGE_REPLACE: {
        // Removal comes first because its result is the position handed to SetupFlows for the new
        // flows.
        const int at = chara->RemoveFlowsByGroup(cmd.Param(CHANGEFLOW_ID));
        chara->SetupFlows(cmd.m_vFlow, 1, at);
        break;
    }
    case CHANGE_REMOVE:
        chara->RemoveFlowsByGroup(cmd.Param(CHANGEFLOW_ID));
        break;
    default:
        break;
    }
    return 0;
}

int ItemChangeFlow(cCharaBase* chara, cCmdData* cmd) {
    ChangeFlow(chara, *cmd, 0);
    return 0;
}

int ItemMessage(cCharaBase* chara, cCmdData* cmd) {
    const int result = pfnCmdBody[CMD_MESSAGE - CMD_BODY_FIRST](chara, cmd);
    // Set only after the body has read the flag, so the first message of a chain still opens with
    // its animation and sound.
    lpPlayWorld->m_bItemMsgChain = 1;
    return result;
}
