// The flow runner: commands in order, waiting or running alongside, flows of trigger 25 run at once,
// letters of flows of trigger 0, bindings handed to the next command, and the flow loop of a
// character's flow step.
#include <gmock/gmock.h>

#include "FlowTestSupport.h"
#include "data/event/CondData.h"

namespace {

using namespace flow_test;
using ::testing::ElementsAre;

using FlowRunnerTest = FlowTest;

// A straight move of exactly `steps` sub-steps at b = 1 (that many dots at 1 pixel per sub-step).
cCmdData MoveSteps(const std::string& name, int steps, int sameFrame = 0) {
    cCmdData move = Cmd(CMD_MOVE_STRAIGHT, name, 1, sameFrame);
    NewEdMove(move.m_spMove);
    move.m_spMove->m_nTiming = 2;
    move.m_spMove->m_nDist = static_cast<int16_t>(steps);
    move.m_spMove->m_nDistUnit = 1;
    move.m_spMove->m_nSpeed = 10;
    return move;
}

std::vector<Note> Steps(std::initializer_list<Note> n) { return n; }

TEST_F(FlowRunnerTest, AWaitingCommandOfOneStepStartsAndEndsInOneStepAndTheNextFollowsInTheNext) {
    ScopedHandler a(CMD_MOVE_STRAIGHT, Recorder), b(3, Recorder);
    // Run times 1, 0 and 1 sub-steps.
    cChara& chara = MakeChara({Flow(0, {MoveSteps("A", 1), Cmd(CMD_MOVE_GROUND, "B"), MoveSteps("C", 1)})});
    ASSERT_EQ(chara.m_vFlowRun[0].m_vCmdRun[0].m_nTime, 1);
    for (int s = 0; s < 4; ++s) SubStep(chara);
    EXPECT_EQ(notes, Steps({{1, "A"}, {2, "B"}, {3, "C"}}));
    EXPECT_EQ(chara.m_vFlowRun[0].m_bRunning, 0);
}

TEST_F(FlowRunnerTest, CommandsThatRunAlongsideStartTogetherWithTheFirstWaitingOne) {
    ScopedHandler a(CMD_MOVE_STRAIGHT, Recorder), b(3, Recorder);
    // A runs 3 sub-steps alongside; B (0) and C (2) wait.
    cChara& chara = MakeChara({Flow(0, {MoveSteps("A", 3, 1), Cmd(CMD_MOVE_GROUND, "B"), MoveSteps("C", 2)})});
    for (int s = 0; s < 5; ++s) SubStep(chara);
    EXPECT_EQ(notes, Steps({{1, "A"}, {1, "B"}, {2, "A"}, {2, "C"}, {3, "A"}, {3, "C"}}));
    EXPECT_EQ(chara.m_vFlowRun[0].m_bRunning, 0);
}

TEST_F(FlowRunnerTest, AFlowOfCommandsThatAllRunAlongsideEndsWhenItsLastCommandEnds) {
    ScopedHandler a(CMD_MOVE_STRAIGHT, Recorder);
    // The last command outlasts the first; then the first outlasts the last, which ends the flow.
    cChara& longLast = MakeChara({Flow(0, {MoveSteps("A", 2, 1), MoveSteps("B", 4, 1)})});
    for (int s = 0; s < 6; ++s) SubStep(longLast);
    EXPECT_EQ(notes, Steps({{1, "A"}, {1, "B"}, {2, "A"}, {2, "B"}, {3, "B"}, {4, "B"}}));
    EXPECT_EQ(longLast.m_vFlowRun[0].m_bRunning, 0);

    notes.clear();
    currentStep = 0;
    cChara& shortLast = MakeChara({Flow(0, {MoveSteps("A", 4, 1), MoveSteps("B", 2, 1)})});
    for (int s = 0; s < 6; ++s) SubStep(shortLast);
    EXPECT_EQ(notes, Steps({{1, "A"}, {1, "B"}, {2, "A"}, {2, "B"}}));
    EXPECT_EQ(shortLast.m_vFlowRun[0].m_bRunning, 0);
    // Stopping ended the command still running.
    EXPECT_EQ(shortLast.m_vFlowRun[0].m_vCmdRun[0].m_nTimeLeft, 0);
}

TEST_F(FlowRunnerTest, AFlowOfTrigger25RunsOnlyItsInstantCommandsAndStopsAtOnce) {
    ScopedHandler s(CMD_SE, Recorder), b(36, Recorder), c(37, Recorder), m(2, Recorder), n(3, Recorder);
    cChara& chara = MakeChara(
        {Flow(TRIGGER_BEFORE_START, {Cmd(CMD_SE, "S", 0, 1), Cmd(CMD_WAIT, "W", 3), Cmd(CMD_MOVE_STRAIGHT, "M", 0, 1),
                                     Cmd(CMD_BGM, "B", 2, 2), Cmd(CMD_CODE, "C"), Cmd(CMD_MOVE_GROUND, "N")})});
    chara.FireTrigger(TRIGGER_BEFORE_START);
    // Any non-zero no-wait byte makes a command of kind 16 or more an instant one, whatever its time.
    EXPECT_EQ(notes, Steps({{0, "S"}, {0, "B"}}));
    const cFlowRun& run = chara.m_vFlowRun[0];
    EXPECT_EQ(run.m_bRunning, 0);
    EXPECT_EQ(run.m_bStartedThisFrame, 1);
    EXPECT_EQ(run.m_vCmdRun[0].m_bDone, 1);
    EXPECT_EQ(run.m_vCmdRun[1].m_bDone, 0);
    EXPECT_EQ(run.m_vCmdRun[3].m_bDone, 1);
    EXPECT_EQ(lpPlayScene->m_pCurChara, nullptr);
    // Nothing of it runs later.
    for (int s = 0; s < 30; ++s) SubStep(chara);
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(FlowRunnerTest, AFlowOfTrigger25WithoutCommandsStaysRunning) {
    cChara& chara = MakeChara({Flow(TRIGGER_BEFORE_START, {})});
    chara.FireTrigger(TRIGGER_BEFORE_START);
    EXPECT_EQ(chara.m_vFlowRun[0].m_bRunning, 1);
    // The flow step stops a running flow without commands.
    lpPlayScene->m_pCurChara = &chara;
    EXPECT_EQ(chara.StepFlowRuns(0, 1), 0);
    EXPECT_EQ(chara.m_vFlowRun[0].m_bRunning, 0);
}

// F1 runs `steps` sub-steps while stage variable 1 is 0 when it starts; F2 shares its letter.
cFlowData FirstOfLetter(int steps) {
    cCmdData f1 = Cmd(CMD_MOVE_STRAIGHT, "F1", 1);
    NewEdMove(f1.m_spMove);
    f1.m_spMove->m_nTiming = 2;
    f1.m_spMove->m_nDist = static_cast<int16_t>(steps);
    f1.m_spMove->m_nDistUnit = 1;
    f1.m_spMove->m_nSpeed = static_cast<int16_t>(10 * recStage.m_nHitLevel);  // 1 pixel per sub-step
    cFlowData first = Flow(0, {f1}, 1);
    cCondData cond;
    cond.m_nKind = 2;
    cond.m_nIndex = 1;
    first.m_vCond.push_back(cond);
    return first;
}

TEST_F(FlowRunnerTest, AFlowOfALetterWaitsForTheWholeFlowStepInWhichTheOtherEnded) {
    UseHitLevel(2);
    ScopedHandler a(CMD_MOVE_STRAIGHT, Recorder), b(3, Recorder);
    cChara& chara = MakeChara({FirstOfLetter(11), Flow(0, {Cmd(CMD_MOVE_GROUND, "F2")}, 1)});
    ASSERT_EQ(chara.m_vFlowRun[0].m_vCmdRun[0].m_nTime, 11);
    Frame(chara);
    lpPlayScene->m_vStageVar[1] = 1;
    for (int f = 0; f < 4; ++f) Frame(chara);
    // Frame 6, first sub-step: F1 runs its last step.
    chara.ResetFlowFrameFlags();
    ++currentStep;
    chara.FireTrigger(TRIGGER_ALWAYS);
    lpPlayScene->m_pCurChara = &chara;
    chara.StepFlowRuns(0, 1);
    EXPECT_EQ(chara.m_vFlowRun[0].m_bRunning, 0);
    // Until the flow step is over the letter is on: a trigger within it starts nothing.
    chara.FireTrigger(TRIGGER_ALWAYS);
    EXPECT_EQ(chara.m_vFlowRun[1].m_bRunning, 0);
    EXPECT_EQ(chara.m_vLetterOn[1], 1);
    chara.FinishFlowStep();
    EXPECT_EQ(chara.m_vLetterOn[1], 0);
    // The next sub-step may start F2.
    SubStep(chara);
    EXPECT_EQ(notes.size(), 12u);
    EXPECT_EQ(notes.back(), (Note{12, "F2"}));
}

TEST_F(FlowRunnerTest, ALetterTakenInAFrameStaysBlockedForTheRestOfIt) {
    UseHitLevel(3);
    ScopedHandler a(CMD_MOVE_STRAIGHT, Recorder), b(3, Recorder);
    // F1 takes the letter and gives it back within the first sub-step.
    cChara& chara = MakeChara({FirstOfLetter(1), Flow(0, {Cmd(CMD_MOVE_GROUND, "F2")}, 1)});
    chara.ResetFlowFrameFlags();
    SubStep(chara);
    lpPlayScene->m_vStageVar[1] = 1;
    EXPECT_EQ(chara.m_vLetterOn[1], 0);
    SubStep(chara);
    SubStep(chara);
    EXPECT_EQ(notes, Steps({{1, "F1"}}));
    Frame(chara);
    EXPECT_EQ(notes, Steps({{1, "F1"}, {4, "F2"}}));
}

// The bindings an arrange command leaves on its flow: sound entry 0 of the next sound command set to
// character variable 3.
class FlowBindingTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        sounds_ = recDatabase.m_vSound;
        recDatabase.m_vSound.assign(5, cSoundData());
    }
    void TearDown() override {
        recDatabase.m_vSound = sounds_;
        FlowTest::TearDown();
    }
    static CMDBINDING SoundFromVar3() { return CMDBINDING{35, 0, 0, 2, 3}; }
    cVector<cSoundData> sounds_;
};

TEST_F(FlowBindingTest, TheNextCommandThatStartsTakesThePendingBindingsAndOnlyIt) {
    cCmdData arrange = Cmd(CMD_ARRANGE, "arrange");
    arrange.m_vParam = SoundFromVar3();
    cChara& chara = MakeChara({Flow(0, {Cmd(CMD_WAIT, "w"), arrange, Cmd(CMD_SE, "se"), Cmd(CMD_SE, "se2")})});
    chara.m_vStatus[3] = 4;
    cFlowRun& run = chara.m_vFlowRun[0];
    SubStep(chara);
    EXPECT_TRUE(run.m_listBinding.empty());
    // The arrange command leaves its binding as it runs; it does not bind itself.
    SubStep(chara);
    EXPECT_EQ(run.m_listBinding.size(), 1u);
    EXPECT_EQ(run.m_vCmdRun[1].m_pCmd->m_vParam, SoundFromVar3());
    SubStep(chara);
    EXPECT_TRUE(run.m_listBinding.empty());
    EXPECT_EQ(run.m_vCmdRun[2].m_pCmd->Param(0), 4);
    SubStep(chara);
    EXPECT_EQ(run.m_vCmdRun[3].m_pCmd->Param(0), 0);
}

TEST_F(FlowBindingTest, BindingsPendingWhenTheFlowStopsAreDropped) {
    cChara& chara = MakeChara({Flow(0, {Cmd(CMD_WAIT, "w", 1), Cmd(CMD_SE, "se")})});
    cFlowRun& run = chara.m_vFlowRun[0];
    SubStep(chara);
    run.m_listBinding.push_back(SoundFromVar3());
    StopFlow(run, &chara);
    EXPECT_TRUE(run.m_listBinding.empty());
}

TEST_F(FlowRunnerTest, AMessageThatClosesByItselfIsHandedToTheNextMessage) {
    // Message parameters 6 (how long it stays) and 15 (removal) both 0. What the messages show is not
    // the matter here.
    ScopedHandler shown(CMD_MESSAGE, Recorder);
    cCmdData chaining = Cmd(CMD_MESSAGE, "m");
    cCmdData timed = Cmd(CMD_MESSAGE, "t");
    timed.m_vParam[6] = 2;
    cChara& chara = MakeChara(
        {Flow(0, {chaining, Cmd(CMD_WAIT, "w"), timed, Cmd(CMD_MESSAGE, "aside", 0, 1), Cmd(CMD_WAIT, "end", 1)})});
    const cFlowRun& run = chara.m_vFlowRun[0];
    std::vector<int> chain;
    for (int s = 0; s < 4; ++s) {
        SubStep(chara);
        chain.push_back(run.m_bMsgChain);
    }
    // After m; the wait clears it; t does not set it, nor does the message running alongside.
    EXPECT_THAT(chain, ElementsAre(1, 0, 0, 0));
}

TEST_F(FlowRunnerTest, TheFlowLoopStepsOnlyDeathFlowsOfADyingCharacterAndStopsAtAnEmptyHp) {
    ScopedHandler a(CMD_MOVE_STRAIGHT, Recorder), b(3, Recorder);
    cChara& chara =
        MakeChara({Flow(0, {Cmd(CMD_MOVE_GROUND, "A", 1)}), Flow(TRIGGER_DEATH, {Cmd(CMD_MOVE_STRAIGHT, "D", 1)}),
                   Flow(0, {Cmd(CMD_MOVE_GROUND, "B", 1)})});
    chara.FireTrigger(TRIGGER_ALWAYS);
    chara.FireTrigger(TRIGGER_DEATH);
    lpPlayScene->m_pCurChara = &chara;
    currentStep = 1;
    EXPECT_EQ(chara.StepFlowRuns(1, 1), 0);
    EXPECT_EQ(notes, Steps({{1, "D"}}));

    // Not dying: the HP is checked after each flow of another trigger than 5.
    chara.m_nHP = 0;
    currentStep = 2;
    EXPECT_EQ(chara.StepFlowRuns(0, 1), 1);
    EXPECT_EQ(notes, Steps({{1, "D"}, {2, "A"}}));
    // Dying, the empty HP does not end the loop.
    currentStep = 3;
    EXPECT_EQ(chara.StepFlowRuns(1, 1), 0);
    EXPECT_EQ(notes.back(), (Note{3, "D"}));

    // A vanished stage character ends it after any flow; the hero's flow step does not ask.
    chara.m_nHP = 10;
    chara.m_bVanish = 1;
    currentStep = 4;
    EXPECT_EQ(chara.StepFlowRuns(0, 1), 1);
    currentStep = 5;
    EXPECT_EQ(chara.StepFlowRuns(0, 0), 0);
    EXPECT_THAT(notes, ElementsAre(Note{1, "D"}, Note{2, "A"}, Note{3, "D"}, Note{4, "A"}, Note{5, "A"}, Note{5, "D"},
                                   Note{5, "B"}));
}

TEST_F(FlowRunnerTest, PausedFlowsWaitAndHaltedFlowsNeverRunAgain) {
    ScopedHandler a(CMD_MOVE_GROUND, Recorder);
    cChara& chara = MakeChara({Flow(0, {Cmd(CMD_MOVE_GROUND, "P", 1)}), Flow(0, {Cmd(CMD_MOVE_GROUND, "H", 1)}, 2)});
    SubStep(chara);
    PauseFlow(chara.m_vFlowRun[0]);
    HaltFlow(chara.m_vFlowRun[1], &chara);
    // The halted flow gives its letter back and ends its command; it stays marked as running.
    EXPECT_EQ(chara.m_vLetterSet[2], 1);
    EXPECT_EQ(chara.m_vFlowRun[1].m_vCmdRun[0].m_nTimeLeft, 0);
    for (int s = 0; s < 3; ++s) SubStep(chara);
    EXPECT_EQ(notes, Steps({{1, "P"}, {1, "H"}}));
    ResumeFlow(chara.m_vFlowRun[0]);
    SubStep(chara);
    EXPECT_EQ(notes.back(), (Note{5, "P"}));
    // Once the paused flow has run out, trigger 0 starts it again in a new frame; never the halted one.
    for (int f = 0; f < 8; ++f) Frame(chara);
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.name == "H"; }), 1);
    EXPECT_GT(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.name == "P"; }), 6);
}

}  // namespace
