// Starting flows by trigger: key sequences against the input history, the latch of flows that start
// on completion, the once-per-frame rule of each switch setting, the flow ID filter and the other
// party made a target.
#include <gmock/gmock.h>

#include <utility>

#include "FlowTestSupport.h"
#include "data/event/CondData.h"
#include "game/events/KeyConds.h"
#include "data/event/KeyCondData.h"

namespace {

using namespace flow_test;

using FlowTriggersTest = FlowTest;

// Key states of a step: the direction conditions 0-9, then no button (10) and buttons 1-8 (11-18).
// The first button's input bit.
enum { BUTTON1 = 1 };

cKeyCondData Keys(std::initializer_list<std::pair<int, int>> states, int logic = 0) {
    cKeyCondData step;
    step.SetDefaults();
    step.m_bAnyTime = 1;
    step.m_nLogic = static_cast<int8_t>(logic);
    for (const auto& [key, state] : states) step.m_vKey[key] = static_cast<int8_t>(state);
    return step;
}

cFlowData KeyFlow(std::initializer_list<cKeyCondData> steps, int tolerance, int whileHeld,
                  const std::vector<cCmdData>& cmds = {Cmd(CMD_MOVE_GROUND, "K")}, int letter = 0) {
    cFlowData flow = Flow(0, cmds, letter);
    for (const cKeyCondData& step : steps) flow.m_vKeyCond.push_back(step);
    flow.m_nKeyLeeway = static_cast<int8_t>(tolerance);
    flow.m_bKeyRepeat = static_cast<int8_t>(whileHeld);
    return flow;
}

bool Started(cCharaBase& chara, int flow = 0) { return chara.m_vFlowRun.at(flow).m_bRunning != 0; }

TEST_F(FlowTriggersTest, StepsMayLieTheToleranceApartOrOverlapByAFrameWithTheLooseSwitch) {
    // Down, then down + button 1, the down key released for 3 frames between them.
    struct Case {
        int gap;
        int tolerance;
        int loose;
        bool starts;
    } cases[] = {
        {3, 3, 0, true},
        {3, 3, 1, true},
        {3, 4, 0, true},
        // Two frames back from the newer step the down key is still released; one frame into the newer
        // step down is held, but there the newer step holds as well: only the loose switch takes it.
        {3, 2, 0, false},
        {3, 2, 1, true},
        // Without tolerance the same frame is looked at as with tolerance 2.
        {3, 0, 0, false},
        {3, 0, 1, true},
        // Steps that follow each other directly need no tolerance.
        {0, 0, 0, true},
    };
    for (const Case& c : cases) {
        recSystem.m_bCompat875 = c.loose;
        vecInput.At(0).ResetAll();
        Hold(cInputDevice::kDown, 0, 5);
        Hold(0, 0, c.gap);
        Hold(cInputDevice::kDown, BUTTON1, 4);
        cChara& chara = MakeChara(
            {KeyFlow({Keys({{KEYCOND_DOWN, KEYCOND_PRESSED}}), Keys({{KEYCOND_DOWN, KEYCOND_PRESSED}, {KEYCOND_BUTTON1, KEYCOND_PRESSED}})}, c.tolerance, 0)});
        chara.FireTrigger(TRIGGER_ALWAYS);
        EXPECT_EQ(Started(chara), c.starts) << "gap " << c.gap << " tolerance " << c.tolerance << " loose " << c.loose;
    }
}

TEST_F(FlowTriggersTest, AStepThatDoesNotReachTheNewerOneFailsBeyondTheTolerance) {
    recSystem.m_bCompat875 = 1;
    Hold(cInputDevice::kLeft, 0, 5);
    Hold(0, 0, 3);
    Hold(0, BUTTON1, 4);
    for (int tolerance : {2, 3}) {
        cChara& chara = MakeChara({KeyFlow({Keys({{KEYCOND_LEFT, KEYCOND_PRESSED}}), Keys({{KEYCOND_BUTTON1, KEYCOND_PRESSED}})}, tolerance, 0)});
        chara.FireTrigger(TRIGGER_ALWAYS);
        EXPECT_EQ(Started(chara), tolerance == 3) << tolerance;
    }
}

TEST_F(FlowTriggersTest, AFlowThatStartsOnCompletionWaitsForTheKeysToBeReleased) {
    ScopedHandler k(CMD_MOVE_GROUND, Recorder);
    // The other flow of the letter is kept off while the completed sequence stays held.
    cChara& chara = MakeChara({KeyFlow({Keys({{KEYCOND_DOWN, KEYCOND_PRESSED}})}, 0, 0, {Cmd(CMD_MOVE_GROUND, "K")}, 1),
                               Flow(0, {Cmd(CMD_MOVE_GROUND, "O")}, 1)});
    const int down = cInputDevice::kDown;
    for (int dir : std::initializer_list<int>{down, down, down, 0, down, 0}) {
        Hold(dir, 0, 1);
        Frame(chara);
    }
    EXPECT_EQ(notes, (std::vector<Note>{{1, "K"}, {4, "O"}, {5, "K"}, {6, "O"}}));
}

TEST_F(FlowTriggersTest, AFlowThatStartsWhileHeldNeedsOnlyItsLastStepOnceTheSequenceHeld) {
    // Left, then button 1 with down released. Started, the flow runs 6 frames, during which down is
    // tapped: the whole sequence no longer holds, its last step does.
    cFlowData flow = KeyFlow({Keys({{KEYCOND_LEFT, KEYCOND_PRESSED}}),
                              Keys({{KEYCOND_BUTTON1, KEYCOND_PRESSED}, {KEYCOND_DOWN, KEYCOND_RELEASED}})},
                             0, 1, {Cmd(CMD_WAIT, "w", 1)});
    cChara& held = MakeChara({flow});
    Hold(cInputDevice::kLeft, 0, 3);
    Hold(0, BUTTON1, 2);
    Frame(held);
    EXPECT_TRUE(Started(held));
    EXPECT_EQ(held.m_vFlowRun[0].m_bKeyHeld, 1);
    Hold(cInputDevice::kDown, BUTTON1, 1);
    Frame(held);
    for (int f = 0; f < 4; ++f) {
        Hold(0, BUTTON1, 1);
        Frame(held);
    }
    EXPECT_FALSE(Started(held));
    Hold(0, BUTTON1, 1);
    Frame(held);
    EXPECT_TRUE(Started(held));

    cChara& fresh = MakeChara({flow});
    fresh.FireTrigger(TRIGGER_ALWAYS);
    EXPECT_FALSE(Started(fresh));
}

TEST_F(FlowTriggersTest, AStepRelativeToTheFacingTradesLeftAndRightForACharacterFacingLeft) {
    struct Case {
        int facingRelative;
        int facing;
        int input;
        bool starts;
    } cases[] = {
        {1, 0, cInputDevice::kRight, true}, {1, 0, cInputDevice::kLeft, false}, {1, 1, cInputDevice::kLeft, true},
        {1, 1, cInputDevice::kRight, false}, {0, 0, cInputDevice::kLeft, true}, {0, 0, cInputDevice::kRight, false},
    };
    for (const Case& c : cases) {
        vecInput.At(0).ResetAll();
        Hold(c.input, 0, 2);
        cKeyCondData step = Keys({{KEYCOND_LEFT, KEYCOND_PRESSED}});
        step.m_bFacing = static_cast<int8_t>(c.facingRelative);
        cChara& chara = MakeChara({KeyFlow({step}, 0, 0)}, c.facing);
        chara.FireTrigger(TRIGGER_ALWAYS);
        EXPECT_EQ(Started(chara), c.starts) << c.facingRelative << c.facing << c.input;
    }
}

TEST_F(FlowTriggersTest, AStepTestsHowLongAKeyIsHeldUnlessAnyDurationDoes) {
    struct Case {
        int frames;
        int anyTime;
        bool starts;
    } cases[] = {{1, 0, false}, {2, 0, true}, {5, 0, true}, {6, 0, false}, {6, 1, true}, {1, 1, true}};
    for (const Case& c : cases) {
        vecInput.At(0).ResetAll();
        Hold(cInputDevice::kDown, 0, c.frames);
        cKeyCondData step = Keys({{KEYCOND_DOWN, KEYCOND_PRESSED}});
        step.m_bAnyTime = static_cast<int8_t>(c.anyTime);
        step.m_nTimeMin = 2;
        step.m_nTimeMax = 5;
        cChara& chara = MakeChara({KeyFlow({step}, 0, 0)});
        chara.FireTrigger(TRIGGER_ALWAYS);
        EXPECT_EQ(Started(chara), c.starts) << c.frames << " " << c.anyTime;
    }
}

TEST_F(FlowTriggersTest, AStepCombinesItsKeysByItsLogic) {
    struct Case {
        int dir;
        int buttons;
        int logic;
        bool holds;
    } cases[] = {
        {cInputDevice::kLeft, BUTTON1, 0, true}, {cInputDevice::kLeft, BUTTON1, 1, true},
        {cInputDevice::kLeft, BUTTON1, 2, false}, {cInputDevice::kLeft, 0, 0, false},
        {cInputDevice::kLeft, 0, 1, true},       {cInputDevice::kLeft, 0, 2, true},
        {0, 0, 0, false},                        {0, 0, 1, false},
        {0, 0, 2, false},                        {cInputDevice::kLeft, BUTTON1, 3, false},
    };
    for (const Case& c : cases) {
        vecInput.At(0).ResetAll();
        Hold(c.dir, c.buttons, 2);
        const cKeyCondData step = Keys({{KEYCOND_LEFT, KEYCOND_PRESSED}, {KEYCOND_BUTTON1, KEYCOND_PRESSED}}, c.logic);
        cChara& chara = MakeChara({KeyFlow({step}, 0, 0)});
        chara.FireTrigger(TRIGGER_ALWAYS);
        EXPECT_EQ(Started(chara), c.holds) << c.dir << " " << c.buttons << " " << c.logic;
        // The same rule on the keys as they are now.
        EXPECT_EQ(TestKeyNow(vecInput.At(0), step), c.holds) << c.dir << " " << c.buttons << " " << c.logic;
    }
    // A released key on the keys as they are now.
    vecInput.At(0).ResetAll();
    Hold(cInputDevice::kLeft, 0, 1);
    EXPECT_TRUE(TestKeyNow(vecInput.At(0), Keys({{KEYCOND_LEFT, KEYCOND_PRESSED}, {KEYCOND_DOWN, KEYCOND_RELEASED}})));
    EXPECT_FALSE(TestKeyNow(vecInput.At(0), Keys({{KEYCOND_LEFT, KEYCOND_RELEASED}})));
}

TEST_F(FlowTriggersTest, AFlowRemembersTheFirstDirectionHeldWhenItStarted) {
    cChara& chara = MakeChara({Flow(TRIGGER_HIT_SHOT, {Cmd(CMD_WAIT, "w", 1)})});
    EXPECT_EQ(FirstActiveDirection(vecInput.At(0)), 0);
    Hold(cInputDevice::kDown | cInputDevice::kLeft, 0, 1);
    // Down-left is condition 6, before "any" (9).
    EXPECT_EQ(FirstActiveDirection(vecInput.At(0)), 6);
    chara.FireTrigger(TRIGGER_HIT_SHOT);
    EXPECT_EQ(chara.m_vFlowRun[0].m_nStartDir, 6);
    Hold(cInputDevice::kRight, 0, 1);
    EXPECT_EQ(FirstActiveDirection(vecInput.At(0)), 2);
}

TEST_F(FlowTriggersTest, AFlowIdFilterStartsOnlyFlowsOfThatId) {
    cChara& chara = MakeChara({Flow(TRIGGER_ATTACK_HIT, {Cmd(CMD_WAIT, "a", 1)}, 0, 1),
                               Flow(TRIGGER_ATTACK_HIT, {Cmd(CMD_WAIT, "b", 1)}, 0, 2),
                               Flow(TRIGGER_ATTACK_HIT, {Cmd(CMD_WAIT, "c", 1)}),
                               Flow(TRIGGER_HIT_SHOT, {Cmd(CMD_WAIT, "d", 1)}, 0, 2)});
    chara.StartTriggeredFlows(TRIGGER_ATTACK_HIT, nullptr, 2);
    EXPECT_FALSE(Started(chara, 0));
    EXPECT_TRUE(Started(chara, 1));
    EXPECT_FALSE(Started(chara, 2));
    EXPECT_FALSE(Started(chara, 3));
    chara.StartTriggeredFlows(TRIGGER_ATTACK_HIT, nullptr, 0);
    EXPECT_TRUE(Started(chara, 0));
    EXPECT_TRUE(Started(chara, 2));
}

TEST_F(FlowTriggersTest, TheOtherPartyIsATargetOnlyWhenTheFlowStarts) {
    cFlowData flow = Flow(TRIGGER_HIT_CHARA, {Cmd(CMD_WAIT, "w", 1)});
    flow.m_bTriggerTarget = 1;
    flow.m_nTriggerTarget = 2;
    cCondData cond;
    cond.m_nKind = 2;
    cond.m_nIndex = 1;
    cond.m_nValue = 1;
    flow.m_vCond.push_back(cond);
    cChara& chara = MakeChara({flow});
    cChara& before = MakeChara({});
    cChara& other = MakeChara({});
    chara.SetTarget(2, &before);

    chara.StartTriggeredFlows(TRIGGER_HIT_CHARA, &other, 0);
    EXPECT_FALSE(Started(chara));
    EXPECT_EQ(chara.m_vTarget[2], &before);
    EXPECT_EQ(before.m_vLinkedBy, (cVector<CHARALINK>{{&chara, 2}}));
    EXPECT_TRUE(other.m_vLinkedBy.empty());

    lpPlayScene->m_vStageVar[1] = 1;
    chara.StartTriggeredFlows(TRIGGER_HIT_CHARA, &other, 0);
    EXPECT_TRUE(Started(chara));
    EXPECT_EQ(chara.m_vTarget[2], &other);
    EXPECT_TRUE(before.m_vLinkedBy.empty());
    EXPECT_EQ(other.m_vLinkedBy, (cVector<CHARALINK>{{&chara, 2}}));
}

TEST_F(FlowTriggersTest, EachSwitchSettingCountsAFiredFlowAtItsOwnPoint) {
    // A flow of trigger 9 that starts while stage variable 1 is 1, fired twice in one frame: first
    // (a) while its condition fails, or (b) with a flow ID filter that leaves it out; then so that it
    // starts.
    struct Case {
        int fireAlways, oncePerFrame, flagEarly;
        bool startsAfterFailedCondition;
        bool startsAfterFilter;
    } cases[] = {
        {0, 0, 0, true, true},  {0, 0, 1, false, true}, {0, 1, 0, false, false}, {1, 0, 0, true, true},
        {1, 1, 0, true, true},  {0, 1, 1, false, false}, {1, 0, 1, true, true},
    };
    cFlowData flow = Flow(TRIGGER_HIT_SHOT, {Cmd(CMD_WAIT, "w", 1)}, 0, 1);
    cCondData cond;
    cond.m_nKind = 2;
    cond.m_nIndex = 1;
    cond.m_nValue = 1;
    flow.m_vCond.push_back(cond);
    for (const Case& c : cases) {
        recSystem.m_bCompat525 = c.fireAlways;
        recSystem.m_bCompat744 = c.oncePerFrame;
        recSystem.m_bCompat861 = c.flagEarly;

        lpPlayScene->m_vStageVar[1] = 0;
        cChara& a = MakeChara({flow});
        a.FireTrigger(TRIGGER_HIT_SHOT);
        lpPlayScene->m_vStageVar[1] = 1;
        a.FireTrigger(TRIGGER_HIT_SHOT);
        EXPECT_EQ(Started(a), c.startsAfterFailedCondition) << c.fireAlways << c.oncePerFrame << c.flagEarly;

        cChara& b = MakeChara({flow});
        b.StartTriggeredFlows(TRIGGER_HIT_SHOT, nullptr, 3);
        b.FireTrigger(TRIGGER_HIT_SHOT);
        EXPECT_EQ(Started(b), c.startsAfterFilter) << c.fireAlways << c.oncePerFrame << c.flagEarly;

        // The next frame it may fire again.
        a.ResetFlowFrameFlags();
        StopFlow(a.m_vFlowRun[0], &a);
        a.FireTrigger(TRIGGER_HIT_SHOT);
        EXPECT_TRUE(Started(a));
    }
}

TEST_F(FlowTriggersTest, AFlowIsNotStartedAgainInTheFrameItStarted) {
    cChara& chara = MakeChara({Flow(TRIGGER_HIT_ITEM, {Cmd(CMD_WAIT, "w")})});
    chara.FireTrigger(TRIGGER_HIT_ITEM);
    StopFlow(chara.m_vFlowRun[0], &chara);
    recSystem.m_bCompat525 = 1;  // even with no once-per-frame rule
    chara.FireTrigger(TRIGGER_HIT_ITEM);
    EXPECT_FALSE(Started(chara));
    chara.ResetFlowFrameFlags();
    chara.FireTrigger(TRIGGER_HIT_ITEM);
    EXPECT_TRUE(Started(chara));
}

}  // namespace
