/*
 * Checks ranking files and the tables in them: the bytes of a fresh set, where a score is placed,
 * how older or damaged files are brought to five tables of 20 places, and which path a stage's
 * file gets. TableOf builds tables in memory, while RankingFileOf writes raw file bytes, so that
 * counts such as 3 or 25 places can be loaded too. Saving and loading by stage are also run
 * together through real files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayerFiles.h"
#include "data/player/RankingFile.h"
#include "data/player/cRankingSet.h"

using namespace player_test;

class RankingTest : public PlayerTest {};

namespace {

// Scores go into the first places in the order given and are not sorted, so callers pass them best
// first. The places after them stay unused.
cRankingTable TableOf(int32_t higherBetter, const std::vector<int32_t>& scores) {
    cRankingTable table;
    table.m_bHigherBetter = higherBetter;
    for (size_t i = 0; i < scores.size(); ++i) {
        table.m_vEntry.At(static_cast<int>(i)).m_bUsed = 1;
        table.m_vEntry.At(static_cast<int>(i)).m_nScore = scores[i];
    }
    return table;
}

std::vector<int32_t> Flags(const cRankingSet& set) {
    std::vector<int32_t> flags;
    for (const cRankingTable& t : set.m_vTable) flags.push_back(t.m_bHigherBetter);
    return flags;
}

// A ranking file of the given version whose tables hold the given numbers of places.
Bytes RankingFileOf(uint32_t version, const std::vector<std::pair<int32_t, int32_t>>& tables) {
    RecordBytes b;
    // After the version come two zero counts, for ints and strings, and then the table count at
    // bytes 12 to 15.
    b.U32(version).I32(0).I32(0).I32(static_cast<int32_t>(tables.size()));
    for (auto [flag, places] : tables) {
        b.I32(1).I32(flag).I32(0).I32(places);
        // A place is two ints (used, score) and one string. Place i scores 1000 - i, so a place
        // can be told by its score after a load.
        for (int32_t i = 0; i < places; ++i) b.I32(2).I32(1).I32(1000 - i).I32(1).Str("abc");
    }
    return b.bytes;
}

}  // namespace

TEST_F(RankingTest, FreshFileIsThe2096DocumentedBytes) {
    cRankingSet set;
    const Bytes file = File(set);
    // 16 bytes of head, then five tables of 16 + 20 * 20 = 416 bytes: 16 + 2080 = 2096.
    ASSERT_EQ(file.size(), 2096u);
    RecordBytes head;
    head.U32(967).I32(0).I32(0).I32(5).I32(1).I32(1).I32(0).I32(20);
    EXPECT_EQ(Slice(file, 0, 32), head.bytes);
    RecordBytes place;
    place.I32(2).I32(0).I32(0).I32(1).I32(1);
    EXPECT_EQ(Slice(file, 32, 20), place.bytes);
    EXPECT_EQ(Flags(set), (std::vector<int32_t>{1, 1, 0, 1, 1}));
    cRankingSet back;
    back.m_vTable.clear();
    ASSERT_EQ(LoadFile(back, file), 1);
    EXPECT_EQ(File(back), file);
}

TEST_F(RankingTest, FindRankPositionComparesStrictly) {
    // A tie ranks below the scores it equals: 800 among 900, 800, 800 gets place 3, and 801 gets
    // place 1. An unused place counts as free although its score is 0, so -5 gets place 0 in an
    // empty table. -1 means that twenty used places leave no room for the value.
    const struct {
        int32_t higherBetter;
        std::vector<int32_t> scores;
        int32_t value;
        int place;
    } cases[] = {
        {1, {900, 800, 800}, 800, 3},
        {1, {900, 800, 800}, 801, 1},
        {1, {900, 800, 800}, 901, 0},
        {1, {}, -5, 0},
        {0, {1500, 2000}, 1500, 1},
        {0, {1500, 2000}, 1499, 0},
        {1, std::vector<int32_t>(20, 50), 50, -1},
        {1, std::vector<int32_t>(20, 50), 51, 0},
        {0, std::vector<int32_t>(20, 50), 50, -1},
    };
    for (const auto& c : cases) {
        cRankingTable table = TableOf(c.higherBetter, c.scores);
        EXPECT_EQ(FindRankPosition(table, c.value), c.place) << c.value << " in " << c.scores.size();
    }
}

TEST_F(RankingTest, InsertRankEntryKeepsTwentyPlaces) {
    cRankingTable table = TableOf(1, {900, 800, 800});
    InsertRankEntry(table, "new", 800);
    ASSERT_EQ(table.m_vEntry.size(), 20u);
    EXPECT_EQ(table.m_vEntry[3].m_strName, "new");
    EXPECT_EQ(table.m_vEntry[3].m_bUsed, 1);
    EXPECT_EQ(table.m_vEntry[3].m_nScore, 800);
    EXPECT_EQ(table.m_vEntry[4].m_bUsed, 0);

    cRankingTable full = TableOf(1, std::vector<int32_t>(20, 50));
    full.m_vEntry[19].m_strName = "old";
    InsertRankEntry(full, "tie", 50);
    EXPECT_EQ(full.m_vEntry[19].m_strName, "old") << "a tie with the last place does not enter";
    InsertRankEntry(full, "top", 60);
    EXPECT_EQ(full.m_vEntry[0].m_strName, "top");
    EXPECT_EQ(full.m_vEntry.size(), 20u);
    EXPECT_EQ(full.m_vEntry[19].m_strName, "") << "the old last place dropped out";
}

TEST_F(RankingTest, Version180FilesGainTheHpAndSpTables) {
    cRankingSet set;
    ASSERT_EQ(LoadFile(set, RankingFileOf(180, {{1, 20}, {0, 20}, {0, 20}})), 1);
    ASSERT_EQ(set.m_vTable.size(), 5u);
    EXPECT_EQ(Flags(set), (std::vector<int32_t>{1, 0, 0, 1, 1}));
    EXPECT_EQ(set.m_vTable[2].m_vEntry[0].m_strName, "abc");
    EXPECT_EQ(set.m_vTable[3].m_vEntry.size(), 20u);
    EXPECT_EQ(set.m_vTable[3].m_vEntry[0].m_bUsed, 0);

    // Six tables in a file of 180, each with flag 0: the first three are taken, and the last two
    // come fresh with flag 1.
    ASSERT_EQ(LoadFile(set, RankingFileOf(180, {{0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}})), 1);
    EXPECT_EQ(Flags(set), (std::vector<int32_t>{0, 0, 0, 1, 1}));
}

// The display and the insertion take every kind's table and every place of it: whatever the file
// held, the set has five tables of 20 places, and the tables keep their own order flags.
TEST_F(RankingTest, DamagedCountsArePaddedOrCut) {
    cRankingSet set;
    // Two tables with flag 0 are followed by the fresh third, fourth and fifth, whose flags are 0,
    // 1 and 1. Of the 25 places 20 stay, the last with 1000 - 19 = 981.
    ASSERT_EQ(LoadFile(set, RankingFileOf(967, {{0, 3}, {0, 25}})), 1);
    ASSERT_EQ(set.m_vTable.size(), 5u);
    EXPECT_EQ(Flags(set), (std::vector<int32_t>{0, 0, 0, 1, 1}));
    for (const cRankingTable& t : set.m_vTable) EXPECT_EQ(t.m_vEntry.size(), 20u);
    EXPECT_EQ(set.m_vTable[0].m_vEntry[2].m_bUsed, 1);
    EXPECT_EQ(set.m_vTable[0].m_vEntry[3].m_bUsed, 0);
    EXPECT_EQ(set.m_vTable[1].m_vEntry[19].m_nScore, 981) << "the first 20 places stay";

    // Seven tables are cut to five, and the third keeps the file's 1 although a fresh set has 0
    // there.
    ASSERT_EQ(LoadFile(set, RankingFileOf(967, std::vector<std::pair<int32_t, int32_t>>(7, {1, 20}))), 1);
    EXPECT_EQ(Flags(set), (std::vector<int32_t>{1, 1, 1, 1, 1})) << "a valid file's flags stand as they are";

    Bytes negative = RankingFileOf(967, {});
    // The table count becomes -1, which fails the load; it is not taken as an empty list.
    negative[12] = 0xFF;
    negative[13] = negative[14] = negative[15] = 0xFF;
    EXPECT_EQ(LoadFile(set, negative), 0);
}

TEST_F(RankingTest, BuildRankingPathStaysInTheKindsFolder) {
    // The cases store just the pointer, so this string has to outlive the loop. With folder and
    // extension its path would be 15 + 250 + 3 = 268 characters, and none is built.
    const std::string longName(250, 'a');
    // The part after the last backslash, slash or colon is used; if nothing is left, there is no
    // path. With variation 1 a story stage gets _c005_3 from the arguments 5 and 3, while a
    // challenge stage ignores it.
    const struct {
        int kind;
        const char* name;
        int variation;
        const char* path;  // null: no path
    } cases[] = {
        {GK_STORY, "Stage01.", 0, "user_data\\story\\Stage01.rkg"},
        {GK_STORY, "Stage01.", 1, "user_data\\story\\Stage01_c005_3.rkg"},
        {GK_CHALLENGE, "c1.", 1, "user_data\\challenge\\c1.rkg"},
        {GK_FREE, "Stage01.", 0, "user_data\\free\\Stage01.rkg"},
        {GK_FREE, "data\\stg4\\A.", 0, "user_data\\free\\A.rkg"},
        {GK_FREE, "..\\..\\A.", 0, "user_data\\free\\A.rkg"},
        {GK_FREE, "../../A.", 0, "user_data\\free\\A.rkg"},
        {GK_FREE, "C:A.", 0, "user_data\\free\\A.rkg"},
        {GK_FREE, "x\\C:/..\\A.", 0, "user_data\\free\\A.rkg"},
        {GK_FREE, "..\\", 0, nullptr},
        {GK_FREE, "a\\b/c\\", 0, nullptr},
        {GK_REPLAY, "Stage01.", 0, nullptr},
        {-1, "Stage01.", 0, nullptr},
        {GK_FREE, longName.c_str(), 0, nullptr},
    };
    for (const auto& c : cases) {
        std::string path = "unchanged";
        const int built = BuildRankingPath(path, c.kind, c.name, c.variation, 5, 3);
        EXPECT_EQ(built, c.path ? 1 : 0) << c.name;
        EXPECT_EQ(path, c.path ? c.path : "unchanged") << c.name;
    }
}

TEST_F(RankingTest, RankingFilesLoadAndSaveByStage) {
    std::filesystem::create_directories("user_data/free");
    cRankingSet set;
    InsertRankEntry(set.m_vTable[0], "abc", 1234);
    ASSERT_EQ(SaveRankingFile(set, GK_FREE, "Stage01.", 0, 0, 0), 1);
    EXPECT_TRUE(std::filesystem::exists("user_data/free/Stage01.rkg"));

    cRankingSet loaded;
    ASSERT_EQ(LoadRankingFile(loaded, GK_FREE, "Stage01.", 0, 0, 0), 1);
    EXPECT_EQ(loaded.m_vTable[0].m_vEntry[0].m_nScore, 1234);

    // `loaded` still holds the 1234 from the load before, so a failed load has to replace the set
    // and not just return 0.
    EXPECT_EQ(LoadRankingFile(loaded, GK_FREE, "Other.", 0, 0, 0), 0);
    EXPECT_EQ(loaded.m_vTable[0].m_vEntry[0].m_bUsed, 0) << "a missing file gives the fresh set";
    EXPECT_EQ(Flags(loaded), (std::vector<int32_t>{1, 1, 0, 1, 1}));

    ASSERT_EQ(LoadRankingFile(loaded, GK_FREE, "Stage01.", 0, 0, 0), 1);
    EXPECT_EQ(LoadRankingFile(loaded, GK_REPLAY, "Stage01.", 0, 0, 0), 0);
    EXPECT_EQ(loaded.m_vTable[0].m_vEntry[0].m_bUsed, 0);
    EXPECT_EQ(SaveRankingFile(set, GK_REPLAY, "Stage01.", 0, 0, 0), 0);

    Bytes newer = File(set);
    // The low byte goes from 0xC7 to 0xC8, which makes the version 968, above the program's 967.
    newer[0] = 0xC8;
    testing_support::WriteBytes("user_data/free/Stage01.rkg", newer);
    EXPECT_EQ(LoadRankingFile(loaded, GK_FREE, "Stage01.", 0, 0, 0), 0);
}
