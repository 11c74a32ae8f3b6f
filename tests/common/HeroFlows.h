#pragma once
// Flows a project gives its characters, built through the record classes: walking while a direction
// key is held, jumping on a button, walking without end.
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/FlowData.h"
#include "data/event/KeyCondData.h"
#include "game/events/cFlowRun.h"

namespace hero_flows {

// Key conditions: direction condition 1 is left alone, 2 right alone; condition 10 + n is button n.
constexpr int kKeyLeft = 1;
constexpr int kKeyRight = 2;

// A step of a key condition: the key pressed, for any time.
inline cKeyCondData Pressed(int key) {
    cKeyCondData cond;
    cond.SetDefaults();
    cond.m_vKey[key] = 1;
    cond.m_bAnyTime = 1;
    return cond;
}

// A straight movement of one step towards `dir` (2 left, 3 right) at 20 tenths of a pixel a frame.
inline cCmdData Walk(int dir) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = CMD_MOVE_STRAIGHT;
    NormalizeCmdParams(cmd);
    NewEdMove(cmd.m_spMove);
    cmd.m_spMove->m_nDir = static_cast<int8_t>(dir);
    cmd.m_spMove->m_nSpeed = 20;
    return cmd;
}

// A jump of 3 half blocks, the same height however long the button is held.
inline cCmdData Jump() {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = CMD_JUMP;
    NormalizeCmdParams(cmd);
    cmd.SetParam(JUMP_HEIGHT, 0);
    cmd.SetParam(JUMP_HBL, 3);
    return cmd;
}

// A flow that runs always while its key condition holds: started anew in every frame the key is held
// (startWhileHeld), or once per press.
inline cFlowData KeyFlow(int key, int startWhileHeld, const cCmdData& cmd) {
    cFlowData flow;
    flow.m_nTrigger = TRIGGER_ALWAYS;
    flow.m_bKeyRepeat = static_cast<int8_t>(startWhileHeld);
    flow.m_vKeyCond.push_back(Pressed(key));
    flow.m_vCmd.push_back(cmd);
    return flow;
}

// A flow that runs always, with one command.
inline cFlowData AlwaysFlow(const cCmdData& cmd) {
    cFlowData flow;
    flow.m_nTrigger = TRIGGER_ALWAYS;
    flow.m_vCmd.push_back(cmd);
    return flow;
}

}  // namespace hero_flows
