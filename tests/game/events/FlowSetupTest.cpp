// Flow set-up: loops unrolled, command times and speeds prepared per sub-step, the movement
// preparations, the animation cues, and flows added and removed at run time.
#include <cmath>

#include <gmock/gmock.h>

#include "FlowTestSupport.h"
#include "game/events/FlowSetup.h"

namespace {

using namespace flow_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

cVector<cCmdData> List(std::initializer_list<cCmdData> cmds) { return cVector<cCmdData>(cmds); }

std::vector<cCmdData> Named(std::initializer_list<const char*> names) {
    std::vector<cCmdData> cmds;
    for (const char* name : names) cmds.push_back(Cmd(CMD_WAIT, name));
    return cmds;
}

TEST(ExpandLoopsTest, EachLoopRepeatsItsBlockFromTheOutsideIn) {
    struct Case {
        cVector<cCmdData> cmds;
        std::vector<std::string> unrolled;
    } cases[] = {
        {List({Loop(3, 2), Cmd(CMD_WAIT, "A"), Cmd(CMD_WAIT, "B"), Cmd(CMD_WAIT, "C")}),
         {"A", "B", "A", "B", "A", "B", "C"}},
        // The block is cut at the end of the list.
        {List({Loop(2, 5), Cmd(CMD_WAIT, "A"), Cmd(CMD_WAIT, "B")}), {"A", "B", "A", "B"}},
        // The inner loop is copied with its block, then each copy is unrolled: 2 x 2 X.
        {List({Loop(2, 2), Loop(2, 1), Cmd(CMD_WAIT, "X"), Cmd(CMD_WAIT, "Y")}), {"X", "X", "X", "X", "Y"}},
        // Counts of 1 or less leave the block once; an empty block leaves nothing.
        {List({Loop(1, 2), Cmd(CMD_WAIT, "A"), Cmd(CMD_WAIT, "B")}), {"A", "B"}},
        {List({Loop(0, 1), Cmd(CMD_WAIT, "A")}), {"A"}},
        {List({Loop(-5, 1), Cmd(CMD_WAIT, "A")}), {"A"}},
        {List({Loop(3, 0), Cmd(CMD_WAIT, "A")}), {"A"}},
        {List({Loop(3, -1), Cmd(CMD_WAIT, "A")}), {"A"}},
        {List({Cmd(CMD_WAIT, "A"), Loop(4, 1)}), {"A"}},
        {List({Cmd(CMD_WAIT, "A"), Loop(2, 1), Cmd(CMD_WAIT, "B"), Loop(3, 1), Cmd(CMD_WAIT, "C")}),
         {"A", "B", "B", "C", "C", "C"}},
    };
    for (Case& c : cases) {
        ExpandLoops(c.cmds);
        EXPECT_EQ(Names(c.cmds), c.unrolled);
    }
}

TEST(ExpandLoopsTest, TheItemLoopUnrollsItemCommands) {
    cCmdData loop = Loop(3, 1);
    loop.m_bItemCmd = 1;
    loop.m_nKind = 24;
    cCmdData get = Cmd(CMD_JUMP, "get");
    get.m_bItemCmd = 1;
    // Item kind 24 is the loop; flow kind 24 in an item list is not (item kind 9 is flow kind 24).
    cCmdData notLoop = Cmd(CMD_LOOP, "item 39");
    notLoop.m_bItemCmd = 1;
    cVector<cCmdData> cmds = List({loop, get, notLoop});
    ExpandLoops(cmds);
    EXPECT_THAT(Names(cmds), ElementsAre("get", "get", "get", "item 39"));
}

class ExpandLoopsCapTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        CreateReport("Report_Game.txt");
    }
    void TearDown() override { testing_support::ResetProgramState(); }
    testing_support::TempFolder folder_;
};

TEST_F(ExpandLoopsCapTest, AHugeCountStopsAtTheLimitAndIsReported) {
    cVector<cCmdData> cmds =
        List({Cmd(CMD_WAIT, "A"), Loop(2000000000, 2), Cmd(CMD_WAIT, "B"), Cmd(CMD_WAIT, "C"), Cmd(CMD_WAIT, "D")});
    ExpandLoops(cmds);
    // A and D stay; of the block B C as many copies are added as fit beside the 4 other commands:
    // (8192 - 4) / 2 = 4094, so that it occurs 4095 times and the list holds 8192 commands.
    ASSERT_EQ(cmds.size(), 2u + 2 * 4095);
    EXPECT_EQ(cmds.front().m_strText, "A");
    EXPECT_EQ(cmds.back().m_strText, "D");
    EXPECT_EQ(cmds[1].m_strText, "B");
    EXPECT_EQ(cmds[cmds.size() - 2].m_strText, "C");
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"),
              "loop commands unrolled to more than 8192 commands: the list was cut\r\n");
}

TEST_F(ExpandLoopsCapTest, LoopsThatOnlyMakeLoopsEndAndAreReported) {
    // The first loop's block is the second loop itself: each unrolling leaves the list as it was.
    cVector<cCmdData> cmds = List({Loop(2, 1), Loop(2, 1), Cmd(CMD_WAIT, "X")});
    ExpandLoops(cmds);
    EXPECT_THAT(Names(cmds), ElementsAre("X"));
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"),
              "loop commands unrolled to more than 8192 commands: the list was cut\r\n");
}

TEST_F(ExpandLoopsCapTest, AListWithinTheLimitIsNotReported) {
    cVector<cCmdData> cmds = List({Loop(8191, 1), Cmd(CMD_WAIT, "A"), Cmd(CMD_WAIT, "B")});
    ExpandLoops(cmds);
    EXPECT_EQ(cmds.size(), 8192u);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "");
}

using FlowSetupTest = FlowTest;

TEST_F(FlowSetupTest, CommandTimesAndSpeedsArePerSubStep) {
    UseHitLevel(2);
    cCmdData move = Cmd(CMD_MOVE_STRAIGHT, "move", 3);
    move.m_nTimeAdd = 2;
    NewEdMove(move.m_spMove);
    move.m_spMove->m_nSpeed = 10;
    move.m_spMove->m_nSpeedAdd = 5;
    move.m_spMove->m_nDir = 7;
    move.m_spMove->m_bInertia = 1;
    move.m_spMove->m_nAccel = 30;
    cChara& chara = MakeChara({Flow(0, {move, Cmd(CMD_WAIT, "wait", 4)})}, 0, 1);
    const cFlowRun& run = chara.m_vFlowRun.at(0);
    ASSERT_EQ(run.m_vCmdRun.size(), 2u);
    const cCmdRun& m = run.m_vCmdRun[0];
    // (2 x group 1 + 3) tenths x 2 sub-steps x 6 frames.
    EXPECT_EQ(m.m_nTime, 60);
    // (5 x 1 + 10) tenths of a pixel per frame over 2 sub-steps.
    EXPECT_DOUBLE_EQ(m.m_dSpeed, 15 * 0.1 / 2);
    EXPECT_DOUBLE_EQ(m.m_dMaxSpeed, 30 * 0.1 / 2);
    EXPECT_EQ(m.m_nDir, 7);
    EXPECT_EQ(run.m_vCmdRun[1].m_nTime, 4 * 2 * 6);
    EXPECT_EQ(run.m_vCmdRun[1].m_pCmd, &chara.m_palDef.m_vFlow[0].m_vCmd[1]);
}

TEST_F(FlowSetupTest, AJumpTakesItsSpeedAndItsTimeFromItsHeight) {
    // Gravity 1 pixel per frame squared, a height of 6 half blocks (96 pixels), whatever the
    // command's own time of 5 seconds. Level 1: G = 1, speed (-1 - sqrt(1 x 769)) / 2 = -14.37, steps
    // to the apex trunc(1 + 14.37) = 15, rise time 15 / 1 / 6 + 1 = 3 tenths, 3 x 1 x 6 = 18 steps.
    // Level 2: G = 1 / 4, speed (-0.25 - sqrt(0.25 x 768.25)) / 2 = -7.05, steps trunc(2 + 28.22) = 30,
    // rise time 30 / 2 / 6 + 1 = 3 tenths, 3 x 2 x 6 = 36 steps.
    struct Case {
        int level;
        double speed;
        int time;
    } cases[] = {
        {1, (-1 - std::sqrt(769.0)) / 2, 18},
        {2, (-0.25 - std::sqrt(0.25 * 768.25)) / 2, 36},
    };
    for (const Case& c : cases) {
        UseHitLevel(c.level);
        recStage.m_dGravity = 1;
        recStage.SetHitTestLevel(c.level);
        cCmdData jump = Cmd(CMD_JUMP, "jump", 50);
        jump.m_vParam = {0, 0, 6, 0, 0};
        cChara& chara = MakeChara({Flow(0, {jump})});
        const cCmdRun& run = chara.m_vFlowRun.at(0).m_vCmdRun.at(0);
        EXPECT_DOUBLE_EQ(run.m_dSpeed, c.speed) << c.level;
        EXPECT_EQ(run.m_nTime, c.time) << c.level;
        // The command keeps the rise time as its time base.
        EXPECT_EQ(chara.m_palDef.m_vFlow[0].m_vCmd[0].m_nTime, 3) << c.level;
    }
}

// A straight move that gives a distance and the time or the speed (b = 1).
cCmdData FittedMove(int timing, int dist, int unit, int tenths, int speed) {
    cCmdData move = Cmd(CMD_MOVE_STRAIGHT, "move", tenths);
    NewEdMove(move.m_spMove);
    move.m_spMove->m_nTiming = static_cast<int8_t>(timing);
    move.m_spMove->m_nDist = static_cast<int16_t>(dist);
    move.m_spMove->m_nDistUnit = static_cast<int8_t>(unit);
    move.m_spMove->m_nSpeed = static_cast<int16_t>(speed);
    return move;
}

TEST_F(FlowSetupTest, AMovementOverADistanceFitsItsSpeedOrItsTime) {
    struct Case {
        cCmdData move;
        int signedTime;  // the compatibility switch that keeps a negative time
        int time;
        double speed;
    } cases[] = {
        // Time given: 4 half blocks = 64 pixels in 1 tenth = 6 sub-steps.
        {FittedMove(1, 4, 0, 1, 10), 0, 6, 64.0 / 6},
        // Unit 1: dots.
        {FittedMove(1, 30, 1, 1, 10), 0, 6, 30.0 / 6},
        // Speed given: 20 tenths = 2 pixels per sub-step over 64 pixels.
        {FittedMove(2, 4, 0, 1, 20), 0, 32, 2.0},
        // 50 dots at 1.5 pixels: 33.3 truncated.
        {FittedMove(2, 50, 1, 1, 15), 0, 33, 1.5},
        // A negative distance gives a positive time unless the old behaviour keeps the sign.
        {FittedMove(2, -4, 0, 1, 20), 0, 32, 2.0},
        {FittedMove(2, -4, 0, 1, 20), 1, -32, 2.0},
        // Mode 0: nothing is fitted.
        {FittedMove(0, 4, 0, 1, 20), 0, 6, 2.0},
        // Time 0 gives no speed, speed 0 no time: both stay as set up.
        {FittedMove(1, 4, 0, 0, 10), 0, 0, 1.0},
        {FittedMove(2, 4, 0, 1, 0), 0, 6, 0.0},
    };
    for (const Case& c : cases) {
        recSystem.m_bCompat721 = c.signedTime;
        cChara& chara = MakeChara({Flow(0, {c.move})});
        const cCmdRun& run = chara.m_vFlowRun.at(0).m_vCmdRun.at(0);
        EXPECT_EQ(run.m_nTime, c.time) << int(c.move.m_spMove->m_nTiming) << " " << c.move.m_spMove->m_nDist;
        EXPECT_DOUBLE_EQ(run.m_dSpeed, c.speed) << int(c.move.m_spMove->m_nTiming) << " " << c.move.m_spMove->m_nDist;
    }
}

TEST_F(FlowSetupTest, TheDistanceStepCountsPerGroupIndex) {
    cCmdData move = FittedMove(2, 4, 0, 1, 10);
    move.m_spMove->m_nDistAdd = 2;
    // Group index 3: (2 x 3 + 4) half blocks = 160 pixels at 1 pixel per sub-step.
    cChara& chara = MakeChara({Flow(0, {move})}, 0, 3);
    EXPECT_EQ(chara.m_vFlowRun.at(0).m_vCmdRun.at(0).m_nTime, 160);
}

// A circular move: radius 4 half blocks, from 90 to 450 degrees, 1 tenth.
cCmdData Circle(int timing, int start, int end, int tenths, int speed) {
    cCmdData circle = Cmd(CMD_MOVE_CIRCLE, "circle", tenths);
    NewEdMove(circle.m_spMove);
    cEdMove& m = *circle.m_spMove;
    m.m_nTiming = static_cast<int8_t>(timing);
    m.m_nDist = 4;
    m.m_nAngle = static_cast<int16_t>(start);
    m.m_nTargetX = static_cast<int16_t>(end);
    m.m_nSpeed = static_cast<int16_t>(speed);
    m.m_bMirrorX = 0;
    m.m_nDir = 0;
    return circle;
}

TEST_F(FlowSetupTest, ACircularMoveTakesItsSpeedOrItsTimeFromItsAngularSpan) {
    struct Case {
        cCmdData circle;
        int time;
        double speed;
    } cases[] = {
        // Mode 0: a span of 360 degrees in 6 sub-steps.
        {Circle(0, 90, 450, 1, 10), 6, 360.0 / 6},
        // The span is always the larger angle minus the smaller.
        {Circle(0, 450, 90, 1, 10), 6, 360.0 / 6},
        // Mode 1: 360 degrees at 1 unit per sub-step (10 tenths); the time is made positive.
        {Circle(1, 90, 450, 1, 10), 360, 1.0},
        {Circle(1, 90, 450, 1, -10), 360, -1.0},
        // Other modes: both as set up.
        {Circle(2, 90, 450, 1, 10), 6, 1.0},
        // Without a time, or without a speed, nothing to derive.
        {Circle(0, 90, 450, 0, 10), 0, 1.0},
        {Circle(1, 90, 450, 1, 0), 6, 0.0},
    };
    for (const Case& c : cases) {
        cChara& chara = MakeChara({Flow(0, {c.circle})});
        const cCmdRun& run = chara.m_vFlowRun.at(0).m_vCmdRun.at(0);
        EXPECT_EQ(run.m_nParam, 16 * 4);
        EXPECT_EQ(run.m_nParam2, c.circle.m_spMove->m_nAngle);
        EXPECT_EQ(run.m_nParam3, c.circle.m_spMove->m_nTargetX);
        EXPECT_EQ(run.m_nTime, c.time) << int(c.circle.m_spMove->m_nTiming);
        EXPECT_DOUBLE_EQ(run.m_dSpeed, c.speed) << int(c.circle.m_spMove->m_nTiming);
    }
}

TEST_F(FlowSetupTest, ACharacterCreatedFacingRightMirrorsItsCircle) {
    UseHitLevel(2);
    cCmdData circle = Circle(0, 90, 450, 1, 10);
    circle.m_spMove->m_nDist = 25;  // more than 20 half blocks
    for (int mirror1 : {0, 1}) {
        for (int mirror2 : {0, 1}) {
            circle.m_spMove->m_bMirrorX = static_cast<int8_t>(mirror1);
            circle.m_spMove->m_bMirrorY = static_cast<int8_t>(mirror2);
            for (int facing : {0, 1}) {
                cChara& chara = MakeChara({Flow(0, {circle})}, facing);
                const cCmdRun& run = chara.m_vFlowRun.at(0).m_vCmdRun.at(0);
                const int offset = facing && mirror1 ? 180 : 0;
                const int dir = facing ? mirror1 ^ mirror2 : 0;
                EXPECT_EQ(run.m_nDir, dir) << facing << mirror1 << mirror2;
                // Angles and the radius (at most 20 half blocks) in sub-steps: b = 2.
                EXPECT_EQ(run.m_nParam2, (offset + 90) * 2);
                EXPECT_EQ(run.m_nParam3, (offset + 450) * 2);
                EXPECT_EQ(run.m_nParam, 16 * 20 * 2);
                // A span of 720 over 12 sub-steps, per g = 2.
                EXPECT_DOUBLE_EQ(run.m_dSpeed, 720.0 / 12 / 2);
            }
        }
    }
}

TEST_F(FlowSetupTest, AHomingMoveKeepsItsSlacknessPerSubStep) {
    UseHitLevel(3);
    cCmdData homing = Cmd(CMD_MOVE_HOMING, "homing", 1);
    NewEdMove(homing.m_spMove);
    homing.m_spMove->m_nHoming = 4;
    homing.m_spMove->m_nHomingAdd = 1;
    cChara& chara = MakeChara({Flow(0, {homing})}, 0, 2);
    // (1 x 2 + 4) x 3 sub-steps.
    EXPECT_EQ(chara.m_vFlowRun.at(0).m_vCmdRun.at(0).m_nParam, 18);
}

// Animation 1 of the database plays 4 + 6 tenths before its frame with the end flag.
class AnimCueTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        cAnimeData anime;
        anime.ResetFrames(4);
        const int times[] = {4, 6, 3, 5};
        for (int f = 0; f < 4; ++f) {
            anime.m_vFrame[f].m_nCell = 10 + f;
            anime.m_vFrame[f].m_nTime = times[f];
            anime.m_vFrame[f].m_nStop = f >= 2;
        }
        recDatabase.m_vAnime.assign(2, cAnimeData());
        recDatabase.m_vAnime[1] = anime;
        BuildAnimeFrameLists(vecAnimeTbl);
    }
};

// A straight move of exactly `steps` sub-steps at b = 1: that many dots at 1 pixel per sub-step.
cCmdData MoveOf(int steps) {
    cCmdData move = FittedMove(2, steps, 1, 1, 10);
    move.m_strText = "move";
    return move;
}

cCmdData Animated(cCmdData cmd) {
    cmd.m_nAnime = 1;
    return cmd;
}

TEST_F(AnimCueTest, AnAnimationIsCuedToEndAsItsCommandStarts) {
    // Waits of 30 and 50 sub-steps before the animated command; the animation lasts 60 frames (10
    // tenths), so it starts at 80 - 60 = 20. A command that runs alongside adds nothing.
    cChara& chara = MakeChara(
        {Flow(0, {Cmd(CMD_WAIT, "w", 5), Cmd(CMD_WAIT, "aside", 9, 1), MoveOf(50), Animated(Cmd(CMD_WAIT, "a", 2))})});
    const cFlowRun& run = chara.m_vFlowRun.at(0);
    ASSERT_EQ(run.m_vAnimCue.size(), 1u);
    const ANIMCUE& cue = run.m_vAnimCue[0];
    EXPECT_EQ(cue.nStart, 20);
    EXPECT_EQ(cue.nStart2, 20);
    EXPECT_EQ(cue.nAnime, 1);
    EXPECT_EQ(cue.nSkip, 0);
    EXPECT_EQ(cue.nFrames, 60);
    EXPECT_EQ(cue.nBaseTime, 2 * 6);
    EXPECT_EQ(cue.bExtend, 1);
}

TEST_F(AnimCueTest, ACueThatWouldStartBeforeTheFlowSkipsItsEarlyFrames) {
    UseHitLevel(2);
    // b = 2: the animation lasts 60 frames = 120 sub-steps. Before the first command all of it is
    // skipped; after a wait of 1 tenth (12 sub-steps) 108 sub-steps = 54 frames are.
    cChara& chara = MakeChara(
        {Flow(0, {Animated(Cmd(CMD_SWORD, "sword")), Cmd(CMD_WAIT, "w", 1), Animated(Cmd(CMD_JUMP, "jump"))})});
    const cFlowRun& run = chara.m_vFlowRun.at(0);
    ASSERT_EQ(run.m_vAnimCue.size(), 2u);
    EXPECT_EQ(run.m_vAnimCue[0].nStart, 0);
    EXPECT_EQ(run.m_vAnimCue[0].nSkip, 60);
    EXPECT_EQ(run.m_vAnimCue[0].nFrames, 0);
    EXPECT_EQ(run.m_vAnimCue[1].nStart, 0);
    EXPECT_EQ(run.m_vAnimCue[1].nSkip, 54);
    EXPECT_EQ(run.m_vAnimCue[1].nFrames, 6);
    // The jump and the sword do not hold the animation for their own time.
    EXPECT_EQ(run.m_vAnimCue[0].bExtend, 0);
    EXPECT_EQ(run.m_vAnimCue[1].bExtend, 0);
}

TEST_F(AnimCueTest, OnlyMovementsThatAskForTheCommandsAnimationAreCued) {
    cCmdData moving = Animated(MoveOf(10));
    cCmdData own = Animated(MoveOf(10));
    own.m_spMove->m_nAnimeMode = 2;
    cChara& chara = MakeChara({Flow(0, {moving, own})});
    const cFlowRun& run = chara.m_vFlowRun.at(0);
    ASSERT_EQ(run.m_vAnimCue.size(), 1u);
    // The second move starts at 10; its animation would start 60 before: it skips 50 frames.
    EXPECT_EQ(run.m_vAnimCue[0].nSkip, 50);
}

TEST_F(AnimCueTest, TheCueStartsItsOverlayAtItsStep) {
    cChara& chara = MakeChara({Flow(0, {Cmd(CMD_WAIT, "w", 5), MoveOf(50), Animated(Cmd(CMD_WAIT, "a", 2))})});
    const int serial = chara.m_vFlowRun.at(0).m_nSerial;
    // The flow starts in the first sub-step; its step counter is 20 at the start of the 21st.
    for (int s = 0; s < 20; ++s) SubStep(chara);
    EXPECT_TRUE(chara.m_listOverlay.empty());
    SubStep(chara);
    ASSERT_EQ(chara.m_listOverlay.size(), 1u);
    const OVERLAYANIM& overlay = chara.m_listOverlay.front();
    EXPECT_EQ(overlay.m_nAnime, 1);
    EXPECT_EQ(overlay.m_nOrigin, OVERLAY_CUE);
    EXPECT_EQ(overlay.m_nValueA, 60);
    EXPECT_EQ(overlay.m_nValueB, 12);
    EXPECT_EQ(overlay.m_nSerial, serial);
    EXPECT_EQ(overlay.m_seq.m_nList, 0);
    EXPECT_EQ(overlay.m_seq.m_nTick, 0);
    // The first frame that cannot be interrupted (the third, 3 tenths = 18 ticks) lasts 12 - 1 more.
    ASSERT_EQ(overlay.m_seq.m_vList.size(), 1u);
    EXPECT_EQ(overlay.m_seq.m_vList[0][1].nTime, 36);
    EXPECT_EQ(overlay.m_seq.m_vList[0][2].nTime, 18 + 11);
    EXPECT_EQ(overlay.m_seq.m_vList[0][3].nTime, 30);
    SubStep(chara);
    EXPECT_EQ(chara.m_listOverlay.size(), 1u);
}

TEST_F(AnimCueTest, ACueDueAtTheStartSkipsTicks) {
    // The first command's animation starts with the flow, its 60 frames skipped.
    cChara& chara = MakeChara({Flow(0, {Animated(Cmd(CMD_WAIT, "a", 1))})});
    SubStep(chara);
    ASSERT_EQ(chara.m_listOverlay.size(), 1u);
    EXPECT_EQ(chara.m_listOverlay.front().m_seq.m_nTick, 60);
    EXPECT_EQ(chara.m_listOverlay.front().m_nValueA, 0);
}

TEST_F(AnimCueTest, AHaltedFlowStartsNoCue) {
    cChara& chara = MakeChara({Flow(TRIGGER_HIT_SHOT, {Animated(Cmd(CMD_WAIT, "a", 1))}),
                               Flow(TRIGGER_HIT_SHOT, {Animated(Cmd(CMD_WAIT, "b", 1))})});
    chara.FireTrigger(TRIGGER_HIT_SHOT);
    HaltFlow(chara.m_vFlowRun[0], &chara);
    PauseFlow(chara.m_vFlowRun[1]);
    for (int s = 0; s < 3; ++s) SubStep(chara);
    EXPECT_TRUE(chara.m_listOverlay.empty());
}

TEST_F(FlowSetupTest, FlowsAddedAtRunTimeGoWhereAskedAndEveryRunFollows) {
    cChara& chara = MakeChara({Flow(0, Named({"a"})), Flow(0, Named({"b"}))});
    cVector<cFlowData> added = {Flow(1, Named({"x"})), Flow(2, Named({"y"}))};
    added[1].m_bKeyRepeat = 1;
    EXPECT_EQ(chara.SetupFlows(added, 1, 1), 2);
    ASSERT_EQ(chara.m_vFlowRun.size(), 4u);
    ASSERT_EQ(chara.m_palDef.m_vFlow.size(), 4u);
    const char* order[] = {"a", "x", "y", "b"};
    for (int i = 0; i < 4; ++i) {
        const cFlowRun& run = chara.m_vFlowRun[i];
        EXPECT_EQ(run.m_nIndex, i);
        EXPECT_EQ(run.m_pFlow, &chara.m_palDef.m_vFlow[i]);
        EXPECT_EQ(run.m_vCmdRun.at(0).m_pCmd, &chara.m_palDef.m_vFlow[i].m_vCmd[0]);
        EXPECT_EQ(run.m_vCmdRun.at(0).m_pCmd->m_strText, order[i]);
    }
    // Serials go on from those of the flows set up first.
    EXPECT_EQ(chara.m_vFlowRun[0].m_nSerial, 0);
    EXPECT_EQ(chara.m_vFlowRun[3].m_nSerial, 1);
    EXPECT_EQ(chara.m_vFlowRun[1].m_nSerial, 2);
    EXPECT_EQ(chara.m_vFlowRun[2].m_nSerial, 3);
    // A flow that starts on completion is added latched: a sequence already complete does not start it.
    EXPECT_EQ(chara.m_vFlowRun[1].m_bKeyLatch, 1);
    EXPECT_EQ(chara.m_vFlowRun[2].m_bKeyLatch, 0);

    // At the end, for -1, a position past the end and a negative one.
    for (int position : {-1, 4, 99, -3}) {
        const size_t before = chara.m_vFlowRun.size();
        chara.SetupFlows(cVector<cFlowData>{Flow(0, Named({"z"}))}, 1, position);
        ASSERT_EQ(chara.m_vFlowRun.size(), before + 1);
        EXPECT_EQ(chara.m_vFlowRun.back().m_vCmdRun.at(0).m_pCmd->m_strText, "z");
        EXPECT_EQ(chara.m_vFlowRun.back().m_nIndex, static_cast<int>(before));
    }
    // Adding the character's own list doubles it.
    const size_t before = chara.m_vFlowRun.size();
    chara.SetupFlows(chara.m_palDef.m_vFlow, 1, -1);
    EXPECT_EQ(chara.m_vFlowRun.size(), 2 * before);
    EXPECT_EQ(chara.m_vFlowRun.back().m_vCmdRun.at(0).m_pCmd->m_strText, "z");
}

TEST_F(FlowSetupTest, AddedFlowsHaveTheirLoopsUnrolled) {
    cChara& chara = MakeChara({});
    cVector<cFlowData> added = {Flow(0, {Loop(2, 1), Cmd(CMD_WAIT, "x")})};
    chara.SetupFlows(added, 1, -1);
    EXPECT_THAT(Names(chara.m_palDef.m_vFlow.at(0).m_vCmd), ElementsAre("x", "x"));
    EXPECT_EQ(chara.m_vFlowRun.at(0).m_vCmdRun.size(), 2u);
}

TEST_F(FlowSetupTest, RemovingFlowsByIdStopsThemAndDropsTheirOverlays) {
    cChara& chara = MakeChara({Flow(0, Named({"a"}), 0, 1), Flow(0, Named({"b"}), 3, 2), Flow(0, Named({"c"}), 0, 1),
                               Flow(0, Named({"d"}), 0, 2)});
    // Flow b runs with its letter on; each flow has an overlay.
    SubStep(chara);
    for (const cFlowRun& run : chara.m_vFlowRun) chara.m_listOverlay.push_back(OVERLAYANIM{{}, 1, 1, 0, 0, run.m_nSerial, 0});
    const int serialA = chara.m_vFlowRun[0].m_nSerial;
    const int serialC = chara.m_vFlowRun[2].m_nSerial;
    chara.m_vLetterOn[3] = 1;
    chara.m_vFlowRun[1].m_bRunning = 1;

    EXPECT_EQ(chara.RemoveFlowsByGroup(2), 1);
    ASSERT_EQ(chara.m_vFlowRun.size(), 2u);
    EXPECT_EQ(chara.m_vFlowRun[0].m_vCmdRun.at(0).m_pCmd->m_strText, "a");
    EXPECT_EQ(chara.m_vFlowRun[1].m_vCmdRun.at(0).m_pCmd->m_strText, "c");
    EXPECT_EQ(chara.m_vFlowRun[1].m_nIndex, 1);
    EXPECT_EQ(chara.m_vFlowRun[1].m_pFlow, &chara.m_palDef.m_vFlow[1]);
    std::vector<int> serials;
    for (const OVERLAYANIM& o : chara.m_listOverlay) serials.push_back(o.m_nSerial);
    EXPECT_THAT(serials, ElementsAre(serialA, serialC));
    // The stopped flow gives its letter back at the end of the flow step.
    EXPECT_EQ(chara.m_vLetterSet[3], 1);
    chara.FinishFlowStep();
    EXPECT_EQ(chara.m_vLetterOn[3], 0);

    EXPECT_EQ(chara.RemoveFlowsByGroup(5), -1);
    EXPECT_EQ(chara.m_vFlowRun.size(), 2u);
    EXPECT_EQ(chara.RemoveFlowsByGroup(0), 0);
    EXPECT_TRUE(chara.m_vFlowRun.empty());
    EXPECT_TRUE(chara.m_palDef.m_vFlow.empty());
    EXPECT_TRUE(chara.m_listOverlay.empty());
}

TEST_F(FlowSetupTest, FlowsFlaggedForDeletionGoAtTheEndOfTheFlowStep) {
    cChara& chara = MakeChara({Flow(26, Named({"a"})), Flow(26, Named({"b"})), Flow(26, Named({"c"}))});
    chara.m_vFlowRun[0].m_bDelete = 1;
    chara.m_vFlowRun[2].m_bDelete = 1;
    chara.FinishFlowStep();
    EXPECT_EQ(chara.m_vFlowRun.size(), 3u) << "only when the character asks for it";
    chara.m_vFlowRun[0].m_bDelete = 1;
    chara.m_bDeleteFlows = 1;
    chara.FinishFlowStep();
    ASSERT_EQ(chara.m_vFlowRun.size(), 1u);
    EXPECT_EQ(chara.m_vFlowRun[0].m_vCmdRun.at(0).m_pCmd->m_strText, "b");
    EXPECT_EQ(chara.m_bDeleteFlows, 0);
}

TEST_F(FlowSetupTest, ACopyRunsItsOwnFlows) {
    cChara& chara = MakeChara({Flow(0, Named({"a", "b"}))});
    SubStep(chara);
    cChara copy;
    copy.CopyFrom(chara);
    ASSERT_EQ(copy.m_vFlowRun.size(), 1u);
    const cFlowRun& run = copy.m_vFlowRun[0];
    EXPECT_EQ(run.m_bRunning, 1);
    EXPECT_EQ(run.m_pFlow, &copy.m_palDef.m_vFlow[0]);
    EXPECT_EQ(run.m_vCmdRun[1].m_pCmd, &copy.m_palDef.m_vFlow[0].m_vCmd[1]);
}

}  // namespace
