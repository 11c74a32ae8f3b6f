#include <gtest/gtest.h>

#include "DatabaseFiles.h"

namespace {

std::vector<int32_t> EffectParams(const cCharaEffectData& def) { return {def.m_nParam, def.m_nParam + 5}; }

}  // namespace

TEST_F(DatabaseTest, CharacterEffectTemplates) {
    recDatabase.m_vCharaEffect = {
        Definition<cCharaEffectData>(0, {0, 0, 0, 0, 0}),
        Definition<cCharaEffectData>(15, {10, 1, 8, 0, 0}),    // モザイク 1 -> 8 in a second
        Definition<cCharaEffectData>(6, {20, 3, 0, 0, 0}),     // 点滅: the value counts the time
        Definition<cCharaEffectData>(11, {10, 32, 32, 0, 0}),  // 拡大 that does not move
    };
    recDatabase.MakeWorkingCopies();
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    ASSERT_EQ(vecCharaEffectTbl.size(), 4u);
    ASSERT_EQ(vecCharaEffectTbl2.size(), 4u);

    const cCharaEffect& forward = vecCharaEffectTbl[1];
    const cCharaEffect& reversed = vecCharaEffectTbl2[1];
    EXPECT_EQ(forward.m_nId, 1);
    EXPECT_EQ(forward.m_pDef, &recDatabase.m_vCharaEffect[1]);
    EXPECT_EQ(reversed.m_pDef, &recDatabase.m_vCharaEffectRev[1]);
    EXPECT_EQ(forward.m_nStart, 1);
    EXPECT_EQ(forward.m_nEnd, 8);
    EXPECT_EQ(forward.m_nTime, 10);
    EXPECT_DOUBLE_EQ(forward.m_dValue, 1);
    EXPECT_DOUBLE_EQ(forward.m_dStep, 7.0 / 60);
    EXPECT_EQ(reversed.m_nStart, 8);
    EXPECT_EQ(reversed.m_nEnd, 1);
    EXPECT_DOUBLE_EQ(reversed.m_dValue, 8);
    EXPECT_EQ(EffectParams(recDatabase.m_vCharaEffect[1]), (std::vector<int32_t>{10, 1, 8, 0, 0}));
    EXPECT_EQ(EffectParams(recDatabase.m_vCharaEffectRev[1]), (std::vector<int32_t>{10, 8, 1, 0, 0}));

    const cCharaEffect& blink = vecCharaEffectTbl2[2];
    EXPECT_EQ(blink.m_nStart, 0);
    EXPECT_EQ(blink.m_nEnd, 20);
    EXPECT_EQ(blink.m_nTime, 20);
    EXPECT_DOUBLE_EQ(blink.m_dStep, 1.0 / 6);
    EXPECT_EQ(EffectParams(recDatabase.m_vCharaEffectRev[2]), (std::vector<int32_t>{20, 3, 0, 0, 0}));

    EXPECT_DOUBLE_EQ(vecCharaEffectTbl[3].m_dStep, 1.0 / 6);
    EXPECT_DOUBLE_EQ(vecCharaEffectTbl[3].m_dElapsed, 0);
    EXPECT_DOUBLE_EQ(vecCharaEffectTbl[0].m_dStep, 0);
}

TEST_F(DatabaseTest, ScreenEffectTemplates) {
    recDatabase.m_vScrEffect = {
        Definition<cScrEffectData>(0, {0, 0, 0, 0, 0}),
        Definition<cScrEffectData>(1, {10, 1, 2, 640, 4}),    // 移動
        Definition<cScrEffectData>(4, {10, 0, 640, 15, 0}),   // 分割（横）
        Definition<cScrEffectData>(13, {10, 5, 5, 0, 0}),     // モザイク that does not move
        Definition<cScrEffectData>(2, {10, 4, 4, 0, 0}),      // 振動（横）
    };
    recDatabase.MakeWorkingCopies();
    BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);
    ASSERT_EQ(vecScrEffectTbl2.size(), 5u);

    EXPECT_EQ(vecScrEffectTbl[1].m_nI1, 1);
    EXPECT_EQ(vecScrEffectTbl[1].m_nI2, 2);
    EXPECT_EQ(vecScrEffectTbl2[1].m_nI1, 640);  // a reversed move starts at the end point
    EXPECT_EQ(vecScrEffectTbl2[1].m_nI2, 4);
    EXPECT_EQ(EffectParams(recDatabase.m_vScrEffectRev[1]), (std::vector<int32_t>{10, 640, 4, 1, 2}));

    EXPECT_DOUBLE_EQ(vecScrEffectTbl[2].m_dStep, 640.0 / 60);
    EXPECT_DOUBLE_EQ(vecScrEffectTbl[2].m_dValue, 0);
    EXPECT_DOUBLE_EQ(vecScrEffectTbl2[2].m_dValue, 640);
    EXPECT_EQ(vecScrEffectTbl[2].m_bTimed, 0);

    EXPECT_EQ(vecScrEffectTbl[3].m_bTimed, 1);
    EXPECT_EQ(vecScrEffectTbl[3].m_nTime, 10);
    EXPECT_DOUBLE_EQ(vecScrEffectTbl[3].m_dStep, 1.0 / 6);

    EXPECT_DOUBLE_EQ(vecScrEffectTbl2[4].m_dStep, 1.0 / 6);
    EXPECT_EQ(EffectParams(recDatabase.m_vScrEffectRev[4]), (std::vector<int32_t>{10, 4, 4, 0, 0}));
}

// Durations, counts and strengths of 0 from a damaged file would divide by zero in the effects: the
// templates are built from definitions brought into range, in the tables and in their working copies.
TEST_F(DatabaseTest, TemplatesReadDefinitionsInRange) {
    recDatabase.m_vCharaEffect = {Definition<cCharaEffectData>(0, {0, 0, 0, 0, 0}),
                                  Definition<cCharaEffectData>(4, {0, 0, 32, 0, 0})};
    recDatabase.m_vScrEffect = {Definition<cScrEffectData>(0, {0, 0, 0, 0, 0}),
                                Definition<cScrEffectData>(13, {0, 0, 60, 0, 0})};
    recDatabase.MakeWorkingCopies();
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);

    EXPECT_EQ(EffectParams(recDatabase.m_vCharaEffect[1]), (std::vector<int32_t>{1, 0, 32, 2, 1}));
    EXPECT_EQ(EffectParams(recDatabase.m_vCharaEffectRev[1]), (std::vector<int32_t>{1, 32, 0, 2, 1}));
    EXPECT_DOUBLE_EQ(vecCharaEffectTbl[1].m_dStep, 32.0 / 6);
    EXPECT_EQ(EffectParams(recDatabase.m_vScrEffect[1]), (std::vector<int32_t>{1, 1, 60, 0, 0}));
    EXPECT_EQ(EffectParams(recDatabase.m_vScrEffectRev[1]), (std::vector<int32_t>{1, 60, 1, 0, 0}));
    EXPECT_DOUBLE_EQ(vecScrEffectTbl2[1].m_dStep, 59.0 / 6);
    EXPECT_EQ(EffectParams(recDatabase.m_vCharaEffect[0]), (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

TEST_F(DatabaseTest, CharacterEffectPasses) {
    // 拡大 32 -> 35 in 1 tenth: 3 / 6 = 0.5 per frame, six frames to reach 35, the seventh passes it.
    recDatabase.m_vCharaEffect = {
        Definition<cCharaEffectData>(0, {0, 0, 0, 0, 0}),
        Definition<cCharaEffectData>(11, {1, 32, 35, 0, 0}),
        Definition<cCharaEffectData>(11, {1, 32, 32, 0, 0}),
    };
    recDatabase.MakeWorkingCopies();
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    // Frames until Advance reports the end, at most 100.
    auto framesOf = [](cCharaEffect& e) {
        for (int n = 1; n <= 100; ++n)
            if (e.Advance()) return n;
        return 0;
    };
    struct Case {
        const char* name;
        int id, runMode, loop;
        int frames;  // 0: never ends
        double lastValue;
    };
    const Case cases[] = {
        {"forward", 1, 0, 0, 7, 35.5},
        {"reversed: from 35 down past 32", 1, 1, 0, 7, 31.5},
        // The forward pass, then the reversed one from its start.
        {"back and forth", 1, 2, 0, 14, 31.5},
        {"looping back and forth never ends", 1, 2, 1, 0, 0},
        // Start = end: 1/6 per frame until the elapsed time passes 1 tenth; six sixths add up to just
        // under 1 in doubles, so the seventh frame.
        {"a value that does not move lasts its time", 2, 0, 0, 7, 32},
    };
    for (const Case& c : cases) {
        cCharaEffect e;
        e.Start(c.id, c.runMode, c.loop);
        EXPECT_EQ(e.m_nId, c.id) << c.name;
        EXPECT_EQ(e.m_bReversed, c.runMode == 1 ? 1 : 0) << c.name;
        EXPECT_EQ(framesOf(e), c.frames) << c.name;
        if (c.frames) {
            EXPECT_DOUBLE_EQ(e.m_dValue, c.lastValue) << c.name;
        }
    }
}
