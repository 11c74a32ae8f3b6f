#pragma once
// The animations a character shows over its own: started by the overlay-animation command or by a
// flow's animation cue, and paused, resumed and removed together with the flow that started them.
#include <cstdint>

#include "game/objects/cAnimSeq.h"

struct OVERLAYANIM {
    cAnimSeq m_seq;
    int32_t m_nAnime = 0;
    // 0 started by the overlay-animation command, 1 by a flow's animation cue.
    int32_t m_nOrigin = 0;
    // A cue's frames to play, counted down every unpaused frame; 0 for a command's overlay.
    int32_t m_nValueA = 0;
    // A cue's command time base in frames; 0 for a command's overlay.
    int32_t m_nValueB = 0;
    // The serial of the flow run that started it, -1 when none.
    int32_t m_nSerial = -1;
    int32_t m_bPaused = 0;
};

enum { OVERLAY_COMMAND = 0, OVERLAY_CUE = 1 };
