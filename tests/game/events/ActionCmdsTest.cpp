// The direction change, the jump, the commands that fire and summon (their sound and their one-shot
// stepping) and the flow operation, run by flows one sub-step at a time.
#include "FlowTestSupport.h"
#include "SoundRecorder.h"
#include "data/database/cAnimeData.h"
#include "data/event/CmdParams.h"
#include "data/event/CondList.h"
#include "game/world/SoundRequest.h"

namespace {

using namespace flow_test;


cCmdData FaceCmd(int choice, int tenths = 0) {
    cCmdData cmd = Cmd(CMD_FACE, "face", tenths);
    cmd.m_vParam = {choice};
    return cmd;
}

cCmdData FlowOp(int op, int which, int id = 0, int subject = 0, int sameFrame = 0) {
    cCmdData cmd = Cmd(CMD_FLOW_OP, "op", 0, sameFrame);
    cmd.m_vParam = {op, which, id, subject};
    return cmd;
}

using ActionCmdsTest = FlowTest;

TEST_F(ActionCmdsTest, TheDirectionChangeActsOnlyWhileTheDirectionFixedStateIsOn) {
    for (const int fixed : {0, 1}) {
        cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {FaceCmd(1)})}, 0);
        chara.m_palDef.m_bFixDir = static_cast<int8_t>(fixed);
        SubStep(chara);
        EXPECT_EQ(chara.m_nFacing, fixed) << fixed;
    }
}

TEST_F(ActionCmdsTest, TheDirectionChangeTurnsByItsChoice) {
    // Hit-box centres: the character at 100 + 16; target 1 at 200 + 16 (right of it), target 2 at
    // 100 + 16 (exactly above it), targets 3 and 4 at 0 + 16 (left).
    struct Case {
        int choice, facing, lastBlockSide, expected;
    } cases[] = {
        {0, 1, -1, 0}, {1, 0, -1, 1},
        {2, 0, -1, 1}, {3, 1, -1, 0},
        // Equal centres: not to the right, so left; away from it, right.
        {4, 1, -1, 0}, {5, 0, -1, 1},
        {6, 1, -1, 0}, {7, 0, -1, 1}, {8, 1, -1, 0}, {9, 0, -1, 1},
        {10, 1, 0, 0}, {10, 0, 1, 1}, {10, 1, -1, 1}, {10, 0, -1, 0},
        {11, 0, 0, 1}, {11, 1, 1, 0}, {11, 1, -1, 1},
        {12, 1, 0, 1}, {-1, 0, 0, 0},
    };
    cChara& right = MakeChara({});
    cChara& above = MakeChara({});
    cChara& left = MakeChara({});
    right.m_dX = 200;
    above.m_dX = 100;
    left.m_dX = 0;
    for (cChara* c : {&right, &above, &left}) c->m_nWidth = 32;
    for (const Case& c : cases) {
        cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {FaceCmd(c.choice)})}, c.facing);
        chara.m_dX = 100;
        chara.m_nWidth = 32;
        chara.m_nLastBlockSide = c.lastBlockSide;
        chara.SetTarget(0, &right);
        chara.SetTarget(1, &above);
        chara.SetTarget(2, &left);
        chara.SetTarget(3, &left);
        SubStep(chara);
        EXPECT_EQ(chara.m_nFacing, c.expected) << c.choice << " " << c.facing << " " << c.lastBlockSide;
        chara.UnlinkRelations();
    }
}

TEST_F(ActionCmdsTest, ADirectionChangeOfTwoSecondsFollowsItsTargetEverySixFrames) {
    testing_support::SoundRecorder sounds;
    cChara& target = MakeChara({});
    target.m_dX = 0;
    cCmdData face = FaceCmd(2, 20);
    face.m_nSe = 4;
    // Heard even off the view: the direction change does not ask.
    face.m_bSeOnScreen = 1;
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {face})}, 1);
    chara.SetTarget(0, &target);
    std::vector<int> turnedAt;
    int facing = chara.m_nFacing;
    // The target walks past the character, 10 pixels a frame, from its left to its right.
    for (int frame = 1; frame <= 30; ++frame) {
        target.m_dX = -100 + 10 * frame;
        Frame(chara);
        if (chara.m_nFacing != facing) turnedAt.push_back(frame);
        facing = chara.m_nFacing;
    }
    // Frames 1, 7, 13 look while it is left; at frame 13 it is at 30 (> 0): right.
    EXPECT_EQ(turnedAt, (std::vector<int>{1, 13}));
    EXPECT_EQ(sounds.slots, (std::vector<int>(5, 4 + DATA_SE_BASE)));
    chara.UnlinkRelations();
}

TEST_F(ActionCmdsTest, ADirectionChangeWithoutItsTargetTriesAgainNextStep) {
    cChara& target = MakeChara({});
    target.m_dX = 100;
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {FaceCmd(2, 20)})}, 0);
    SubStep(chara);
    EXPECT_EQ(chara.m_vFlowRun[0].m_vCmdRun[0].m_nCount, 0);
    chara.SetTarget(0, &target);
    SubStep(chara);
    EXPECT_EQ(chara.m_nFacing, 1);
    EXPECT_EQ(chara.m_vFlowRun[0].m_vCmdRun[0].m_nCount, 1);
    chara.UnlinkRelations();
}

TEST_F(ActionCmdsTest, OneShotCommandsSoundOnlyOnTheViewWhenTheyAskForIt) {
    testing_support::SoundRecorder sounds;
    struct Case {
        int kind, onScreenOnly, onScreen;
        bool heard;
    } cases[] = {
        {CMD_SHOT, 1, 0, false}, {CMD_SHOT, 1, 1, true}, {CMD_SHOT, 0, 0, true},
        {CMD_SWORD, 1, 0, false}, {CMD_SWORD, 0, 0, true},
        {13, 1, 0, false}, {14, 0, 0, true}, {15, 1, 1, true},
    };
    for (const Case& c : cases) {
        sounds.slots.clear();
        cCmdData cmd = Cmd(c.kind, "", 20);
        cmd.m_nSe = 7;
        cmd.m_bSeOnScreen = static_cast<int8_t>(c.onScreenOnly);
        cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {cmd})});
        chara.m_bOnScreen = c.onScreen;
        // Two frames: the first step only.
        Frame(chara);
        Frame(chara);
        EXPECT_EQ(sounds.slots, c.heard ? std::vector<int>{7 + DATA_SE_BASE} : std::vector<int>{}) << c.kind;
    }
}

TEST_F(ActionCmdsTest, ASwordOfATypeTheTableDoesNotHaveClosesTheProgramInOrder) {
    const cVector<cSwordTypeData> swords = recDatabase.m_vSwordType;
    recDatabase.m_vSwordType.assign(2, cSwordTypeData());
    recDatabase.m_vSwordType[1].m_vFrame.assign(1, cSwordFrame());
    for (const int type : {1, 2}) {
        cCmdData sword = Cmd(CMD_SWORD, "", 5);
        NewEdShot(sword.m_spShot);
        sword.m_spShot->m_nMoveType = static_cast<int8_t>(type);
        cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {sword})});
        SubStep(chara);
        EXPECT_EQ(bForceQuit.load(), type == 2 ? 1 : 0) << type;
    }
    bForceQuit = 0;
    recDatabase.m_vSwordType = swords;
}

TEST_F(ActionCmdsTest, TheJumpCommandJumpsOnceAndEndsWhenTheCharacterStandsAgain) {
    cCmdData jump = Cmd(CMD_JUMP, "", 0);
    jump.m_vParam = {0, 0, 3, 0, 0};
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {jump})});
    cCmdRun& run = chara.m_vFlowRun[0].m_vCmdRun[0];
    const double speed = run.m_dSpeed;
    ASSERT_LT(speed, 0);
    chara.m_bFalling = 0;
    chara.m_bPinScreenX = 1;
    SubStep(chara);
    EXPECT_EQ(chara.m_dSpeedY, speed);
    EXPECT_EQ(chara.m_bJumping, 1);
    EXPECT_EQ(chara.m_bPinScreenX, 0);
    EXPECT_EQ(run.m_nCount, 1);
    EXPECT_TRUE(chara.m_vFlowRun[0].m_bRunning);
}

TEST_F(ActionCmdsTest, DeletingTheRunningFlowWaitsForTheEndOfTheStep) {
    std::vector<size_t> flowsSeen;
    static std::vector<size_t>* seen = nullptr;
    seen = &flowsSeen;
    ScopedHandler count(CMD_WAIT, [](cCharaBase* chara, cCmdRun*) {
        seen->push_back(chara->m_vFlowRun.size());
        return 0;
    });
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {FlowOp(OP_DELETE, FLOWS_THIS), Cmd(CMD_WAIT, "never")}),
                               Flow(TRIGGER_ALWAYS, {Cmd(CMD_WAIT, "later")})});
    SubStep(chara);
    // The second flow still saw both in the same step; the first is gone afterwards.
    EXPECT_EQ(flowsSeen, (std::vector<size_t>{2}));
    ASSERT_EQ(chara.m_vFlowRun.size(), 1u);
    EXPECT_EQ(chara.m_vFlowRun[0].m_pFlow->m_vCmd[0].m_strText, "later");
}

TEST_F(ActionCmdsTest, DeletingAnotherCharactersFlowsByIdRemovesThemAtOnce) {
    ScopedHandler recorder(CMD_WAIT, Recorder);
    cChara& other =
        MakeChara({Flow(TRIGGER_NONE, {Cmd(CMD_WAIT, "a")}, 0, 3), Flow(TRIGGER_NONE, {Cmd(CMD_WAIT, "b")}, 0, 3),
                   Flow(TRIGGER_NONE, {Cmd(CMD_WAIT, "c")}, 0, 0), Flow(TRIGGER_NONE, {Cmd(CMD_WAIT, "d")}, 0, 3)});
    cChara& chara =
        MakeChara({Flow(TRIGGER_ALWAYS, {FlowOp(OP_DELETE, FLOWS_BY_ID, 3, 2, 1), Cmd(CMD_WAIT, "after")})});
    chara.SetTarget(1, &other);
    SubStep(chara);
    // Within the same step, before the other character's flow step.
    ASSERT_EQ(other.m_vFlowRun.size(), 1u);
    EXPECT_EQ(other.m_vFlowRun[0].m_pFlow->m_vCmd[0].m_strText, "c");
    EXPECT_EQ(other.m_vFlowRun[0].m_nIndex, 0);
    EXPECT_EQ(notes, (std::vector<Note>{{1, "after"}}));
    chara.UnlinkRelations();
}

TEST_F(ActionCmdsTest, StartingTheRunningFlowRestartsItFromItsFirstCommandInTheNextStep) {
    ScopedHandler recorder(CMD_WAIT, Recorder);
    for (const int sameFrame : {0, 1}) {
        notes.clear();
        currentStep = 0;
        cChara& chara =
            MakeChara({Flow(TRIGGER_ALWAYS, {Cmd(CMD_WAIT, "a"), Cmd(CMD_WAIT, "b"),
                                             FlowOp(OP_START, FLOWS_THIS, 0, 0, sameFrame), Cmd(CMD_WAIT, "c")})});
        for (int s = 0; s < 7; ++s) SubStep(chara);
        EXPECT_EQ(notes, (std::vector<Note>{{1, "a"}, {2, "b"}, {4, "a"}, {5, "b"}, {7, "a"}})) << sameFrame;
    }
}

TEST_F(ActionCmdsTest, EndingAndStoppingFlows) {
    ScopedHandler recorder(CMD_WAIT, Recorder);
    cChara& chara = MakeChara(
        {Flow(TRIGGER_NONE, {Cmd(CMD_WAIT, "x", 10)}, 0, 0), Flow(TRIGGER_NONE, {Cmd(CMD_WAIT, "y", 10)}, 0, 0),
         Flow(TRIGGER_ALWAYS, {Cmd(CMD_WAIT, "w"), FlowOp(OP_END, FLOWS_OTHERS), FlowOp(OP_HALT, FLOWS_THIS)})});
    lpPlayScene->m_pCurChara = &chara;
    StartFlow(chara.m_vFlowRun[0]);
    StartFlow(chara.m_vFlowRun[1]);
    SubStep(chara);
    EXPECT_EQ(notes, (std::vector<Note>{{1, "x"}, {1, "y"}, {1, "w"}}));
    SubStep(chara);
    // Ended in the second step, after their commands had run in it.
    EXPECT_FALSE(chara.m_vFlowRun[0].m_bRunning);
    EXPECT_FALSE(chara.m_vFlowRun[1].m_bRunning);
    SubStep(chara);
    // Stopped for good: the always flow never runs again.
    EXPECT_EQ(chara.m_vFlowRun[2].m_bHalted, 1);
    for (int s = 0; s < 5; ++s) Frame(chara);
    EXPECT_EQ(notes, (std::vector<Note>{{1, "x"}, {1, "y"}, {1, "w"}, {2, "x"}, {2, "y"}}));
}

TEST_F(ActionCmdsTest, APausedFlowGoesOnAfterThePauseWhenResumed) {
    ScopedHandler recorder(CMD_WAIT, Recorder);
    cChara& chara = MakeChara(
        {Flow(TRIGGER_ALWAYS, {FlowOp(OP_PAUSE, FLOWS_THIS), Cmd(CMD_WAIT, "after")}, 0, 5),
         Flow(TRIGGER_ALWAYS, {Cmd(CMD_WAIT, "w1"), Cmd(CMD_WAIT, "w2"), FlowOp(OP_RESUME, FLOWS_BY_ID, 5)})});
    for (int s = 0; s < 4; ++s) SubStep(chara);
    EXPECT_EQ(notes, (std::vector<Note>{{1, "w1"}, {2, "w2"}, {4, "after"}}));
    EXPECT_EQ(chara.m_vFlowRun[0].m_bPaused, 0);
}

// Animation 1 of the database: cells 10, 11 and 12 for a tenth (6 frames) each, played once; the
// third frame is the first that cannot be cut short, where an animated command starts.
void UseThreeCellAnime() {
    cAnimeData anime;
    anime.ResetFrames(3);
    for (int f = 0; f < 3; ++f) {
        anime.m_vFrame[f].m_nCell = 10 + f;
        anime.m_vFrame[f].m_nTime = 1;
        anime.m_vFrame[f].m_nStop = f == 2;
    }
    recDatabase.m_vAnime.assign(2, cAnimeData());
    recDatabase.m_vAnime[1] = anime;
    BuildAnimeFrameLists(vecAnimeTbl);
}

TEST_F(ActionCmdsTest, PausingAFlowPausesTheAnimationsItStartedAndResumingLetsThemGoOn) {
    UseThreeCellAnime();
    cCmdData overlay = Cmd(CMD_ANIME, "overlay");
    overlay.m_vParam[0] = 1;
    // The cue of this command: the animation's 2 tenths before its stop frame, 12 frames, end as the
    // command starts after the 4-tenth wait, so it starts at step 24 - 12 = 12 of the flow (frame 13),
    // cue values a = 12, b = 2 tenths = 12. The stop frame is held 12 - 1 frames longer: 17.
    cCmdData cued = Cmd(CMD_WAIT, "cued", 2);
    cued.m_nAnime = 1;
    const std::vector<cCmdData> byCommand = {overlay, Cmd(CMD_WAIT, "hold", 100)};
    const std::vector<cCmdData> byCue = {Cmd(CMD_WAIT, "w", 4), cued, Cmd(CMD_WAIT, "hold", 100)};
    struct Case {
        const char* name;
        const std::vector<cCmdData>& flow;
        int16_t pauseAfter;  // tenths before the other flow pauses the animated one, for a tenth
        int drop;            // the behaviour switch that drops what a pause finds past its time
        std::vector<std::pair<int, int>> runs;  // frame value shown, for so many frames
    };
    // The character's own animation set is empty: it shows 0. Frames 1-6 play the command's
    // overlay (10 five times, 11 on its sixth step); the pause comes with frame 7, the resume with
    // frame 14, and the overlay plays its 12 remaining steps (11 for 5, 12 for 6, ended on the 18th).
    // The cue's overlay plays from frame 13: at frame 31 (after 18 steps) it has a = -6, within its
    // command's time (12 - 6 - 1 >= 0); at frame 37 (after 24 steps) a = -12, past it (12 - 12 - 1 < 0).
    // Its stop frame shows from its 12th step to its 28th.
    const Case cases[] = {
        {"a command's overlay, kept", byCommand, 1, 0, {{10, 5}, {11, 1}, {0, 7}, {11, 5}, {12, 6}, {0, 1}}},
        // A command's overlay has no cue time at all: 0 + 0 - 1 < 0.
        {"a command's overlay, dropped", byCommand, 1, 1, {{10, 5}, {11, 1}, {0, 19}}},
        {"a cue within its command's time", byCue, 5, 1, {{0, 12}, {10, 5}, {11, 6}, {12, 7}, {0, 7}, {12, 10}, {0, 1}}},
        {"a cue past its command's time, kept", byCue, 6, 0, {{0, 12}, {10, 5}, {11, 6}, {12, 13}, {0, 7}, {12, 4}, {0, 1}}},
        {"a cue past its command's time, dropped", byCue, 6, 1, {{0, 12}, {10, 5}, {11, 6}, {12, 13}, {0, 12}}},
    };
    const int32_t saved = recSystem.m_bCompat904;
    for (const Case& c : cases) {
        recSystem.m_bCompat904 = c.drop;
        cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, c.flow, 0, 5),
                                   Flow(TRIGGER_ALWAYS, {Cmd(CMD_WAIT, "w", c.pauseAfter), FlowOp(OP_PAUSE, FLOWS_BY_ID, 5),
                                                         Cmd(CMD_WAIT, "w", 1), FlowOp(OP_RESUME, FLOWS_BY_ID, 5),
                                                         Cmd(CMD_WAIT, "hold", 100)})});
        std::vector<int> expected, shown;
        for (const auto& [value, frames] : c.runs) expected.insert(expected.end(), frames, value);
        for (size_t f = 0; f < expected.size(); ++f) {
            Frame(chara);
            shown.push_back(chara.StepAnimFrame(0));
        }
        EXPECT_EQ(shown, expected) << c.name;
    }
    recSystem.m_bCompat904 = saved;
}

TEST_F(ActionCmdsTest, ResumingGoesOnInTheSameStep) {
    ScopedHandler recorder(CMD_WAIT, Recorder);
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {FlowOp(OP_RESUME, FLOWS_THIS, 0, 0, 1), Cmd(CMD_WAIT, "same")})});
    SubStep(chara);
    EXPECT_EQ(notes, (std::vector<Note>{{1, "same"}}));
}

TEST_F(ActionCmdsTest, TheConditionListAndAMissingOwnerKeepTheOperationFromActing) {
    struct Case {
        int use, stageVar, subject;
        bool halted;
    } cases[] = {
        {0, 1, 0, true},
        {1, 1, 0, false},
        {1, 0, 0, true},
        // The owner is target 1, which the character does not have.
        {0, 0, 1, false},
    };
    for (const Case& c : cases) {
        lpPlayScene->m_vStageVar.At(1) = c.stageVar;
        cCmdData op = FlowOp(OP_HALT, FLOWS_BY_ID, 4, c.subject);
        NewCondList(op.m_spCondList);
        op.m_spCondList->m_bUse = static_cast<int8_t>(c.use);
        cCondData cond;
        cond.m_nKind = 2;  // a stage variable
        cond.m_nIndex = 1;
        cond.m_nOperator = COND_EQUAL;
        cond.m_nValue = 0;
        op.m_spCondList->m_vCond.push_back(cond);
        cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {op}), Flow(TRIGGER_NONE, {}, 0, 4)});
        SubStep(chara);
        EXPECT_EQ(chara.m_vFlowRun[1].m_bHalted, c.halted ? 1 : 0) << c.use << c.stageVar << c.subject;
    }
    lpPlayScene->m_vStageVar.At(1) = 0;
}

TEST_F(ActionCmdsTest, FlowsThatRunAsTheStageStartsAndStartThemselvesRunOnce) {
    ScopedHandler recorder(CMD_CODE, Recorder);
    auto code = [](const char* name) { return Cmd(CMD_CODE, name, 0, 1); };
    // Started again inside its own commands, a flow is only restarted, and that ends its run.
    cChara& self = MakeChara(
        {Flow(TRIGGER_BEFORE_START, {code("f"), FlowOp(OP_START, FLOWS_THIS, 0, 0, 1), code("f2")})});
    self.FireTrigger(TRIGGER_BEFORE_START);
    EXPECT_EQ(notes, (std::vector<Note>{{0, "f"}}));
    EXPECT_FALSE(self.m_vFlowRun[0].m_bRunning);
    // Two that start each other: the first starts the second, whose start of the first only restarts
    // it. The second was started in this frame, so the trigger does not start it again.
    notes.clear();
    cChara& pair = MakeChara({Flow(TRIGGER_BEFORE_START, {code("f"), FlowOp(OP_START, FLOWS_BY_ID, 2, 0, 1), code("f2")}, 0, 1),
                              Flow(TRIGGER_BEFORE_START, {code("g"), FlowOp(OP_START, FLOWS_BY_ID, 1, 0, 1), code("g2")}, 0, 2)});
    pair.FireTrigger(TRIGGER_BEFORE_START);
    EXPECT_EQ(notes, (std::vector<Note>{{0, "f"}, {0, "g"}, {0, "g2"}}));
    for (const cFlowRun& run : pair.m_vFlowRun) EXPECT_FALSE(run.m_bRunning);
}

TEST_F(ActionCmdsTest, AfterStartingAFlowThatRunsAtOnceTheCommandsGoOnInTheirOwnFlow) {
    // A flow of trigger 25 started by the operation runs its commands inside it; the command after
    // the operation still runs as part of the first flow.
    static const cFlowRun* flowSeen = nullptr;
    ScopedHandler check(CMD_CODE, [](cCharaBase*, cCmdRun* run) {
        if (run->m_pCmd->m_strText == "after") flowSeen = lpPlayScene->m_pCurFlow;
        return 0;
    });
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {FlowOp(OP_START, FLOWS_BY_ID, 8, 0, 1), Cmd(CMD_CODE, "after", 0, 1)}),
                               Flow(TRIGGER_BEFORE_START, {Cmd(CMD_CODE, "inside", 0, 1)}, 0, 8)});
    SubStep(chara);
    EXPECT_EQ(flowSeen, &chara.m_vFlowRun[0]);
}

TEST_F(ActionCmdsTest, AFlowDeletingItselfWhileItRunsAtOnceGoesAtItsOwnersFlowStep) {
    // The character starts a flow of trigger 25 of its target; that flow's command deletes the
    // target's flows of its own ID while it runs: it is flagged and goes at the end of the target's
    // next flow step.
    cChara& other = MakeChara({Flow(TRIGGER_BEFORE_START, {FlowOp(OP_DELETE, FLOWS_BY_ID, 7, 1, 1)}, 0, 7)});
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {FlowOp(OP_START, FLOWS_BY_ID, 7, 1)})});
    chara.SetTarget(0, &other);
    SubStep(chara);
    ASSERT_EQ(other.m_vFlowRun.size(), 1u);
    EXPECT_EQ(other.m_vFlowRun[0].m_bDelete, 1);
    SubStep(other);
    EXPECT_TRUE(other.m_vFlowRun.empty());
    chara.UnlinkRelations();
}

}  // namespace
