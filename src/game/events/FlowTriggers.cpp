// Starting flows when their trigger fires: the once-per-frame rule, the letters of flows of trigger 0,
// the flow ID filter, the start conditions and the key inputs.
#include <algorithm>

#include "data/event/FlowData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/KeyConds.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "game/world/cPlayWorld.h"
#include "media/input/InputDevice.h"

void cCharaBase::ResetFlowFrameFlags() {
    for (cFlowRun& run : m_vFlowRun) run.m_bFiredThisFrame = run.m_bStartedThisFrame = 0;
    std::fill(m_vLetterBlock.begin(), m_vLetterBlock.end(), 0);
}

void cCharaBase::FireTrigger(int trigger) { StartTriggeredFlows(trigger, nullptr, 0); }

void cCharaBase::StartTriggeredFlows(int trigger, cCharaBase* other, int flowId) {
    cPlayWorld& scene = *lpPlayWorld;
    scene.m_pCurChara = this;
    // Once per frame, as the project's authoring tool version did it: counted before any test, after
    // the others, or once the conditions and keys held.
    const bool countedFirst = FireOncePerFrame() && !FireAlways();
    const bool countedAfter = !FireOncePerFrame() && !FireAlways();
    for (size_t i = 0; i < m_vFlowRun.size(); ++i) {
        cFlowRun& run = m_vFlowRun[i];
        if (run.m_nTrigger != trigger) continue;
        const cFlowData& flow = *run.m_pFlow;
        if (countedFirst) {
            if (run.m_bFiredThisFrame) continue;
            run.m_bFiredThisFrame = 1;
        }
        if (run.m_bRunning || run.m_bPaused || run.m_bHalted || run.m_bStartedThisFrame) continue;
        const int letter = flow.m_nGroup;
        if (trigger == TRIGGER_ALWAYS && letter && (m_vLetterOn.At(letter) || m_vLetterBlock.At(letter))) continue;
        if (flowId > 0 && flowId != flow.m_nId) continue;
        if (countedAfter) {
            if (run.m_bFiredThisFrame) continue;
            if (FlagFiredEarly()) run.m_bFiredThisFrame = 1;
        }
        // The other party is the target while the conditions are tested, and stays it when they hold.
        const bool targets = flow.m_bTriggerTarget && other;
        cCharaBase* previous = targets ? m_vTarget.At(flow.m_nTriggerTarget) : nullptr;
        if (targets) SetTarget(flow.m_nTriggerTarget, other);
        if (!scene.TestFlowCond(run, this) || !TestFlowKeys(run)) {
            if (targets) SetTarget(flow.m_nTriggerTarget, previous);
            continue;
        }
        if (!FlagFiredEarly()) run.m_bFiredThisFrame = 1;
        run.m_nStartDir = FirstActiveDirection(vecInput.At(m_bComputer ? 0 : m_nPlayer));
        StartFlow(run);
    }
    scene.EndCurrentRun();
}

bool cCharaBase::TestFlowKeys(cFlowRun& run) {
    if (run.m_vKeyCond.empty()) return true;
    const cFlowData& flow = *run.m_pFlow;
    if (flow.m_bKeyRepeat) {
        run.m_bKeyHeld = TestKeyConds(run, run.m_vKeyCond, flow.m_nKeyLeeway);
        return run.m_bKeyHeld != 0;
    }
    run.m_bKeyHeld = 0;
    if (!TestKeyConds(run, run.m_vKeyCond, flow.m_nKeyLeeway)) {
        run.m_bKeyLatch = 0;
        return false;
    }
    if (run.m_bKeyLatch) {
        // The sequence is still held from last time: no new start, and no other flow of the letter
        // starts while it stays held.
        const int letter = flow.m_nGroup;
        if (flow.m_nTrigger == TRIGGER_ALWAYS && letter) {
            if (cCharaBase* current = lpPlayWorld->m_pCurChara) current->m_vLetterOn.At(letter) = 1;
            m_vLetterSet.At(letter) = 1;
            m_bReleaseLetters = 1;
        }
        return false;
    }
    run.m_bKeyLatch = 1;
    return true;
}
