#pragma once
// The question asked before the game is closed in the middle of play.
#include "platform/Types.h"

// True when the player answers Yes.
bool ConfirmQuit(HWND owner, int english);
