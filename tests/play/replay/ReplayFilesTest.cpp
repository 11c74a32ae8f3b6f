// Replay files of stage play: their names, the automatic save when a play ends and the replay keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "DiskFreeProbe.h"
#include "ProgramReset.h"
#include "TestSupport.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "platform/files/HostPath.h"
#include "platform/input/Keyboard.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/system/LocalTime.h"
#include "platform/window/WindowMessages.h"
#include "play/replay/ReplayFile.h"
#include "shell/App.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;

// 8 GiB, far above the 123289600 bytes an automatic save asks for, so the space check matters only
// where a test sets the probe lower.
constexpr uint64_t kFilesPlentyOfSpace = uint64_t{1} << 33;
// SYSTEMTIME has the day of the week before the day: this is 5 March 2024, 07:08:09, the
// "2024_0305_070809" of the expected names.
const SYSTEMTIME kNow = {2024, 3, 2, 5, 7, 8, 9, 0};
constexpr const char* kStageFile = "data\\stg4\\Stage.stg4_967";

// Runs the replay code without a real window, clock or disk limit: the time is fixed, the free
// space comes from a probe, and requests to the window end up in `sent`.
class ReplayFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWholeProgram();
        dwDataVersion = DATA_VERSION;
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        fs::create_directories("user_data/rpl4");
        platform::SetFixedLocalTime(&kNow);
        // No window exists; the fixture's address merely serves as a handle that is not null.
        hMainWnd.store(reinterpret_cast<HWND>(this));
        // Stands in for the window procedure. It notes each request and answers WM_SAVEREPLAY by
        // raising bReplaySaveDone, without writing a file.
        platform::ServeWindowRequests([this](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            sent.emplace_back(msg, static_cast<int>(wParam));
            if (msg == WM_SAVEREPLAY) bReplaySaveDone = 1;
            return 0;
        });
        recStage.SetDefaults();
        recStage.m_strName = "草原";
        recStage.m_strFileName = kStageFile;
        // Copied after the name and file name are set, so that both stage records carry the same
        // header.
        recStageOrg.CopyHeader(recStage);
        gameMain.m_nPlayMode = PLAY_MODE_FREE;
        recOption.m_nReplayAutoSave = 2;
        recSystem.m_bReplayRecord = 1;
    }
    void TearDown() override {
        platform::ReleaseAllKeys();
        platform::SetFixedLocalTime(nullptr);
        // The handler captures the fixture, so it must be gone before the fixture is destroyed.
        platform::StopServingWindowRequests();
        recSystem = cSystemData();
        testing_support::ResetWholeProgram();
        dwDataVersion = 0;
    }

    // The stored full path of a name in the replay folder.
    static std::string InFolder(const std::string& name) {
        // The program's stored paths use backslashes, while the tests reach the same files through
        // fs::path with forward slashes.
        return platform::CurrentFolderStored() + "\\user_data\\rpl4\\" + name;
    }
    // The content is no replay: it occupies the name, and the "x" shows later whether the file was
    // overwritten.
    static void Touch(const std::string& name) { testing_support::WriteText(fs::path("user_data/rpl4") / name, "x"); }
    // Every frame gets the same two words, so the frames join into one run: 5 frames give an
    // m_vDirRun of {5}.
    static void Record(cReplayInput& input, int frames) {
        const int16_t words[2] = {2, 1};
        for (int i = 0; i < frames; ++i) input.Record(words);
    }
    // The sound-effect slots asked for, oldest first.
    std::vector<int> Sounds() const {
        std::vector<int> slots;
        for (auto [msg, wParam] : sent)
            if (msg == WM_PLAYSE) slots.push_back(wParam);
        return slots;
    }
    // The order of a directory listing is unspecified, so the tests use the count, or the name
    // when there is a single file.
    static std::vector<std::string> ReplayFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator("user_data/rpl4")) names.push_back(entry.path().filename());
        return names;
    }

    testing_support::TempFolder folder;
    testing_support::DiskFreeProbe disk{kFilesPlentyOfSpace};
    std::vector<std::pair<UINT, int>> sent;
};

TEST_F(ReplayFilesTest, TheNameIsTheTimeTheStageTheVariationAndTheClearInTheReplayFolder) {
    // Naming 0 takes the base name of the stage file, naming 1 the stage's own name. A variation
    // adds its number in three digits and its value, "_c001_5", and a clear adds "_CLEAR_" after
    // that.
    struct Case {
        int naming;
        std::string stageName;
        int variation;
        int cleared;
        std::string expected;
    };
    const Case cases[] = {
        {0, "草原", 1, 1, "2024_0305_070809_Stage_c001_5_CLEAR_.rpl4_967"},
        {0, "草原", 0, 0, "2024_0305_070809_Stage.rpl4_967"},
        {1, "草原", 0, 1, "2024_0305_070809_草原_CLEAR_.rpl4_967"},
        // A name from the project never leads out of the folder.
        {1, "..\\..\\evil", 0, 0, "2024_0305_070809_evil.rpl4_967"},
    };
    for (const Case& c : cases) {
        recSystem.m_nReplayNameStyle = c.naming;
        recStage.m_strName = c.stageName;
        recPlayState.m_bVariation = c.variation;
        // Set in every case, yet they appear in the name only when m_bVariation is 1.
        recPlayState.m_nVarNo = 1;
        recPlayState.m_nVarValue = 5;
        std::string name;
        EXPECT_EQ(MakeReplayFileName(name, kStageFile, c.cleared), 1);
        EXPECT_EQ(name, InFolder(c.expected));
    }
    // Without a stage file the call still returns 1 but empties the name, so a caller has to look
    // at the name and not just at the result.
    std::string name = "old";
    EXPECT_EQ(MakeReplayFileName(name, "", 1), 1);
    EXPECT_EQ(name, "");
}

TEST_F(ReplayFilesTest, ANameTakenInTheSameSecondIsNumberedUpTo999) {
    std::string name;
    MakeReplayFileName(name, kStageFile, 0);
    EXPECT_EQ(name, InFolder("2024_0305_070809_Stage.rpl4_967"));
    Touch("2024_0305_070809_Stage.rpl4_967");
    MakeReplayFileName(name, kStageFile, 0);
    EXPECT_EQ(name, InFolder("2024_0305_070809_Stage (2).rpl4_967"));
    Touch("2024_0305_070809_Stage (2).rpl4_967");
    MakeReplayFileName(name, kStageFile, 0);
    EXPECT_EQ(name, InFolder("2024_0305_070809_Stage (3).rpl4_967"));
    // The plain name and (2) already exist, so this fills the rest. The search then ends at (999)
    // although that name is taken too: the returned name is not sure to be free.
    for (int n = 3; n <= 999; ++n) Touch("2024_0305_070809_Stage (" + std::to_string(n) + ").rpl4_967");
    MakeReplayFileName(name, kStageFile, 0);
    EXPECT_EQ(name, InFolder("2024_0305_070809_Stage (999).rpl4_967"));
}

TEST_F(ReplayFilesTest, TheAutomaticSaveFollowsTheOptionOncePerPlay) {
    struct Case {
        int option, cleared;
        bool written;
    };
    // Option 0 saves nothing, 1 saves cleared plays and 2 saves both kinds.
    const Case cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}, {2, 0, true}, {2, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option * 10 + c.cleared);
        for (const std::string& file : ReplayFiles()) {
            // Saved replays are read-only, so write permission is given back first; some systems
            // refuse to delete them otherwise.
            fs::permissions(fs::path("user_data/rpl4") / file, fs::perms::owner_write, fs::perm_options::add);
            fs::remove(fs::path("user_data/rpl4") / file);
        }
        // A written case leaves this flag raised, which would block the save of the next case.
        bReplayAutoSaved = 0;
        recOption.m_nReplayAutoSave = c.option;
        recReplayInput.Reset();
        recReplayInput.m_nSeed = 321;
        recReplayInput.m_bCleared = c.cleared;
        Record(recReplayInput, 5);
        EXPECT_EQ(AutoSaveReplay(), c.written ? 1 : 0);
        const std::vector<std::string> files = ReplayFiles();
        ASSERT_EQ(files.size(), c.written ? 1u : 0u);
        if (!c.written) continue;
        EXPECT_EQ(files[0], c.cleared ? "2024_0305_070809_Stage_CLEAR_.rpl4_967" : "2024_0305_070809_Stage.rpl4_967");
        EXPECT_TRUE(platform::IsReadOnlyFile(fs::path("user_data/rpl4") / files[0]));
        cReplayInput loaded;
        cStageData stage;
        cStageData pristine;
        cPlayState state;
        // Reading the file back through the game's own loader shows that the seed and the input
        // were stored, not just that a file appeared.
        ASSERT_EQ(loaded.LoadReplayFile("user_data\\rpl4\\" + files[0], stage, pristine, state), 1);
        EXPECT_EQ(loaded.m_nSeed, 321);
        EXPECT_EQ(loaded.m_vDirRun, (cVector<int32_t>{5}));
        // Saved once per play: the next end of the same play writes nothing.
        EXPECT_EQ(AutoSaveReplay(), 0);
        EXPECT_EQ(ReplayFiles().size(), 1u);
    }
}

TEST_F(ReplayFilesTest, NoAutomaticSaveOfAPlaybackATestPlayAFreeStageStartOrAnEmptyRecording) {
    // With frames recorded, a refusal below can come only from the condition that the case sets.
    Record(recReplayInput, 3);
    struct Case {
        const char* what;
        void (*set)();
        void (*undo)();
    };
    const Case cases[] = {
        {"playback", [] { gameMain.m_nPlayMode = PLAY_MODE_REPLAY; }, [] { gameMain.m_nPlayMode = PLAY_MODE_FREE; }},
        {"recording off", [] { recSystem.m_bReplayRecord = 0; }, [] { recSystem.m_bReplayRecord = 1; }},
        {"test play", [] { bTestPlay = 1; }, [] { bTestPlay = 0; }},
        {"free stage start", [] { bFreeStageBoot = 1; }, [] { bFreeStageBoot = 0; }},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(AutoSaveReplay(), 0) << c.what;
        // These refusals leave the flag down, so they do not use up the play's one save.
        EXPECT_EQ(bReplayAutoSaved.load(), 0) << c.what;
        c.undo();
    }
    // Comes last because it raises the flag, after which the cases above would be refused for that
    // reason instead.
    recReplayInput.Reset();
    EXPECT_EQ(AutoSaveReplay(), 0);
    EXPECT_EQ(bReplayAutoSaved.load(), 1) << "an empty recording counts as saved";
    EXPECT_TRUE(ReplayFiles().empty());
}

TEST_F(ReplayFilesTest, TooLittleFreeSpaceIsToldOncePerPlay) {
    Record(recReplayInput, 3);
    const char* text = "リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。";
    // One byte below the limit; 123289600 further down is the first amount that is enough.
    disk.Set(123289599);
    EXPECT_EQ(AutoSaveReplay(), 0);
    // The second attempt fails silently: there is still one message box, and the report holds the
    // text once.
    EXPECT_EQ(AutoSaveReplay(), 0);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), std::string(text) + "\r\n");
    EXPECT_TRUE(ReplayFiles().empty());

    // Lowering the flag stands for the start of another play.
    bReplayAutoSaved = 0;
    disk.Set(123289600);
    EXPECT_EQ(AutoSaveReplay(), 1);
    EXPECT_EQ(ReplayFiles().size(), 1u);
}

TEST_F(ReplayFilesTest, WhenEveryNumberedNameIsTakenTheFailedSaveIsReportedAndThePlayGoesOn) {
    Record(recReplayInput, 3);
    Touch("2024_0305_070809_Stage.rpl4_967");
    for (int n = 2; n <= 999; ++n) Touch("2024_0305_070809_Stage (" + std::to_string(n) + ").rpl4_967");
    // The last numbered name is an earlier replay, read-only as every replay is.
    const fs::path last = "user_data/rpl4/2024_0305_070809_Stage (999).rpl4_967";
    fs::permissions(last, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    // MakeReplayFileName can offer nothing but the taken (999), and the read-only file there makes
    // the write fail. The earlier replay keeps its "x".
    EXPECT_EQ(AutoSaveReplay(), 0);
    EXPECT_EQ(testing_support::ReadText(last), "x");
    // A failed replay save is not fatal: neither a forced quit nor a WM_CLOSE follows the message.
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 0u);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "リプレイファイル " + InFolder("2024_0305_070809_Stage (999).rpl4_967") + " の保存に失敗しました！");
    // Makes the file writable again, so that nothing hinders the removal of the test's folder.
    fs::permissions(last, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ReplayFilesTest, F2WithoutAPreviousPlayIsRefusedWithASoundAtMostEvery60Frames) {
    recSystem.m_bReplayKeySave = 1;
    // Only the current play has a recording, so F2, which saves the previous one, finds nothing.
    Record(recReplayInput, 3);
    platform::SetKeyDown(platform::VK_F1 + 1, true);
    int acted = 0;
    // The key stays down throughout and each poll counts as a frame. The next sound would be due
    // at frame 181, beyond the 130 polled.
    for (int frame = 0; frame < 130; ++frame) acted += PollReplaySaveKeys();
    EXPECT_EQ(acted, 0);
    // Frames 1, 61 and 121.
    EXPECT_EQ(Sounds(), (std::vector<int>{3, 3, 3}));
}

TEST_F(ReplayFilesTest, F1SavesTheCurrentPlayAndF2ThePreviousOneThroughTheWindow) {
    recSystem.m_bReplayKeySave = 1;
    Record(recReplayInput, 3);
    Record(recPrevReplayInput, 4);
    platform::SetKeyDown(platform::VK_F1, true);
    EXPECT_EQ(PollReplaySaveKeys(), 1);
    EXPECT_EQ(nReplaySaveWhich.load(), 0);
    // F1 is released first, so that the second poll sees F2 alone.
    platform::SetKeyDown(platform::VK_F1, false);
    platform::SetKeyDown(platform::VK_F1 + 1, true);
    EXPECT_EQ(PollReplaySaveKeys(), 1);
    EXPECT_EQ(nReplaySaveWhich.load(), 1);
    // The sound of slot 1 is asked for before the save, and the save's wParam matches
    // nReplaySaveWhich: 0 for the current play, 1 for the previous one.
    const std::vector<std::pair<UINT, int>> expected = {
        {WM_PLAYSE, 1}, {WM_SAVEREPLAY, 0}, {WM_PLAYSE, 1}, {WM_SAVEREPLAY, 1}};
    EXPECT_EQ(sent, expected);
}

TEST_F(ReplayFilesTest, TheReplayKeysDoNothingInPlaybackOrWithoutTheirSwitches) {
    // A recording exists and F1 stays down, so each poll would have something to save; one
    // condition at a time stops it.
    Record(recReplayInput, 3);
    platform::SetKeyDown(platform::VK_F1, true);
    recSystem.m_bReplayKeySave = 0;
    EXPECT_EQ(PollReplaySaveKeys(), 0);
    recSystem.m_bReplayKeySave = 1;
    recSystem.m_bReplayRecord = 0;
    EXPECT_EQ(PollReplaySaveKeys(), 0);
    recSystem.m_bReplayRecord = 1;
    gameMain.m_nPlayMode = PLAY_MODE_REPLAY;
    EXPECT_EQ(PollReplaySaveKeys(), 0);
    // Unlike F2 without a previous play, these refusals do not even ask for a sound.
    EXPECT_TRUE(sent.empty());
}

}  // namespace
