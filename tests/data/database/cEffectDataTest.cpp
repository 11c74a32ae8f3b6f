/*
 * Checks effect definitions: their saved bytes, their defaults, what changes when older versions
 * are loaded, and the limits on their parameters. Character and screen definitions share one
 * record layout but apply their own rules per kind. Loading replaces only the roughness of old
 * data; other values out of range survive it until ClampParams is called.
 */
#include <gtest/gtest.h>

#include "DatabaseFiles.h"

namespace {

// Six numbers follow the leading 2, the kind and then the five parameters, so the 2 must not be
// derived from the length of the list.
RecordBytes DefinitionBody(int32_t kind, std::array<int32_t, 5> p) {
    RecordBytes b;
    return AddBody(b, 2, {kind, p[0], p[1], p[2], p[3], p[4]}, {"def"});
}

}  // namespace

TEST_F(DatabaseTest, DefaultDefinitionBodiesAreByteExact) {
    // One expected body serves both classes, so neither may save a field the other lacks.
    std::vector<uint8_t> expected = {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    expected.insert(expected.end(), 20, 0x00);
    expected.insert(expected.end(), {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    cCharaEffectData chara;
    cScrEffectData scr;
    EXPECT_EQ(SavedBody(chara), expected);
    EXPECT_EQ(SavedBody(scr), expected);
}

// Time 1 is a tenth of a second, which BuildEffectFrameLists turns into 6 ticks.
TEST_F(DatabaseTest, NewEffectIsOneUnscaledCellForATenth) {
    cEffectData effect;
    EXPECT_EQ(effect.m_nCellW, 32);
    EXPECT_EQ(effect.m_nCellH, 32);
    EXPECT_EQ(effect.m_bScalable, 0);
    ASSERT_EQ(effect.m_vFrame.size(), 1u);
    EXPECT_EQ(effect.m_vFrame[0].m_nCell, 0);
    EXPECT_EQ(effect.m_vFrame[0].m_nTime, 1);
}

TEST_F(DatabaseTest, EffectFieldsBeforeAndFromVersion151) {
    RecordBytes old;
    old.I32(3).I32(48).I32(16).I32(1).I32(2).Str("hit").Str("bmp\\effect\\hit.bmp").I32(2);
    // An effect frame holds only cell and time, hence the 2 in front; unlike an animation frame it
    // has no stop value.
    old.I32(2).I32(0).I32(1).I32(0).I32(2).I32(1).I32(3).I32(0);
    cEffectData effect;
    ASSERT_EQ(LoadBody(effect, 150, old), 1);
    EXPECT_EQ(effect.m_nCellW, 48);
    EXPECT_EQ(effect.m_nCellH, 16);
    EXPECT_EQ(effect.m_bScalable, 1);
    ASSERT_EQ(effect.m_vFrame.size(), 2u);
    EXPECT_EQ(effect.m_vFrame[1].m_nCell, 1);
    EXPECT_EQ(effect.m_vFrame[1].m_nTime, 3);

    // The tag now comes first and the count rises from 3 to 4. The load goes over the effect from
    // above, so its two frames and its scalable flag must give way.
    RecordBytes tagged;
    tagged.I32(4).I32(9).I32(64).I32(8).I32(0).I32(2).Str("hit").Str("hit.bmp").I32(0);
    ASSERT_EQ(LoadBody(effect, 153, tagged), 1);
    EXPECT_EQ(effect.m_nTag, 9);
    EXPECT_EQ(effect.m_nCellW, 64);
    EXPECT_EQ(effect.m_bScalable, 0);
    EXPECT_TRUE(effect.m_vFrame.empty());
}

TEST_F(DatabaseTest, RoughnessMigrationBefore511) {
    // The migration overwrites the roughness whatever was stored: a 3 in character kind 5 becomes
    // 2 and a 1 in screen kind 10 becomes 8. Its index is 4 or 3 depending on the kind. Kinds
    // without roughness stay as they are, and from 511 on even a stored 0 is kept.
    struct Case {
        bool screen;
        uint32_t version;
        int32_t kind;
        int param;  // index into m_nParam
        int32_t stored, loaded;
    } cases[] = {
        {false, 510, 4, 4, 0, 2},  {false, 511, 4, 4, 0, 0},  {false, 510, 5, 4, 3, 2},
        {false, 510, 10, 3, 0, 2}, {false, 510, 1, 4, 0, 0},  {false, 510, 11, 3, 5, 5},
        {true, 510, 6, 4, 0, 8},   {true, 510, 7, 4, 0, 10},  {true, 510, 10, 3, 0, 8},
        {true, 510, 1, 4, 0, 0},   {true, 511, 7, 4, 0, 0},   {true, 0, 10, 3, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.screen ? "screen" : "chara") << " " << c.version << " kind " << c.kind);
        std::array<int32_t, 5> p = {10, 0, 0, 0, 0};
        p[c.param] = c.stored;
        cScrEffectData scr;
        cCharaEffectData chara;
        // Binds to the chosen object itself without slicing it, so a screen definition keeps its
        // own rules: kind 10 migrates to 8 there, but to 2 for a character.
        cCharaEffectData& def = c.screen ? scr : chara;
        ASSERT_EQ(LoadBody(def, c.version, DefinitionBody(c.kind, p)), 1);
        EXPECT_EQ(def.m_nKind, c.kind);
        EXPECT_EQ(def.m_nParam[c.param], c.loaded);
        EXPECT_EQ(def.m_nParam[0], 10);
    }
}

TEST_F(DatabaseTest, ClampingTouchesOnlyParametersThatCannotBeZero) {
    // Each parameter is limited by its own range. In character kind 4 the duration -3 rises to 1,
    // the wave count 99 drops to 16 and the roughness 0 rises to 1, while the widths -1 and 5000
    // pass. Kind 0 and unknown kinds are left alone, even with duration 0.
    struct Case {
        bool screen;
        int32_t kind;
        std::array<int32_t, 5> stored, clamped;
    } cases[] = {
        {false, 2, {0, 5, 5, 0, 0}, {1, 5, 5, 2, 0}},              // duration, split count
        {false, 4, {-3, -1, 5000, 99, 0}, {1, -1, 5000, 16, 1}},   // wave count, roughness; widths stay
        {false, 13, {10, 0, 9, 300, 7}, {10, 1, 4, 207, 7}},       // blend levels, colour
        {false, 12, {10, 500, -500, 99, -99}, {10, 500, -500, 99, -99}},  // lens values may be anything
        {false, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},              // none
        {false, 17, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},             // unknown kind
        {true, 13, {10, 0, 1000, 0, 0}, {10, 1, 240, 0, 0}},       // mosaic strength
        {true, 2, {0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}},               // shake
        {true, 1, {0, 9999, -9999, 0, 0}, {1, 9999, -9999, 0, 0}}, // positions stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.screen ? "screen" : "chara") << " kind " << c.kind);
        cScrEffectData scr;
        cCharaEffectData chara;
        cCharaEffectData& def = c.screen ? scr : chara;
        def.m_nKind = c.kind;
        std::copy(c.stored.begin(), c.stored.end(), def.m_nParam);
        def.ClampParams();
        EXPECT_EQ(std::vector<int32_t>(def.m_nParam, def.m_nParam + 5),
                  std::vector<int32_t>(c.clamped.begin(), c.clamped.end()));
    }
}

TEST_F(DatabaseTest, ParameterTablesEndInEmptyRows) {
    // The name tables start at kind 1, so a name's index is the kind minus one: mosaic is screen
    // kind 13 but name 12. The parameter tables are indexed by the kind itself, with an empty row
    // for kind 0.
    EXPECT_EQ(std::string(tblCharaEffectName[15]), "ぼかし");
    EXPECT_EQ(std::string(tblCharaEffectName[16]), "");
    EXPECT_EQ(std::string(tblScrEffectName[12]), "モザイク");
    EXPECT_EQ(std::string(tblScrEffectName[13]), "");
    const EFFECTPARAMINFO& rough = tblScrEffectParam[7][4];
    EXPECT_EQ(std::string(rough.szLabel), "波の粗さ(dot)");
    EXPECT_EQ(rough.nMin, 1);
    EXPECT_EQ(rough.nMax, 64);
    // The same 10 that the migration before 511 writes for screen kind 7.
    EXPECT_EQ(rough.nDefault, 10);
    for (const EFFECTPARAMINFO& unused :
         {tblCharaEffectParam[0][0], tblCharaEffectParam[1][3], tblScrEffectParam[8][2]}) {
        EXPECT_EQ(std::string(unused.szLabel), "");
        EXPECT_EQ(unused.nMax, 0);
    }
}
