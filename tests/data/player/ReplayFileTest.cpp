// Replay files: the stage image, the input record and the play state at the start of the play, as
// they are written and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayerFiles.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "platform/files/HostPath.h"
#include "platform/messagebox/MessageBox.h"
#include "support/Log.h"

using namespace player_test;
using event_test::Body;
using event_test::BodyAt;

namespace {

constexpr const char* kPath = "replay.rpl4_967";

// The stage as played: its own palettes and placements, with settings that differ from the stage as
// loaded (the replay takes the settings from there).
cStageData PlayedStage() {
    cStageData stage;
    stage.SetDefaults();
    stage.m_strName = "played";
    stage.m_nWidth = 30;
    stage.m_nHeight = 15;
    cBlockPalette block;
    block.SetDefaults();
    block.m_nGraphic = 3;
    block.m_nX = 4;
    block.m_nY = 14;
    stage.m_vBlockPlace.push_back(block);
    cCharaPalette hero;
    hero.SetDefaults();
    hero.m_strName = "hero";
    hero.m_nGraphic = 1;
    hero.m_nOperate = 0;
    hero.m_nX = 2;
    hero.m_nY = 13;
    stage.m_vCharaPlace.push_back(hero);
    // The last character palette gets a name too, so the played stage holds palettes, which the
    // pristine stage must not receive on a load.
    stage.m_vCharaPal.back().m_strName = "palette";
    stage.m_strFileName = "data\\stg4\\Stage.stg4_967";
    // As a load leaves it, with the values derived from the settings.
    stage.Normalize();
    return stage;
}

cStageData LoadedStage() {
    // Name, time limit and fill colour differ from the played stage, so a test can tell which
    // stage a setting came from. FreeRecordVector follows the changes, and the placements in a
    // replay therefore have to come from the played stage.
    cStageData stage = PlayedStage();
    stage.m_strName = "as loaded";
    stage.m_nTimeLimit = 123;
    stage.m_vBack.At(0).m_nFillColor = 9;
    stage.FreeRecordVector();
    return stage;
}

cReplayInput Recording() {
    cReplayInput input;
    input.m_nSeed = 0x01020304;
    input.m_bCleared = 1;
    // Stored as runs: the first words 2, 2, 6 become the values 2 and 6 with lengths 2 and 1, and
    // the second words 0, 1, 1 become 0 and 1 with lengths 1 and 2.
    const int16_t frames[][2] = {{2, 0}, {2, 1}, {6, 1}};
    for (const auto& words : frames) input.Record(words);
    return input;
}

cPlayState Snapshot() {
    // These values differ from the ones the tests put into the live state, so it shows whether a
    // load took the snapshot over.
    cPlayState state;
    state.m_nLife = 4;
    state.m_nPlayScore = 1500;
    state.m_strStageName = "Stage.";
    state.m_vCommonVar.At(7) = 77;
    return state;
}

class ReplayFileTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its report file.
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    }
    static bool IsReadOnly(const char* path) { return platform::IsReadOnlyFile(platform::ToHostPath(path)); }
};

TEST_F(ReplayFileTest, TheFileHoldsTheLoadedSettingsAroundThePlayedStageThenTheRecordingAndTheSnapshot) {
    cStageData played = PlayedStage();
    cStageData loaded = LoadedStage();
    cReplayInput input = Recording();
    cPlayState snapshot = Snapshot();
    ASSERT_EQ(input.SaveReplayFile(kPath, played, loaded, snapshot), 1);

    // The stage image is what a stage file of the played stage with the loaded settings holds.
    cStageData image = played;
    // Done on a copy: the loaded settings replace those of the played stage, while its palettes
    // and placements stay.
    image.CopyHeader(loaded);
    const Bytes stageBody = Body(image);
    const Bytes inputBody = Body(input);
    const Bytes stateBody = Body(snapshot);
    const Bytes file = testing_support::ReadBytes(kPath);
    // One version of 4 bytes heads the whole file; the three parts follow with no header of their
    // own.
    ASSERT_EQ(file.size(), 4 + stageBody.size() + inputBody.size() + stateBody.size());
    EXPECT_EQ(Slice(file, 0, 4), (Bytes{0xC7, 0x03, 0, 0}));  // 967
    EXPECT_EQ(Slice(file, 4, stageBody.size()), stageBody);
    // The stage image ends in 123456789 = 0x075BCD15.
    EXPECT_EQ(Slice(file, 4 + stageBody.size() - 4, 4), (Bytes{0x15, 0xCD, 0x5B, 0x07}));
    EXPECT_EQ(Slice(file, 4 + stageBody.size(), inputBody.size()), inputBody);
    EXPECT_EQ(Slice(file, 4 + stageBody.size() + inputBody.size(), stateBody.size()), stateBody);
    // The recording's body: two fields (seed, cleared), no strings, then the four lists.
    EXPECT_EQ(Slice(inputBody, 0, 16), (Bytes{2, 0, 0, 0, 4, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ReplayFileTest, AWrittenReplayIsReadOnlyAndNoSaveReplacesIt) {
    cStageData played = PlayedStage();
    cStageData loaded = LoadedStage();
    cReplayInput input = Recording();
    cPlayState snapshot = Snapshot();
    ASSERT_EQ(input.SaveReplayFile(kPath, played, loaded, snapshot), 1);
    EXPECT_TRUE(IsReadOnly(kPath));
    const Bytes before = testing_support::ReadBytes(kPath);

    // A changed seed makes the new recording differ from the old one, so an overwrite would show
    // in the byte comparison.
    input.m_nSeed = 99;
    EXPECT_EQ(input.SaveReplayFile(kPath, played, loaded, snapshot), 0);
    EXPECT_EQ(testing_support::ReadBytes(kPath), before);
    // A folder that does not exist cannot take a replay either.
    EXPECT_EQ(input.SaveReplayFile("none\\replay.rpl4_967", played, loaded, snapshot), 0);
}

TEST_F(ReplayFileTest, LoadingGivesThePlayedStageTheLoadedSettingsThePristineStageOnlyTheSettingsAndTheLiveStateTheSnapshot) {
    {
        // The saved objects go out of scope before the load, so what is checked below has to come
        // from the file.
        cStageData played = PlayedStage();
        cStageData loaded = LoadedStage();
        cReplayInput input = Recording();
        cPlayState snapshot = Snapshot();
        ASSERT_EQ(input.SaveReplayFile(kPath, played, loaded, snapshot), 1);
    }
    cStageData stage;
    // File names set before the load have to survive it, both here and in the pristine stage.
    stage.m_strFileName = "user_data\\rpl4\\replay.rpl4_967";
    cStageData pristine;
    pristine.m_strFileName = "kept";
    cPlayState live;
    live.m_nLife = 1;
    cReplayInput input;
    ASSERT_EQ(input.LoadReplayFile(kPath, stage, pristine, live), 1);

    EXPECT_EQ(stage.m_strName, "as loaded");
    EXPECT_EQ(stage.m_nTimeLimit, 123);
    EXPECT_EQ(stage.m_vBack.At(0).m_nFillColor, 9);
    ASSERT_EQ(stage.m_vCharaPlace.size(), 1u);
    EXPECT_EQ(stage.m_vCharaPlace[0].m_strName, "hero");
    EXPECT_EQ(stage.m_vBlockPlace.size(), 1u);
    EXPECT_EQ(stage.m_strFileName, "user_data\\rpl4\\replay.rpl4_967") << "the stage still names the replay";

    EXPECT_EQ(pristine.m_strName, "as loaded");
    EXPECT_EQ(pristine.m_nTimeLimit, 123);
    EXPECT_TRUE(pristine.m_vCharaPal.empty());
    EXPECT_TRUE(pristine.m_vCharaPlace.empty());
    EXPECT_TRUE(pristine.m_vBlockPlace.empty());
    EXPECT_EQ(pristine.m_strFileName, "kept");

    EXPECT_EQ(input.m_nSeed, 0x01020304);
    EXPECT_EQ(input.m_bCleared, 1);
    int16_t words[2] = {};
    // Play returns 0 here and gives the first recorded frame, {2, 0}.
    ASSERT_EQ(input.Play(words), 0);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 0);

    EXPECT_EQ(live.m_nLife, 4);
    EXPECT_EQ(live.m_nPlayScore, 1500);
    EXPECT_EQ(live.m_vCommonVar.At(7), 77);
}

TEST_F(ReplayFileTest, AFileOfVersion172HasNoPlayStateAndLeavesTheLiveStateAlone) {
    // Version 172: the stage image without its trailer, the recording without the cleared flag (931).
    cStageData image = PlayedStage();
    cReplayInput recording = Recording();
    RecordBytes bytes;
    bytes.U32(172);
    Bytes stageBody = BodyAt(172, image);
    // The last 4 bytes are the trailer 123456789, which a file of 172 does not have; left in, they
    // would stand where the recording should start.
    stageBody.resize(stageBody.size() - 4);
    const Bytes inputBody = BodyAt(172, recording);
    bytes.Raw(stageBody.data(), stageBody.size()).Raw(inputBody.data(), inputBody.size());
    testing_support::WriteBytes(kPath, bytes.bytes);

    cStageData stage;
    cStageData pristine;
    cPlayState live;
    live.m_nLife = 3;
    live.m_vCommonVar.At(7) = 5;
    cReplayInput input;
    // Set to 1 beforehand, so the 0 expected below shows that the load clears the flag when the
    // file has none.
    input.m_bCleared = 1;
    ASSERT_EQ(input.LoadReplayFile(kPath, stage, pristine, live), 1);
    EXPECT_EQ(stage.m_strName, "played");
    EXPECT_EQ(input.m_nSeed, 0x01020304);
    EXPECT_EQ(input.m_bCleared, 0);
    EXPECT_EQ(input.m_vDir, (cVector<int16_t>{2, 6}));
    EXPECT_EQ(live.m_nLife, 3);
    EXPECT_EQ(live.m_vCommonVar.At(7), 5);
}

TEST_F(ReplayFileTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    cStageData played = PlayedStage();
    cStageData loaded = LoadedStage();
    cReplayInput recording = Recording();
    cPlayState snapshot = Snapshot();
    ASSERT_EQ(recording.SaveReplayFile("whole.rpl4_967", played, loaded, snapshot), 1);
    const Bytes whole = testing_support::ReadBytes("whole.rpl4_967");
    cStageData image = played;
    image.CopyHeader(loaded);
    // The recording starts here, after 4 bytes of version and the whole stage image. Two of the
    // cuts and the damaged run are placed from this offset.
    const size_t stageEnd = 4 + Body(image).size();

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    Bytes newer = whole;
    newer[0] = 0xC8;  // 968
    Bytes runs = whole;
    // The first direction run (after the body of 16 bytes and two counted lists of 2 words) made 0.
    runs[stageEnd + 16 + 4 + 4 + 4 + 4 + 4] = 0;
    // stageEnd + 20 ends just after the first list's count, which promises 2 words that are
    // missing. Cutting 3 bytes off the end spoils the play state alone, after the stage and the
    // recording could be read whole.
    const Case cases[] = {
        {"cut in the stage image", Slice(whole, 0, stageEnd - 10), "の読み込みに失敗しました！"},
        {"cut in the recording", Slice(whole, 0, stageEnd + 20), "の読み込みに失敗しました！"},
        {"cut in the play state", Slice(whole, 0, whole.size() - 3), "の読み込みに失敗しました！"},
        {"a run of 0 frames", runs, "の読み込みに失敗しました！"},
        {"newer than the program", newer,
         "の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(kPath);
        testing_support::WriteBytes(kPath, c.bytes);
        // Shown boxes would add up from case to case, so they are cleared before each load;
        // exactly one box is then expected per failure.
        platform::ClearShownMessageBoxes();
        cStageData stage = PlayedStage();
        stage.m_strName = "before";
        cStageData pristine;
        pristine.m_strName = "pristine before";
        cPlayState live;
        live.m_nLife = 9;
        cReplayInput input;
        input.m_nSeed = 5;
        EXPECT_EQ(input.LoadReplayFile(kPath, stage, pristine, live), 0);
        // Nothing may change even when the damage lies in the last part, so a load has to hold
        // back what it has read until the whole file has proved good.
        EXPECT_EQ(stage.m_strName, "before");
        EXPECT_EQ(stage.m_vCharaPlace.size(), 1u);
        EXPECT_EQ(pristine.m_strName, "pristine before");
        EXPECT_EQ(live.m_nLife, 9);
        EXPECT_EQ(input.m_nSeed, 5);
        const auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string(kPath) + " " + c.message);
    }
    platform::ClearShownMessageBoxes();
    cStageData stage;
    cStageData pristine;
    cPlayState live;
    cReplayInput input;
    EXPECT_EQ(input.LoadReplayFile("missing.rpl4_967", stage, pristine, live), 0);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "missing.rpl4_967 の読み込みに失敗しました！") << "a missing file is not a newer one";
}

}  // namespace
