// Which frame a character shows among its overlay animations, overlays paused with their flows,
// character effects run without a picture, and the guards against damaged effect definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "CharaTestSupport.h"
#include "data/database/cCharaEffectData.h"
#include "game/objects/CharaEffectDraw.h"
#include "game/objects/cCharaBase.h"

namespace {

using chara_test::PlaySceneTest;
using CharaDrawTest = PlaySceneTest;

// A list that shows `frame` for a long time, then ends the animation.
cVector<ANIMFRAME> Shows(int frame) { return {{frame, 1000, 0}, FRAME_ONCE_END, {ANIM_HOLD, 0, 0}}; }

struct Overlay {
    int origin, valueA, frame;
    int paused = 0;
};

// A character whose own animation shows frame 7, with the overlays in list order.
void Give(cCharaBase& chara, const std::vector<Overlay>& overlays) {
    chara.m_seqAnim.m_vList = {Shows(7)};
    for (const Overlay& o : overlays) {
        OVERLAYANIM& a = chara.m_listOverlay.emplace_back();
        a.m_seq.m_vList = {Shows(o.frame)};
        a.m_nOrigin = o.origin;
        a.m_nValueA = o.valueA;
        a.m_bPaused = o.paused;
        a.m_nSerial = 1;
    }
}

TEST_F(CharaDrawTest, CuesBeatCommandOverlaysAndTheMostRecentlyDueCueWins) {
    struct Case {
        const char* name;
        std::vector<Overlay> overlays;
        int frame;
    };
    const Case cases[] = {
        {"nothing: the character's own frame", {}, 7},
        {"a command overlay", {{OVERLAY_COMMAND, 0, 10}}, 10},
        {"the first command overlay", {{OVERLAY_COMMAND, 0, 10}, {OVERLAY_COMMAND, 0, 11}}, 10},
        {"a due cue over a command overlay", {{OVERLAY_COMMAND, 0, 10}, {OVERLAY_CUE, -1, 20}}, 20},
        {"a waiting cue over a command overlay after it", {{OVERLAY_CUE, 5, 20}, {OVERLAY_COMMAND, 0, 10}}, 20},
        {"of waiting cues the one due soonest", {{OVERLAY_CUE, 5, 20}, {OVERLAY_CUE, 3, 30}}, 30},
        {"a due cue over a waiting one", {{OVERLAY_CUE, 3, 20}, {OVERLAY_CUE, 0, 30}, {OVERLAY_CUE, 1, 40}}, 30},
        // Of due cues the one whose count is nearest 0, in either order.
        {"due -2 and -5", {{OVERLAY_CUE, -2, 20}, {OVERLAY_CUE, -5, 30}}, 20},
        {"due -5 and -2", {{OVERLAY_CUE, -5, 30}, {OVERLAY_CUE, -2, 20}}, 20},
        {"due -5, -2 and -3", {{OVERLAY_CUE, -5, 30}, {OVERLAY_CUE, -2, 20}, {OVERLAY_CUE, -3, 40}}, 20},
        {"a paused overlay is never chosen", {{OVERLAY_CUE, -1, 20, 1}, {OVERLAY_COMMAND, 0, 10, 1}}, 7},
    };
    for (const Case& c : cases) {
        cCharaBase chara;
        Give(chara, c.overlays);
        EXPECT_EQ(chara.StepAnimFrame(1), c.frame) << c.name;
    }
}

TEST_F(CharaDrawTest, UnpausedOverlaysStepAndCountDownEveryUnfrozenFrame) {
    cCharaBase chara;
    Give(chara, {{OVERLAY_CUE, 2, 20}, {OVERLAY_CUE, 5, 30, 1}});
    const OVERLAYANIM& running = chara.m_listOverlay.front();
    const OVERLAYANIM& paused = chara.m_listOverlay.back();
    chara.StepAnimFrame(1);
    EXPECT_EQ(running.m_nValueA, 2) << "frozen";
    EXPECT_EQ(running.m_seq.m_nTick, 0);
    chara.StepAnimFrame(0);
    chara.StepAnimFrame(0);
    EXPECT_EQ(running.m_nValueA, 0);
    EXPECT_EQ(running.m_seq.m_nTick, 2);
    EXPECT_EQ(paused.m_nValueA, 5);
    EXPECT_EQ(paused.m_seq.m_nTick, 0);
    chara.ResumeFlowOverlays(1);
    chara.StepAnimFrame(0);
    EXPECT_EQ(paused.m_nValueA, 4);
}

TEST_F(CharaDrawTest, AnOverlayEndsWhenItsAnimationReachesItsEnd) {
    struct Case {
        const char* name;
        cVector<ANIMFRAME> list;
        int steps;  // the step on which it is gone
    };
    // Frame lists as the database makes them, with the hold after the end record: an animation
    // without frames ends at its first step, one frame of 2 ticks at its second.
    struct Frame {
        int32_t m_nCell, m_nTime;
    };
    const Case cases[] = {
        {"no frames", MakeFrameList(cVector<Frame>{}, 1, 0, FRAME_ONCE_END), 1},
        {"one frame of 2 ticks", MakeFrameList(cVector<Frame>{{4, 2}}, 1, 0, FRAME_ONCE_END), 2},
    };
    for (const Case& c : cases) {
        cCharaBase chara;
        OVERLAYANIM& a = chara.m_listOverlay.emplace_back();
        a.m_seq.m_vList = {c.list};
        a.m_nOrigin = OVERLAY_COMMAND;
        for (int i = 1; i < c.steps; ++i) chara.StepAnimFrame(0);
        EXPECT_EQ(chara.m_listOverlay.size(), 1u) << c.name;
        chara.StepAnimFrame(0);
        EXPECT_TRUE(chara.m_listOverlay.empty()) << c.name;
    }
}

TEST_F(CharaDrawTest, PausingAFlowDropsItsCuesThatHaveRunOutWhenTheProjectSaysSo) {
    const int32_t saved = recSystem.m_bCompat904;
    for (int drop : {0, 1}) {
        recSystem.m_bCompat904 = drop;
        cCharaBase chara;
        // Cue frames left + time base - 1: 0 - 1 - 1 < 0 has run out; 0 + 1 - 1 has not.
        Give(chara, {{OVERLAY_CUE, 0, 20}, {OVERLAY_CUE, 0, 30}, {OVERLAY_CUE, 0, 40}});
        auto it = chara.m_listOverlay.begin();
        it->m_nValueB = 0;
        (++it)->m_nValueB = 1;
        (++it)->m_nSerial = 2;
        chara.PauseFlowOverlays(1);
        ASSERT_EQ(chara.m_listOverlay.size(), drop ? 2u : 3u) << drop;
        for (const OVERLAYANIM& o : chara.m_listOverlay) EXPECT_EQ(o.m_bPaused, o.m_nSerial == 1 ? 1 : 0) << drop;
    }
    recSystem.m_bCompat904 = saved;
}

TEST_F(CharaDrawTest, AnEffectRunsOutWithoutBeingDrawnAndClearsItsNumber) {
    // A zoom of 1 tenth from 32 to 38: one unit per frame, over when the value passes 38.
    const cDatabase saved = recDatabase;
    const cVector<cCharaEffect> savedForward = vecCharaEffectTbl, savedReversed = vecCharaEffectTbl2;
    recDatabase.m_vCharaEffect.resize(2);
    cCharaEffectData& def = recDatabase.m_vCharaEffect[1];
    def.m_nKind = 11;
    const int params[EFFECT_PARAMS] = {1, 32, 38, 0, 0};
    std::copy(std::begin(params), std::end(params), def.m_nParam);
    recDatabase.MakeWorkingCopies();
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    cCharaBase chara;
    chara.m_CharaEffect.Start(1, 0, 0);
    for (int i = 0; i < 3; ++i) chara.TickEffect(1);
    EXPECT_EQ(chara.m_CharaEffect.m_dValue, 32) << "frozen";
    for (int i = 1; i <= 6; ++i) {
        chara.TickEffect(0);
        ASSERT_EQ(chara.m_CharaEffect.m_nId, 1) << i;
    }
    chara.TickEffect(0);
    EXPECT_EQ(chara.m_CharaEffect.m_nId, 0);
    EXPECT_EQ(chara.m_CharaEffect.Kind(), 0);
    recDatabase = saved;
    vecCharaEffectTbl = savedForward;
    vecCharaEffectTbl2 = savedReversed;
}

// The definitions of the blinking and translucent kinds, from entry 1 on.
class CharaEffectTimingTest : public CharaDrawTest {
protected:
    void SetUp() override {
        CharaDrawTest::SetUp();
        saved_ = recDatabase;
        savedForward_ = vecCharaEffectTbl;
        savedReversed_ = vecCharaEffectTbl2;
    }
    void TearDown() override {
        recDatabase = saved_;
        vecCharaEffectTbl = savedForward_;
        vecCharaEffectTbl2 = savedReversed_;
        CharaDrawTest::TearDown();
    }
    // Definition 1 becomes the kind with its time in tenths and its interval, prepared as start-up
    // prepares it.
    static void Define(int kind, int tenths, int interval) {
        recDatabase.m_vCharaEffect.resize(2);
        cCharaEffectData& def = recDatabase.m_vCharaEffect[1];
        def.m_nKind = kind;
        const int params[EFFECT_PARAMS] = {tenths, interval, 0, 0, 0};
        std::copy(std::begin(params), std::end(params), def.m_nParam);
        recDatabase.MakeWorkingCopies();
        BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    }

    cDatabase saved_;
    cVector<cCharaEffect> savedForward_, savedReversed_;
};

TEST_F(CharaEffectTimingTest, BlinkingAndTranslucencyChangeStateByTheirInterval) {
    // Each draw shows the state it finds (the blink shows the character while the second counter is
    // set, the translucency draws it translucent while it is clear), then toggles the state when the
    // counter has reached the interval, then counts the frame unless the game is frozen. So the first
    // state lasts one draw more than the interval: with interval 2 the character is hidden for draws
    // 1-3 and shown for 4-5 (not hidden for 1-2 and shown for 3-4). A frozen draw neither counts nor
    // moves the effect on, but toggles once when the count had reached the interval.
    struct Case {
        const char* name;
        int kind, interval;
        const char* draws;  // u: a draw of the running game, f: of the frozen one
        const char* state;  // the second counter each draw finds
    };
    const Case cases[] = {
        {"blink, interval 2", 6, 2, "uuuuuuuuu", "000110011"},
        {"blink, interval 1", 6, 1, "uuuuuu", "001010"},
        {"blink, interval 3", 6, 3, "uuuuuuuuuuu", "00001110001"},
        {"translucency, interval 2", 14, 2, "uuuuuuuuu", "000110011"},
        {"blink, interval 2, frozen at draws 3-5", 6, 2, "uufffuuuuuu", "00011111001"},
        {"translucency, interval 2, frozen at draws 3-5", 14, 2, "uufffuuuuuu", "00011111001"},
    };
    for (const Case& c : cases) {
        Define(c.kind, 9999, c.interval);
        cCharaBase chara;
        chara.m_CharaEffect.Start(1, 0, 1);
        std::string state;
        for (const char* d = c.draws; *d; ++d) {
            state += static_cast<char>('0' + chara.m_CharaEffect.m_nCounter2);
            chara.TickEffect(*d == 'f');
        }
        EXPECT_EQ(state, c.state) << c.name;
    }
}

TEST_F(CharaEffectTimingTest, AFrozenGameNeverEndsABlink) {
    // A blink of 1 tenth moves 1/6 a frame and ends on the 7th draw of the running game (six sixths
    // add up to just below 1); frozen draws in between change nothing.
    Define(6, 1, 2);
    cCharaBase chara;
    chara.m_CharaEffect.Start(1, 0, 0);
    for (int i = 1; i <= 6; ++i) {
        chara.TickEffect(0);
        const double value = chara.m_CharaEffect.m_dValue;
        for (int k = 0; k < 50; ++k) chara.TickEffect(1);
        ASSERT_EQ(chara.m_CharaEffect.m_nId, 1) << i;
        EXPECT_EQ(chara.m_CharaEffect.m_dValue, value) << i;
    }
    chara.TickEffect(0);
    EXPECT_EQ(chara.m_CharaEffect.m_nId, 0);
}

TEST_F(CharaDrawTest, ASplitOfADamagedDefinitionWithoutStripsDrawsOneStrip) {
    // A definition read without its range check: 0 strips. The handler must not divide by it.
    cCharaEffectData def;
    def.m_nKind = 2;
    def.m_nParam[3] = 0;
    cCharaBase chara;
    chara.m_nDrawW = chara.m_nDrawH = 32;
    chara.m_CharaEffect.m_nId = 1;
    chara.m_CharaEffect.m_pDef = &def;
    chara.m_CharaEffect.m_nStart = 0;
    chara.m_CharaEffect.m_nEnd = 32;
    chara.m_CharaEffect.m_dStep = 1;
    EXPECT_EQ(pfnDrawCharaEffect[2](chara, nullptr, CHARACELL{}, 0, 1), 0);
    EXPECT_EQ(chara.m_CharaEffect.m_dValue, 1);
}

}  // namespace
