#pragma once
// The command bodies of the second status operation, the disappearance, the item get, the graphic
// change, the animation-set change and the overlay animation (flow kinds 23-28; item kinds 8-13), each
// (character, command record).
class cCharaBase;
class cCmdData;
class cShot;

int BodyStateOp(cCharaBase* chara, cCmdData* cmd);
int BodyVanish(cCharaBase* chara, cCmdData* cmd);
int BodyItemGet(cCharaBase* chara, cCmdData* cmd);
int BodyGraphic(cCharaBase* chara, cCmdData* cmd);
int BodyAnimSet(cCharaBase* chara, cCmdData* cmd);
int BodyOverlayAnim(cCharaBase* chara, cCmdData* cmd);

// Takes a character out of the play: a computer-moved one vanishes, a player's loses its HP. Removing
// another character than `runner` asks the main step to check defeats.
void KillChara(cCharaBase& chara, const cCharaBase* runner);
// Kills every present character the summoner summoned, their summons first, down to depth 1000; with
// withShots each one's own shots go first.
void KillDescendants(cCharaBase& summoner, int depth, const cCharaBase* runner, bool withShots);
// Takes a shot or sword out of the play; while the hits are processed it is only flagged, and the hit
// processing erases it.
void RemoveShot(cShot& shot);
// Every present shot and sword the owner fired.
void RemoveOwnShots(cCharaBase& owner);
// How deep summons and item gets inside item gets are followed.
constexpr int DESCENT_LIMIT = 1000;
