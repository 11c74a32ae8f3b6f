#pragma once
// The direction "入力方向" (row 12 of tblMoveDir) in a movement or shot: the direction the player held
// when the flow started, as a row of tblMoveDir.
#include <cstdint>

constexpr int MOVE_DIR_INPUT = 12;

// held: the first direction condition of the input device that was met when the flow started (0 none,
// 1 left, 2 right, 3 up, 4 down, 5 up-left, 6 down-left, 7 up-right, 8 down-right, 9 any). No
// direction, and "any" unless flag is set, give the facing (facing 1 is right). During replay playback
// the data version of the replay being played decides in place of the flag, as the version that
// recorded the replay did.
int GetInputDirection(int held, int flag, int facing, bool replayPlayback = false);
