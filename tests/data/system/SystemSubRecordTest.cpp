/*
 * Checks the small records inside the system data and the helpers that work on them: their stored
 * bytes, list insertion, menu filtering, ranking counts, menu centring, the low-status test and
 * the label tables. For the stored form, BodyAt gives the bytes of a record at a chosen version,
 * RecordBytes spells out the expected ones, and LoadBody reads them back. The helpers are tested
 * with tables of cases that include zero, empty and out-of-the-ordinary input.
 */
#include <gtest/gtest.h>

#include "../../support/RecordBytes.h"
#include "SystemFile.h"
#include "data/system/InsertAt.h"
#include "data/system/SystemLabels.h"
#include "support/Log.h"

class SystemSubRecordTest : public SystemDataFixture {};

using event_test::BodyAt;
using event_test::LoadBody;

TEST_F(SystemSubRecordTest, StatusItemFieldsFollowTheirVersions) {
    cStatusItem item;
    item.m_bShow = 1;
    item.m_bIcon = 2;
    item.m_nDigits = 3;
    item.m_bShowValue = 4;
    item.m_nLowThreshold = 5;
    item.m_bLowPercent = 6;
    item.m_strLabel = "HP";
    // The body is the number of four-byte fields, the fields, the number of strings, then the
    // strings. 586 lacks the two low-value fields and 203 also lacks m_bShowValue, so the leading
    // count goes 6, 4, 3.
    EXPECT_EQ(BodyAt(967, item), RecordBytes().I32(6).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(1).Str("HP").bytes);
    EXPECT_EQ(BodyAt(586, item), RecordBytes().I32(4).I32(1).I32(2).I32(3).I32(4).I32(1).Str("HP").bytes);
    EXPECT_EQ(BodyAt(203, item), RecordBytes().I32(3).I32(1).I32(2).I32(3).I32(1).Str("HP").bytes);

    // Before 204 every gauge showed its number.
    struct Case {
        uint32_t version;
        int32_t showValue;
        int32_t threshold;
    };
    for (const Case& c : {Case{203, 1, 77}, Case{204, 0, 77}, Case{587, 0, 0}}) {
        cStatusItem source;
        cStatusItem loaded;
        // A marker that none of these files contains: 77 survives where the version has no
        // threshold field, while 587 overwrites it with the stored 0.
        loaded.m_nLowThreshold = 77;
        ASSERT_EQ(LoadBody(c.version, BodyAt(c.version, source), loaded), 1);
        EXPECT_EQ(loaded.m_bShowValue, c.showValue) << c.version;
        EXPECT_EQ(loaded.m_nLowThreshold, c.threshold) << c.version;
    }
}

TEST_F(SystemSubRecordTest, RankingConfigKeepsItsResultKindsWhenNoneAreStored) {
    cRankingConfig config;
    config.m_bRanking = 1;
    config.m_vResultKind = {1, 0, 1};
    // The list follows the strings: one field, its value 1, no strings, then a count of three and
    // three single bytes.
    EXPECT_EQ(BodyAt(967, config), RecordBytes().I32(1).I32(1).I32(0).I32(3).U8(1).U8(0).U8(1).bytes);

    cRankingConfig loaded;
    loaded.m_vResultKind = {1, 1, 1, 1, 1};
    ASSERT_EQ(LoadBody(967, RecordBytes().I32(1).I32(0).I32(0).I32(0).bytes, loaded), 1);
    EXPECT_EQ(loaded.m_vResultKind, (cVector<uint8_t>{1, 1, 1, 1, 1}));
    ASSERT_EQ(LoadBody(967, BodyAt(967, config), loaded), 1);
    EXPECT_EQ(loaded.m_vResultKind, (cVector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(cRankingConfig().m_vResultKind, (cVector<uint8_t>{0, 0, 0, 0, 0}));
}

TEST_F(SystemSubRecordTest, SettingsKeysStoreKindValueKeyText) {
    cSystemIniKey key;
    EXPECT_EQ(key.m_nKind, 0);
    key.SetText("FreeStage", "a.stg");
    EXPECT_EQ(BodyAt(967, key), RecordBytes().I32(2).I32(1).I32(0).I32(2).Str("FreeStage").Str("a.stg").bytes);
    // The same object turns from a text key into a number key: the kind goes back to 0 and the
    // value becomes 16, while the old text is still written to the file.
    key.SetInt("Bpp", 16);
    EXPECT_EQ(key.m_nKind, 0);
    EXPECT_EQ(key.m_strText, "a.stg") << "SetInt leaves the text default alone";
    EXPECT_EQ(BodyAt(967, key), RecordBytes().I32(2).I32(0).I32(16).I32(2).Str("Bpp").Str("a.stg").bytes);

    cMenuItem item;
    EXPECT_EQ(item.m_bEnabled, 1);
    item.m_strText = "もどる";
    EXPECT_EQ(BodyAt(967, item), RecordBytes().I32(1).I32(1).I32(1).Str("もどる").bytes);
}

TEST_F(SystemSubRecordTest, InsertAtKeepsTheLengthAndLosesTheLastElement) {
    cVector<uint8_t> bytes = {1, 2, 3, 4};
    // Elements from index 1 on move up one place and the 4 drops out. At the last index, as in the
    // second call, there is nothing to move and the list stays as it was.
    InsertAt(bytes, 1);
    EXPECT_EQ(bytes, (cVector<uint8_t>{1, 2, 2, 3})) << "element 1 keeps its value until set";
    InsertAt(bytes, 3);
    EXPECT_EQ(bytes, (cVector<uint8_t>{1, 2, 2, 3}));

    cVector<cMenuItem> menu(3);
    for (int i = 0; i < 3; ++i) menu[i].m_strText = std::string(1, static_cast<char>('a' + i));
    menu[0].m_bEnabled = 0;
    // Whole elements are copied, so entry 1 takes over the switched-off state along with the text.
    InsertAt(menu, 0);
    EXPECT_EQ(menu[0].m_strText, "a");
    EXPECT_EQ(menu[1].m_strText, "a");
    EXPECT_EQ(menu[1].m_bEnabled, 0);
    EXPECT_EQ(menu[2].m_strText, "b");

    cVector<cSystemIniKey> keys(2);
    keys[0].SetText("K", "T");
    InsertAt(keys, 0);
    EXPECT_EQ(keys[1].m_strKey, "K");
    EXPECT_EQ(keys[1].m_nKind, 1);
    EXPECT_EQ(keys[1].m_strText, "T");
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(SystemSubRecordTest, MenusShowTheirEnabledEntries) {
    struct Case {
        std::vector<int32_t> enabled;
        std::string shown;
    };
    // The results are indexes into the menu. A switch other than 0 counts as on, so {0, 5} gives
    // 1. With everything off entry 0 is still offered, while an empty menu gives an empty list.
    const Case cases[] = {
        {{1, 1, 1}, "0,1,2"}, {{0, 1, 0, 1}, "1,3"}, {{0, 0, 0}, "0"}, {{0, 5}, "1"}, {{}, ""},
    };
    for (const Case& c : cases) {
        cVector<cMenuItem> menu(c.enabled.size());
        for (size_t i = 0; i < menu.size(); ++i) menu[i].m_bEnabled = c.enabled[i];
        EXPECT_EQ(JoinValues(EnabledMenuEntries(menu)), c.shown);
    }
    // A project that turned the replay entry off.
    cSystemData rec;
    rec.m_vTitleMenu[4].m_bEnabled = 0;
    EXPECT_EQ(JoinValues(EnabledMenuEntries(rec.m_vTitleMenu)), "0,1,2,3,5,6");
    EXPECT_EQ(JoinValues(EnabledMenuEntries(rec.m_vOptionMenu)), "0,1,2,3,4,5,6,7,8,9");
}

TEST_F(SystemSubRecordTest, CountRankingKinds) {
    struct Case {
        int32_t ranking;
        cVector<uint8_t> kinds;
        int count;
    };
    // A kind counts once whatever its nonzero value, so {2, 1, 0, 0, 9} gives 3. With m_bRanking 0
    // even five set kinds give 0.
    const Case cases[] = {
        {1, {1, 0, 1, 0, 0}, 2}, {0, {1, 1, 1, 1, 1}, 0}, {1, {0, 0, 0, 0, 0}, 0},
        {1, {2, 1, 0, 0, 9}, 3}, {1, {}, 0},
    };
    for (const Case& c : cases) {
        cSystemData rec;
        rec.m_vModeSetting[GK_CHALLENGE].m_bRanking = c.ranking;
        rec.m_vModeSetting[GK_CHALLENGE].m_vResultKind = c.kinds;
        EXPECT_EQ(rec.CountRankingKinds(GK_CHALLENGE), c.count);
    }
    EXPECT_EQ(cSystemData().CountRankingKinds(GK_STORY), 5);
    EXPECT_EQ(cSystemData().CountRankingKinds(GK_REPLAY), 0);
}

TEST_F(SystemSubRecordTest, CenterMenuXCentresTheLongestText) {
    struct Case {
        std::vector<std::string> texts;  // texts 10 and 11
        int count;
        int indent;
        int x;
    };
    // The centre is moved left by 8 per character of the longest text, and by 8 more if the indent
    // isn't 0. The katakana row has 9 characters, digits included: 320 - (1 + 9) * 8 = 240, so an
    // indent of 5 adds no more than 1 does. In the line feed row the count of 1 leaves "abcde"
    // out: 320 - (1 + 2) * 8 = 296. A count of 0 leaves just the indent.
    const Case cases[] = {
        {{"ステージに挑む", "やっぱりやめる"}, 2, 1, 256},  // 320 - (1 + 7) * 8
        {{"ステージに挑む", "やっぱりやめる"}, 2, 0, 264},
        {{"ab\n", "abcde"}, 1, 1, 296},                    // a line feed takes no room
        {{"ab", "アイウエオカキ12"}, 2, 5, 240},
        {{"x", "y"}, 0, 1, 312},
    };
    for (const Case& c : cases) {
        cSystemData rec;
        rec.m_vText[10] = c.texts[0];
        rec.m_vText[11] = c.texts[1];
        EXPECT_EQ(rec.CenterMenuX(320, 10, c.count, c.indent), c.x) << c.texts[0];
    }
    EXPECT_EQ(cSystemData().CenterMenuX(320, 10, 2, 1), 256);
}

TEST_F(SystemSubRecordTest, IsStatusLow) {
    struct Case {
        int32_t threshold;
        int32_t percent;
        int value;
        int maximum;
        bool low;
    };
    // With the percent switch the results match value * 100 <= threshold * maximum: 1 of 3 fails
    // at 33 (100 against 99) and passes at 34 (100 against 102). A maximum of 0 has to be ruled
    // out separately, since 0 <= 0 would hold. Without the switch the value is compared with the
    // threshold itself and the maximum plays no part.
    const Case cases[] = {
        {33, 1, 33, 100, true}, {33, 1, 34, 100, false}, {33, 0, 34, 100, false}, {33, 0, 33, 100, true},
        {33, 1, 1, 3, false},   // 33.33...% is above 33
        {34, 1, 1, 3, true},    {33, 1, 0, 0, false},    {33, 1, -5, 0, false},  {0, 1, 0, 50, true},
        {50, 1, 25, 50, true},  {33, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        cSystemData rec;
        rec.m_vStatusItem[2].m_nLowThreshold = c.threshold;
        rec.m_vStatusItem[2].m_bLowPercent = c.percent;
        EXPECT_EQ(rec.IsStatusLow(2, c.value, c.maximum), c.low)
            << c.threshold << " " << c.percent << " " << c.value << "/" << c.maximum;
    }
}

TEST(SystemLabelsTest, FontFacesAreTheShiftJisNamesEndedByAnEmptyRow) {
    EXPECT_EQ(tblFontFace[0], "System");
    EXPECT_EQ(tblFontFace[59], "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
    EXPECT_EQ(tblFontFace[60], "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
    // The literal is split before the E because a hex escape takes in as many hex digits as follow
    // it, and E is one.
    EXPECT_EQ(tblFontFace[86], "HG\xba\xde\xbc\xaf\xb8" "E") << "half-width katakana";
    EXPECT_EQ(tblFontFace[121], "Sydnie");
    EXPECT_EQ(tblFontFace[122], "");
    // An empty name below the count would look like the end row to a walk that stops at the first
    // empty one.
    for (int i = 0; i < FONT_FACE_COUNT; ++i) EXPECT_FALSE(tblFontFace[i].empty()) << i;
    EXPECT_EQ(tblDDDepthLabel[2], "8bit(256\x90\x46)");
    EXPECT_EQ(tblDDDepthLabel[3], "");
    EXPECT_EQ(tblD3DDepthLabel[2], "");
    EXPECT_EQ(tblBitmapColourLabel[2], "");
    EXPECT_EQ(tblReplayNameLabel[2], "");
    EXPECT_EQ(tblDrawPriorityLabel[2], "");
}
