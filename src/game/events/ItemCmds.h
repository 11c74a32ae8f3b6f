#pragma once
// The command of item command lists that flow commands do not have: "フローの変更" adds, replaces or
// removes flows of the hero. Taken while the hero's own flows are being stepped, it waits in the
// hero's queue until the end of that flow step.
class cCharaBase;
class cCmdData;

// fromQueue: the hero's flow step runs its queued commands. Answers 0.
int ChangeFlow(cCharaBase* chara, const cCmdData& cmd, int fromQueue);
// Item command kind 1 and item command kind 4, the message, which chains the item's next message.
int ItemChangeFlow(cCharaBase* chara, cCmdData* cmd);
int ItemMessage(cCharaBase* chara, cCmdData* cmd);
