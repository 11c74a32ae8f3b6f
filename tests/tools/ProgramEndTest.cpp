// How the program itself ends, run as a player runs it: an error after the start (a fatal stop) ends
// with a status of its own and says why in the report and on standard error; a stage to start directly
// that is no stage file says which file and why; a report that the disk will not take is told on
// standard error; a display lost while the start asks a question fails the start as closing the
// question does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Eventually.h"
#include "PlayHarness.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/FlowData.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/events/Expression.h"
#include "platform/text/TextCodec.h"
#include "scenes/cTitleScene.h"
#include "shell/App.h"
#include "support/FileUtil.h"
#include "support/RecordFile.h"
#include "support/StrFormat.h"

namespace program_end {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::VirtualDisplay;

constexpr const char* kFirstStage = "data\\stg4\\Stage1.stg4_967";

// How often the line stands alone on a line of the text (standard error, in UTF-8).
int LinesEqualTo(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = testing_support::SplitLines(text);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The report as the program wrote it (Shift-JIS, CR LF), ends with the text's lines.
::testing::AssertionResult ReportEndsWith(const std::string& sjis) {
    const std::string report = ReadText("Report_Game.txt");
    const std::string last = std::regex_replace(sjis, std::regex("\n"), "\r\n") + "\r\n";
    if (report.size() >= last.size() && report.compare(report.size() - last.size(), last.size(), last) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the report ends otherwise:\n" << platform::SjisToUtf8(report);
}

::testing::AssertionResult ReportHasLine(const std::string& sjis) {
    const std::vector<std::string> lines = testing_support::SplitLines(ReadText("Report_Game.txt"));
    if (std::find(lines.begin(), lines.end(), sjis) != lines.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line " << platform::SjisToUtf8(sjis) << " in the report:\n"
                                         << platform::SjisToUtf8(ReadText("Report_Game.txt"));
}

class ProgramEndTest : public windowed_program::WindowedProgramTest {
protected:
    struct Ended {
        int status = -1;   // as waitpid gives it; -1 when the program did not end by itself
        std::string told;  // standard error
    };

    // The program itself, headless, with these arguments and these variables added to its
    // environment, run until it ends by itself (or is killed after a long time). Its standard error
    // is read through a pipe: a file there would be held to the file-size limit too. With
    // `fileSizeLimit` at 0 or above no file it writes may grow past that many bytes, as on a disk that
    // is full from there on; a write past it fails (the signal that would end the program is ignored).
    static Ended RunHeadless(const std::vector<std::string>& arguments, const Environment& environment = {},
                             long fileSizeLimit = -1) {
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        int pipeEnds[2];
        Ended ended;
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return ended;
        }
        testing_support::ChildProcess program(GAME_PROGRAM, args);
        program.Give(STDERR_FILENO, pipeEnds[1]);
        if (fileSizeLimit >= 0) program.FileSizeLimit(static_cast<rlim_t>(fileSizeLimit)).Ignore(SIGXFSZ);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) program.Unset(name);
        for (const auto& [name, value] : environment) program.Set(name, value);
        const pid_t child = program.Start();
        ::close(pipeEnds[1]);
        if (child < 0) {
            ::close(pipeEnds[0]);
            ADD_FAILURE() << "no child";
            return ended;
        }
        bool closed = false;
        testing_support::Eventually([&] {
            pollfd p{pipeEnds[0], POLLIN, 0};
            while (!closed && ::poll(&p, 1, 0) > 0) {
                char chunk[4096];
                const ssize_t got = ::read(pipeEnds[0], chunk, sizeof chunk);
                if (got <= 0) closed = true;
                if (got > 0) ended.told.append(chunk, static_cast<size_t>(got));
            }
            return closed;
        });
        ::close(pipeEnds[0]);
        if (!closed) ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (closed) ended.status = status;
        return ended;
    }

    static ::testing::AssertionResult EndedWith(const Ended& ended, int code) {
        if (ended.status >= 0 && WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == code)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "status " << ended.status << ", not an exit with " << code << "\n"
                                             << ended.told;
    }

    // The first stage of the project, changed by `change`, saved as the project's stage `name`.
    static void SaveChangedStage(const std::string& name, const std::function<void(cStageData&)>& change) {
        dwDataVersion = DATA_VERSION;
        cStageData stage;
        ASSERT_EQ(stage.LoadFromFile(kFirstStage), 1);
        change(stage);
        ASSERT_TRUE(stage.SaveToFile("data\\stg4\\" + name));
        dwDataVersion = 0;
    }
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerEndsFailedNew = true;
#else
constexpr bool kSanitizerEndsFailedNew = false;
#endif

// A calculation command that runs `text`.
cCmdData Code(const std::string& text) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = CMD_CODE;
    NormalizeCmdParams(cmd);
    cmd.m_strText = text;
    return cmd;
}

// The hero runs the commands from the first frame of play, without the ready word before it.
void GiveTheHero(cStageData& stage, const std::vector<cCmdData>& commands) {
    const int hero = stage.FindHero();
    ASSERT_GE(hero, 0);
    cFlowData flow;
    flow.m_nTrigger = 0;
    for (const cCmdData& cmd : commands) flow.m_vCmd.push_back(cmd);
    cVector<cFlowData>& flows = stage.m_vCharaPlace[static_cast<size_t>(hero)].m_vFlow;
    flows.clear();
    flows.push_back(flow);
    stage.m_bShowReady = 0;
}

// An error in a play that has started is a fatal stop: the program ends in order with the status of
// an error, not with the 0 of a close. The reason is the report's line, and standard error gives it
// once, however often the error comes again before the window has closed; nothing of the player's is
// saved. Here a test play of a stage whose hero calculates with an operand missing (a checked access
// outside the expression's words), and of a stage too large for the memory of any machine (its block
// map cannot be allocated).
TEST_F(ProgramEndTest, AFatalStopInPlayEndsWithTheStatusOfAnErrorAndItsReason) {
    const struct {
        const char* what;
        bool failingNew;  // the case needs an allocation that fails and throws
        std::function<void(cStageData&)> change;
        std::string reason;  // Shift-JIS
    } cases[] = {
        {"a checked access outside the calculation's words", false,
         [](cStageData& stage) { GiveTheHero(stage, {Code("C1 = (5 +)")}); },
         StrFormat("err V[2] ( 2 , %d )", static_cast<int>(sizeof(cExprToken)))},
        {"a block map larger than the memory", true,
         [](cStageData& stage) {
             // 2^24 columns (with the border, in rows of 2^24 cells) by 2^24 rows: 2^48 cells, beyond
             // the address space of the machine.
             stage.m_nWidth = (1 << 24) - 20;
             stage.m_nHeight = 1 << 24;
         },
         "メモリ不足により、ステージの初期設定に失敗しました！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failingNew && kSanitizerEndsFailedNew) {
            // The address and thread sanitizers' operator new ends the process itself where an allocation
            // fails, whatever their options say, so the program never sees the exception; the plain
            // build runs this case.
            std::printf("[ SKIPPED  ] %s: the sanitizer's allocator ends a failed allocation itself\n", c.what);
            continue;
        }
        fs::remove_all("user_data");
        ASSERT_NO_FATAL_FAILURE(SaveChangedStage("Fatal.stg4_967", c.change));

        const Ended ended = RunHeadless({"data/stg4/Fatal.stg4_967"});

        EXPECT_TRUE(EndedWith(ended, EXIT_ERROR_STOP));
        EXPECT_TRUE(ReportHasLine(c.reason));
        EXPECT_EQ(LinesEqualTo(ended.told, platform::SjisToUtf8(c.reason)), 1) << ended.told;
        EXPECT_FALSE(fs::exists("user_data/Replay.dat")) << "a save after the error";
        EXPECT_FALSE(fs::exists("user_data/Free.dat")) << "a save after the error";
        EXPECT_TRUE(TheNextCopyMayRun());
    }
}

// A stage to start directly, from the command line (a test play) or from the FreeStage setting, that
// is there but is no stage file: a project file, a file of the system, a device, a folder, a stage
// copied under another name. The start fails and says which file and why, in the report, on standard
// error and in its box, as the other failed starts do. (A name that holds nothing is only reported,
// and the title comes; a damaged stage is the loader's to tell.)
TEST_F(ProgramEndTest, AStageToStartThatIsNoStageFileEndsTheStartSayingWhichAndWhy) {
    fs::create_directory("Folder");
    fs::copy_file("data/stg4/Stage1.stg4_967", "Stage1.bin");
    const struct {
        const char* given;   // as the command line gives it
        const char* stored;  // as the program names it, and as the settings give it
    } files[] = {
        {"data/System.dat", "data\\System.dat"}, {"/etc/passwd", "\\etc\\passwd"}, {"/dev/zero", "\\dev\\zero"},
        {"Folder", "Folder"},                    {"Stage1.bin", "Stage1.bin"},
    };
    for (const auto& f : files) {
        for (const bool setting : {false, true}) {
            SCOPED_TRACE(std::string(f.given) + (setting ? " in the settings" : " on the command line"));
            testing_support::WriteText("System.ini", std::string("Direct3D=1\nWindowMode=1\n") +
                                                         (setting ? std::string("FreeStage=") + f.stored + "\n" : "") +
                                                         "Exit\n");
            const std::vector<std::string> arguments = setting ? std::vector<std::string>{}
                                                               : std::vector<std::string>{f.given};

            const Ended ended = RunHeadless(arguments);

            const std::string reason = StrFormat(
                "「%s」はステージファイルではありません！\nステージファイルの名前は「.stg4_」と3桁の数字で終わります。",
                f.stored);
            EXPECT_TRUE(EndedWith(ended, EXIT_START_FAILED));
            EXPECT_TRUE(ReportEndsWith(reason));
            EXPECT_EQ(ended.told.rfind(platform::SjisToUtf8(reason) + "\n", 0), 0u) << ended.told;
        }
    }
    EXPECT_TRUE(fs::is_directory("Folder"));
    EXPECT_EQ(ReadText("Stage1.bin"), ReadText("data/stg4/Stage1.stg4_967"));
}

// A disk that fills up during the run (here: no file of the program may grow past the limit): the
// report stays empty or is cut short, and standard error says once that it could not be written, not
// at every line lost; what the program says there goes on as before. The start ends here because the
// world map is missing.
TEST_F(ProgramEndTest, AReportTheDiskWillNotTakeIsToldOnceOnStandardError) {
    fs::remove("data/WorldMap.dat");
    const std::string reason = platform::SjisToUtf8("data\\WorldMap.dat のロードに失敗！");
    std::string report = "Report_Game.txt";
    MakeFullPath(report);
    const std::string unwritten = platform::SjisToUtf8(report + " に書き込めません！（File too large）");
    const std::string first = "App : ver 967\r\n";
    for (const long limit : {0L, 200L}) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " bytes");
        fs::remove("Report_Game.txt");

        const Ended ended = RunHeadless({}, {}, limit);

        EXPECT_TRUE(EndedWith(ended, EXIT_START_FAILED));
        EXPECT_EQ(LinesEqualTo(ended.told, unwritten), 1) << ended.told;
        EXPECT_EQ(LinesEqualTo(ended.told, reason), 1) << ended.told;
        const std::string written = ReadText("Report_Game.txt");
        EXPECT_EQ(written.size(), static_cast<size_t>(limit));
        EXPECT_EQ(written.substr(0, first.size()), first.substr(0, written.size()));
    }
}

}  // namespace program_end

namespace program_end {

class WindowedEndTest : public ProgramEndTest {
protected:
    // The title lists the one entry only, so that the decide key leads there; the project's other
    // settings stay.
    static void OnlyTheTitleEntry(int entry) {
        dwDataVersion = DATA_VERSION;
        cSystemData sys;
        ASSERT_EQ(sys.LoadFromFile("data\\System.dat"), 1);
        for (int i = 0; i < static_cast<int>(sys.m_vTitleMenu.size()); ++i)
            sys.m_vTitleMenu.At(i).m_bEnabled = i == entry;
        ASSERT_TRUE(sys.SaveToFile("data\\System.dat"));
        dwDataVersion = 0;
    }

    // The program in a window of its own display with a window manager, the window given the focus
    // (the game runs only then).
    void StartFocused(const std::string& settings) {
        testing_support::WriteText("System.ini", settings);
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
        ASSERT_NO_FATAL_FAILURE(StartInWindow());
        X().Run({"xdotool", "windowactivate", Window()});
    }

    // A box of the program titled `caption` (Shift-JIS) once it shows; 0 when none does.
    unsigned long WaitForBox(const std::string& caption) const {
        unsigned long box = 0;
        testing_support::Eventually([&] { return (box = X().FindWindowNamed(platform::SjisToUtf8(caption))) != 0; },
                                    [] { ::usleep(20000); });
        return box;
    }

    // Presses the decide key again and again (the title, a list, ...) until an error box shows: its id,
    // 0 when none does.
    unsigned long DecideUntilAnErrorBox() const {
        unsigned long box = 0;
        testing_support::Eventually([&] {
            X().Run({"xdotool", "keydown", "--window", Window(), "z"});
            ::usleep(50000);
            X().Run({"xdotool", "keyup", "--window", Window(), "z"});
            return (box = X().FindWindowNamed(platform::SjisToUtf8("エラー"))) != 0;
        });
        return box;
    }
};

// The fatal stops of a play chosen from the lists, in a window: a free-play stage whose file is
// damaged (its trailer wrong), and a replay play list whose next replay cannot be read once the first
// has played. The box says why; closed, the program ends by itself with the status of an error, the
// reason in the report and once on standard error, and nothing of the player's saved.
TEST_F(WindowedEndTest, AFatalStopOfAPlayChosenFromAListEndsWithTheStatusOfAnError) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string settings = "Direct3D=1\nWindowMode=1\nReplay_On=1\nReplay_PlaybackOrder=0\nExit\n";
    const struct {
        const char* what;
        int entry;
        std::function<void()> prepare;
        std::vector<std::string> boxes;  // the error boxes' texts, in turn (Shift-JIS)
        std::string reason;              // the report's last line and standard error's (Shift-JIS)
    } cases[] = {
        {"a damaged stage of the free-play list", cTitleScene::ENTRY_FREE,
         [] {
             std::vector<uint8_t> stage = testing_support::ReadBytes("data/stg4/Stage1.stg4_967");
             stage.back() ^= 1;
             for (const char* other : {"Stage1", "Stage2", "Stage3"})
                 fs::remove(std::string("data/stg4/") + other + ".stg4_967");
             testing_support::WriteBytes("data/stg4/Bad.stg4_967", stage);
         },
         {"ステージファイル data\\stg4\\Bad.stg4_967 が破損しています！"},
         "ステージファイル data\\stg4\\Bad.stg4_967 が破損しています！"},
        {"a replay of the play list that cannot be read", cTitleScene::ENTRY_REPLAY,
         [] {
             fs::create_directories("user_data/rpl4");
             play_test::WriteReplay("user_data/rpl4/A.rpl4_967", 1, 30, 3);
             testing_support::WriteText("user_data/rpl4/B.rpl4_967", "no replay");
             // The list is in the order the replays were written: A plays first, then B.
             fs::last_write_time("user_data/rpl4/A.rpl4_967",
                                 fs::last_write_time("user_data/rpl4/B.rpl4_967") - std::chrono::hours(1));
         },
         {"user_data\\rpl4\\B.rpl4_967 の読み込みに失敗しました！"},
         "リプレイ user_data\\rpl4\\B.rpl4_967 を再生できないため終了します。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The project as the first start copies it, and nothing of the player's yet.
        for (const char* left : {"data", "user_data", "Report_Game.txt"}) fs::remove_all(left);
        fs::copy("default", "data", fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(OnlyTheTitleEntry(c.entry));
        c.prepare();
        ASSERT_NO_FATAL_FAILURE(StartFocused(settings));

        for (const std::string& text : c.boxes) {
            const unsigned long box = DecideUntilAnErrorBox();
            ASSERT_NE(box, 0u) << platform::SjisToUtf8(text) << " did not show\n" << StandardError();
            X().Run({"xdotool", "windowclose", std::to_string(box)});
            EXPECT_TRUE(ReportHasLine(text));
        }
        EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_ERROR_STOP));
        EXPECT_TRUE(ReportEndsWith(c.reason));
        EXPECT_EQ(LinesEqualTo(StandardError(), platform::SjisToUtf8(c.reason)), 1) << StandardError();
        EXPECT_FALSE(fs::exists("user_data/Replay.dat")) << "a save after the error";
        EXPECT_FALSE(fs::exists("user_data/Free.dat")) << "a save after the error";
        EXPECT_FALSE(fs::exists("user_data/Window.dat")) << "a save after the error";
    }
}

// A replay of the list that is a link to nothing is no file that can be read: choosing it is reported
// by the loader as a FIFO or a folder there is, the list stays, and the program runs on until closed
// (here from outside, right after the box: the box's window is gone by then).
TEST_F(WindowedEndTest, ChoosingAReplayThatIsALinkToNothingIsReported) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OnlyTheTitleEntry(cTitleScene::ENTRY_REPLAY));
    fs::create_directories("user_data/rpl4");
    fs::create_symlink("Gone.rpl4_967", "user_data/rpl4/Link.rpl4_967");
    ASSERT_NO_FATAL_FAILURE(StartFocused("Direct3D=1\nWindowMode=1\nReplay_On=1\nExit\n"));

    const unsigned long box = DecideUntilAnErrorBox();
    ASSERT_NE(box, 0u) << "nothing was said\n" << StandardError();
    X().Run({"xdotool", "windowclose", std::to_string(box)});
    EXPECT_TRUE(ReportEndsWith("user_data\\rpl4\\Link.rpl4_967 の読み込みに失敗しました！"));
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), EXIT_CLOSED));
    EXPECT_TRUE(fs::is_symlink("user_data/rpl4/Link.rpl4_967"));
}

// The data-copy question of a first start, ended in each way a player or the system may end it: its
// close button (the answer No), the main window it belongs to destroyed, its window killed (which
// takes the program's connection to the X display with it) or the X server gone. Each time the start
// fails the same way: nothing is copied, the report says why (the copy's failure, or the display
// lost), and the program ends with the status of a failed start.
TEST_F(WindowedEndTest, TheDataCopyQuestionEndedAnyWayFailsTheStartTheSameWay) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string question = "デフォルトデータ作成の確認";
    const std::string copyFailed = "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。";
    const std::string displayLost = "ディスプレイとの接続が切れたため終了します。";
    const struct {
        const char* what;
        std::function<void(unsigned long box)> end;
        const std::string& reportEnd;
    } ways[] = {
        {"closed",
         [&](unsigned long box) {
             X().Run({"xdotool", "windowclose", std::to_string(box)});
             // Then the failure's own box.
             const unsigned long error = WaitForBox("エラー");
             ASSERT_NE(error, 0u) << StandardError();
             X().Run({"xdotool", "windowclose", std::to_string(error)});
         },
         copyFailed},
        {"its window killed", [&](unsigned long box) { X().Run({"xdotool", "windowkill", std::to_string(box)}); },
         displayLost},
        {"the main window it belongs to destroyed (not shown yet, it takes the box along)",
         [&](unsigned long box) {
             std::istringstream windows(X().Run({"xdotool", "search", "--class", "game"}));
             unsigned long main = 0;
             for (unsigned long w = 0; windows >> w;)
                 if (w != box) main = w;
             ASSERT_NE(main, 0u) << "no main window beside the box";
             X().Run({"xdotool", "windowclose", std::to_string(main)});
         },
         copyFailed},
        {"the X server gone", [&](unsigned long) { display_.reset(); }, displayLost},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        fs::remove_all("data");
        fs::remove("Report_Game.txt");
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
        ASSERT_NO_FATAL_FAILURE(Start(X().Name()));
        const unsigned long box = WaitForBox(question);
        ASSERT_NE(box, 0u) << "the question did not show\n" << StandardError();

        way.end(box);

        EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_START_FAILED));
        EXPECT_FALSE(fs::exists("data")) << "the question was taken as Yes";
        EXPECT_TRUE(ReportEndsWith(way.reportEnd));
        EXPECT_TRUE(TheNextCopyMayRun());
    }
}

}  // namespace program_end
