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
#include "game/events/MoveCmds.h"
#include "game/events/cFlowRun.h"

namespace command_flows {

// Tenths of a second: longer than any of the tests runs.
constexpr int kForever = 9999;

// Target setting: the first character of a side's list.
constexpr int TARGET_FIRST_OF_SIDE = 3;
// Summons take their entry from the stage's own palette and are placed beside their summoner.
constexpr int SUMMON_FROM_STAGE = 1;
constexpr int PLACE_AT_SUMMONER = 2;
// What a disappearance takes: the characters of a side, or the runner's descendants.
constexpr int VANISH_CHARAS_OF_SIDE = 0;
constexpr int VANISH_DESCENDANTS = 2;
// The second status operation on the runner itself: its state "消滅".
constexpr int STATE_OF_SELF = 0;
constexpr int STATE_VANISHED = 0;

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

// Target `slot` (0-3) becomes the first character of `side`.
inline cCmdData TargetFirstOf(int slot, int side) {
    return Cmd(CMD_TARGET, {{TARGET_SLOT, slot}, {TARGET_KIND, TARGET_FIRST_OF_SIDE}, {TARGET_SIDE, side}});
}

// Every character of side `side`, on the view or off it, vanishes.
inline cCmdData VanishSide(int side) {
    return Cmd(CMD_VANISH, {{VANISH_KIND, VANISH_CHARAS_OF_SIDE}, {VANISH_SIDE, side}, {VANISH_RANGE, 1}});
}

// The runner vanishes.
inline cCmdData VanishSelf() {
    return Cmd(CMD_STATUS2, {{STATE_SUBJECT, STATE_OF_SELF}, {STATE_FLAG, STATE_VANISHED}, {STATE_VALUE, 0}});
}

// Entry `entry` of the stage's palette summoned in the cell right of its summoner.
inline cCmdData SummonRight(int entry) {
    return ShotCmd(CMD_SUMMON_CHARA, [&](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nAimAt = PLACE_AT_SUMMONER;
        s.m_nDir = MOVE_DIR_RIGHT;
        s.m_nSummonPalette = SUMMON_FROM_STAGE;
        s.m_nSummon = static_cast<int16_t>(entry);
    });
}

}  // namespace command_flows
