#pragma once
// Running commands: the handler of each command kind, the table of the item commands, the step
// counting of the one-shot handlers, and the start of the animations that running flows cue.
#include "data/event/EventTables.h"

class cCharaBase;
class cCmdData;
class cCmdRun;

// (the character that runs the flow, the command instance) -> a result the flow runner does not use.
using CMDHANDLER = int (*)(cCharaBase* chara, cCmdRun* run);
// A command body of kinds 17-38: (character, command record). Flow commands reach it through a thin
// wrapper; item commands call it for the hero, and a non-zero result ends the item's command list.
using CMDBODY = int (*)(cCharaBase* chara, cCmdData* cmd);

// By flow command kind.
extern CMDHANDLER pfnExecCmd[CMD_KIND_NUM];
// By item command kind; item kind k >= 2 is flow kind k + 15.
extern const CMDBODY pfnExecItemCmd[ITEM_CMD_KIND_NUM];
// The bodies shared by both tables, from flow kind CMD_BODY_FIRST on.
constexpr int CMD_BODY_FIRST = 17;
constexpr int CMD_BODY_NUM = 22;
extern const CMDBODY pfnCmdBody[CMD_BODY_NUM];

// Calls the handler of the instance's command kind.
int ExecCmd(cCharaBase* chara, cCmdRun* run);
// The step counting of the one-shot handlers: true on the instance's first step, and with repeat
// again every 6 frames' worth of sub-steps while the command runs. Counts the step.
bool CmdActsNow(cCmdRun& run, int repeat);
// Starts, as overlays of the character, the animation cues of its running flows that are due at the
// flows' current step. Called by the flow step before the flows are stepped.
void StartFlowAnimCues(cCharaBase& chara);
