#pragma once
// The command body of the message (flow kind 19, item kind 4), (character, command record): a text
// window over the stage, replacing or removing the shown message of its identifier, optionally
// stopping the game until the confirm key or for its time.
class cCharaBase;
class cCmdData;

int BodyMessage(cCharaBase* chara, cCmdData* cmd);
