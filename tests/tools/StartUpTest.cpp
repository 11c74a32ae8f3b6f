// The whole program on the default project, headless: the first start's copy of the project, start-up,
// the game thread's frames, closing and what is saved; and the ways a start can end early.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "ChildProcess.h"
#include "DefaultProject.h"
#include "Eventually.h"
#include "HostileNames.h"
#include "ProgramReset.h"
#include "TestSupport.h"
#include "data/DataPath.h"
#include "data/ProjectRefs.h"
#include "data/database/cDatabase.h"
#include "data/player/cFreeData.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayData.h"
#include "data/stage/StartStageFile.h"
#include "data/system/SystemData.h"
#include "game/events/ParamBinding.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDState.h"
#include "media/sound/DSound.h"
#include "platform/audio/AudioDevice.h"
#include "platform/d3d/SoftD3DDevice.h"
#include "platform/ddraw/SoftDDraw.h"
#include "platform/editor/EditorNotice.h"
#include "platform/files/HostPath.h"
#include "platform/graphics/BmpReader.h"
#include "platform/instance/SingleInstance.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/text/TextCodec.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/MainWindow.h"
#include "platform/window/Presenter.h"
#include "platform/window/WindowMessages.h"
#include "shell/App.h"
#include "shell/AppInit.h"
#include "shell/PrivateMessages.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/cWindowData.h"
#include "support/Log.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        dwDataVersion = DATA_VERSION;
        ASSERT_TRUE(default_project::WriteProjectFiles());
        ASSERT_TRUE(default_project::WriteMediaFiles());
        dwDataVersion = 0;
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }
    void TearDown() override { ResetState(); }

    static void ResetState() { testing_support::ResetWholeProgram(); }

    // Runs the program until the game thread has presented `frames` frames, then does what a player
    // closing the window does (or `during`, when given). The command line and the show state are as
    // the entry point gives them.
    int Run(uint64_t frames, std::function<void()> during = {}, const std::string& commandLine = "",
            int showState = 1) {
        std::atomic<bool> ended{false};
        std::thread player([frames, during, &ended] {
            const bool ran = testing_support::Eventually(
                [&] { return bForceQuit || platform::GetPresenter().FramesPresented() >= frames; });
            EXPECT_TRUE(ran);
            if (during) {
                during();
                return;
            }
            // On a slow run the window may not exist yet: a close posted to no window would be lost
            // and the program would run on.
            testing_support::Eventually([&] { return hMainWnd.load() != nullptr || ended; });
            platform::PostWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
        });
        const int code = AppMain(commandLine, showState);
        ended = true;
        player.join();
        return code;
    }

    // The picture the window was given: the loading picture at the top left, its transparent pixels
    // and the rest of the screen black (no scene draws yet), and the project's frame-rate panel at
    // the bottom right, whose figures change from frame to frame (`withPanel`: the first frame of a
    // start is shown before the game's frames, which draw the panel).
    static void ExpectLoadingPicture(const platform::Frame& frame = platform::GetPresenter().LastFrame(),
                                     bool withPanel = true) {
        platform::Bitmap loading;
        ASSERT_TRUE(platform::LoadBmpFile("bmp\\Loading.bmp", loading));
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 480);
        int wrong = 0;
        int panel = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (x >= 494 && y >= 462) {
                    panel += frame.At(x, y) != 0;
                    continue;
                }
                const bool inside = x < loading.width && y < loading.height;
                const uint32_t expected = inside && loading.Index(x, y) != 0 ? loading.Pixel(x, y) : 0;
                wrong += frame.At(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
        if (withPanel) {
            EXPECT_GT(panel, 100);
        }
    }

    std::vector<std::string> Report() { return testing_support::SplitLines(ReadText("Report_Game.txt")); }

    // The program itself, headless, started in the run folder with `args`, its standard error kept, its
    // message boxes answered as `boxAnswers` says (RT_MESSAGE_BOX_ANSWERS). It runs until it ends by itself or `endWhen` holds, when SIGTERM ends it; so does a program that
    // does neither within the waiting limit, so that a start that should end fails the test instead
    // of hanging it.
    struct ProgramRun {
        bool endedByItself = false;
        int status = 0;
        std::string told;  // standard error
        std::string maps;  // what the program had mapped when it was ended (/proc/PID/maps)
    };
    static ProgramRun RunProgram(std::vector<std::string> args, const std::function<bool()>& endWhen = [] {
        return false;
    }, const std::string& boxAnswers = "") {
        args.insert(args.begin(), "--headless");
        ProgramRun run;
        const pid_t child = testing_support::ChildProcess(GAME_PROGRAM, args)
                                .Open(STDERR_FILENO, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC)
                                .Set("RT_MESSAGE_BOX_ANSWERS", boxAnswers)
                                .Start();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return run;
        }
        testing_support::Eventually([&] {
            run.endedByItself = run.endedByItself || ::waitpid(child, &run.status, WNOHANG) == child;
            return run.endedByItself || endWhen();
        });
        if (!run.endedByItself) {
            run.maps = ReadText("/proc/" + std::to_string(child) + "/maps");
            ::kill(child, SIGTERM);
            ::waitpid(child, &run.status, 0);
        }
        run.told = ReadText("stderr.txt");
        return run;
    }

    testing_support::TempFolder folder;
};

// A headless run shows no window and plays no sound: past its start-up it has loaded no library of a
// window system or sound server, SDL's included.
TEST_F(StartUpTest, AHeadlessRunLoadsNoWindowSystem) {
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=none.stg4\nExit\n");
    const std::string last = "「none.stg4」の読み込みに失敗しました！";
    bool reached = false;
    // The first start's question whether to copy the project is answered Yes.
    const ProgramRun run = RunProgram({}, [&] { return reached = Has(Report(), last); }, "yes");
    ASSERT_TRUE(reached);
    ASSERT_FALSE(run.endedByItself) << run.status << "\n" << run.told;
    EXPECT_NE(run.maps.find("libvorbisfile"), std::string::npos) << "the program's own libraries are listed";
    for (const char* library : {"libSDL2", "libX11", "libwayland", "libpulse", "libasound"})
        EXPECT_EQ(run.maps.find(library), std::string::npos) << library;
}

TEST_F(StartUpTest, FirstStartCopiesTheProjectRunsFramesAndSavesOnClose) {
    platform::QueueMessageBoxAnswer(IDYES);  // create data from default
    vecCmdParam.clear();

    EXPECT_EQ(Run(5), 0);

    // The event system's parameter table is built: a bindable setting of every command kind that has.
    ASSERT_EQ(vecCmdParam.size(), 40u);
    EXPECT_EQ(vecCmdParam[11].size(), 32u);

    EXPECT_TRUE(fs::exists("data/System.dat"));
    const std::vector<std::string> report = Report();
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[0], "App : ver 967");
    for (const std::string& line : report) EXPECT_EQ(line.find("失敗"), std::string::npos) << line;
    // Only the question about the data folder was asked.
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].answer, IDYES);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(gameMain.m_nScene, SCENE_TITLE);
    EXPECT_EQ(bTestPlay, 0);
    EXPECT_TRUE(strTestStage.empty());
    EXPECT_EQ(bWindowed, 1);
    EXPECT_EQ(nColorDepth, 32);

    // What closing saves: the lists' states as they were loaded (fresh), and where the window was.
    cFreeData freshFree;
    freshFree.SaveToFile("fresh_free.dat");
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), testing_support::ReadBytes("fresh_free.dat"));
    cReplayData freshReplay;
    freshReplay.SaveToFile("fresh_replay.dat");
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), testing_support::ReadBytes("fresh_replay.dat"));
    // The largest whole scale that fits a 1920 x 1040 work area is 2, centred on the 1920 x 1080 desktop.
    const std::vector<uint8_t> window = testing_support::ReadBytes("user_data/Window.dat");
    ASSERT_EQ(window.size(), 32u);
    auto field = [&](int i) { return static_cast<int32_t>(window[8 + 4 * i] | window[9 + 4 * i] << 8 |
                                                          window[10 + 4 * i] << 16 | window[11 + 4 * i] << 24); };
    EXPECT_EQ(field(2), 1280);
    EXPECT_EQ(field(3), 960);
    EXPECT_EQ(field(4), 0);

    ExpectLoadingPicture();
}

TEST_F(StartUpTest, DirectDrawInAWindowShowsTheSamePicture) {
    fs::copy("default", "data", fs::copy_options::recursive);
    testing_support::WriteText("System.ini", "Direct3D=0\nWindowMode=1\nExit\n");

    EXPECT_EQ(Run(5), 0);

    EXPECT_EQ(lpDTCon, nullptr);
    ExpectLoadingPicture();
}

// Full screen under DirectDraw draws the palette project at 8 bits, which takes the blend table of the
// player's colour option from the bundled media.
TEST_F(StartUpTest, DirectDrawInFullScreenTakesTheBundledBlendTable) {
    fs::copy("default", "data", fs::copy_options::recursive);
    testing_support::WriteText("System.ini", "Direct3D=0\nWindowMode=0\nExit\n");

    EXPECT_EQ(Run(5), 0);

    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(bWindowed, 0);
    EXPECT_EQ(nColorDepth, 8);
    EXPECT_EQ(std::vector<uint8_t>(byBlendTable, byBlendTable + kBlendTableSize),
              testing_support::ReadBytes("bmp/hbt/hbt00.dat"));
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 0u);
}

// The settings file the build puts into the run folder: a window, and no frame-rate panel over the
// picture, whose corner stays black.
TEST_F(StartUpTest, TheRunFolderSettingsShowNoFrameRatePanel) {
    fs::copy("default", "data", fs::copy_options::recursive);
    fs::copy_file(RUN_SETTINGS_FILE, "System.ini", fs::copy_options::overwrite_existing);

    EXPECT_EQ(Run(5), 0);

    EXPECT_EQ(bWindowed, 1);
    const platform::Frame frame = platform::GetPresenter().LastFrame();
    ASSERT_EQ(frame.width, 640);
    int panel = 0;
    for (int y = 462; y < 480; ++y)
        for (int x = 494; x < 640; ++x) panel += frame.At(x, y) != 0;
    EXPECT_EQ(panel, 0);
}

TEST_F(StartUpTest, TheStoredPlacementAndAHandEditedVolumeAreTakenAsTheyCanBe) {
    fs::copy("default", "data", fs::copy_options::recursive);
    fs::create_directories("user_data");
    dwDataVersion = DATA_VERSION;  // the files of a player who ran the program before
    cWindowData placement;
    placement.Set(100, 50, 1280, 480, 0);  // each side a whole multiple, not the same one
    ASSERT_EQ(placement.SaveToFile("user_data\\Window.dat"), 1);
    const std::vector<uint8_t> stored = testing_support::ReadBytes("user_data/Window.dat");
    cOptionData options;
    options.m_nSeVolume = 99;
    ASSERT_EQ(options.SaveToFile("user_data\\Option.dat"), 1);
    dwDataVersion = 0;

    long volume = -1;
    EXPECT_EQ(Run(3, [&] {
                  volume = DSGetVolume(&vecSound.At(0), 0);
                  platform::PostWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
              }),
              0);

    EXPECT_EQ(volume, 0) << "the loudest level";
    // Closing stores the placement it was given back.
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), stored);
}

TEST_F(StartUpTest, WithoutASoundDeviceEverySoundIsAskedForAndThePlayGoesOn) {
    fs::copy("default", "data", fs::copy_options::recursive);
    platform::SetNullAudioDeviceAvailable(false);
    platform::CloseAudioOutput();

    int stoppedBySounds = -1;
    bool framesAfter = false;
    EXPECT_EQ(Run(3, [&] {
                  // Every system sound slot, as the menus and the play scene ask for them.
                  for (int slot = 0; slot < 17; ++slot)
                      platform::SendWindowMessage(hMainWnd.load(), WM_PLAYSE, slot, 0);
                  stoppedBySounds = bForceQuit.load();
                  const uint64_t seen = platform::GetPresenter().FramesPresented();
                  framesAfter = testing_support::Eventually(
                      [&] { return bForceQuit || platform::GetPresenter().FramesPresented() >= seen + 3; });
                  platform::PostWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
              }),
              0);

    EXPECT_EQ(stoppedBySounds, 0);
    EXPECT_TRUE(framesAfter);
    EXPECT_EQ(bForceQuit.load(), 0);
    const std::vector<std::string> report = Report();
    EXPECT_TRUE(Has(report, "DSInit Err"));
    for (const std::string& line : report) EXPECT_NE(line.rfind("err ", 0), 0u) << line;
    // The 17 system sounds and the 8 entries of the project's sound table after its "none": the
    // table is there, and nothing in it was loaded or played.
    ASSERT_EQ(vecSound.size(), 25u);
    for (const DSSOUNDDATA& slot : vecSound) EXPECT_TRUE(slot.lpBuffer.empty());
    EXPECT_TRUE(platform::AudioMixer().TakePlayed().empty());
    // A close in order saves the lists.
    EXPECT_TRUE(fs::exists("user_data/Free.dat"));
}

// The project's music table holds "none" and 10 pieces: 11 entries, numbers 0 to 10.
TEST_F(StartUpTest, MenuMusicPastTheMusicTableIsClearedAtStartUp) {
    fs::copy("default", "data", fs::copy_options::recursive);
    dwDataVersion = DATA_VERSION;  // the authoring tool's file, naming pieces that were deleted since
    cSystemData stored;
    ASSERT_EQ(stored.LoadFromFile("data\\System.dat"), 1);
    stored.m_vMenuBgm = {11, 10, -1, 12, 1, 0};
    ASSERT_EQ(stored.SaveToFile("data\\System.dat"), 1);
    dwDataVersion = 0;

    EXPECT_EQ(Run(3), 0);

    ASSERT_EQ(recDatabase.m_vBgm.size(), 11u);
    EXPECT_EQ(std::vector<int32_t>(recSystem.m_vMenuBgm.begin(), recSystem.m_vMenuBgm.end()),
              (std::vector<int32_t>{0, 10, 0, 0, 1, 0}));
}

TEST_F(StartUpTest, AFreeStageWithANumberedVersionStartsInPlay) {
    fs::copy("default", "data", fs::copy_options::recursive);
    fs::copy_file("data/stg4/Stage1.stg4_967", "s.stg4_002");
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=s.stg4\nExit\n");

    EXPECT_EQ(Run(3), 0);

    EXPECT_EQ(bDirectPlay.load(), 1);
    EXPECT_EQ(gameMain.m_nScene, SCENE_PLAY);
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_TITLE);
    EXPECT_EQ(gameMain.m_nPlayMode, PLAY_MODE_FREE);
    EXPECT_EQ(gameMain.m_nGameKind, 2);
    EXPECT_EQ(iniSystem.szFreeStage, "s.stg4_002");
    EXPECT_EQ(recPlayState.m_nLife, UNLIMITED_LIVES);
    // A direct start closes without asking.
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// A stage to start directly that is not there is reported and the title comes. Named on the command
// line (a test play), the player who mistyped it learns it on standard error too; the settings'
// FreeStage is the project's, and only reported.
TEST_F(StartUpTest, AMissingStageToStartIsReportedAndTheTitleComes) {
    fs::copy("default", "data", fs::copy_options::recursive);
    struct MissingCase {
        const char* what;
        std::string freeStage;
        std::string commandLine;
        std::string line;
        bool told;
    };
    const MissingCase cases[] = {
        {"the settings' FreeStage", "none.stg4", "", "「none.stg4」の読み込みに失敗しました！", false},
        {"the command line", "", "nosuchfile.stg4_967", "「nosuchfile.stg4_967」の読み込みに失敗しました！", true},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=" + c.freeStage + "\nExit\n");

        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(3, {}, c.commandLine, c.commandLine.empty() ? 1 : TEST_PLAY_SHOW_STATE), 0);
        const std::string told = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(Has(Report(), c.line));
        EXPECT_EQ(told, c.told ? platform::SjisToUtf8(c.line) + "\n" : "");
        EXPECT_EQ(bDirectPlay.load(), 0);
        EXPECT_EQ(gameMain.m_nScene, SCENE_TITLE);
        EXPECT_TRUE(iniSystem.szFreeStage.empty());
    }
}

// The program itself, started on a stage path that is mistyped: standard error says so, and the
// program plays on (the title, above).
TEST_F(StartUpTest, AMistypedStageOnTheCommandLineIsToldOnStandardErrorAndTheProgramPlaysOn) {
    fs::copy("default", "data", fs::copy_options::recursive);
    const std::string line = "「nosuchfile.stg4_967」の読み込みに失敗しました！";
    bool reached = false;
    const ProgramRun run = RunProgram({"nosuchfile.stg4_967"}, [&] { return reached = Has(Report(), line); });
    ASSERT_TRUE(reached) << run.told;
    EXPECT_FALSE(run.endedByItself) << run.status;
    EXPECT_EQ(run.told, platform::SjisToUtf8(line) + "\n");
}

TEST_F(StartUpTest, ASettingsFileWithoutItsEndIsReportedAndTheDefaultsAreUsed) {
    fs::copy("default", "data", fs::copy_options::recursive);
    testing_support::WriteText("System.ini", "Direct3D=0\nWindowMode=1\nExit");

    EXPECT_EQ(Run(3), 0);

    EXPECT_TRUE(Has(Report(), "System.ini の読み込みに失敗しました！"));
    ASSERT_FALSE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "System.ini の読み込みに失敗しました！");
}

TEST_F(StartUpTest, ADisplayThatCannotOpenEndsTheStartWithAMessageAndTellsTheAuthoringTool) {
    fs::copy("default", "data", fs::copy_options::recursive);
    platform::d3d::Driver().direct3DAvailable = false;
    platform::ddraw::Driver().failCreate = true;
    {
        const testing_support::ScopedVariable notices(platform::EDITOR_NOTICE_VARIABLE,
                                                      (fs::current_path() / "notices.txt").string());
        EXPECT_EQ(AppMain("", TEST_PLAY_SHOW_STATE), EXIT_START_FAILED);
    }

    EXPECT_TRUE(Has(Report(), "DDInit失敗"));
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "DDInit失敗");
    EXPECT_FALSE(fs::exists("user_data/Free.dat"));
    EXPECT_FALSE(fs::exists("user_data/Replay.dat"));
    // The test play's start and its failure, nothing after.
    EXPECT_EQ(ReadText("notices.txt"), "notice 1 1\nnotice 0 0\n");
}

TEST_F(StartUpTest, AMissingSystemBitmapEndsTheStartWithTheLoadersMessage) {
    fs::copy("default", "data", fs::copy_options::recursive);
    fs::remove("bmp/Symbol.bmp");

    EXPECT_EQ(AppMain("", 1), EXIT_START_FAILED);

    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "bmp\\Symbol.bmp の読み込みに失敗！");
    EXPECT_EQ(bStarted.load(), 0);
}

// A start that fails ends cleanly: the failure's lines close the report, a line break inside a text
// written as the text mode writes it like each line's end, the program returns 0, the lock is given
// back and nothing of the player's is saved. The data folder cannot be made without default\ or when
// the player says No; a database table of a newer version is refused with the second line that says so.
TEST_F(StartUpTest, AStartThatFailsEndsCleanlyWithItsReportLinesInCrLf) {
    const std::string dataFailure = "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。";
    const std::string newer = "data\\database\\AnimeSet.dat の読み込みに失敗しました！\n"
                              "実行ファイル(.exe)より上位のバージョンのファイルは使用できません。";
    const std::string question = "データが存在しません！デフォルトデータを作成しますか？\n";
    struct FailureCase {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> boxes;
        std::string reportEnd;
    };
    const FailureCase cases[] = {
        {"a database table newer than the program",
         [] {
             fs::copy("default", "data", fs::copy_options::recursive);
             // The version that begins every record file: one past the program's.
             std::vector<uint8_t> table = testing_support::ReadBytes("data/database/AnimeSet.dat");
             table[0] = (DATA_VERSION + 1) & 0xFF;
             table[1] = (DATA_VERSION + 1) >> 8;
             testing_support::WriteBytes("data/database/AnimeSet.dat", table);
         },
         {newer, "データベースの読み込みに失敗…"},
         "data\\database\\AnimeSet.dat の読み込みに失敗しました！\r\n"
         "実行ファイル(.exe)より上位のバージョンのファイルは使用できません。\r\n"
         "データベースの読み込みに失敗…\r\n"},
        {"the player says No to the default data",
         [] { platform::QueueMessageBoxAnswer(IDNO); },
         {question, dataFailure},
         "「data」フォルダの作成に失敗…\r\n「default」フォルダに問題がある可能性があります。\r\n"},
        {"no default folder",
         [] { fs::remove_all("default"); },
         {dataFailure},
         "「data」フォルダの作成に失敗…\r\n「default」フォルダに問題がある可能性があります。\r\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        fs::remove_all("data");
        fs::remove_all("user_data");
        c.prepare();

        EXPECT_EQ(AppMain("", 1), EXIT_START_FAILED);

        std::vector<std::string> boxes;
        for (const platform::ShownMessageBox& box : platform::ShownMessageBoxes()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        const std::string report = ReadText("Report_Game.txt");
        EXPECT_EQ(report.rfind("App : ver 967\r\n", 0), 0u) << report;
        ASSERT_GE(report.size(), c.reportEnd.size());
        EXPECT_EQ(report.substr(report.size() - c.reportEnd.size()), c.reportEnd);
        for (size_t i = report.find('\n'); i != std::string::npos; i = report.find('\n', i + 1))
            EXPECT_EQ(report[i - 1], '\r') << "a bare line feed at " << i;
        EXPECT_EQ(bStarted.load(), 0);
        EXPECT_EQ(ReadText("game.lock"), "") << "the lock was given back";
        EXPECT_FALSE(fs::exists(".rt-copy-data"));
        EXPECT_FALSE(fs::exists("user_data/Free.dat"));
        EXPECT_FALSE(fs::exists("user_data/Replay.dat"));
        EXPECT_FALSE(fs::exists("user_data/Window.dat"));
    }
    EXPECT_FALSE(fs::exists("data")) << "no data folder was made";
}

// A link in default\ that leads to no file (its target gone, or links round in a loop) is no regular
// file: the first start leaves it out with a line in the report and copies the rest of the project.
TEST_F(StartUpTest, ALinkToNothingInTheDefaultProjectIsLeftOutAndTheCopyGoesOn) {
    fs::create_symlink("Gone.dat", "default/Dangling.dat");
    fs::create_symlink("Loop2.dat", "default/database/Loop1.dat");
    fs::create_symlink("Loop1.dat", "default/database/Loop2.dat");
    platform::QueueMessageBoxAnswer(IDYES);

    EXPECT_EQ(Run(3), 0);

    std::vector<std::string> left;
    for (const std::string& line : Report())
        if (line.find("失敗") != std::string::npos || line.find("コピー") != std::string::npos) left.push_back(line);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{
                        "default\\Dangling.dat は通常のファイルではないためコピーしませんでした！",
                        "default\\database\\Loop1.dat は通常のファイルではないためコピーしませんでした！",
                        "default\\database\\Loop2.dat は通常のファイルではないためコピーしませんでした！",
                    }));
    EXPECT_EQ(gameMain.m_nScene, SCENE_TITLE);
    EXPECT_GE(platform::GetPresenter().FramesPresented(), 3u);
    EXPECT_EQ(testing_support::ReadBytes("data/System.dat"), testing_support::ReadBytes("default/System.dat"));
    for (const char* name : {"data/Dangling.dat", "data/database/Loop1.dat", "data/database/Loop2.dat"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << name;
}

// The program itself at its first start, with a FIFO in default\: the copy's line for it follows the
// report's description of the machine and of the display (whose lines come as the display opens), as
// the start-up's own lines do, here the missing free stage of its last step. A start that fails before
// the display opens (the FIFO in place of a database table) still tells it, as it ends.
TEST_F(StartUpTest, AFirstStartTellsWhatItLeftOutAfterTheSystemReport) {
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=none.stg4\nExit\n");
    const std::string missingStage = "「none.stg4」の読み込みに失敗しました！";
    struct FifoCase {
        const char* name;
        bool started;
        std::vector<std::string> reportEnd;
    };
    const FifoCase cases[] = {
        {"Pipe.dat", true,
         {"Mode : Window", "Bpp : 32", "default\\Pipe.dat は通常のファイルではないためコピーしませんでした！",
          missingStage}},
        {"database/Sound.dat", false,
         {"data\\database\\Sound.dat の読み込みに失敗しました！", "データベースの読み込みに失敗…",
          "default\\database\\Sound.dat は通常のファイルではないためコピーしませんでした！"}},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* left : {"data", "user_data", "Report_Game.txt"}) fs::remove_all(left);
        const fs::path fifo = fs::path("default") / c.name;
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

        bool reached = false;
        const ProgramRun run = RunProgram({}, [&] { return reached = Has(Report(), missingStage); }, "yes");
        EXPECT_EQ(run.endedByItself, !c.started) << run.told;
        EXPECT_EQ(reached, c.started) << run.told;

        const std::vector<std::string> report = Report();
        ASSERT_GE(report.size(), 6u);
        EXPECT_EQ(report[0], "App : ver 967");
        EXPECT_EQ(report[1].rfind("OS : ", 0), 0u) << report[1];
        EXPECT_EQ(std::vector<std::string>(report.end() - c.reportEnd.size(), report.end()), c.reportEnd);
        fs::remove(fifo);
    }
}

// A test play of a stage that is damaged (its trailer wrong) or cannot be read (nothing between its
// version and its trailer) ends with the loader's box, and the report keeps the same line.
TEST_F(StartUpTest, ATestPlayOfAStageThatDoesNotLoadEndsWithItsLineInTheReport) {
    fs::copy("default", "data", fs::copy_options::recursive);
    const std::vector<uint8_t> stage = testing_support::ReadBytes("data/stg4/Stage1.stg4_967");
    std::vector<uint8_t> damaged = stage;
    damaged.back() ^= 1;
    std::vector<uint8_t> cut(stage.begin(), stage.begin() + 4);
    cut.insert(cut.end(), stage.end() - 4, stage.end());
    struct StageCase {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string line;
    };
    const StageCase cases[] = {
        {"Damaged.stg4_967", damaged, "ステージファイル data\\stg4\\Damaged.stg4_967 が破損しています！"},
        {"Cut.stg4_967", cut, "ステージファイル data\\stg4\\Cut.stg4_967 の読み込みに失敗しました！"},
    };
    const testing_support::ScopedVariable notices(platform::EDITOR_NOTICE_VARIABLE,
                                                  (fs::current_path() / "notices.txt").string());
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        fs::remove("notices.txt");
        testing_support::WriteBytes(fs::path("data/stg4") / c.name, c.bytes);

        EXPECT_EQ(AppMain(std::string("data\\stg4\\") + c.name, TEST_PLAY_SHOW_STATE), EXIT_START_FAILED);

        ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::ShownMessageBoxes()[0].text, c.line);
        const std::string report = ReadText("Report_Game.txt");
        ASSERT_GE(report.size(), c.line.size() + 2);
        EXPECT_EQ(report.substr(report.size() - c.line.size() - 2), c.line + "\r\n");
        EXPECT_EQ(bStarted.load(), 0);
        EXPECT_EQ(ReadText("notices.txt"), "notice 1 1\nnotice 0 0\n");
    }
}

// The benchmark and the tests run the program several times in one process: a run must not find
// what the run before it left behind.
TEST_F(StartUpTest, ARunAfterAFailedStartStartsAfresh) {
    fs::copy("default", "data", fs::copy_options::recursive);
    ASSERT_EQ(Run(3), 0);
    ASSERT_EQ(bStarted.load(), 1);
    const std::vector<uint8_t> symbol = testing_support::ReadBytes("bmp/Symbol.bmp");
    fs::remove("bmp/Symbol.bmp");
    fs::remove_all("user_data");

    EXPECT_EQ(AppMain("", 1), EXIT_START_FAILED);
    EXPECT_EQ(bStarted.load(), 0);
    EXPECT_FALSE(fs::exists("user_data/Free.dat")) << "a start that failed saves nothing";
    EXPECT_FALSE(fs::exists("user_data/Replay.dat"));

    testing_support::WriteBytes("bmp/Symbol.bmp", symbol);
    fs::remove_all("user_data");
    platform::GetPresenter().Reset();
    EXPECT_EQ(Run(3), 0);
    // Only a close in the threads' order saves the placement: the run was not ended by a message
    // the failed start left behind.
    EXPECT_GE(platform::GetPresenter().FramesPresented(), 3u);
    EXPECT_TRUE(fs::exists("user_data/Window.dat"));
}

// A fatal error ends the run with the status of an error, its reason in the report and on standard
// error, and nothing saved.
TEST_F(StartUpTest, AfterAFatalErrorNothingIsSaved) {
    fs::copy("default", "data", fs::copy_options::recursive);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(3, [] { FatalErrorF(hMainWnd.load(), "%s", "stop"); }), EXIT_ERROR_STOP);
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_TRUE(Has(Report(), "stop"));
    EXPECT_NE(told.find("stop\n"), std::string::npos) << told;
    EXPECT_FALSE(fs::exists("user_data/Free.dat"));
    EXPECT_FALSE(fs::exists("user_data/Replay.dat"));
    EXPECT_FALSE(fs::exists("user_data/Window.dat"));
}

TEST_F(StartUpTest, ASecondCopyAsksAndEndsWhenThePlayerSaysNo) {
    platform::SingleInstance running;
    ASSERT_EQ(running.Acquire("game.lock"), platform::SingleInstance::Result::Acquired);
    testing_support::WriteText("Report_Game.txt", "App : ver 967\r\nthe running copy's line\r\n");
    platform::QueueMessageBoxAnswer(IDNO);

    EXPECT_EQ(AppMain("", 1), EXIT_OTHER_COPY_RUNS);

    EXPECT_EQ(ReadText("Report_Game.txt"), "App : ver 967\r\nthe running copy's line\r\n")
        << "the running copy's report is left as it was";

    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].caption, "二重起動");
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text,
              "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?");
    EXPECT_FALSE(fs::exists("data"));
}

// The lock held by no copy of this program, which the second copy therefore cannot tell to end, comes
// free while the second copy, answered Yes, waits (the copy ended by itself): the second copy goes on
// as a fresh start, its own report telling that the running copy ended.
TEST_F(StartUpTest, ASecondCopyAnsweredYesStartsAfreshOnceTheRunningCopyHasEnded) {
    fs::copy("default", "data", fs::copy_options::recursive);
    platform::SingleInstance running;
    ASSERT_EQ(running.Acquire("game.lock"), platform::SingleInstance::Result::Acquired);
    testing_support::WriteText("Report_Game.txt", "App : ver 967\r\nthe running copy's line\r\n");
    platform::QueueMessageBoxAnswer(IDYES);
    std::thread ending([&running] {
        EXPECT_TRUE(testing_support::Eventually([] { return platform::ShownMessageBoxes().size() == 1; }));
        running.Release();
    });
    EXPECT_EQ(Run(3), 0);
    ending.join();

    const std::vector<std::string> report = Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "App : ver 967");
    EXPECT_FALSE(Has(report, "the running copy's line"));
    const std::string ended = "実行中のプログラムが終了しました。（";
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [&](const std::string& line) { return line.starts_with(ended) && line.ends_with(" ms）"); }),
              1);
}

TEST_F(StartUpTest, ATestPlayTellsTheAuthoringToolAndStartsItsStage) {
    fs::copy("default", "data", fs::copy_options::recursive);
    {
        const testing_support::ScopedVariable notices(platform::EDITOR_NOTICE_VARIABLE,
                                                      (fs::current_path() / "notices.txt").string());
        std::thread player([] {
            EXPECT_TRUE(testing_support::Eventually([] { return platform::GetPresenter().FramesPresented() >= 3; }));
            platform::PostWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(AppMain("data\\stg4\\Stage2.stg4_967", TEST_PLAY_SHOW_STATE), 0);
        player.join();
    }

    EXPECT_EQ(bTestPlay, 1);
    EXPECT_EQ(strTestStage, "data\\stg4\\Stage2.stg4_967");
    EXPECT_EQ(gameMain.m_nScene, SCENE_PLAY);
    EXPECT_EQ(gameMain.m_bRanking, 1);
    EXPECT_EQ(ReadText("notices.txt"), "notice 1 1\nnotice 0 1\n");
}

// A folder under the name of the report or of the lock is no file of the program's: the program ends
// with the message that names the reason, before anything else is started, and leaves the folder and
// the report of a copy that may be running alone.
TEST_F(StartUpTest, AFolderInPlaceOfTheReportOrTheLockEndsTheProgramWithAMessage) {
    // The report is named by its path as the system writes it.
    const std::string report = (fs::current_path() / "Report_Game.txt").string();
    const std::string reason = "\nその名前のリンクか、ファイル以外のものがあります。";
    const std::string runningReport = "App : ver 967\r\nthe running copy's line\r\n";
    struct FolderCase {
        const char* name;
        std::string shown;
    };
    const FolderCase cases[] = {
        {"Report_Game.txt", report + " を作成できません！" + reason},
        {"game.lock", "game.lock を作成できません！" + reason},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("Report_Game.txt");
        fs::remove_all("game.lock");
        fs::create_directory(c.name);
        const bool lock = std::string(c.name) == "game.lock";
        if (lock) testing_support::WriteText("Report_Game.txt", runningReport);

        const ProgramRun run = RunProgram({});

        EXPECT_TRUE(run.endedByItself) << "the program ran on";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == EXIT_UNUSABLE_FILES) << run.status;
        // Said on standard error, then in the box (headless: written there too, answered OK).
        EXPECT_EQ(run.told, platform::SjisToUtf8(c.shown + "\n[message box] エラー: " + c.shown + " -> OK\n"));
        EXPECT_TRUE(fs::is_directory(c.name));
        EXPECT_TRUE(fs::is_empty(c.name));
        EXPECT_FALSE(fs::exists("data")) << "nothing else was started";
        EXPECT_FALSE(fs::exists("user_data"));
        if (lock) {
            EXPECT_EQ(ReadText("Report_Game.txt"), runningReport);
        } else {
            EXPECT_FALSE(fs::exists("game.lock"));
        }
    }
}

// The report and the lock are the program's own files: a link under either name is not followed (its
// target would get the report or the process id) and a FIFO is not waited on. The start ends with a
// message that names the reason, before anything else is started, and leaves what is there alone.
TEST_F(StartUpTest, ALinkOrAFifoInPlaceOfTheReportOrTheLockEndsTheStartWithAMessage) {
    const std::string report = (fs::current_path() / "Report_Game.txt").string();
    struct FileCase {
        const char* what;
        const char* name;
        bool fifo;
        std::string shown;
    };
    const std::string reason = "\nその名前のリンクか、ファイル以外のものがあります。";
    const FileCase cases[] = {
        {"a link as the report", "Report_Game.txt", false, report + " を作成できません！" + reason},
        {"a FIFO as the report", "Report_Game.txt", true, report + " を作成できません！" + reason},
        {"a link as the lock", "game.lock", false, "game.lock を作成できません！" + reason},
        {"a FIFO as the lock", "game.lock", true, "game.lock を作成できません！" + reason},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteText("victim.txt", "kept\n");
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(c.name, 0644), 0);
        } else {
            fs::create_symlink("victim.txt", c.name);
        }
        platform::ClearShownMessageBoxes();

        testing::internal::CaptureStderr();
        EXPECT_EQ(AppMain("", 1), EXIT_UNUSABLE_FILES);
        const std::string told = testing::internal::GetCapturedStderr();

        const std::string expectedTold = platform::SjisToUtf8(c.shown) + "\n";
        EXPECT_EQ(told.substr(0, expectedTold.size()), expectedTold);
        ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::ShownMessageBoxes()[0].text, c.shown);
        EXPECT_EQ(ReadText("victim.txt"), "kept\n");
        EXPECT_EQ(fs::symlink_status(c.name).type(), c.fifo ? fs::file_type::fifo : fs::file_type::symlink);
        EXPECT_FALSE(fs::exists("data")) << "nothing else was started";
        fs::remove(c.name);
    }
}

// A start that cannot go on ends the program itself with a status of its own (the program's exit
// statuses), and says why in the report and, readably, on standard error: a colour depth the settings
// cannot have, a project or a bitmap that does not load, a blend table of 8-bit full screen that is
// missing, and a second copy that leaves the running one alone (its report, the running copy's, stays
// as it was). The boxes nobody sees get the answers that change nothing.
TEST_F(StartUpTest, EachStartThatCannotGoOnEndsWithItsStatusAndSaysWhy) {
    struct FailedStart {
        const char* what;
        std::function<void()> prepare;
        int status;
        // The report's last line, and what standard error must hold of it.
        std::string reason;
    };
    const std::string runningReport = "App : ver 967\r\nthe running copy's line\r\n";
    platform::SingleInstance running;
    const FailedStart cases[] = {
        {"a colour depth of 7 bits",
         [] { testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nBpp=7\nExit\n"); },
         EXIT_START_FAILED, "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"},
        {"a database table cut short",
         [] {
             std::vector<uint8_t> table = testing_support::ReadBytes("data/database/Sound.dat");
             table.resize(table.size() / 2);
             testing_support::WriteBytes("data/database/Sound.dat", table);
         },
         EXIT_START_FAILED, "データベースの読み込みに失敗…"},
        {"no world map", [] { fs::remove("data/WorldMap.dat"); }, EXIT_START_FAILED,
         "data\\WorldMap.dat のロードに失敗！"},
        {"no symbol bitmap", [] { fs::remove("bmp/Symbol.bmp"); }, EXIT_START_FAILED,
         "bmp\\Symbol.bmp の読み込みに失敗！"},
        {"no blend table in 8-bit full screen",
         [] {
             testing_support::WriteText("System.ini", "Direct3D=0\nWindowMode=0\nExit\n");
             fs::remove("bmp/hbt/hbt00.dat");
         },
         EXIT_START_FAILED, "bmp\\hbt\\hbt00.dat の読み込みに失敗！"},
        {"another copy runs",
         [&] {
             ASSERT_EQ(running.Acquire("game.lock"), platform::SingleInstance::Result::Acquired);
             testing_support::WriteText("Report_Game.txt", runningReport);
         },
         EXIT_OTHER_COPY_RUNS, "既に起動しているため終了します。"},
    };
    for (const FailedStart& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* left : {"data", "user_data", "Report_Game.txt", "game.lock"}) fs::remove_all(left);
        ASSERT_TRUE(default_project::WriteMediaFiles());
        fs::copy("default", "data", fs::copy_options::recursive);
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
        c.prepare();

        const ProgramRun run = RunProgram({});

        EXPECT_TRUE(run.endedByItself) << "the program ran on";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == c.status) << run.status << "\n" << run.told;
        EXPECT_NE(run.told.find(platform::SjisToUtf8(c.reason) + "\n"), std::string::npos) << run.told;
        const std::string report = ReadText("Report_Game.txt");
        if (c.status == EXIT_OTHER_COPY_RUNS) {
            EXPECT_EQ(report, runningReport);
        } else {
            const std::string last = std::regex_replace(c.reason, std::regex("\n"), "\r\n") + "\r\n";
            ASSERT_GE(report.size(), last.size());
            EXPECT_EQ(report.substr(report.size() - last.size()), last);
        }
        EXPECT_FALSE(fs::exists("user_data/Free.dat")) << "a start that failed saves nothing";
    }
}

// Closing saves the replay list's and free play's settings; when a save fails the player learns it
// from the report and the terminal (the window is gone by then).
TEST_F(StartUpTest, ASaveAtTheCloseThatFailsIsToldInTheReportAndOnStandardError) {
    fs::copy("default", "data", fs::copy_options::recursive);
    fs::create_directories("user_data/Replay.dat");  // a folder where the file should go
    fs::create_directories("user_data/Free.dat");

    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(3), 0);
    const std::string told = testing::internal::GetCapturedStderr();

    const std::vector<std::string> lines = {"user_data\\Replay.dat の保存に失敗しました！",
                                            "user_data\\Free.dat の保存に失敗しました！"};
    const std::vector<std::string> report = Report();
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(report.end() - 2, report.end()), lines);
    for (const std::string& line : lines)
        EXPECT_NE(told.find(platform::SjisToUtf8(line) + "\n"), std::string::npos) << told;
    EXPECT_TRUE(fs::exists("user_data/Window.dat")) << "the other saves of a close were made";
}

// Folder names that code page 932 cannot hold, as the host spells them: josé, 〜 (U+301C, which comes
// back from the code page as ～), 한글.
struct HostFolder {
    const char* name;
    const char* host;
};
const HostFolder kHostFolders[] = {
    {"Jose", "jos\xC3\xA9"}, {"WaveDash", "\xE3\x80\x9C"}, {"Hangul", "\xED\x95\x9C\xEA\xB8\x80"}};

class StartUpFolderTest : public StartUpTest, public ::testing::WithParamInterface<HostFolder> {
protected:
    // The run folder, with everything SetUp wrote, becomes the folder of the parameter's name.
    void SetUp() override {
        StartUpTest::SetUp();
        const fs::path folder = GetParam().host;
        std::vector<fs::path> entries(fs::directory_iterator("."), fs::directory_iterator());
        fs::create_directory(folder);
        for (const fs::path& entry : entries) fs::rename(entry, folder / entry.filename());
        fs::current_path(folder);
    }

    // Sound table entries 1 on name these files instead of their waves.
    static void NameSounds(const std::vector<std::string>& waves) {
        dwDataVersion = DATA_VERSION;
        cVector<cSoundData> sounds;
        ASSERT_EQ(LoadTableFile(sounds, "default\\database\\Sound.dat"), 1);
        ASSERT_GT(sounds.size(), waves.size());
        for (size_t i = 0; i < waves.size(); ++i) sounds[i + 1].m_strWave = waves[i];
        std::unique_ptr<cSaveFile> file = OpenSaveFile("default\\database\\Sound.dat");
        ASSERT_NE(file, nullptr);
        SaveRecordList(*file, sounds);
        ASSERT_EQ(CloseDataFile(std::move(file)), 1);
        dwDataVersion = 0;
    }
};

TEST_P(StartUpFolderTest, ATestPlayStartsThereAndRunsItsStage) {
    platform::QueueMessageBoxAnswer(IDYES);  // create data from default
    // The stage by its full path, as the command line gives it.
    const std::string stage = platform::FromHostPath(fs::current_path() / "data" / "stg4" / "Stage2.stg4_967");
    // The start shows the loading picture until the stage is loaded, and a small stage loads within a
    // few frames: the picture is taken as soon as the first frame is there, not after the close, which
    // may come when the stage has begun.
    platform::Frame first;
    std::thread player([&first] {
        EXPECT_TRUE(testing_support::Eventually(
            [] { return bForceQuit || platform::GetPresenter().FramesPresented() >= 1; }));
        first = platform::GetPresenter().LastFrame();
        EXPECT_TRUE(testing_support::Eventually(
            [] { return bForceQuit || platform::GetPresenter().FramesPresented() >= 3; }));
        platform::PostWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(AppMain(stage, TEST_PLAY_SHOW_STATE), 0);
    player.join();

    const std::vector<std::string> report = Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "App : ver 967");
    for (const std::string& line : report) EXPECT_EQ(line.find("失敗"), std::string::npos) << line;
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_TRUE(fs::exists("data/System.dat"));
    EXPECT_EQ(strTestStage, stage);
    EXPECT_EQ(gameMain.m_nScene, SCENE_PLAY);
    ExpectLoadingPicture(first, false);
}

// The program itself, headless, from such a folder and with a project whose sound table names files
// outside the folder and things that are no files: each is refused with the loader's message, and the
// program runs on until it is ended.
TEST_P(StartUpFolderTest, TheProgramStartsThereAndRefusesWhatLiesOutside) {
    testing_support::HostileNames hostile("outside.wav", testing_support::ReadBytes("wave/Jump.wav"));
    NameSounds(hostile.Names());
    // Start-up's last step reports the missing free stage: past it the game thread runs.
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=none.stg4\nExit\n");
    const std::string last = "「none.stg4」の読み込みに失敗しました！";

    bool reached = false;
    const ProgramRun run = RunProgram({}, [&] { return reached = Has(Report(), last); }, "yes");
    EXPECT_TRUE(reached);
    EXPECT_FALSE(run.endedByItself) << "the program ended by itself with status " << run.status;
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.status;

    const std::vector<std::string> report = Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "App : ver 967");
    std::vector<std::string> failures;
    for (const std::string& line : report)
        if (line.find("失敗") != std::string::npos) failures.push_back(line);
    std::vector<std::string> expected;
    for (const std::string& name : hostile.Names()) expected.push_back(name + " の読み込みに失敗しました！");
    expected.push_back(last);
    EXPECT_EQ(failures, expected);
    EXPECT_TRUE(fs::exists("data/System.dat")) << "the question was answered yes as scripted";
}

// A report that cannot be made there is named by its path as the system spells it: standard error
// gets the folder's name byte for byte, where the box, in Shift-JIS, shows what that can hold.
TEST_P(StartUpFolderTest, AReportThatCannotBeMadeIsNamedAsTheSystemSpellsIt) {
    fs::create_directory("Report_Game.txt");
    const ProgramRun run = RunProgram({});
    EXPECT_TRUE(run.endedByItself) << "the program ran on";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == EXIT_UNUSABLE_FILES) << run.status;
    const std::string reason = " を作成できません！\nその名前のリンクか、ファイル以外のものがあります。";
    const std::string told = (fs::current_path() / "Report_Game.txt").string() + platform::SjisToUtf8(reason) + "\n";
    EXPECT_EQ(run.told.substr(0, told.size()), told) << run.told;
}

INSTANTIATE_TEST_SUITE_P(Folders, StartUpFolderTest, ::testing::ValuesIn(kHostFolders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
