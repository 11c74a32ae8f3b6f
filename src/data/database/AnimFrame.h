#pragma once
// Frame lists: what the frame sequencer of a stage object plays. A list is a run of frames, each shown
// for a number of ticks (1/60 s), ended by a record whose value is a control code.
#include <cstddef>
#include <cstdint>

#include "support/cVector.h"

// The database gives times in tenths of a second; a tenth is this many ticks.
constexpr int32_t FRAMES_PER_TENTH = 6;

struct ANIMFRAME {
    int32_t nValue = 0;  // the frame (a cell number), or a control code below 0
    int32_t nTime = 0;   // ticks the frame is shown
    int32_t nLock = 0;   // non-zero: the running list cannot be replaced without force
    bool operator==(const ANIMFRAME&) const = default;
};

// Control codes, acted on when the sequencer enters the record.
constexpr int32_t ANIM_HOLD = -1;  // stay on the record before it
constexpr int32_t ANIM_LOOP = -2;  // start the list again
constexpr int32_t ANIM_JUMP = -3;  // play the list whose number is the record's nTime
constexpr int32_t ANIM_END = -4;   // handed out as the frame value: the player stops

// The end of a list that repeats, and of one that plays once.
constexpr ANIMFRAME FRAME_LOOP_END = {ANIM_LOOP, 0, 1};
constexpr ANIMFRAME FRAME_ONCE_END = {ANIM_END, 0, 0};

// The list of stored frames (m_nCell, m_nTime in tenths of a second): frame k becomes {cell, time x
// timeScale, lock 1 from firstLocked on}, then the end record. A hold follows the end record, so that a
// sequencer stepping on from it (a list without frames does so at its first step) stays on it instead
// of leaving the list.
template <class Frame>
cVector<ANIMFRAME> MakeFrameList(const cVector<Frame>& frames, int32_t timeScale, size_t firstLocked,
                                 ANIMFRAME end) {
    cVector<ANIMFRAME> list;
    list.reserve(frames.size() + 2);
    for (size_t k = 0; k < frames.size(); ++k) {
        // Durations from a damaged file may be huge: they wrap as they always did instead of overflowing.
        auto time = static_cast<int32_t>(static_cast<uint32_t>(frames[k].m_nTime) * static_cast<uint32_t>(timeScale));
        list.push_back({frames[k].m_nCell, time, k >= firstLocked ? 1 : 0});
    }
    list.push_back(end);
    list.push_back({ANIM_HOLD, 0, end.nLock});
    return list;
}
