#pragma once
// The running state of one flow of one character: where it stands in its commands, one command
// instance per command, the animation cues and the state the triggers and the flow operations keep.
#include <cstdint>

#include "game/events/cCmdRun.h"
#include "support/cVector.h"

class cFlowData;
class cKeyCondData;

// An animation that a command's flow plays so that it ends when the command starts.
struct ANIMCUE {
    int32_t nStart = 0;
    int32_t nStart2 = 0;
    int16_t nAnime = 0;
    int16_t nSkip = 0;
    int16_t nFrames = 0;
    int16_t nTimeBase = 0;
    int32_t bCue = 0;
};

class cFlowRun {
public:
    int32_t m_nIndex = 0;
    int32_t m_nSerial = 0;
    const cFlowData* m_pFlow = nullptr;
    uint8_t m_bCondLatched = 0;
    cVector<const cKeyCondData*> m_vKeyCond;
    int32_t m_bKeyHeld = 0;
    int32_t m_bKeyLatch = 0;
    cVector<cCmdRun> m_vCmdRun;
    cVector<ANIMCUE> m_vAnimCue;
    int32_t m_bRunning = 0;
    int32_t m_bPaused = 0;
    int32_t m_bHalted = 0;
    int32_t m_bDelete = 0;
    int32_t m_nCur = 0;
    int32_t m_nFrames = 0;
    int32_t m_nStartDir = 0;
    int32_t m_bFiredThisFrame = 0;
    int32_t m_bStartedThisFrame = 0;
    int32_t m_bMsgChain = 0;
    int32_t m_bBreak = 0;
};
