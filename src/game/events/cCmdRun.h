#pragma once
// One running instance of a flow command: the command, whether it has finished in this run of the
// flow, its time in movement sub-steps and the working values its handler keeps between steps.
#include <cstdint>

#include "support/cList.h"

class cCmdData;

// A position remembered by the charge movement.
struct TRACKPOINT {
    double x = 0;
    double y = 0;
};

class cCmdRun {
public:
    const cCmdData* m_pCmd = nullptr;
    int32_t m_bDone = 0;
    // Sub-steps: the time of the command (a jump: the steps to its apex, the limit of its hold).
    int32_t m_nTime = 0;
    // Sub-steps left; 0 = not started, or finished.
    int32_t m_nTimeLeft = 0;
    int32_t m_nDir = 0;
    int32_t m_nDestX = 0;
    int32_t m_nDestY = 0;
    // Pixels per sub-step (a jump: its upward starting speed).
    double m_dSpeed = 0;
    int32_t m_nAngle = 0;
    int32_t m_nParam = 0;
    int32_t m_nParam2 = 0;
    int32_t m_nParam3 = 0;
    cList<TRACKPOINT> m_listTrack;
    // The velocity chosen in this step, pixels per sub-step.
    double m_dVX = 0;
    double m_dVY = 0;
    // The facing this step's movement asks for: 0 none, 1 left, 2 right.
    int32_t m_nFaceReq = 0;
    // Steps run (0 on the first).
    int32_t m_nCount = 0;
    // The first-step work is done (a jump: it has jumped).
    int32_t m_bStarted = 0;
    double m_dRotX = 0;
    double m_dRotY = 0;
    double m_dMaxSpeed = 0;
    int32_t m_nPrevFacing = 0;
};
