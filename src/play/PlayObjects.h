#pragma once
// The runtime objects of the stage being played that the whole program reaches.
#include "game/objects/cHero.h"
#include "support/cVector.h"

// The heroes of the stage; element 0 is the player's hero. Characters keep pointers to a hero, so a
// hero never moves: the vector is made at its full size at once (cVector<cHero>(n)) and never grows.
extern cVector<cHero> vecHero;
