/*
 * Saves play states at the current and at older data versions, loads the bytes back and checks
 * offsets, converted values and repaired lists. Current files come from File, older ones from
 * PlayStateFileAt, which writes while the global data version is switched; both go in through
 * LoadFile. The last test drives Reset and StartNewGame, and the latter works on the program-wide
 * records, so what it leaves there has to be cleared.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlayerFiles.h"
#include "data/player/cPlayState.h"

using namespace player_test;

class PlayStateTest : public PlayerTest {};

namespace {

// The play-state file that version `version` wrote for `s`: the registered block of that version, and
// the trailing lists that version had. The hero slots are left out (count 0) unless asked for.
Bytes PlayStateFileAt(uint32_t version, cPlayState& s, bool heroSlots = false) {
    // The version is switched before the file is opened and put back after it is closed, so that
    // what is written in between follows the old version. An early return in between would leave
    // the old version in force.
    const uint32_t current = dwDataVersion;
    dwDataVersion = version;
    std::unique_ptr<cSaveFile> file = OpenSaveFile("old.dat");
    // The base-class Save is called by name to write the registered block alone; cPlayState's own
    // trailing data follows by hand, in the order a load reads it.
    s.cDataRecord::Save(*file);
    file->WriteBytes(&s.m_stSaveTime, sizeof s.m_stSaveTime);
    if (version >= 501) file->WriteValues(s.m_vCarryFlag);
    if (heroSlots) SaveRecordList(*file, s.m_vCarryOver);
    else file->WriteCount(0);
    SaveRecordList(*file, s.m_vClearRecord);
    SaveRecordList(*file, s.m_vStageResult);
    file->WriteValues(s.m_vStageSwitch);
    file->WriteValues(s.m_vCommonVar);
    if (version >= 915) file->WriteValues(s.m_vSavedVar);
    CloseDataFile(std::move(file));
    dwDataVersion = current;
    return testing_support::ReadBytes("old.dat");
}

Bytes I32Bytes(int32_t v) {
    RecordBytes b;
    return b.I32(v).bytes;
}

const SYSTEMTIME kSaveTime = {2024, 5, 5, 17, 13, 45, 30, 250};

}  // namespace

TEST_F(PlayStateTest, FreshStateSavesTheDocumentedLayout) {
    cPlayState s;
    s.m_stSaveTime = kSaveTime;
    const Bytes file = File(s);
    // Offsets count from the 4-byte version: the int count is at 4, the ints fill 8 to 167, and
    // the string count follows at 168. Offset 120 is therefore int (120 - 8) / 4 = 28, counted
    // from 0.
    EXPECT_EQ(Slice(file, 4, 4), I32Bytes(40)) << "40 registered ints";
    EXPECT_EQ(Slice(file, 120, 4), I32Bytes(1)) << "m_nChallengeOpen";
    EXPECT_EQ(Slice(file, 132, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF})) << "m_nSaveSlot";
    EXPECT_EQ(Slice(file, 168, 4), I32Bytes(4)) << "four strings";
    // An empty string is stored as length 1 with no characters after it, so three of them take 12
    // bytes; "aaa" has length 4 and its terminator is written.
    EXPECT_EQ(Slice(file, 172, 12), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Slice(file, 184, 8), (Bytes{4, 0, 0, 0, 'a', 'a', 'a', 0}));
    EXPECT_EQ(Slice(file, 192, 16), (Bytes{0xE8, 0x07, 5, 0, 5, 0, 17, 0, 13, 0, 45, 0, 30, 0, 0xFA, 0}));
    EXPECT_EQ(Slice(file, 208, 4), I32Bytes(25)) << "the carry flags";
    // The 25 flags fill 212 to 311, which puts the hero-slot count at 312 and the slot's own int
    // count at 316.
    EXPECT_EQ(Slice(file, 312, 8), (Bytes{1, 0, 0, 0, 5, 0, 0, 0})) << "one hero slot of five ints";
    // The end: 40 challenge results (the system data's count), 1000 switches, 1001 variables, 0 saved.
    RecordBytes tail;
    tail.I32(40);
    for (int i = 0; i < 40; ++i) tail.I32(2).I32(0).I32(0).I32(0);
    tail.I32(1000).I32(1);
    for (int i = 1; i < 1000; ++i) tail.I32(0);
    tail.I32(1001);
    for (int i = 0; i < 1001; ++i) tail.I32(0);
    tail.I32(0);
    // Without this check a short file would make the unsigned subtraction below wrap round.
    ASSERT_GT(file.size(), tail.bytes.size());
    EXPECT_EQ(Slice(file, file.size() - tail.bytes.size(), tail.bytes.size()), tail.bytes);

    cPlayState back;
    ASSERT_EQ(LoadFile(back, file), 1);
    EXPECT_EQ(File(back), file);
}

TEST_F(PlayStateTest, SaveLoadSaveKeepsAPlayedState) {
    cPlayState s;
    s.m_nMapX = 4;
    s.m_nAfterLastWorld = 2;
    s.m_nLife = 3;
    s.m_strStageName = "A.";
    s.m_strNextStage = "next.";
    s.m_vCarryFlag[7] = 1;
    s.m_vCarryOver[0].m_nHp = 12;
    s.m_vCarryOver[0].m_Chara.m_nScale = 3;
    s.RecordClearScore("A.", "A_c005_3.", 1, 5, 3, 700);
    s.m_vStageSwitch[999] = 1;
    s.m_vCommonVar[1000] = -8;
    // Called after variable 1000 is set, since it copies the common variables into m_vSavedVar,
    // where -8 is looked for after the load.
    s.SaveStageStart();
    const Bytes first = File(s);
    cPlayState back;
    ASSERT_EQ(LoadFile(back, first), 1);
    EXPECT_EQ(File(back), first);
    EXPECT_EQ(back.m_vCarryOver[0].m_Chara.m_nScale, 3);
    EXPECT_EQ(back.m_vClearRecord.At(0).m_strStageKey, "A_c005_3.");
    EXPECT_EQ(back.m_vSavedVar.At(1000), -8);

    // A snapshot is a whole copy of its own.
    cPlayState snapshot;
    snapshot = s;
    // An int, a string, a nested record and a list are changed in the original, so storage shared
    // with the snapshot would show in its bytes.
    s.m_nMapX = 0;
    s.m_strStageName.clear();
    s.m_vCarryOver[0].m_Chara.m_nScale = 1;
    s.m_vClearRecord.clear();
    EXPECT_EQ(File(snapshot), first);
}

TEST_F(PlayStateTest, OlderFilesAreBroughtToTheCurrentMeaning) {
    // Each case names the version its file is written at; the loop gives every case the same
    // starting values. For 165 the written state holds 5 and the target 7, so the expected 1 has
    // to come from the conversion.
    const struct {
        uint32_t version;
        std::function<void(const cPlayState&)> check;
    } cases[] = {
        {165, [](const cPlayState& s) { EXPECT_EQ(s.m_nStageBgmParam, 1); }},
        {168, [](const cPlayState& s) { EXPECT_EQ(s.m_bAutoSave, 0); }},
        {181, [](const cPlayState& s) { EXPECT_EQ(s.m_nRemainHp + s.m_nRemainSp, 0); }},
        {189, [](const cPlayState& s) { EXPECT_EQ(s.m_bMapReturn, 0); }},
        {190, [](const cPlayState& s) { EXPECT_EQ(s.m_nMapPrevX + s.m_nMapPrevY, 0); }},
        {193, [](const cPlayState& s) { EXPECT_EQ(s.m_nMapState, 0); }},
        {500,
         [](const cPlayState& s) {
             // A file of 500 has no carry-flag list, and the load sets 25 ones; from 501 on the
             // flags come from the file.
             EXPECT_EQ(s.m_vCarryFlag, cVector<int32_t>(25, 1));
             EXPECT_EQ(s.m_nRemainHp, 6) << "kept from 182 on";
         }},
        {753,
         [](const cPlayState& s) {
             EXPECT_EQ(s.m_vCommonVar.size(), 1001u) << "variable 1000 is addressable";
             EXPECT_EQ(s.m_vCommonVar[999], 99);
             EXPECT_EQ(s.m_vSavedVar.size(), 1001u);
             EXPECT_EQ(s.m_vCarryFlag[3], 0);
         }},
        {803, [](const cPlayState& s) { EXPECT_EQ(s.m_vStageSwitch[0], 1); }},
        {915,
         [](const cPlayState& s) {
             // With 2 written, a file of 915 fills m_nLegacy and leaves m_nAfterLastWorld at the 1
             // it had; a file of 916 fills m_nAfterLastWorld instead. The two cases hold this
             // boundary from both sides.
             EXPECT_EQ(s.m_nLegacy, 2) << "the fourth value";
             EXPECT_EQ(s.m_nAfterLastWorld, 1) << "kept from before the load";
             EXPECT_EQ(s.m_vStageSwitch[0], 0);
         }},
        {916,
         [](const cPlayState& s) {
             EXPECT_EQ(s.m_nAfterLastWorld, 2);
             EXPECT_EQ(s.m_nLegacy, 0);
         }},
    };
    for (const auto& c : cases) {
        cPlayState written;
        written.m_nAfterLastWorld = written.m_nLegacy = 2;
        written.m_nStageBgmParam = 5;
        written.m_bAutoSave = written.m_bMapReturn = 1;
        written.m_nRemainHp = written.m_nRemainSp = 6;
        written.m_nMapPrevX = written.m_nMapPrevY = written.m_nMapState = 3;
        written.m_vStageSwitch[0] = 0;
        // A fresh list has 1001 values, so this drops variable 1000 and the file carries 1000
        // values; the load has to add the last one.
        written.m_vCommonVar.resize(1000, 99);
        written.m_vCommonVar[999] = 99;
        cPlayState loaded;
        loaded.m_nAfterLastWorld = 1;
        loaded.m_nStageBgmParam = loaded.m_bAutoSave = loaded.m_bMapReturn = 7;
        loaded.m_nRemainHp = loaded.m_nRemainSp = loaded.m_nMapPrevX = loaded.m_nMapPrevY = loaded.m_nMapState = 7;
        SCOPED_TRACE(c.version);
        ASSERT_EQ(LoadFile(loaded, PlayStateFileAt(c.version, written)), 1);
        c.check(loaded);
    }
}

TEST_F(PlayStateTest, MapPositionAndChallengeResultsFollowTheProject) {
    // The project has 3 challenge stages here, so the 5 written results are cut to 3 and
    // m_nChallengeOpen drops from 5 to 3. PlayerTest's TearDown puts recSystem back.
    recSystem.m_nChallengeStages = 3;
    cPlayState written;
    written.m_nMapX = 25;
    written.m_nMapY = -2;
    written.m_vStageResult.resize(5);
    written.m_vStageResult[2].m_nBest = 90;
    written.m_nChallengeOpen = 5;
    cPlayState loaded;
    ASSERT_EQ(LoadFile(loaded, PlayStateFileAt(967, written)), 1);
    EXPECT_EQ(loaded.m_nMapX, 9) << "the world map's start column";
    EXPECT_EQ(loaded.m_nMapY, -2) << "negative positions are left to the scene";
    ASSERT_EQ(loaded.m_vStageResult.size(), 3u);
    EXPECT_EQ(loaded.m_vStageResult[2].m_nBest, 90);
    EXPECT_EQ(loaded.m_nChallengeOpen, 3);

    written.m_vStageResult.resize(1);
    ASSERT_EQ(LoadFile(loaded, PlayStateFileAt(967, written)), 1);
    EXPECT_EQ(loaded.m_vStageResult.size(), 3u);

    cPlayState saved;
    saved.m_nMapY = 15;
    // Called for its effect on the record: saving corrects the position in `saved` itself, from 15
    // to 7, and not just in the bytes.
    File(saved);
    EXPECT_EQ(saved.m_nMapY, 7) << "before every save as well";
}

// Counts of 0 keep an int32 list and empty a record list; lists a damaged file left short are
// padded to what play takes by number; a negative record-list count is an empty list.
TEST_F(PlayStateTest, ShortAndEmptyListsAfterLoad) {
    cPlayState written;
    written.m_vCarryFlag = {1, 1};
    written.m_vStageSwitch = {0, 1};
    written.m_vCommonVar.clear();
    written.m_vClearRecord.resize(2);
    cPlayState loaded;
    // Fives differ from the zeros of a fresh list, so a list rebuilt by the load could not pass
    // for the one kept.
    loaded.m_vCommonVar.assign(1001, 5);
    ASSERT_EQ(LoadFile(loaded, PlayStateFileAt(967, written)), 1);
    EXPECT_EQ(loaded.m_vCarryFlag.size(), 25u);
    EXPECT_EQ(loaded.m_vCarryFlag[1], 1);
    EXPECT_EQ(loaded.m_vCarryOver.size(), 1u) << "a hero slot for play";
    EXPECT_EQ(loaded.m_vStageSwitch.size(), 1000u);
    EXPECT_EQ(loaded.m_vStageSwitch[1], 1);
    EXPECT_EQ(loaded.m_vCommonVar, cVector<int32_t>(1001, 5)) << "count 0 keeps the list";
    EXPECT_EQ(loaded.m_vClearRecord.size(), 2u);

    written.m_vClearRecord.clear();
    ASSERT_EQ(LoadFile(loaded, PlayStateFileAt(967, written)), 1);
    EXPECT_TRUE(loaded.m_vClearRecord.empty());

    // The hero-slot count sits right after the carry flags.
    Bytes file = PlayStateFileAt(967, written);
    // Save time at 192, its 16 bytes, the flag count's 4 and two flags of 4 bytes give 220. The
    // 192 holds only while the strings have their fresh lengths.
    const size_t heroCount = 192 + 16 + 4 + 2 * 4;
    ASSERT_EQ(Slice(file, heroCount, 4), I32Bytes(0));
    file[heroCount] = file[heroCount + 1] = file[heroCount + 2] = file[heroCount + 3] = 0xFF;
    cPlayState negative;
    ASSERT_EQ(LoadFile(negative, file), 1);
    EXPECT_EQ(negative.m_vCarryOver.size(), 1u);
}

TEST_F(PlayStateTest, ClearRecordsBefore759UseTheirNameAsKey) {
    cPlayState written;
    written.RecordClearScore("A.", "A_c005_3.", 1, 5, 3, 700);
    cPlayState loaded;
    // The key given at recording, A_c005_3., is gone after a load at 758: the name A. stands in
    // for it and m_bVariation comes back as 0.
    ASSERT_EQ(LoadFile(loaded, PlayStateFileAt(758, written)), 1);
    ASSERT_EQ(loaded.m_vClearRecord.size(), 1u);
    EXPECT_EQ(loaded.m_vClearRecord[0].m_strStageKey, "A.");
    EXPECT_EQ(loaded.m_vClearRecord[0].m_nBestScore, 700);
    EXPECT_EQ(loaded.m_vClearRecord[0].m_bVariation, 0);
}

TEST_F(PlayStateTest, ResetAndNewGame) {
    cPlayState s;
    s.m_nScore = 5;
    s.m_strStageName = "A.";
    s.m_vSavedVar = {1, 2};
    s.m_stSaveTime = kSaveTime;
    s.m_vClearRecord.resize(3);
    // The lists are made too long (30 flags, 2 hero slots) or too short (5 switches, 3 variables),
    // so Reset has to restore their lengths as well as their values.
    s.m_vCarryFlag.assign(30, 1);
    s.m_vCarryOver.resize(2);
    s.m_vCarryOver[0].m_nLife = 7;
    s.m_vStageSwitch.assign(5, 1);
    s.m_vCommonVar.assign(3, 9);
    s.Reset(4);
    EXPECT_EQ(s.m_vCarryFlag, cVector<int32_t>(25, 0));
    ASSERT_EQ(s.m_vCarryOver.size(), 1u);
    EXPECT_EQ(s.m_vCarryOver[0].m_nLife, cCarryOver().m_nLife);
    cVector<int32_t> switches(1000, 0);
    switches[0] = 1;
    EXPECT_EQ(s.m_vStageSwitch, switches);
    EXPECT_EQ(s.m_vCommonVar, cVector<int32_t>(1001, 0));
    EXPECT_EQ(s.m_nScore, 0);
    EXPECT_EQ(s.m_strStageName, "");
    EXPECT_EQ(s.m_strRankName, "aaa");
    EXPECT_EQ(s.m_nChallengeOpen, 1);
    EXPECT_EQ(s.m_nSaveSlot, -1);
    EXPECT_EQ(s.m_vStageResult.size(), 4u);
    EXPECT_TRUE(s.m_vClearRecord.empty());
    EXPECT_EQ(s.m_vSavedVar, (cVector<int32_t>{1, 2})) << "kept";
    EXPECT_EQ(s.m_stSaveTime.wYear, 2024) << "kept";

    // StartNewGame takes the lives for GK_STORY and the start column from the program-wide
    // records. 4 start lives leave m_nLife at 3, one less; UNLIMITED_LIVES goes into both fields
    // without that step.
    recSystem.m_vStartLives[GK_STORY] = 4;
    recSystem.m_vUnlimitedLives[GK_STORY] = 0;
    recWorldMap.m_nStartX = 3;
    recPlayState.m_nRound = 2;
    StartNewGame();
    EXPECT_EQ(recPlayState.m_nMapX, 3);
    EXPECT_EQ(recPlayState.m_nMapY, 7);
    EXPECT_EQ(recPlayState.m_nRound, 0);
    EXPECT_EQ(recPlayState.m_nStartLife, 4);
    EXPECT_EQ(recPlayState.m_nLife, 3);
    EXPECT_EQ(recPlayState.m_vStageResult.size(), static_cast<size_t>(recSystem.m_nChallengeStages));
    recSystem.m_vUnlimitedLives[GK_STORY] = 1;
    StartNewGame();
    EXPECT_EQ(recPlayState.m_nStartLife, UNLIMITED_LIVES);
    EXPECT_EQ(recPlayState.m_nLife, UNLIMITED_LIVES);
    // PlayerTest's own TearDown restores recSystem and recWorldMap but does not name recPlayState,
    // so the started game is cleared here.
    recPlayState.Reset(0);
}
