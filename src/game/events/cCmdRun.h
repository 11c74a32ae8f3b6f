#pragma once
// One command of a running flow: the instance that counts the command's steps and keeps, between
// steps, what its handler works with. A flow run holds one per command of its flow, in the same order.
#include <cstdint>

#include "support/cList.h"

class cCmdData;
class cEdMove;

// A position remembered by the charge movement.
struct TRACKPOINT {
    double x = 0;
    double y = 0;
};

class cCmdRun {
public:
    // A new run of the command: its full time, the step counters cleared, and the bindings pending on
    // the running flow applied to the command (except for the arrange command, which makes them).
    void Start();
    // One step of the command through its handler; 1 when its time is over. A command therefore runs
    // its time in steps, and exactly one step when that time is 1, 0 or negative.
    int Run();
    // A movement whose settings give a distance: the speed follows from the time (mode 1) or the time
    // from the speed (mode 2).
    void FitMoveToDistance(const cCmdData& cmd, int groupIndex);
    // The command's movement settings; null for a command without them.
    const cEdMove* Move() const;

    cCmdData* m_pCmd = nullptr;
    int32_t m_bDone = 0;
    // In movement sub-steps.
    int32_t m_nTime = 0;
    // 0: not started (or finished).
    int32_t m_nTimeLeft = 0;
    // What the handlers keep. The runner's start clears only the step counter, the started flag and
    // the circle phases; the rest keeps the previous run's values until a handler rewrites them.
    int32_t m_nDir = 0;
    int32_t m_nDestX = 0;
    int32_t m_nDestY = 0;
    // Pixels per sub-step.
    double m_dSpeed = 0;
    int32_t m_nAngle = 0;
    int32_t m_nParam = 0;
    int32_t m_nParam2 = 0;
    int32_t m_nParam3 = 0;
    cList<TRACKPOINT> m_listTrack;
    double m_dVX = 0;
    double m_dVY = 0;
    int32_t m_nFaceReq = 0;  // 0 none, 1 left, 2 right
    // Steps this instance has run; the one-shot handlers act while it is 0.
    int32_t m_nCount = 0;
    int32_t m_bStarted = 0;
    double m_dRotX = 0;
    double m_dRotY = 0;
    double m_dMaxSpeed = 0;
    int32_t m_nPrevFacing = 0;
};
