#include "game/events/cFlowRun.h"

#include <algorithm>
#include <vector>

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/FlowData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cCharaBase.h"
#include "game/world/cPlayWorld.h"
#include "support/MesBox.h"

namespace {

// Commands of these kinds and up may run in a flow of trigger 25, which runs as the stage is set up.
constexpr int FIRST_INSTANT_KIND = CMD_FLOW_OP;
// m_bSameFrame 1: the flow goes on to the next command while this one runs.
constexpr int8_t RUNS_ALONGSIDE = 1;

// A message that closes by itself hands that on to the next message of the flow.
bool IsChainingMessage(const cCmdData& cmd) {
    return cmd.m_bItemCmd == 0 && cmd.m_nKind == CMD_MESSAGE && cmd.Param(MSG_ERASE) == 0 &&
           cmd.Param(MSG_TIME_MODE) == 0;
}

// The letter of a flow of trigger 0 lets only one flow of that letter run at a time.
int LetterOf(const cFlowRun& run) { return run.m_pFlow->m_nGroup; }

// One pass over the instant commands of a flow of trigger 25, in order, each in one step.
void RunInstantCommandsOnce(cFlowRun& run) {
    cPlayWorld& scene = *lpPlayWorld;
    scene.m_pCurFlow = &run;
    run.m_bBreak = 0;
    const int n = static_cast<int>(run.m_vCmdRun.size());
    for (run.m_nCur = 0; run.m_nCur < n; ++run.m_nCur) {
        cCmdRun& cmd = run.m_vCmdRun.At(run.m_nCur);
        if (cmd.m_pCmd->m_nKind < FIRST_INSTANT_KIND || cmd.m_pCmd->m_bSameFrame == 0) continue;
        cmd.Start();
        if (cmd.Run() == 0) DebugBoxF("使用時間0なので、ここにくることはあり得ないはず！");
        if (run.m_bBreak) break;
        cmd.m_bDone = 1;
    }
}

// The flows of trigger 25 whose instant commands are running: a flow operation among them may start
// such a flow again, itself or one that starts it in turn.
std::vector<const cFlowRun*> vecInstantRuns;

// Runs the instant commands of a flow of trigger 25 in order, each in one step. A flow started again
// from its own instant commands (directly or through others) is only restarted: its commands do not
// run inside themselves again, which would never end.
void RunInstantCommands(cFlowRun& run) {
    if (IsRunningInstantCommands(run)) return;
    vecInstantRuns.push_back(&run);
    RunInstantCommandsOnce(run);
    vecInstantRuns.pop_back();
}

}  // namespace

bool IsRunningInstantCommands(const cFlowRun& run) {
    return std::find(vecInstantRuns.begin(), vecInstantRuns.end(), &run) != vecInstantRuns.end();
}

int StartFlow(cFlowRun& run) {
    cPlayWorld& scene = *lpPlayWorld;
    run.m_bRunning = 1;
    run.m_nCur = 0;
    run.m_nFrames = 0;
    run.m_bMsgChain = 0;
    for (cCmdRun& cmd : run.m_vCmdRun) cmd.m_bDone = 0;
    run.m_bStartedThisFrame = 1;
    const int trigger = run.m_nTrigger;
    const int letter = LetterOf(run);
    if (trigger == TRIGGER_ALWAYS && letter && scene.m_pCurChara) {
        scene.m_pCurChara->m_vLetterOn.At(letter) = 1;
        scene.m_pCurChara->m_vLetterBlock.At(letter) = 1;
    }
    if (!run.m_vCmdRun.empty() && trigger == TRIGGER_BEFORE_START) {
        RunInstantCommands(run);
        StopFlow(run, scene.m_pCurChara);
    }
    return 1;
}

int StepFlow(cFlowRun& run) {
    lpPlayWorld->m_pCurFlow = &run;
    run.m_bBreak = 0;
    const int n = static_cast<int>(run.m_vCmdRun.size());
    // A flow whose last command runs alongside moves its current index past the end: the loop stops
    // at the last command.
    for (int i = 0; i <= run.m_nCur && i < n; ++i) {
        cCmdRun& cmd = run.m_vCmdRun.At(i);
        if (cmd.m_bDone) continue;
        const cCmdData& data = *cmd.m_pCmd;
        if (cmd.m_nTimeLeft == 0) {
            cmd.Start();
            if (!IsChainingMessage(data) && data.m_bSameFrame == 0) run.m_bMsgChain = 0;
        }
        const int over = cmd.Run();
        // A command that started its own flow again, ended, deleted or stopped it leaves the step at
        // once, before the flow moves on past it. One that paused its flow still counts as done, so
        // that the flow goes on after it when it is resumed.
        if (run.m_bBreak && !run.m_bPaused) return 0;
        if (data.m_bSameFrame == RUNS_ALONGSIDE) {
            if (over) {
                cmd.m_bDone = 1;
                if (i + 1 >= n) return 1;
            }
            // The next command starts in this same step.
            if (i == run.m_nCur) ++run.m_nCur;
            if (run.m_bBreak) return 0;
            continue;
        }
        if (!over) {
            if (run.m_bBreak) return 0;
            continue;
        }
        cmd.m_bDone = 1;
        if (IsChainingMessage(data)) run.m_bMsgChain = 1;
        if (i + 1 >= n) return 1;
        // The next command starts in the next step.
        ++run.m_nCur;
        break;
    }
    if (n == 0 || run.m_vCmdRun[n - 1].m_bDone) return 1;
    ++run.m_nFrames;
    return 0;
}

void StopFlow(cFlowRun& run, cCharaBase* owner) {
    if (!run.m_bRunning) return;
    run.m_bRunning = 0;
    run.m_listBinding.clear();
    for (cCmdRun& cmd : run.m_vCmdRun) cmd.m_nTimeLeft = 0;
    const int letter = LetterOf(run);
    if (letter && owner) {
        owner->m_vLetterSet.At(letter) = 1;
        owner->m_bReleaseLetters = 1;
    }
    if (!KeepKeyLatch() && run.m_nTrigger != TRIGGER_ALWAYS) run.m_bKeyLatch = 0;
}

void PauseFlow(cFlowRun& run) { run.m_bPaused = 1; }

void ResumeFlow(cFlowRun& run) { run.m_bPaused = 0; }

void HaltFlow(cFlowRun& run, cCharaBase* owner) {
    run.m_bHalted = 1;
    if (!run.m_bRunning) return;
    for (cCmdRun& cmd : run.m_vCmdRun) cmd.m_nTimeLeft = 0;
    const int letter = LetterOf(run);
    if (letter && owner) {
        owner->m_vLetterSet.At(letter) = 1;
        owner->m_bReleaseLetters = 1;
    }
}

int cCharaBase::StepFlowRuns(int dying, int stopOnVanish) {
    for (size_t i = 0; i < m_vFlowRun.size(); ++i) {
        cFlowRun& run = m_vFlowRun[i];
        if (!run.m_bRunning) continue;
        if (run.m_vCmdRun.empty()) {
            StopFlow(run, this);
            continue;
        }
        if (run.m_bPaused || run.m_bHalted) continue;
        const int trigger = run.m_nTrigger;
        if (dying && trigger != TRIGGER_DEATH) continue;
        if (StepFlow(run)) StopFlow(run, this);
        if (stopOnVanish && m_bVanish) return 1;
        if (!dying && trigger != TRIGGER_DEATH && m_nHP <= 0) return 1;
    }
    return 0;
}

void cCharaBase::FinishFlowStep() {
    if (m_bDeleteFlows) {
        for (int i = 0; i < static_cast<int>(m_vFlowRun.size());) {
            if (m_vFlowRun[i].m_bDelete) {
                RemoveFlow(i);
            } else {
                ++i;
            }
        }
    }
    if (m_bReleaseLetters) {
        for (int letter = 0; letter < static_cast<int>(m_vLetterSet.size()); ++letter) {
            if (m_vLetterSet[letter]) m_vLetterOn.At(letter) = m_vLetterSet[letter] = 0;
        }
    }
    m_bDeleteFlows = m_bReleaseLetters = 0;
}
