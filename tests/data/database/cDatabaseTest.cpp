/*
 * Runs the load of the whole database against table files written for each test. DatabaseLoadTest
 * first writes all ten tables without entries, so a test replaces or removes just the files it is
 * about and the others load without trouble. recDatabase.Load reads the files; LoadDatabase goes
 * on to the reversed working copies and the runtime frame and effect tables. Failures are read
 * back from the report file and, in one test, from the shown message boxes.
 */
#include <gtest/gtest.h>

#include "DatabaseFiles.h"
#include "platform/messagebox/MessageBox.h"
#include "support/Log.h"

using testing_support::ReadText;

namespace {

constexpr int kTables[] = {DP_ANIMESET, DP_ANIME,   DP_BMPCHARAEXC, DP_SWORDTYPE, DP_EFFECT,
                           DP_CHARAEFFECT, DP_SCREFFECT, DP_PICTURE, DP_SOUND, DP_BGM};

// Every table file with the header and the entry count 0.
void WriteEmptyTables() {
    for (int dp : kTables) WriteTableFile(dp, TableFileBytes(967, 0));
}

// The number in each name shows which entries a load kept: after a cut at 128 the last one is
// s127.
RecordBytes SwordTypeBodies(int count) {
    RecordBytes b;
    for (int i = 0; i < count; ++i) AddBody(b, 1, {0}, {"s" + std::to_string(i), "", ""}).I32(0);
    return b;
}

RecordBytes AnimeBody(const std::string& name, const std::vector<std::array<int32_t, 3>>& frames) {
    RecordBytes b;
    b.I32(3).I16(0).U8(1).I16(0).I32(1).Str(name).I32(static_cast<int32_t>(frames.size()));
    for (const auto& f : frames) b.I32(3).I32(f[0]).I32(f[1]).I32(f[2]).I32(0);
    return b;
}

// Each row is the kind followed by its five parameters.
RecordBytes DefinitionBodies(const std::vector<std::array<int32_t, 6>>& defs) {
    RecordBytes b;
    for (const auto& d : defs) AddBody(b, 2, std::vector<int32_t>(d.begin(), d.end()), {"def"});
    return b;
}

class DatabaseLoadTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        WriteEmptyTables();
    }
    static std::string Report() { return ReadText("Report_Game.txt"); }
};

TEST_F(DatabaseLoadTest, TablesWithoutEntriesKeepTheDefaults) {
    WriteTableFile(DP_ANIME, {0xC7, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    // A negative count is treated like 0: the two default sounds stay.
    WriteTableFile(DP_SOUND, TableFileBytes(967, -5));
    ASSERT_EQ(LoadDatabase(), 1);
    const cDatabase& db = recDatabase;
    ASSERT_EQ(db.m_vAnime.size(), 2u);
    EXPECT_EQ(db.m_vAnime[0].m_strName, "なし");
    EXPECT_EQ(db.m_vAnime[1].m_strName, "アクションA");
    EXPECT_EQ(db.m_vAnimeSet.size(), 1u);
    EXPECT_EQ(db.m_vSwordType.size(), 1u);
    // The reversed copies and the runtime tables are counted as well: LoadDatabase has to build
    // them from the defaults too, with one element per entry.
    for (size_t n : {db.m_vBmpCharaExc.size(), db.m_vEffect.size(), db.m_vCharaEffect.size(), db.m_vScrEffect.size(),
                     db.m_vPicture.size(), db.m_vSound.size(), db.m_vBgm.size(), db.m_vCharaEffectRev.size(),
                     db.m_vScrEffectRev.size(), vecAnimeTbl.size(), vecEffectTbl.size(), vecCharaEffectTbl.size(),
                     vecCharaEffectTbl2.size(), vecScrEffectTbl.size(), vecScrEffectTbl2.size()})
        EXPECT_EQ(n, 2u);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vCharaEffect[1].m_nKind, 1);
    EXPECT_EQ(Report(), "");
}

TEST_F(DatabaseLoadTest, LoadedEntriesReplaceTheDefaults) {
    WriteTableFile(DP_ANIME, TableFileBytes(967, 1, AnimeBody("walk", {{1, 2, 0}})));
    WriteTableFile(DP_CHARAEFFECT, TableFileBytes(967, 3, DefinitionBodies({{5, 10, 1, 8, 0, 0},
                                                                             {15, 10, 1, 8, 0, 0},
                                                                             {4, 5, 0, 32, 2, 2}})));
    ASSERT_EQ(recDatabase.Load(), 1);
    ASSERT_EQ(recDatabase.m_vAnime.size(), 1u);
    EXPECT_EQ(recDatabase.m_vAnime[0].m_strName, "walk");
    ASSERT_EQ(recDatabase.m_vCharaEffect.size(), 3u);
    EXPECT_EQ(recDatabase.m_vCharaEffect[0].m_nKind, 0);  // "none" whatever the file says
    EXPECT_EQ(recDatabase.m_vCharaEffect[1].m_nKind, 15);
    recDatabase.MakeWorkingCopies();
    EXPECT_EQ(recDatabase.m_vCharaEffectRev[0].m_nKind, 0);
    // MakeWorkingCopies leaves the parameters in their order, so the end value 32 is still at
    // index 2. Start and end trade places only later, in BuildCharaEffectTable.
    EXPECT_EQ(recDatabase.m_vCharaEffectRev[2].m_nParam[2], 32);
}

TEST_F(DatabaseLoadTest, OldSwordTypeFilesAreCutAt128) {
    // The limit depends on the file's version, not on the count alone: 130 entries at 827 load as
    // 128, while 828 keeps all 130. 100 entries at 827 are below the limit and stay complete.
    struct Case {
        uint32_t version;
        int stored;
        size_t loaded;
    } cases[] = {{827, 130, 128}, {828, 130, 130}, {827, 100, 100}, {967, 129, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " with " << c.stored);
        // Back to the defaults, so that entries of the previous case cannot pass for loaded ones.
        recDatabase = cDatabase();
        WriteTableFile(DP_SWORDTYPE, TableFileBytes(c.version, c.stored, SwordTypeBodies(c.stored)));
        ASSERT_EQ(recDatabase.Load(), 1);
        ASSERT_EQ(recDatabase.m_vSwordType.size(), c.loaded);
        EXPECT_EQ(recDatabase.m_vSwordType.back().m_strName, "s" + std::to_string(c.loaded - 1));
    }
}

TEST_F(DatabaseLoadTest, MissingEffectTableStopsTheLoadAfterFourTables) {
    RecordBytes sets;
    for (const char* name : {"a", "b", "c"}) AddBody(sets, 3, {4, 8, 0}, {name}).I32(0);
    WriteTableFile(DP_ANIMESET, TableFileBytes(967, 3, sets));
    WriteTableFile(DP_SWORDTYPE, TableFileBytes(967, 2, SwordTypeBodies(2)));
    RecordBytes picture;
    WriteTableFile(DP_PICTURE, TableFileBytes(967, 1, AddBody(picture, 1, {0}, {"p", "p.bmp"})));
    // Tables are read in a fixed order and the first failure ends the load. Animation sets and
    // sword types come before the effects and keep their loaded entries, since nothing is rolled
    // back. Pictures come later, so their two defaults stay although the file holds one entry.
    std::filesystem::remove(platform::ToHostPath(strDataPath[DP_EFFECT]));

    EXPECT_EQ(LoadDatabase(), 0);
    // The first line names the failed table, the second is added by LoadDatabase. Tests that call
    // recDatabase.Load directly do not get that closing line.
    EXPECT_EQ(Report(), "data\\database\\Effect.dat の読み込みに失敗しました！\r\nデータベースの読み込みに失敗…\r\n");
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "data\\database\\Effect.dat の読み込みに失敗しました！");
    EXPECT_EQ(recDatabase.m_vAnimeSet.size(), 3u);
    EXPECT_EQ(recDatabase.m_vSwordType.size(), 2u);
    EXPECT_EQ(recDatabase.m_vPicture.size(), 2u);  // not read
    EXPECT_EQ(recDatabase.m_vPicture[0].m_strName, "");
    // The load ended before the working copies were made.
    EXPECT_TRUE(recDatabase.m_vCharaEffectRev.empty());
}

TEST_F(DatabaseLoadTest, NewerTableIsRefusedWithItsOwnMessage) {
    // The table has no entries that could fail to read, so the refusal comes from the header
    // alone: 968 is one above the 967 that the other tables carry.
    WriteTableFile(DP_BGM, TableFileBytes(968, 0));
    EXPECT_EQ(recDatabase.Load(), 0);
    EXPECT_EQ(Report(),
              "data\\database\\Bgm.dat の読み込みに失敗しました！\r\n"
              "実行ファイル(.exe)より上位のバージョンのファイルは使用できません。\r\n");
}

// A table whose file does not hold what its count promises is a failed load, and the table stays as
// it was; a count far beyond the file stops at the file's end.
TEST_F(DatabaseLoadTest, DamagedTableIsAFailedLoad) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"two entries promised, one there", TableFileBytes(967, 2, AnimeBody("walk", {}))},
        {"huge count", TableFileBytes(967, 0x7FFFFFFF, AnimeBody("walk", {}))},
        {"huge frame count", TableFileBytes(967, 1, RecordBytes().I32(0).I32(1).Str("x").I32(0x40000000))},
        {"no count", {0xC7, 0x03, 0x00, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recDatabase = cDatabase();
        // Starts a new report, so that the comparison below sees the line of this case alone.
        std::filesystem::remove("Report_Game.txt");
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        WriteTableFile(DP_ANIME, c.file);
        EXPECT_EQ(recDatabase.Load(), 0);
        EXPECT_EQ(Report(), "data\\database\\Anime.dat の読み込みに失敗しました！\r\n");
        ASSERT_EQ(recDatabase.m_vAnime.size(), 2u);
        EXPECT_EQ(recDatabase.m_vAnime[0].m_strName, "なし");
        // The default entry keeps its single frame as well: a partly read animation must not reach
        // the table.
        EXPECT_EQ(recDatabase.m_vAnime[0].m_vFrame.size(), 1u);
    }
}

TEST_F(DatabaseLoadTest, CarriageReturnsLeaveTheNames) {
    // Has to be set before the load, which takes the carriage returns out of the strings it reads.
    // The line feed stays, so the name keeps its two lines.
    bRemoveCR = 1;
    RecordBytes picture;
    WriteTableFile(DP_PICTURE, TableFileBytes(967, 1, AddBody(picture, 1, {0}, {"a\r\nb", "p.bmp"})));
    ASSERT_EQ(recDatabase.Load(), 1);
    EXPECT_EQ(recDatabase.m_vPicture[0].m_strName, "a\nb");
}

}  // namespace
