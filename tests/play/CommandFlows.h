#pragma once
// Commands and flows for the stages of the command picture tests, built through the record classes
// as the authoring tool saves them.
#include <boost/make_shared.hpp>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EdMove.h"
#include "data/event/EdShot.h"
#include "data/event/FlowData.h"
#include "game/events/cFlowRun.h"

namespace command_flows {

// Tenths of a second: longer than any of the tests runs.
constexpr int kForever = 9999;

// A command with the defaults of a new one, its generic parameters set by index.
inline cCmdData Cmd(int kind, std::initializer_list<std::pair<int, int32_t>> params = {}, int tenths = 0) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = static_cast<int8_t>(kind);
    NormalizeCmdParams(cmd);
    for (const auto& [index, value] : params) cmd.SetParam(index, value);
    cmd.m_nTime = static_cast<int16_t>(tenths);
    return cmd;
}

// The flow goes on to the next command in the same frame.
inline cCmdData Alongside(cCmdData cmd) {
    cmd.m_bSameFrame = 1;
    return cmd;
}

// A command with movement settings (movements and the warp), a new command's settings changed by
// `setup`.
template <class F>
cCmdData MoveCmd(int kind, int tenths, F setup) {
    cCmdData cmd = Cmd(kind, {}, tenths);
    NewEdMove(cmd.m_spMove);
    setup(*cmd.m_spMove);
    return cmd;
}

// A command with shot settings (the summons), a new command's settings changed by `setup`.
template <class F>
cCmdData ShotCmd(int kind, F setup) {
    cCmdData cmd = Cmd(kind);
    NewEdShot(cmd.m_spShot);
    setup(*cmd.m_spShot);
    return cmd;
}

// Flow trigger 0: the flow runs from the first frame, and again whenever it has ended.
inline cFlowData Always(std::initializer_list<cCmdData> cmds) {
    cFlowData flow;
    flow.m_nTrigger = 0;
    flow.m_vCmd.assign(cmds.begin(), cmds.end());
    return flow;
}

// A calculation command running the text.
inline cCmdData Code(const char* text) {
    cCmdData cmd = Cmd(CMD_CODE);
    cmd.m_strText = text;
    return cmd;
}

// A flow that runs when its character is defeated.
inline cFlowData OnDeath(std::initializer_list<cCmdData> cmds) {
    cFlowData flow = Always(cmds);
    flow.m_nTrigger = TRIGGER_DEATH;
    return flow;
}

// Waits for good: a flow that should act once ends with it.
inline cCmdData WaitForever() { return Cmd(CMD_WAIT, {}, kForever); }

}  // namespace command_flows
