/*
 * Checks how the option record and the two list-state records are written to files and read back.
 * Expected files are spelled out byte by byte or built field by field, so a change in field order
 * or size shows up. For options, loading also fills in settings that an older version's file lacks
 * and brings stored values into the ranges that other tables rely on.
 */
#include <gtest/gtest.h>

#include <climits>

#include "PlayerFiles.h"
#include "data/player/cFreeData.h"
#include "data/player/cOptionData.h"
#include "data/player/cReplayData.h"

using namespace player_test;

class SettingsFileTest : public PlayerTest {};

TEST_F(SettingsFileTest, FreshOptionFileIsThe52DocumentedBytes) {
    cOptionData option;
    // Saving does not create the folder; it fails until the caller has made it.
    ASSERT_EQ(option.SaveToFile("user_data\\Option.dat"), 0) << "the folder does not exist yet";
    std::filesystem::create_directory("user_data");
    ASSERT_EQ(option.SaveToFile("user_data\\Option.dat"), 1);
    // Version 967, a count of 8 integers (1, 0, 1, 7, 0, 0, 0, 21), a count of 1 string, then
    // length 4 and "aaa" with its terminator: 4 + 4 + 32 + 4 + 4 + 4 = 52 bytes.
    const Bytes expected = {0xC7, 0x03, 0, 0, 0x08, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x07, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x15, 0, 0, 0, 0x01, 0, 0, 0, 0x04, 0, 0, 0,
                            0x61, 0x61, 0x61, 0};
    EXPECT_EQ(testing_support::ReadBytes("user_data/Option.dat"), expected);
}

TEST_F(SettingsFileTest, OlderOptionFilesGetTheReplaySettingsOfTheirTime) {
    const struct {
        uint32_t version;
        int32_t joyScan, autoSave, order, msgWait;
    } cases[] = {
        {931, 1, 0, 2, 21},   // no replay settings: played one after the other, no message progress
        {933, 1, 2, 1, 21},   // replay settings, no message progress
        {951, 1, 2, 1, 4},    // no joystick switch: the fresh record's 1 stays
        {967, 0, 2, 1, 4},
    };
    for (const auto& c : cases) {
        cOptionData written;
        // The four values differ from what a file without them yields (1, 0, 2 and 21), so each
        // check tells a stored value from a filled-in one. Colour and name are expected back from
        // all four versions.
        written.m_bJoyScan = 0;
        written.m_nReplayAutoSave = 2;
        written.m_nReplayOrder = 1;
        written.m_nReplayMsgWait = 4;
        written.m_nColor = 23;
        written.m_strPlayerName = "xyz";
        cOptionData loaded;
        ASSERT_EQ(LoadFile(loaded, FileAt(c.version, written)), 1) << c.version;
        EXPECT_EQ(loaded.m_bJoyScan, c.joyScan) << c.version;
        EXPECT_EQ(loaded.m_nReplayAutoSave, c.autoSave) << c.version;
        EXPECT_EQ(loaded.m_nReplayOrder, c.order) << c.version;
        EXPECT_EQ(loaded.m_nReplayMsgWait, c.msgWait) << c.version;
        EXPECT_EQ(loaded.m_nColor, 23);
        EXPECT_EQ(loaded.m_strPlayerName, "xyz");
    }
}

// The volume table, the message-progress labels and the colour files are indexed by these values.
TEST_F(SettingsFileTest, OptionValuesOutsideTheirRangesAreBroughtIn) {
    // Values go to the nearest end of the range, and the ends themselves are allowed: volume 11
    // becomes 10, -1 becomes 0 and 10 stays. Switches are treated alike, so 7 becomes 1.
    const struct {
        int32_t cOptionData::*field;
        int32_t stored, loaded;
    } cases[] = {
        {&cOptionData::m_nSeVolume, 11, 10},      {&cOptionData::m_nSeVolume, -1, 0},
        {&cOptionData::m_nSeVolume, 10, 10},      {&cOptionData::m_nReplayMsgWait, 22, 21},
        {&cOptionData::m_nReplayMsgWait, INT_MIN, 0}, {&cOptionData::m_nColor, 24, 23},
        {&cOptionData::m_nColor, -5, 0},          {&cOptionData::m_nRankingEntry, 4, 3},
        {&cOptionData::m_nReplayAutoSave, 3, 2},  {&cOptionData::m_nReplayOrder, -1, 0},
        {&cOptionData::m_bBgm, 2, 1},             {&cOptionData::m_bJoyScan, 7, 1},
    };
    for (const auto& c : cases) {
        cOptionData written;
        written.*c.field = c.stored;
        cOptionData loaded;
        ASSERT_EQ(LoadFile(loaded, File(written)), 1);
        EXPECT_EQ(loaded.*c.field, c.loaded) << c.stored;
    }
    // Labels 1 and 20 show half their index, 0.5 and 10.0. Index 21, the highest value a load lets
    // through, is OFF.
    EXPECT_STREQ(tblReplayMsgWaitLabel[1], "0.5");
    EXPECT_STREQ(tblReplayMsgWaitLabel[20], "10.0");
    EXPECT_STREQ(tblReplayMsgWaitLabel[21], "OFF");
}

TEST_F(SettingsFileTest, ListStatesKeepTheirFieldOrder) {
    cFreeData free;
    // Different numbers in the two integers would reveal swapped fields. The reserved one is
    // written as it stands, -9 included.
    free.m_nStageRow = 3;
    free.m_nReserved = -9;
    free.m_strStageFile = "s.stg4";
    RecordBytes f;
    f.U32(967).I32(2).I32(3).I32(-9).I32(1).Str("s.stg4");
    EXPECT_EQ(File(free), f.bytes);

    cReplayData replay;
    replay.m_nReplayRow = 5;
    replay.m_nReplaySort = 2;
    replay.m_strReplayFile = "r.rpl4";
    RecordBytes r;
    r.U32(967).I32(2).I32(5).I32(2).I32(1).Str("r.rpl4");
    EXPECT_EQ(File(replay), r.bytes);

    cReplayData back;
    // Reads the hand-built bytes, so reading is checked against the layout itself.
    ASSERT_EQ(LoadFile(back, r.bytes), 1);
    EXPECT_EQ(back.m_nReplaySort, 2);
    EXPECT_EQ(back.m_strReplayFile, "r.rpl4");
}
