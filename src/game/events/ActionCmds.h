#pragma once
// The commands a character acts with besides moving: turning, jumping, shooting, swinging a sword,
// summoning blocks, characters and items, and starting, ending, pausing, resuming, deleting or
// stopping flows.
class cCharaBase;
class cCmdRun;

// Handlers of command kinds 9-16.
int CmdFace(cCharaBase* chara, cCmdRun* run);
int CmdJump(cCharaBase* chara, cCmdRun* run);
int CmdShot(cCharaBase* chara, cCmdRun* run);
int CmdSword(cCharaBase* chara, cCmdRun* run);
int CmdSummonBlock(cCharaBase* chara, cCmdRun* run);
int CmdSummonChara(cCharaBase* chara, cCmdRun* run);
int CmdSummonItem(cCharaBase* chara, cCmdRun* run);
int CmdFlowOp(cCharaBase* chara, cCmdRun* run);
