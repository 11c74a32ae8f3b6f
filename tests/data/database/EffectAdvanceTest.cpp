// How long character and screen effects run: the frame on which Advance first reports the end.
#include <gtest/gtest.h>

#include "DatabaseFiles.h"

namespace {

// The call of `advance` that first answers 1, at most `limit` calls; 0 when none does.
template <class F>
int EndingCall(F advance, int limit = 1000) {
    for (int n = 1; n <= limit; ++n)
        if (advance()) return n;
    return 0;
}

class EffectAdvanceTest : public DatabaseTest {
protected:
    void Build(std::vector<cCharaEffectData> chara, std::vector<cScrEffectData> screen) {
        chara.insert(chara.begin(), Definition<cCharaEffectData>(0, {}));
        screen.insert(screen.begin(), Definition<cScrEffectData>(0, {}));
        recDatabase.m_vCharaEffect.assign(chara.begin(), chara.end());
        recDatabase.m_vScrEffect.assign(screen.begin(), screen.end());
        recDatabase.MakeWorkingCopies();
        BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
        BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);
    }
};

// A time counted at 1/6 tenth per frame ends on the first frame whose sum in doubles exceeds the time:
// sixty sixths add up to just under 10 (so frame 61), but 120 sixths to just over 20 (frame 120),
// thirty sixths to just under 5 (frame 31). Screen kinds that count their time in the value (1, 2, 3
// and 8) end when the whole part of the value has passed the time: trunc(v) > t needs v >= t + 1,
// and 66 sixths fall just short of 11, 126 of 21 and 36 of 6.
TEST_F(EffectAdvanceTest, TimedEffectsEndOnTheFrameTheirSumPassesTheTime) {
    struct Case {
        int time;
        int timedEnd;       // character effect with start = end, screen effect with m_bTimed
        int truncatingEnd;  // screen kinds 1, 2, 3, 8
    };
    const Case cases[] = {{10, 61, 67}, {20, 120, 126}, {5, 31, 36}, {1, 7, 12}};
    for (const Case& c : cases) {
        Build({Definition<cCharaEffectData>(11, {c.time, 32, 32, 0, 0})},
              {Definition<cScrEffectData>(13, {c.time, 5, 5, 0, 0}), Definition<cScrEffectData>(1, {c.time, 0, 0, 640, 0}),
               Definition<cScrEffectData>(2, {c.time, 4, 4, 0, 0}), Definition<cScrEffectData>(3, {c.time, 4, 4, 0, 0}),
               Definition<cScrEffectData>(8, {c.time, 10, 0, 0, 0})});
        cCharaEffect chara;
        chara.Start(1, 0, 0);
        EXPECT_EQ(EndingCall([&] { return chara.Advance(); }), c.timedEnd) << "character, time " << c.time;
        cScrEffect timed;
        timed.Start(1, 0, 0);
        ASSERT_EQ(timed.m_bTimed, 1);
        // A timed screen effect ignores the values the handler gives.
        EXPECT_EQ(EndingCall([&] { return timed.Advance(5, 5, 99.0); }), c.timedEnd) << "screen, time " << c.time;
        for (int id = 2; id <= 5; ++id) {
            cScrEffect e;
            e.Start(id, 0, 0);
            EXPECT_EQ(EndingCall([&] { return e.Advance(0, c.time, e.m_dStep); }), c.truncatingEnd)
                << "screen kind " << e.Kind() << ", time " << c.time;
        }
    }
}

TEST_F(EffectAdvanceTest, ScreenEffectsRunFromStartToEnd) {
    Build({}, {Definition<cScrEffectData>(4, {10, 0, 640, 15, 0}),    // 分割（横） 0 -> 640 in a second
               Definition<cScrEffectData>(1, {10, 10, 20, 300, 40}),  // 移動 (10, 20) -> (300, 40)
               Definition<cScrEffectData>(9, {1, 0, 3, 0, 0})});      // 回転 0 -> 3 in a tenth
    cScrEffect split;
    split.Start(1, 0, 0);
    // 640 / 60 per frame: the value reaches 640 on frame 60 (up to rounding) and its whole part passes
    // 640 on frame 61.
    EXPECT_EQ(EndingCall([&] { return split.Advance(0, 640, split.m_dStep); }), 61);

    // Reversed, the split runs from 640 down and ends when the whole part falls below 0.
    cScrEffect back;
    back.Start(1, 1, 0);
    EXPECT_DOUBLE_EQ(back.m_dValue, 640);
    EXPECT_EQ(EndingCall([&] { return back.Advance(640, 0, back.m_dStep); }), 61);

    // A reversed move starts at the end point: the template exchanged the two points.
    cScrEffect move;
    move.Start(2, 1, 0);
    EXPECT_EQ(move.m_nI1, 300);
    EXPECT_EQ(move.m_nI2, 40);
    EXPECT_EQ(move.m_pDef->m_nParam[3], 10);
    EXPECT_EQ(move.m_pDef->m_nParam[4], 20);

    struct Case {
        const char* name;
        int runMode, loop;
        int end;  // 0: never within 1000 frames
    };
    // 回転 0 -> 3 by 0.5: the whole part passes 3 at 4.0 on frame 8; reversed from 3 down past 0 at
    // -0.5 (whole part 0) and -1.0 on frame 8.
    const Case cases[] = {
        {"forward", 0, 0, 8},
        {"reversed", 1, 0, 8},
        {"back and forth: the forward pass, then the reversed one", 2, 0, 16},
        {"back and forth with loop", 2, 1, 0},
        {"forward with loop", 0, 1, 0},
    };
    for (const Case& c : cases) {
        cScrEffect e;
        e.Start(3, c.runMode, c.loop);
        const int end = EndingCall([&] {
            const int* p = e.m_pDef->m_nParam;
            return e.Advance(p[1], p[2], e.m_dStep);
        });
        EXPECT_EQ(end, c.end) << c.name;
    }
}

// A time of 0 (only a damaged definition that skipped the range check has one) lasts a tenth.
TEST_F(EffectAdvanceTest, ZeroTimeStepsAsOneTenth) {
    EXPECT_DOUBLE_EQ(EffectStep(0, 60, 0), 10.0);
    EXPECT_DOUBLE_EQ(EffectStep(0, 60, -3), 10.0);
    EXPECT_DOUBLE_EQ(EffectStep(60, 0, 1), 10.0);
}

// An id beyond the tables is reported and runs template 0, which ends at once.
TEST_F(EffectAdvanceTest, IdOutsideTheTablesUsesTemplateZero) {
    Build({}, {});
    cScrEffect e;
    e.Start(7, 0, 0);
    EXPECT_EQ(e.m_pDef, &recDatabase.m_vScrEffect[0]);
    EXPECT_EQ(e.Kind(), 0);
}

}  // namespace
