// The window thread's dialog requests and the work each finishes after its dialog: starting the
// chosen stage, loading the chosen replay, saving a replay under the chosen or proposed name, and
// the name entry.
#include <atomic>
#include <functional>
#include <tuple>

#include "Eventually.h"
#include "data/ProjectRefs.h"
#include "data/player/cReplayInput.h"
#include "data/stage/LoadStageForPlay.h"
#include "platform/files/HostPath.h"
#include "platform/system/ThreadHost.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "support/Log.h"
#include "support/RecordFile.h"
#include "ui/DialogFixture.h"

namespace {

using namespace platform;

struct ReplayCalls {
    std::vector<std::string> made;  // stage file and cleared flag
    std::vector<std::string> loaded;
    std::vector<std::string> saved;  // path and which play
    int loadAnswer = 1;
    int saveAnswer = 1;
};
ReplayCalls* calls = nullptr;

int MakeName(std::string& out, const std::string& stageFile, int cleared) {
    calls->made.push_back(stageFile + (cleared ? " cleared" : " not cleared"));
    out = "user_data\\rpl4\\" + stageFile + (cleared ? "_CLEAR_" : "") + ".rpl4_967";
    return 1;
}

int Load(const char* path) {
    calls->loaded.push_back(path);
    return calls->loadAnswer;
}

int Save(const char* path, int which) {
    calls->saved.push_back(std::string(path) + " " + std::to_string(which));
    return calls->saveAnswer;
}

class DialogRequestTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        calls = &replay;
        callsReplayFile = {MakeName, Load, Save};
        for (const char* f : {"data\\stg4\\broken.stg4_967", "user_data\\rpl4\\old.rpl4_967"}) {
            std::filesystem::create_directories(ToHostPath(f).parent_path());
            testing_support::WriteText(ToHostPath(f), "");
        }
        cwd = CurrentFolderStored();
        bRequestDone = 0;
        bRequestResult = -1;
        recReplayInput.m_bCleared = 0;
        recPrevReplayInput.m_bCleared = 0;
    }
    void TearDown() override {
        calls = nullptr;
        DialogTest::TearDown();
    }
    static void Send(UINT msg, WPARAM wParam = 0) { SendWindowMessage(wndMain.m_hWnd, msg, wParam, 0); }
    static std::vector<ui::DialogInput> Typed(const char* name) {
        std::vector<ui::DialogInput> s = ui::TypeText(name);
        s.push_back(ui::PressKey(VK_RETURN));
        return s;
    }
    ReplayCalls replay;
    std::string cwd;
};

TEST_F(DialogRequestTest, ACancelledStageChoiceAnswersZero) {
    ui::QueueDialogScript({ui::CloseBox()});
    Send(WM_OPENSTAGE);
    EXPECT_EQ(bRequestResult, 0);
    EXPECT_EQ(bRequestDone, 1);
    EXPECT_EQ(bForceQuit, 0);
}

TEST_F(DialogRequestTest, AChosenStageThatCannotBeStartedStopsTheProgram) {
    ui::QueueDialogScript(Typed("broken.stg4_967"));
    Send(WM_OPENSTAGE);
    EXPECT_EQ(bRequestResult, 1);
    EXPECT_EQ(bRequestDone, 1);
    EXPECT_EQ(bForceQuit, 1);
    EXPECT_EQ(CountPostedWindowMessages(WM_CLOSE), 1u);
}

TEST_F(DialogRequestTest, AChosenReplayIsLoadedAndBecomesTheStagesFile) {
    ui::QueueDialogScript(Typed("old.rpl4_967"));
    Send(WM_OPENREPLAY);
    const std::string chosen = cwd + "\\user_data\\rpl4\\old.rpl4_967";
    EXPECT_EQ(replay.loaded, std::vector<std::string>{chosen});
    EXPECT_EQ(recStage.m_strFileName, chosen);
    EXPECT_EQ(bRequestResult, 1);
    EXPECT_EQ(bForceQuit, 0);

    replay.loadAnswer = 0;
    ui::QueueDialogScript(Typed("old.rpl4_967"));
    Send(WM_OPENREPLAY);
    EXPECT_EQ(bRequestResult, 1);
    EXPECT_EQ(bForceQuit, 1) << "a replay that cannot be read ends the program in order";
}

TEST_F(DialogRequestTest, WithoutTheReplayReaderTheRequestAnswersZero) {
    callsReplayFile.pfnLoadReplayFile = nullptr;
    ui::QueueDialogScript(Typed("old.rpl4_967"));
    Send(WM_OPENREPLAY);
    EXPECT_EQ(bRequestResult, 0);
    EXPECT_EQ(bRequestDone, 1);
    EXPECT_EQ(bForceQuit, 0);
}

TEST_F(DialogRequestTest, SaveAsProposesTheNameOfTheChosenPlayAndSavesIt) {
    recStage.m_strFileName = "Stage1";
    recPrevReplayInput.m_bCleared = 1;
    // The save chooser opens in the proposal's folder with its name; Enter takes it.
    ui::QueueDialogScript({ui::PressKey(VK_RETURN)});
    Send(WM_SAVEREPLAYAS, 1);
    EXPECT_EQ(replay.made, std::vector<std::string>{"Stage1 cleared"}) << "the previous play's cleared flag";
    EXPECT_EQ(replay.saved, std::vector<std::string>{cwd + "\\user_data\\rpl4\\Stage1_CLEAR_.rpl4_967 1"});
    EXPECT_EQ(bRequestResult, 1);

    replay.saved.clear();
    ui::QueueDialogScript({ui::CloseBox()});
    Send(WM_SAVEREPLAYAS, 0);
    EXPECT_TRUE(replay.saved.empty());
    EXPECT_EQ(bRequestResult, 0);

    replay.saveAnswer = 0;
    ui::QueueDialogScript(Typed("mine"));
    Send(WM_SAVEREPLAYAS, 0);
    EXPECT_EQ(replay.saved, std::vector<std::string>{cwd + "\\user_data\\rpl4\\mine.rpl4_967 0"});
    EXPECT_EQ(bForceQuit, 0) << "the writer reports a file it cannot write and the game goes on";
}

TEST_F(DialogRequestTest, TheReplaySaveQuestionSavesThePlayOfTheRequest) {
    recStage.m_strFileName = "Stage1";
    bReplaySaveDone = 0;
    ui::QueueDialogScript({ui::ClickItem(1011)});
    Send(WM_SAVEREPLAY, 1);
    EXPECT_EQ(replay.saved, std::vector<std::string>{"user_data\\rpl4\\Stage1_CLEAR_.rpl4_967 1"});
    EXPECT_EQ(bReplaySaveDone, 1);

    replay.saved.clear();
    bReplaySaveDone = 0;
    ui::QueueDialogScript({ui::ClickItem(1001)});
    Send(WM_SAVEREPLAY, 0);
    EXPECT_TRUE(replay.saved.empty());
    EXPECT_EQ(bReplaySaveDone, 1);
}

TEST_F(DialogRequestTest, TheNameEntryStoresTheOptionsName) {
    gameMain.m_nPlayMode = PLAY_MODE_OPTION;
    bNameEntryDone = 0;
    ui::QueueDialogScript(Typed("XYZ"));
    Send(WM_NAMEENTRY);
    EXPECT_EQ(recOption.m_strPlayerName, "XYZ");
    EXPECT_EQ(bNameEntryDone, 1);
}

// A project whose reference checks, made inside the read of a stage, let a test act while the stage
// loads on its loader thread.
class ProjectDuringLoad : public cProjectRefs {
public:
    ProjectDuringLoad() { SetProjectRefs(this); }
    ~ProjectDuringLoad() override { SetProjectRefs(nullptr); }
    int32_t TableSize(DbTable) const override {
        if (!checked_.exchange(true) && duringLoad) duringLoad();
        return 1000;
    }
    int32_t SwordTime(int32_t) const override { return 0; }
    bool KeepTestPlayFlows() const override { return false; }
    std::function<void()> duringLoad;

private:
    mutable std::atomic<bool> checked_{false};
};

class StageLoadTest : public DialogRequestTest {
protected:
    void SetUp() override {
        DialogRequestTest::SetUp();
        dwDataVersion = DATA_VERSION;
        cStageData stage;
        cCharaPalette hero;
        hero.m_nGraphic = 1;
        hero.m_nOperate = 0;
        stage.m_vCharaPlace.push_back(hero);
        ASSERT_EQ(stage.SaveToFile("data\\stg4\\long.stg4_967"), 1);
        bWindowed = 1;
        gameMain.m_nScene = SCENE_TITLE;
    }
    void TearDown() override {
        dwDataVersion = 0;
        DialogRequestTest::TearDown();
    }
};

// A stage chosen in the file dialog is read on the loader thread while the window thread, which
// waits for it, goes on serving its window: resized and activated during the read.
TEST_F(StageLoadTest, TheWindowServesItsEventsWhileAChosenStageLoads) {
    bAppActive = 0;
    const int width = wndMain.m_rcClient.right;
    std::atomic<bool> servedDuringLoad{false};
    ProjectDuringLoad project;
    project.duringLoad = [&] {
        InjectWindowEvent(InjectedEvent::Maximize);
        InjectWindowEvent(InjectedEvent::FocusGained);
        servedDuringLoad = testing_support::Eventually([&] { return bAppActive && wndMain.m_rcClient.right > width; });
    };
    ui::QueueDialogScript(Typed("long.stg4_967"));
    Send(WM_OPENSTAGE);
    EXPECT_TRUE(servedDuringLoad);
    EXPECT_EQ(bRequestResult, 1);
    EXPECT_EQ(recStage.m_vCharaPlace.size(), 1u) << "the stage was read to its end";
    EXPECT_EQ(bForceQuit, 0);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

// A close during the read closes the program as any close does: the loader is stopped, the window
// goes, and the program ends with its saves, without a message about the read it cut short.
TEST_F(StageLoadTest, ACloseDuringTheLoadEndsTheProgramAsACloseDoes) {
    SetDebugLog(1, "RU_Didu.txt");
    ProjectDuringLoad project;
    project.duringLoad = [] {
        InjectWindowEvent(InjectedEvent::Close);
        testing_support::Eventually([] { return IsQuitPending(); });
    };
    ui::QueueDialogScript(Typed("long.stg4_967"));
    Send(WM_OPENSTAGE);
    EXPECT_EQ(wndMain.m_hWnd, nullptr) << "closed during the read";
    EXPECT_TRUE(recStage.m_vCharaPlace.empty()) << "the read stopped at the close";
    EXPECT_EQ(bRequestDone, 1);
    EXPECT_EQ(bForceQuit, 0);
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_TRUE(testing_support::PumpMainWindow()) << "the window's end waits for the message loop";
    const std::vector<std::string> log = testing_support::SplitLines(testing_support::ReadText("RU_Didu.txt"));
    // The close stops the loader first (its five steps), then the other threads.
    const std::vector<std::string> expected = {"WM_CLOSE 成功！", "Exit A", "Exit B", "Exit C", "Exit D", "Exit E",
                                               "thPause.Exit()", "thGame.Exit()", "WM_DESTROY",
                                               "msg.message == WM_QUIT"};
    EXPECT_EQ(log, expected);
}

// A window that the window system takes away (destroyed from outside, or its display gone) while a
// dialog is open: the dialog ends as its close box ends it (nothing is chosen, loaded, saved or
// renamed), the request is answered, and the close of the lost window, the only one it will send,
// reaches the main window, which closes as a close does, without the question it could not show.
struct LostDuringDialog {
    const char* name;
    UINT msg;
    WPARAM wParam;
    std::atomic<int>* done;
};
const LostDuringDialog kLostDuringDialog[] = {
    {"NameEntry", WM_NAMEENTRY, 0, &bNameEntryDone},       {"ReplaySave", WM_SAVEREPLAY, 1, &bReplaySaveDone},
    {"OpenStage", WM_OPENSTAGE, 0, &bRequestDone},         {"OpenReplay", WM_OPENREPLAY, 0, &bRequestDone},
    {"SaveReplayAs", WM_SAVEREPLAYAS, 0, &bRequestDone},
};

class LostWindowDialogTest : public DialogRequestTest,
                             public ::testing::WithParamInterface<std::tuple<LostDuringDialog, DisplayLoss>> {};

TEST_P(LostWindowDialogTest, EndsTheDialogAndTheProgramClosesAsAClose) {
    const auto& [request, loss] = GetParam();
    // In a window outside the title a close asks; were it asked, the answer No would leave the
    // program running without a window.
    bWindowed = 1;
    gameMain.m_nScene = SCENE_PLAY;
    gameMain.m_nPlayMode = PLAY_MODE_OPTION;
    recStage.m_strFileName = "Stage1";
    QueueMessageBoxAnswer(IDNO);
    bNameEntryDone = 0;
    bReplaySaveDone = 0;
    const DisplayLoss lost = loss;
    Script({ui::TypeText("old.rpl4_967"), One(ui::CallWith([lost](HWND) { NoteDisplayLoss(lost); }))});
    Send(request.msg, request.wParam);

    EXPECT_EQ(request.done->load(), 1);
    EXPECT_EQ(bRequestResult, request.done == &bRequestDone ? 0 : -1);
    EXPECT_TRUE(replay.loaded.empty());
    EXPECT_TRUE(replay.saved.empty());
    EXPECT_EQ(recOption.m_strPlayerName, "aaa");
    EXPECT_EQ(bForceQuit, 0) << "the program ends in order, with its saves";
    ASSERT_NE(wndMain.m_hWnd, nullptr) << "the window closes from the message loop, after the request";
    EXPECT_TRUE(testing_support::PumpMainWindow()) << "the close reached the main window";
    EXPECT_EQ(wndMain.m_hWnd, nullptr);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LostWindowDialogTest,
                         ::testing::Combine(::testing::ValuesIn(kLostDuringDialog),
                                            ::testing::Values(DisplayLoss::Window, DisplayLoss::Display)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == DisplayLoss::Window ? "Window" : "Display");
                         });

}  // namespace
