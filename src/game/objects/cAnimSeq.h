#pragma once
// The frame sequencer of a stage object: lists of frames, each shown for a number of ticks, ended by a
// control code that holds the last frame, restarts the list or jumps to another list. A character
// fills it from its animation set; items and shots from fixed tables.
#include <cstdint>

#include "data/database/AnimFrame.h"
#include "support/cVector.h"

// One frame of a fixed table: the lock is a byte there.
struct ANIMSRC {
    int32_t nValue;
    int32_t nTime;
    uint8_t bLock;
};

class cAnimSeq {
public:
    // `table` is a null-terminated array of lists, each ending with its first negative value. Null
    // builds nothing.
    void Build(const ANIMSRC* const* table);
    // Starts `list` from its first frame; refused (0) without force while the current frame is locked.
    int Play(int list, int force);
    // As Play, but the list already running goes on undisturbed.
    int Switch(int list, int force);
    // One tick; the frame value shown afterwards.
    int Step();
    int GetFrame() const;

    cVector<cVector<ANIMFRAME>> m_vList;
    int32_t m_nList = 0;
    int32_t m_nFrame = 0;
    int32_t m_nTick = 0;

private:
    // The current list holds a frame to show: a list made only of a hold, loop or jump (an animation
    // of the database without frames) never advances and shows frame 0.
    bool HasFrames() const;
    const ANIMFRAME& Current() const;
};
