#pragma once
// The game threads the window thread starts, suspends around its dialogs and stops at the close: the
// game loop, the pause interlude and the ranking display (the stage loader's thread is the data
// layer's, LoadStageForPlay.h).
#include "support/cThread.h"

extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;
