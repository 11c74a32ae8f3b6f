#pragma once
// The runtime objects of the stage being played that the whole program reaches.
#include "game/objects/cChara.h"
#include "game/objects/cHero.h"
#include "game/objects/cItem.h"
#include "support/cList.h"
#include "support/cPoolList.h"
#include "support/cVector.h"

// The heroes of the stage; element 0 is the player's hero. Characters keep pointers to a hero, so a
// hero never moves: the vector is made at its full size at once (cVector<cHero>(n)) and never grows.
extern cVector<cHero> vecHero;
// The hero, or null before a stage has one.
inline cHero* FirstHero() { return vecHero.empty() ? nullptr : &vecHero[0]; }
// Every other character of the stage. Characters keep pointers to each other and the side lists of
// the play scene point at them: list elements never move.
extern cPoolList<cChara> listChara;
// The items lying on the stage (a carried item lives inside its character).
extern cList<cItem> listItem;

// Whether the stage's characters may include a block character. Most stages have none, and every
// sub-step would look through all the characters for them: the answer of one look holds until a
// character takes a block character's palette entry again (the only way one comes to be). A block
// character that is gone only leaves the answer true, which costs the look and nothing else.
bool MayHoldBlockCharas();

// This file owns play's program-wide objects: the heroes, the characters and items above, the block
// map with the copies its cells share (play/BlockMap.h) and the answer kept over the characters.
// These are the only ways to empty them; stage set-up takes each at its own step.
//
// Every character and item goes, with the answer kept over them. The shots that point at the
// characters must be gone first.
void ClearPlacedObjects();
// `count` fresh heroes in place of the old ones, made at their full size at once.
void ResetHeroes(int count);
// All of them as before the first stage: no hero, no character, no item, no block map.
void ResetPlayObjects();
