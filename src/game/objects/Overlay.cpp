/*
 * Removes, pauses and resumes entries of a character's overlay list, picked by the serial of their
 * flow run or by their animation number.
 */
#include "game/objects/Overlay.h"

#include <cstdint>

#include "data/system/BehaviourSwitches.h"
#include "game/objects/cCharaBase.h"

void cCharaBase::RemoveFlowOverlays(int serial) {
    m_listOverlay.remove_if([serial](const OVERLAYANIM& o) { return o.m_nSerial == serial; });
}

void cCharaBase::RemoveAnimeOverlays(int anime) {
    m_listOverlay.remove_if([anime](const OVERLAYANIM& o) { return o.m_nAnime == anime; });
}

// With DropPausedCues() a pause can also remove: values 10 and -10 sum to -1 after the subtraction
// and go, 10 and -9 stay.
void cCharaBase::PauseFlowOverlays(int serial) {
    const bool drop = DropPausedCues();
    m_listOverlay.remove_if([serial, drop](OVERLAYANIM& o) {
        if (o.m_nSerial != serial) return false;
        // A cue whose frames would have run out by now.
        if (drop && static_cast<int64_t>(o.m_nValueB) + o.m_nValueA - 1 < 0) return true;
        o.m_bPaused = 1;
        return false;
    });
}

void cCharaBase::ResumeFlowOverlays(int serial) {
    for (OVERLAYANIM& o : m_listOverlay)
        if (o.m_nSerial == serial) o.m_bPaused = 0;
}
