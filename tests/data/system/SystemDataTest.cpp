/*
 * Checks that a cSystemData record survives the trip to disk and back, and what loading does with
 * empty, short, oversized, older or cut-off data. The tests fill a record, turn it into bytes with
 * SystemFile or SystemFileAt, and load them again through LoadFromFile or LoadSystem. SystemFile
 * leaves its output in sys.dat, so a LoadFromFile after it reads the latest save. The fixture
 * gives the music table 16 entries, and that size decides which menu music indexes outlive a save
 * or load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SystemFile.h"
#include "TestSupport.h"
#include "data/system/SystemData.h"
#include "support/Log.h"

using testing_support::ReadBytes;

class SystemDataTest : public SystemDataFixture {};

namespace {

using testing_support::Slice;

// A record far from the defaults, with empty lists of every encoding.
cSystemData Unusual() {
    cSystemData rec;
    rec.m_strTitle = "My Game";
    rec.m_nExtendScore = 250;
    rec.m_byTransG = 177;
    rec.m_bCompat913 = 1;
    rec.m_nDDDepth = 1;
    rec.m_vCarryResetSwitch.clear();
    rec.m_vStatusItem.clear();
    rec.m_vStoryMenu.clear();
    rec.m_vRankEntryLabel.clear();
    rec.m_vReplaySaveLabel.clear();
    rec.m_vText.At(26) = "もう一度";
    // Index 15 is the last one in the fixture's 16-entry music table; a 16 would come back as 0.
    rec.m_vMenuBgm = {1, 2, 3, 4, 5, 15};
    // Three result kinds where a new cRankingConfig has five: a shorter list that isn't empty is
    // loaded at its stored length, with no padding.
    rec.m_vModeSetting.At(1).m_vResultKind = {1, 0, 1};
    rec.m_vIniKey.At(8).SetText("FreeStage", "stage\\a.stg");
    return rec;
}

}  // namespace

TEST_F(SystemDataTest, DefaultRecordSavesToTheDocumentedFile) {
    cSystemData rec;
    std::vector<uint8_t> bytes = SystemFile(rec);
    EXPECT_EQ(bytes, ReadBytes(TEST_FIXTURES_DIR "/system/default_967.dat"));
    // 94 fields: 91 of four bytes and the three colour bytes, then the two strings.
    EXPECT_EQ(Slice(bytes, 4, 4), (std::vector<uint8_t>{0x5E, 0, 0, 0}));
    // Four bytes and the field count come first, so the string count stands 8 + 91 * 4 + 3 = 375
    // bytes in.
    EXPECT_EQ(Slice(bytes, 8 + 367, 4), (std::vector<uint8_t>{2, 0, 0, 0}));
    // Offset 28 is field (28 - 8) / 4 = 5, counted from 0, and holds the default font face 60. In
    // the same way offset 92 is field 21 and holds 40.
    EXPECT_EQ(Slice(bytes, 28, 4), (std::vector<uint8_t>{0x3C, 0, 0, 0})) << "m_nFontFace";
    EXPECT_EQ(Slice(bytes, 92, 4), (std::vector<uint8_t>{0x28, 0, 0, 0})) << "m_nChallengeStages";
}

TEST_F(SystemDataTest, SaveLoadSaveGivesTheSameBytesEmptyListsIncluded) {
    cSystemData rec = Unusual();
    const std::vector<uint8_t> first = SystemFile(rec);
    // Loads over the record that was just saved. Its lists are already empty, so a kept list can't
    // be told from a cleared one here; the fresh record below separates the two.
    ASSERT_EQ(rec.LoadFromFile("sys.dat"), 1);
    EXPECT_EQ(SystemFile(rec), first);
    EXPECT_TRUE(rec.m_vStatusItem.empty()) << "a stored sub-record list of 0 leaves no items";
    EXPECT_TRUE(rec.m_vCarryResetSwitch.empty());

    cSystemData fresh;
    ASSERT_EQ(fresh.LoadFromFile("sys.dat"), 1);
    EXPECT_EQ(fresh.m_vCarryResetSwitch, cSystemData().m_vCarryResetSwitch) << "an empty byte list keeps the defaults";
    EXPECT_TRUE(fresh.m_vStoryMenu.empty());
    EXPECT_TRUE(fresh.m_vRankEntryLabel.empty());
    EXPECT_EQ(fresh.m_vIniKey.At(8).m_strText, "stage\\a.stg");
    EXPECT_EQ(fresh.m_vModeSetting.At(1).m_vResultKind, (cVector<uint8_t>{1, 0, 1}));
    // A stored byte count of 0 left the 25 defaults in place. Clearing them by hand removes the
    // one expected difference.
    fresh.m_vCarryResetSwitch.clear();
    EXPECT_EQ(SystemFile(fresh), first) << "apart from the kept byte list, a fresh record loads the same";
}

TEST_F(SystemDataTest, EmptyValueListsKeepTheDefaultsOfAFreshRecord) {
    cSystemData rec;
    rec.m_vCarrySwitch.clear();
    rec.m_vStartLives.clear();
    rec.m_vUnlimitedLives.clear();
    rec.m_vMenuBgm.clear();
    rec.m_vMenuBgmLoop.clear();
    SystemFile(rec);
    cSystemData fresh;
    // These values differ from the defaults 5,5,5,99, so keeping the target's own list can be told
    // from resetting it.
    fresh.m_vStartLives = {1, 2, 3, 4};
    ASSERT_EQ(fresh.LoadFromFile("sys.dat"), 1);
    const cSystemData defaults;
    EXPECT_EQ(fresh.m_vCarrySwitch, defaults.m_vCarrySwitch);
    EXPECT_EQ(fresh.m_vStartLives, (cVector<int32_t>{1, 2, 3, 4})) << "what the record held before the load";
    EXPECT_EQ(fresh.m_vUnlimitedLives, defaults.m_vUnlimitedLives);
    EXPECT_EQ(fresh.m_vMenuBgmLoop, defaults.m_vMenuBgmLoop);
}

// The readers take per-kind, per-screen, text, sound, key and menu entries at fixed indexes; a file
// with fewer gets the defaults of the missing ones instead of a fatal stop later.
TEST_F(SystemDataTest, ShortListsArePaddedFromTheDefaults) {
    cSystemData rec;
    // The stored value replaces the first default and the other three come from the tail of
    // 5,5,5,99, which gives 7,5,5,99.
    rec.m_vStartLives = {7};
    rec.m_vModeSetting.resize(1);
    rec.m_vText = {"a", "b"};
    rec.m_vSystemSound = {"se.wav"};
    rec.m_vMenuBgm = {3};
    rec.m_vMenuBgmLoop = {0, 0};
    rec.m_vTitleMenu.resize(2);
    rec.m_vTitleMenu[0].m_strText = "start";
    rec.m_vOptionMenu.resize(3);
    rec.m_vIniKey.clear();
    rec.m_vCarrySwitch = {0, 0};
    const std::vector<uint8_t> stored = SystemFile(rec);

    cSystemData loaded;
    ASSERT_EQ(LoadSystem(loaded, stored), 1);
    const cSystemData defaults;
    EXPECT_EQ(JoinValues(loaded.m_vStartLives), "7,5,5,99");
    ASSERT_EQ(loaded.m_vModeSetting.size(), 4u);
    EXPECT_EQ(loaded.CountRankingKinds(GK_FREE), 5);
    EXPECT_EQ(loaded.CountRankingKinds(GK_REPLAY), 0);
    ASSERT_EQ(loaded.m_vText.size(), 39u);
    EXPECT_EQ(loaded.m_vText[1], "b");
    EXPECT_EQ(loaded.m_vText[26], defaults.m_vText[26]);
    ASSERT_EQ(loaded.m_vSystemSound.size(), 17u);
    EXPECT_EQ(loaded.m_vSystemSound[0], "se.wav");
    EXPECT_EQ(JoinValues(loaded.m_vMenuBgm), "3,0,0,0,0,0");
    EXPECT_EQ(JoinValues(loaded.m_vMenuBgmLoop), "0,0,1,1,1,1");
    // Padding stops at the entries that are read by index: five here although a new record has
    // seven, and nine option entries below against ten.
    ASSERT_EQ(loaded.m_vTitleMenu.size(), 5u);
    EXPECT_EQ(loaded.m_vTitleMenu[0].m_strText, "start");
    EXPECT_EQ(loaded.m_vTitleMenu[4].m_strText, defaults.m_vTitleMenu[4].m_strText);
    ASSERT_EQ(loaded.m_vOptionMenu.size(), 9u);
    EXPECT_EQ(loaded.m_vOptionMenu[8].m_strText, defaults.m_vOptionMenu[8].m_strText);
    ASSERT_EQ(loaded.m_vIniKey.size(), 11u);
    EXPECT_EQ(loaded.m_vIniKey[10].m_strKey, "Midi_DirectMusic");
    EXPECT_EQ(loaded.m_vCarrySwitch.size(), 25u);
    EXPECT_EQ(loaded.m_vCarrySwitch[0], 0);
    EXPECT_EQ(loaded.m_vCarrySwitch[13], 1);
    EXPECT_EQ(bForceQuit.load(), 0) << "no checked access tripped";

    // Lists the readers walk whole, and longer lists, stay as stored.
    rec = cSystemData();
    // Two status items stay two although a new record has five, and 45 texts aren't cut to 39.
    // Reusing `loaded` also shows that its old lists are replaced, not merged.
    rec.m_vStatusItem.resize(2);
    rec.m_vStoryMenu.clear();
    rec.m_vText.resize(45, "extra");
    SystemFile(rec);
    ASSERT_EQ(loaded.LoadFromFile("sys.dat"), 1);
    EXPECT_EQ(loaded.m_vStatusItem.size(), 2u);
    EXPECT_TRUE(loaded.m_vStoryMenu.empty());
    EXPECT_EQ(loaded.m_vText.size(), 45u);
}

TEST_F(SystemDataTest, MenuMusicPastTheMusicTableIsCleared) {
    struct Case {
        int32_t tableSize;
        std::vector<int32_t> stored;
        std::string loaded;
    };
    const Case cases[] = {
        {12, {12, 11, 0, 1, 5, 3}, "0,11,0,1,5,3"},
        {12, {-1, 13, 1000, 11, 2, 2}, "0,0,0,11,2,2"},  // a negative index is a huge one
        {1, {1, 0, 0, 0, 0, 0}, "0,0,0,0,0,0"},
        {0, {0, 0, 0, 0, 0, 1}, "0,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        // The first save runs with a large table so that 13 reaches the file and is cleared by the
        // load with 12 entries. -1 and 1000 lie outside even 100 entries and become 0 in this save
        // already, so the second save below starts again from the raw values.
        SetBgmCount(100);
        cSystemData rec;
        rec.m_vMenuBgm.assign(c.stored.begin(), c.stored.end());
        SystemFile(rec);
        SetBgmCount(c.tableSize);
        cSystemData loaded;
        ASSERT_EQ(loaded.LoadFromFile("sys.dat"), 1);
        EXPECT_EQ(JoinValues(loaded.m_vMenuBgm), c.loaded) << c.tableSize;
        // Saving clears them too.
        rec.m_vMenuBgm.assign(c.stored.begin(), c.stored.end());
        SystemFile(rec);
        EXPECT_EQ(JoinValues(rec.m_vMenuBgm), c.loaded);
    }
    // Before start-up has installed the loaded project nothing is known of its music table.
    SetProjectRefs(nullptr);
    cSystemData rec;
    // The values of the second case again: with no table to compare them with, -1, 13 and 1000
    // pass through both save and load unchanged.
    rec.m_vMenuBgm = {-1, 13, 1000, 11, 2, 2};
    SystemFile(rec);
    cSystemData loaded;
    ASSERT_EQ(loaded.LoadFromFile("sys.dat"), 1);
    EXPECT_EQ(JoinValues(loaded.m_vMenuBgm), "-1,13,1000,11,2,2");
}

TEST_F(SystemDataTest, TheScratchFieldOfVersions221To259IsReadAndDropped) {
    cSystemData rec;
    rec.m_bCompat214 = 1;
    rec.m_bCompat261 = 1;
    rec.m_bColourCycle = 1;
    rec.m_vStartLives = {9, 8, 7, 6};
    // Versions 230 and 260 both lie between the list gates 202 and 501 of SystemFileAt, so the two
    // files hold the same lists and the 4 extra bytes come from the scratch field.
    const std::vector<uint8_t> at230 = SystemFileAt(rec, 230);
    const std::vector<uint8_t> at260 = SystemFileAt(rec, 260);
    ASSERT_EQ(at230.size(), at260.size() + 4);
    // Version 260 has 29 fields, m_bCompat214 the last of them; 230 has the scratch field after it.
    EXPECT_EQ(Slice(at230, 4, 4), (std::vector<uint8_t>{30, 0, 0, 0}));
    EXPECT_EQ(Slice(at260, 4, 4), (std::vector<uint8_t>{29, 0, 0, 0}));
    // 25 four-byte fields and the three colour bytes precede m_bCompat214, which makes it field 25
    // + 3 + 1 = 29. Its 1 beside the scratch field's 0 would expose a reader that is one field
    // off.
    EXPECT_EQ(Slice(at260, 8 + 25 * 4 + 3, 4), (std::vector<uint8_t>{1, 0, 0, 0})) << "m_bCompat214";
    EXPECT_EQ(Slice(at230, 8 + 25 * 4 + 3 + 4, 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "the scratch field";

    cSystemData from230;
    cSystemData from260;
    ASSERT_EQ(LoadSystem(from230, at230), 1);
    ASSERT_EQ(LoadSystem(from260, at260), 1);
    EXPECT_EQ(from230.m_bCompat214, 1);
    EXPECT_EQ(from230.m_vStartLives, rec.m_vStartLives);
    // No upgrade step has its gate between 231 and 260, so both records went through the same
    // steps and must save alike.
    EXPECT_EQ(SystemFile(from230), SystemFile(from260));
}

TEST_F(SystemDataTest, LongTextsAreSavedAndLoadedWhole) {
    cSystemData rec;
    rec.m_strTitle.assign(6000, 'T');
    // The explicit length keeps the null inside the string; without it the literal would end
    // there. After the round trip the text stops at that null.
    rec.m_strOptionHelp = std::string(5200, 'h') + std::string("\0cut", 4);
    rec.m_vText.At(3).assign(7000, 'x');
    rec.m_vSystemSound.At(16) = std::string("a.wav\0b", 7);
    SystemFile(rec);
    cSystemData loaded;
    ASSERT_EQ(loaded.LoadFromFile("sys.dat"), 1);
    EXPECT_EQ(loaded.m_strTitle, std::string(6000, 'T'));
    EXPECT_EQ(loaded.m_strOptionHelp, std::string(5200, 'h'));
    EXPECT_EQ(loaded.m_vText[3], std::string(7000, 'x'));
    EXPECT_EQ(loaded.m_vSystemSound[16], "a.wav");
}

TEST_F(SystemDataTest, DamagedFilesFailWithoutReadingPastTheirEnd) {
    cSystemData rec;
    const std::vector<uint8_t> whole = SystemFile(rec);
    // Starts with just the four bytes ahead of the field count. A stride of 7 is no multiple of
    // the four-byte field size, so cuts fall inside fields as well as between them.
    for (size_t n = 4; n < whole.size(); n += 7) {
        cSystemData loaded;
        EXPECT_EQ(LoadSystem(loaded, Slice(whole, 0, n)), 0) << n;
    }
    // A text count far beyond what the file could hold: no list is made for it. The first 27 00 00 00
    // of a default file is the count of its 39 texts.
    std::vector<uint8_t> huge = whole;
    const std::vector<uint8_t> count39 = {39, 0, 0, 0};
    auto at = std::search(huge.begin(), huge.end(), count39.begin(), count39.end());
    ASSERT_NE(at, huge.end());
    // Little-endian 0x7FFFFFFF, the largest count that is still positive as a signed number. The
    // load has to give up before it resizes m_vText, which therefore keeps its 39 defaults.
    at[0] = 0xFF, at[1] = 0xFF, at[2] = 0xFF, at[3] = 0x7F;
    cSystemData loaded;
    EXPECT_EQ(LoadSystem(loaded, huge), 0);
    EXPECT_EQ(loaded.m_vText.size(), 39u);
}
