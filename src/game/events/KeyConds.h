#pragma once
// Key-input conditions of flows: a sequence of steps, each a set of key requirements, matched
// against the run lists of the hero's input device, the newest step first, with some frames of
// tolerance between the steps.
#include "support/cVector.h"

class cFlowRun;
class cInputDevice;
class cKeyCondData;

// The steps of run's flow (the last the newest) against the hero's input history; tolerance is the
// number of frames that may lie between two steps. A flow that starts while its keys are held passes
// on its newest step alone once the whole sequence has held.
bool TestKeyConds(cFlowRun& run, const cVector<const cKeyCondData*>& conds, int tolerance);
// One step against the keys as they are now, without durations or facing.
bool TestKeyNow(const cInputDevice& device, const cKeyCondData& cond);
// The lowest direction condition (0 none ... 9 any) that is held now, 0 when none is.
int FirstActiveDirection(const cInputDevice& device);
