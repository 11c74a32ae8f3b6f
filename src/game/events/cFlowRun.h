#pragma once
// The running state of one flow of one character: which of its commands runs, how long the flow has
// run, the flags that keep a flow from starting twice in a frame, its key-input latches and the
// bindings its arrange commands leave for the next command. The flow runner moves a flow through its
// commands one movement sub-step at a time.
#include <cstdint>

#include "game/events/cCmdRun.h"
#include "support/cList.h"
#include "support/cRunArena.h"
#include "support/cVector.h"

class cCharaBase;
class cFlowData;
class cKeyCondData;

// The triggers of flows (rows of tblFlowTrigger) and what fires them.
enum FLOWTRIGGER {
    TRIGGER_ALWAYS = 0,              // every movement sub-step, for the hero and every acting character
    TRIGGER_DAMAGE_SET = 1,          // a hit whose power setting is not 0
    TRIGGER_DAMAGE_TAKEN = 2,        // a hit that did at least 1 damage
    TRIGGER_IMPACT_SET = 3,          // a hit whose impact setting is not 0
    TRIGGER_IMPACT_TAKEN = 4,        // a hit that applied an impact
    TRIGGER_DEATH = 5,               // defeat; the only flows a dying character steps
    TRIGGER_HIT_CHARA = 6,           // hits between characters
    TRIGGER_HIT_BLOCK_CHARA = 7,     // contacts
    TRIGGER_ON_BLOCK_CHARA = 8,      // contacts
    TRIGGER_HIT_SHOT = 9,            // hits
    TRIGGER_HIT_ITEM = 10,           // item contact
    TRIGGER_BLOCK = 11,              // block collision, and 12-17 by the side the block touched
    TRIGGER_BLOCK_SIDES = 12,
    TRIGGER_BLOCK_LEFT = 13,
    TRIGGER_BLOCK_RIGHT = 14,
    TRIGGER_BLOCK_ABOVE_BELOW = 15,
    TRIGGER_BLOCK_ABOVE = 16,
    TRIGGER_BLOCK_BELOW = 17,
    TRIGGER_RIDDEN_BY_HERO = 18,     // contacts
    TRIGGER_RIDDEN_BY_CHARA = 19,    // contacts
    TRIGGER_ATTACK_DAMAGE_SET = 20,  // hits, on the attacking side; 21-23 as 1-4
    TRIGGER_ATTACK_DAMAGE = 21,
    TRIGGER_ATTACK_IMPACT_SET = 22,
    TRIGGER_ATTACK_IMPACT = 23,
    TRIGGER_ATTACK_HIT = 24,         // hits
    TRIGGER_BEFORE_START = 25,       // stage set-up, once; the flow runs to its end as it starts
    TRIGGER_NONE = 26,               // only the flow-operation command starts it
};
constexpr int FLOW_TRIGGER_NUM = 27;

// An animation a flow starts ahead of one of its commands, so that the animation ends as the command
// starts. Steps count from the flow's start.
struct ANIMCUE {
    int32_t nStart = 0;
    int32_t nStart2 = 0;
    int16_t nAnime = 0;
    // Frames of the animation skipped at its start: those that would have lain before the flow's start.
    int16_t nSkip = 0;
    int16_t nFrames = 0;     // frames played
    int16_t nBaseTime = 0;   // the command's time base in frames
    // 0 for the jump and the sword, whose own time is not the animation's.
    int32_t bExtend = 0;
};

// What an arrange command leaves for the next command: the command kind it is meant for (item
// commands counted as their flow kind), the parameter index, the operation, the variable's scope and
// its number.
using CMDBINDING = cVector<int32_t>;
enum { BIND_KIND = 0, BIND_PARAM = 1, BIND_OP = 2, BIND_SCOPE = 3, BIND_VAR = 4 };

class alignas(64) cFlowRun;
// A character's flow runs, in the run arena with their command runs.
using cFlowRunList = cVector<cFlowRun, cRunAllocator<cFlowRun>>;

class alignas(64) cFlowRun {
public:
    // The members every trigger and every sub-step test for every flow of a character come first,
    // in the run's first cache line.
    cFlowData* m_pFlow = nullptr;
    // The flow's trigger, set with m_pFlow (the flow itself lies elsewhere in memory).
    int8_t m_nTrigger = 0;
    uint8_t m_bCondLatched = 0;
    int32_t m_bRunning = 0;
    int32_t m_bPaused = 0;
    // Stopped for good.
    int32_t m_bHalted = 0;
    int32_t m_bFiredThisFrame = 0;
    int32_t m_bStartedThisFrame = 0;
    cVector<cCmdRun, cRunAllocator<cCmdRun>> m_vCmdRun;
    int32_t m_nCur = 0;
    // Steps the flow has been stepped without finishing since it started.
    int32_t m_nFrames = 0;
    // Position of the flow in the character's flow list.
    int32_t m_nIndex = 0;
    // Overlay animations and effects the flow starts carry it.
    int32_t m_nSerial = 0;
    cVector<const cKeyCondData*> m_vKeyCond;
    // A flow that starts while its keys are held: the result of its last key test.
    int32_t m_bKeyHeld = 0;
    // The key sequence was complete at the last test; a flow that starts on completion needs it clear.
    int32_t m_bKeyLatch = 0;
    cVector<ANIMCUE, cRunAllocator<ANIMCUE>> m_vAnimCue;
    // Removed from the character at the end of its flow step.
    int32_t m_bDelete = 0;
    // The first held direction of the input when the flow started (0 none, 1-9).
    int32_t m_nStartDir = 0;
    // The command that finished last was a message that closes by itself.
    int32_t m_bMsgChain = 0;
    // A flow operation stopped, paused or restarted this flow: its step ends at once.
    int32_t m_bBreak = 0;
    cList<CMDBINDING> m_listBinding;
};

// The current character of the play scene is the one that owns the flow (or runs the command that
// starts it). A flow of trigger 25 runs its instant commands at once and is stopped before this
// returns.
int StartFlow(cFlowRun& run);
// One movement sub-step; 1 when the flow has finished (the caller then stops it).
int StepFlow(cFlowRun& run);
// Ends the flow; its letter is released on `owner` at the end of the owner's flow step.
void StopFlow(cFlowRun& run, cCharaBase* owner);
void PauseFlow(cFlowRun& run);
void ResumeFlow(cFlowRun& run);
// Stops the flow for good: nothing starts or steps it again.
void HaltFlow(cFlowRun& run, cCharaBase* owner);
// The flow of trigger 25 is running its instant commands (somewhere up the call chain).
bool IsRunningInstantCommands(const cFlowRun& run);
