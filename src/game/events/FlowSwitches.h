#pragma once
// The behaviour switches of the system data that the flows read, under the names of what they keep.
// Each one is on for a project made before the authoring tool changed that behaviour (the upgrade of
// an older System.dat sets it; a new project has it off), so that a project plays as it was made.
#include "data/system/SystemData.h"

// The once-per-frame rule of triggers went through three forms: none at all (a trigger may start a
// flow again as soon as it has stopped), then a flow counted as fired before any of its tests, then
// after all tests but those of its conditions and keys; now a flow counts as fired once it passed them.
inline bool FireAlways() { return recSystem.m_bCompat525 != 0; }
inline bool FireOncePerFrame() { return recSystem.m_bCompat744 != 0; }
inline bool FlagFiredEarly() { return recSystem.m_bCompat861 != 0; }
// Stopping a flow whose trigger is not 0 keeps its key latch.
inline bool KeepKeyLatch() { return recSystem.m_bCompat695 != 0; }
// A key step found one frame late, where the next step already holds, still counts.
inline bool LooseKeyOverlap() { return recSystem.m_bCompat875 != 0; }
// A movement's run time computed from its distance and speed keeps its sign.
inline bool SignedMoveTime() { return recSystem.m_bCompat721 != 0; }
