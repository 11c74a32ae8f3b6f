#pragma once
// Firing shots and summoning blocks, characters and items: one settings record (cEdShot) and one
// placement engine for all four. A formation decides where each new object starts and, for shots, in
// which direction and how fast it flies; the creator makes the object of the command's kind there.
#include "game/objects/cShot.h"
#include "support/cList.h"

class cCharaBase;
class cCmdData;
class cEdShot;

// The shot command: clones + 1 volleys of the formation, each clone adding its steps to angle, speed,
// range and lifetime. A spread draws one random angle before the volleys and one after each.
void FireShot(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings);
// The summon commands: one volley of the formation with the entry of the chosen palette; nothing when
// the entry is not in it (or, for a character, is not computer-operated).
void SummonCharasByShot(cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings);
void SummonItemsByShot(cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings);
void SummonBlocksByShot(cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings);

// A formation places its objects (count, or count x rows for the lightning) and creates each.
using SHOTPATTERN = void (*)(cPoolList<cShot>& list, cCharaBase& owner, const cCmdData& cmd, const cEdShot& settings,
                             SHOTLAUNCH& launch);
constexpr int SHOT_PATTERN_NUM = 6;
extern const SHOTPATTERN pfnShotPattern[SHOT_PATTERN_NUM];

// One object of the command's kind at the launch point: a shot into the list (and its side's attack
// list), a block put, a summoned character or a summoned item.
void CreateShotObject(cPoolList<cShot>& list, const SHOTLAUNCH& launch, cCharaBase& owner, const cCmdData& cmd,
                      const cEdShot& settings);
// The flight angle in degrees from the stage point (x, y) to the owner's target of the settings'
// target number (180 facing right, 0 facing left without one). A target carried by the automatic
// scroll is led: the launch speed then becomes that of the leading course.
double AimAngle(double x, double y, const cCharaBase& owner, const cEdShot& settings, SHOTLAUNCH& launch);
// The direction code (2 left, 3 right, 6 up, 7 down, 8-11 the diagonals) of a direction choice.
int ShotDirection(const cCharaBase& owner, int choice);
