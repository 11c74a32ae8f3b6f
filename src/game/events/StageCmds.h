#pragma once
// The command bodies of the stage clear, the game wait, the warp and the target setting (flow kinds
// 17, 18, 20 and 21; item kinds 2, 3, 5 and 6), each (character, command record).
class cCharaBase;
class cCmdData;

// The stage ends (1): which stage follows, where the world map's walker and the next stage's hero
// stand, and how the clear counts.
int BodyStageClear(cCharaBase* chara, cCmdData* cmd);
// The whole game stops for p0 tenths of a second.
int BodyGameWait(cCharaBase* chara, cCmdData* cmd);
// A warp by a command; it answers 0 so that an item's command list goes on after it.
int BodyWarp(cCharaBase* chara, cCmdData* cmd);
// Target p0 + 1 becomes the character that p1 chooses.
int BodyTarget(cCharaBase* chara, cCmdData* cmd);

// Moves the character at once by its movement settings: by direction and distance, from a target, or
// to a point of the stage or the view. A position that leaves the scroll area or ends in a block is
// undone. statusWrite: the position write of a status operation. 1 after a warp to a point of the view,
// which pins the character there for the frame.
int Warp(cCharaBase* chara, const cCmdData* cmd, int statusWrite);
