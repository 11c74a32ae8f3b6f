#pragma once
// The command bodies of the effect animation, the character and screen effects, the picture, the
// screen colour, the background layers, the sound effect, the music and the arrange command (flow
// kinds 29-36 and 38; item kinds 14-21 and 23), each (character, command record). The code command
// (37) is the expression language's.
class cCharaBase;
class cCmdData;

int CmdEffect(cCharaBase* chara, cCmdData* cmd);
int CmdCharaEffect(cCharaBase* chara, cCmdData* cmd);
int CmdScrEffect(cCharaBase* chara, cCmdData* cmd);
int CmdPicture(cCharaBase* chara, cCmdData* cmd);
int CmdScreenColor(cCharaBase* chara, cCmdData* cmd);
int CmdBackground(cCharaBase* chara, cCmdData* cmd);
int CmdSound(cCharaBase* chara, cCmdData* cmd);
int CmdBgm(cCharaBase* chara, cCmdData* cmd);
int CmdArrange(cCharaBase* chara, cCmdData* cmd);

// The top-left corner in stage pixels of a w x h effect placed by the effect command: at the view's
// centre, on the character or the hero, or at a view or stage position in blocks (unit 0) or pixels
// (unit 1), moved by the shift. Placements taken from the view keep that stage position afterwards.
// A placement or unit the authoring tool does not offer places the effect at the view's centre.
void CalcEffectPos(double& x, double& y, int w, int h, const cCharaBase* chara, int place, int unit, int X, int Y,
                   int shiftX, int shiftY);
