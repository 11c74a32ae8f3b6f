// Command execution: how often the runner calls a handler and how the one-shot handlers count their
// steps, and commands of kinds the table does not have.
#include <gmock/gmock.h>

#include "FlowTestSupport.h"

namespace {

using namespace flow_test;

using ExecCmdTest = FlowTest;

std::vector<int> actedAt;
int calls = 0;

// A shot: first step, then every 1/10 s.
int CountingShot(cCharaBase*, cCmdRun* run) {
    ++calls;
    if (CmdActsNow(*run, 1)) actedAt.push_back(currentStep);
    return 0;
}
// A sword: first step only.
int CountingSword(cCharaBase*, cCmdRun* run) {
    ++calls;
    if (CmdActsNow(*run, 0)) actedAt.push_back(currentStep);
    return 0;
}

std::vector<int> Every(int first, int step, int count) {
    std::vector<int> steps;
    for (int i = 0; i < count; ++i) steps.push_back(first + i * step);
    return steps;
}

TEST_F(ExecCmdTest, AShotActsOnItsFirstStepAndThenEveryTenthOfASecond) {
    ScopedHandler shot(CMD_SHOT, CountingShot);
    ScopedHandler sword(CMD_SWORD, CountingSword);
    struct Case {
        int level;
        int kind;
        int tenths;
        int steps;  // a run time set on the instance, as a fitted movement gets one; 0: from the tenths
        int calls;
        std::vector<int> acts;
    } cases[] = {
        // Called max(1, time) times: 3 steps act once.
        {1, 11, 0, 3, 3, {1}},
        {1, 11, 0, 0, 1, {1}},
        // 2 seconds at one sub-step per frame: 120 calls, acting every 6 frames.
        {1, 11, 20, 0, 120, Every(1, 6, 20)},
        // At 2 sub-steps: 240 calls, every 12 sub-steps, still every 6 frames.
        {2, 11, 20, 0, 240, Every(1, 12, 20)},
        {1, 12, 20, 0, 120, {1}},
    };
    for (const Case& c : cases) {
        UseHitLevel(c.level);
        actedAt.clear();
        calls = 0;
        currentStep = 0;
        cChara& chara = MakeChara({Flow(TRIGGER_HIT_SHOT, {Cmd(c.kind, "", c.tenths)})});
        if (c.steps) chara.m_vFlowRun[0].m_vCmdRun[0].m_nTime = c.steps;
        chara.FireTrigger(TRIGGER_HIT_SHOT);
        while (chara.m_vFlowRun[0].m_bRunning && currentStep < 1000) SubStep(chara);
        EXPECT_EQ(calls, c.calls) << c.level << " " << c.tenths << " " << c.steps;
        EXPECT_EQ(actedAt, c.acts) << c.level << " " << c.tenths << " " << c.steps;
    }
}

TEST_F(ExecCmdTest, ACommandOfAKindOutsideTheTableDoesNothing) {
    ScopedHandler recorder(CMD_MOVE_GROUND, Recorder);
    cCmdData bad = Cmd(CMD_MOVE_GROUND, "bad");
    bad.m_nKind = 40;
    cCmdData negative = Cmd(CMD_MOVE_GROUND, "negative");
    negative.m_nKind = -2;
    cChara& chara = MakeChara({Flow(0, {bad, negative, Cmd(CMD_MOVE_GROUND, "good")})});
    for (int s = 0; s < 3; ++s) SubStep(chara);
    EXPECT_EQ(notes, (std::vector<Note>{{3, "good"}}));
}

}  // namespace
