#include "data/event/InputDirection.h"

#include "data/player/cReplayInput.h"

namespace {

enum { DIR_LEFT = 2, DIR_RIGHT = 3 };
enum { HELD_NONE = 0, HELD_ANY = 9 };

// Held direction -> row of tblMoveDir.
constexpr int kHeldToMoveDir[10] = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};

// Up to 777 "any" kept the front; 778 and 779 turned it to the facing; later versions ask the flag.
int ReplayFlag(uint32_t replayVersion, int flag) {
    if (replayVersion <= 777) return 1;
    if (replayVersion <= 779) return 0;
    return flag;
}

}  // namespace

int GetInputDirection(int held, int flag, int facing, bool replayPlayback) {
    if (replayPlayback) flag = ReplayFlag(recReplayInput.m_dwFileVersion, flag);
    // The flow records 0 to 9; anything else counts as no direction.
    const bool byFacing = held <= HELD_NONE || held > HELD_ANY || (held == HELD_ANY && !flag);
    if (byFacing) return facing == 1 ? DIR_RIGHT : DIR_LEFT;
    return kHeldToMoveDir[held];
}
