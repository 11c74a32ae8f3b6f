#pragma once
// The status operation: a value from a value source, optionally taken as a percentage, applied by one
// of seven operations to a status of a character, to a system value or to a variable, within that
// target's range. Positions are written by warping the character there, as the expression language
// writes them too.
class cCharaBase;
class cCmdData;

// self is the character that runs the command.
void ExecStatusOp(cCharaBase* self, const cCmdData& cmd);
// The command body of the status operation, for flows and items.
int CmdStatusOp(cCharaBase* chara, cCmdData* cmd);

// Moves obj so that its X (Y) in coordinate kind `kind` becomes the value (held within
// -16384 ... 16384); Y by the reference mode `mode`. Nothing when obj is missing.
void SetStatusX(int x, cCharaBase* obj, int kind);
void SetStatusY(int y, cCharaBase* obj, int kind, int mode);
// After a write of obj's sight: a player-operated character's sight radius follows the new value and
// the play scene makes the hero's sight mask anew, so that the dark and the hole in it are drawn at
// the radius the "ahead" shapes are placed by. A computer-moved character has no sight.
void SightChanged(cCharaBase& obj);

