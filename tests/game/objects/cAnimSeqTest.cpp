/*
 * Drives an animation sequencer tick by tick and compares the values it shows, and its place in
 * list, frame and tick, with fixed tables. Source lists are arrays closed by a negative code;
 * Build copies them, Play or Switch picks one, and Step counts a tick and returns the value then
 * shown. Build has to come before Play, because building from a table goes back to list 0. Play
 * and Switch return 0 and change nothing when the running frame is locked and the call does not
 * force.
 */
#include "game/objects/cAnimSeq.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "support/Log.h"

namespace {

std::vector<int> SeqSteps(cAnimSeq& seq, int count) {
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) shown.push_back(seq.Step());
    return shown;
}

class AnimSeqTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetProgramState(); }
    // No list, frame or tick ever left its vector.
    void TearDown() override { EXPECT_EQ(bForceQuit.load(), 0); }
};

TEST_F(AnimSeqTest, StepFollowsTheDurationsAndTheEndCodes) {
    const ANIMSRC hold[] = {{5, 3, 0}, {-1, 0, 0}};
    // Step counts first and shows afterwards, so the value picked by Play has used up one tick at
    // the first Step. With durations 2 and 2 that gives 1, then 2, 2, then 1, 1: the leading 1
    // appears once, not twice.
    const ANIMSRC loop[] = {{1, 2, 0}, {2, 2, 0}, {-2, 0, 0}};
    // Durations 0 and 1 both last one tick.
    const ANIMSRC quick[] = {{3, 0, 0}, {4, 1, 0}, {-2, 0, 0}};
    const struct {
        const char* what;
        const ANIMSRC* list;
        std::vector<int> shown;
    } cases[] = {
        {"hold", hold, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"loop", loop, {1, 2, 2, 1, 1, 2, 2, 1}},
        {"one-tick frames", quick, {4, 3, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ANIMSRC* table[] = {c.list, nullptr};
        cAnimSeq seq;
        seq.Build(table);
        ASSERT_EQ(seq.Play(0, 1), 1);
        EXPECT_EQ(seq.GetFrame(), c.list[0].nValue);
        EXPECT_EQ(SeqSteps(seq, static_cast<int>(c.shown.size())), c.shown);
    }
}

TEST_F(AnimSeqTest, BuildCopiesEachListUpToItsFirstCodeAndWidensTheLock) {
    // The entry {9, 9, 9} lies behind the -2 code, so a copy that ran on would show in m_vList.
    // The code entry itself belongs to the copy, lock value included.
    const ANIMSRC first[] = {{7, 2, 1}, {8, 3, 0}, {-2, 0, 1}, {9, 9, 9}};
    const ANIMSRC second[] = {{-1, 0, 0}};
    const ANIMSRC* table[] = {first, second, nullptr};
    cAnimSeq seq;
    seq.Build(table);
    // Moves to list 1 so that the return to list 0 can be seen after the second Build. This list
    // holds no frame, so the Step leaves frame and tick at 0.
    seq.Play(1, 1);
    seq.Step();
    const cVector<cVector<ANIMFRAME>> lists = {{{7, 2, 1}, {8, 3, 0}, {-2, 0, 1}}, {{-1, 0, 0}}};
    EXPECT_EQ(seq.m_vList, lists);

    // A new table starts over from list 0; no table keeps what there is.
    seq.Build(table);
    EXPECT_EQ(seq.m_nList, 0);
    EXPECT_EQ(seq.m_nFrame, 0);
    EXPECT_EQ(seq.m_nTick, 0);
    seq.Build(nullptr);
    EXPECT_EQ(seq.m_vList, lists);
}

TEST_F(AnimSeqTest, AJumpStartsTheNamedListFromItsFirstFrameEvenFromALockedFrame) {
    const ANIMSRC jump[] = {{7, 1, 1}, {-3, 4, 0}};
    const ANIMSRC other[] = {{30, 5, 0}, {-2, 0, 0}};
    const ANIMSRC target[] = {{40, 1, 0}, {41, 2, 0}, {-2, 0, 0}};
    // The second value of a -3 entry is the index of the list to go to, here 4; the three copies
    // of other only fill the places between.
    const ANIMSRC* table[] = {jump, other, other, other, target, nullptr};
    cAnimSeq seq;
    seq.Build(table);
    seq.Play(4, 1);
    seq.Step();  // list 4 on its second frame
    ASSERT_EQ(seq.m_nFrame, 1);
    seq.Play(0, 1);
    EXPECT_EQ(seq.Play(1, 0), 0);  // frame 7 is locked
    // Frame 7 lasts one tick, so this Step reaches the -3 entry and shows 40 at once. The lock on
    // 7 holds back callers, not the list's own jump, and the earlier stop on the second frame of
    // list 4 is not resumed.
    EXPECT_EQ(seq.Step(), 40);
    EXPECT_EQ(seq.m_nList, 4);
    EXPECT_EQ(seq.m_nFrame, 0);
    EXPECT_EQ(seq.m_nTick, 0);
    EXPECT_EQ(SeqSteps(seq, 4), (std::vector<int>{41, 41, 40, 41}));
}

TEST_F(AnimSeqTest, SwitchKeepsTheRunningListAndPlayRestartsIt) {
    const ANIMSRC walk[] = {{1, 3, 0}, {2, 3, 0}, {-2, 0, 0}};
    const ANIMSRC stand[] = {{9, 1, 0}, {-1, 0, 0}};
    const ANIMSRC* table[] = {walk, stand, nullptr};
    cAnimSeq seq;
    seq.Build(table);
    seq.Play(0, 1);
    // Frame 0 lasts 3 ticks: the third Step moves to frame 1 with tick 0, the fourth makes it tick
    // 1. Both values must differ from 0, or a restart could not be told from a list that kept
    // running.
    SeqSteps(seq, 4);  // frame 1, one tick into it
    ASSERT_EQ(seq.m_nFrame, 1);
    ASSERT_EQ(seq.m_nTick, 1);

    EXPECT_EQ(seq.Switch(0, 0), 1);
    EXPECT_EQ(seq.m_nFrame, 1);
    EXPECT_EQ(seq.m_nTick, 1);
    EXPECT_EQ(seq.Play(0, 0), 1);
    EXPECT_EQ(seq.m_nFrame, 0);
    EXPECT_EQ(seq.m_nTick, 0);
    EXPECT_EQ(seq.Switch(1, 0), 1);
    EXPECT_EQ(seq.m_nList, 1);
    EXPECT_EQ(seq.GetFrame(), 9);
}

TEST_F(AnimSeqTest, ALockedFrameRefusesPlayAndSwitchWithoutForce) {
    const ANIMSRC attack[] = {{1, 3, 1}, {-2, 0, 1}};
    const ANIMSRC stand[] = {{9, 1, 0}, {-1, 0, 0}};
    const ANIMSRC* table[] = {attack, stand, nullptr};
    cAnimSeq seq;
    seq.Build(table);
    seq.Play(0, 1);
    seq.Step();
    EXPECT_EQ(seq.Play(1, 0), 0);
    EXPECT_EQ(seq.Switch(1, 0), 0);
    EXPECT_EQ(seq.m_nList, 0);
    EXPECT_EQ(seq.m_nFrame, 0);
    // Tick 1 is still there after two refusals, so a refused call does not restart the running
    // frame either.
    EXPECT_EQ(seq.m_nTick, 1);
    EXPECT_EQ(seq.Play(1, 1), 1);
    EXPECT_EQ(seq.GetFrame(), 9);
}

TEST_F(AnimSeqTest, AListWithoutFramesShowsZeroAndNeverAdvances) {
    // An animation of the database without frames becomes its loop code alone.
    const ANIMSRC empty[] = {{-2, 0, 1}};
    const ANIMSRC hold[] = {{-1, 0, 0}};
    // Names list 1 as its target, yet Step stays on list 2: without a frame there is nothing whose
    // end could trigger the jump.
    const ANIMSRC jump[] = {{-3, 1, 0}};
    const ANIMSRC stand[] = {{9, 1, 0}, {-1, 0, 0}};
    const ANIMSRC* table[] = {empty, hold, jump, stand, nullptr};
    for (int list = 0; list < 3; ++list) {
        SCOPED_TRACE(list);
        cAnimSeq seq;
        seq.Build(table);
        seq.Play(list, 1);
        EXPECT_EQ(seq.GetFrame(), 0);
        EXPECT_EQ(SeqSteps(seq, 5), (std::vector<int>(5, 0)));
        EXPECT_EQ(seq.m_nList, list);
        EXPECT_EQ(seq.m_nFrame, 0);
        EXPECT_EQ(seq.m_nTick, 0);
        // A code is no frame: nothing is locked.
        EXPECT_EQ(seq.Play(3, 0), 1);
    }
}

TEST_F(AnimSeqTest, TheEndCodeOfAListThatPlaysOnceIsShownAsItsFrame) {
    const struct {
        const char* what;
        cVector<ANIMFRAME> list;
        std::vector<int> shown;
    } cases[] = {
        // As the database builds its animations: the end code, then a hold.
        {"database animation", {{3, 2, 0}, {-4, 0, 0}, {-1, 0, 0}}, {3, -4, -4, -4}},
        {"database animation without frames", {{-4, 0, 0}, {-1, 0, 0}}, {-4, -4, -4}},
        // The sequencer stays on a last entry rather than leaving the list.
        {"end code closing the list", {{3, 1, 0}, {-4, 0, 0}}, {-4, -4, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cAnimSeq seq;
        // Fills m_vList directly, without Build or Play, so stepping begins at list 0, frame 0,
        // tick 0. In the first case 3 lasts two ticks and shows once, then -4 is returned like a
        // frame value and the -1 behind it holds it.
        seq.m_vList = {c.list};
        EXPECT_EQ(SeqSteps(seq, static_cast<int>(c.shown.size())), c.shown);
    }
}

TEST_F(AnimSeqTest, NoListsShowZero) {
    cAnimSeq seq;
    EXPECT_EQ(seq.Step(), 0);
    EXPECT_EQ(seq.GetFrame(), 0);
    EXPECT_EQ(seq.Play(2, 0), 1);
    EXPECT_EQ(seq.m_nList, 2);
}

}  // namespace
