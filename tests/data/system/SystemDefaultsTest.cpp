/*
 * Pins down what a newly built cSystemData holds: list lengths, switch values and the exact bytes
 * of two texts, and checks that SetDefaults brings a changed record back to that state. The
 * expected values are written out here instead of being taken from the record, so a changed
 * default shows up as a failure.
 */
#include <gtest/gtest.h>

#include "SystemFile.h"
#include "data/system/SystemData.h"

class SystemDefaultsTest : public SystemDataFixture {};

TEST_F(SystemDefaultsTest, ListsHaveTheirDefaultLengths) {
    const cSystemData rec;
    EXPECT_EQ(rec.m_vText.size(), 39u);
    EXPECT_EQ(rec.m_vStatusItem.size(), 5u);
    EXPECT_EQ(rec.m_vModeSetting.size(), 4u);
    EXPECT_EQ(rec.m_vTitleMenu.size(), 7u);
    EXPECT_EQ(rec.m_vStoryMenu.size(), 4u);
    EXPECT_EQ(rec.m_vOptionMenu.size(), 10u);
    EXPECT_EQ(rec.m_vIniKey.size(), 11u);
    EXPECT_EQ(rec.m_vSystemSound, cVector<std::string>(17));
    EXPECT_EQ(JoinValues(rec.m_vCarrySwitch), "1,1,0,0,0,0,0,0,0,0,0,0,0,1,1,0,1,1,0,1,1,1,0,0,0");
    EXPECT_EQ(JoinValues(rec.m_vCarryResetSwitch), "0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(JoinValues(rec.m_vStartLives), "5,5,5,99");
    EXPECT_EQ(JoinValues(rec.m_vMenuBgmLoop), "1,1,1,1,1,1");
}

// The program's texts are Shift-JIS bytes, whatever the encoding of this source file.
TEST_F(SystemDefaultsTest, TextsAreTheSystemsOwnShiftJisBytes) {
    const cSystemData rec;
    // 23 characters of two bytes each give the 46 bytes checked below.
    const std::string warning = {
        '\x95', '\xDB', '\x91', '\xB6', '\x90', '\xE6', '\x82', '\xAA', '\x95', '\x73', '\x96', '\xBE',
        '\x82', '\xC5', '\x82', '\xB7', '\x81', '\x49', '\x88', '\xEA', '\x93', '\x78', '\x82', '\xCD',
        '\x81', '\x75', '\x83', '\x5A', '\x81', '\x5B', '\x83', '\x75', '\x81', '\x76', '\x82', '\xB5',
        '\x82', '\xC4', '\x89', '\xBA', '\x82', '\xB3', '\x82', '\xA2', '\x81', '\x49',
    };
    EXPECT_EQ(rec.m_vText[16], warning);
    EXPECT_EQ(rec.m_vText[16].size(), 46u);

    const std::string& help = rec.m_strOptionHelp;
    ASSERT_EQ(help.size(), 398u);
    std::vector<size_t> breaks;
    for (size_t i = 0; i < help.size(); ++i) {
        // A plain byte search is enough, as 0x0D can't be the second byte of a Shift-JIS
        // character. Positions two apart, such as 74 and 76, mean an empty line.
        if (help[i] == '\r') {
            breaks.push_back(i);
            EXPECT_EQ(help[i + 1], '\n');
        }
    }
    EXPECT_EQ(JoinValues(breaks), "74,76,144,201,259,261,339");
    EXPECT_EQ(help.substr(0, 12), "\x81\x75\x8E\xE8\x93\xAE\x93\x6F\x98\x5E\x81\x76") << "「手動登録」";
    EXPECT_EQ(help.substr(390), "\x82\xE8\x82\xDC\x82\xB7\x81\x42") << "ります。";
}

TEST_F(SystemDefaultsTest, SetDefaultsRestoresANewProject) {
    cSystemData rec;
    rec.m_bCompat875 = 1;
    rec.m_nFontFace = 3;
    rec.m_strTitle = "x";
    rec.m_vText.clear();
    rec.m_vStatusItem[1].m_nLowThreshold = 9;
    // Longer than the default four, so SetDefaults has to shrink a list as well as refill one.
    rec.m_vModeSetting.resize(9);
    rec.m_vIniKey[0].m_strText = "left";
    rec.SetDefaults();
    cSystemData fresh;
    // Both calls write sys.dat, but each returns its own copy of the bytes, so the second save
    // doesn't disturb the comparison.
    EXPECT_EQ(SystemFile(rec), SystemFile(fresh));
}
