// The main window on the headless desktop: its frame arithmetic and placement, the mouse edges, the
// scale cycling of the right button, and closing: the question, the interlude's two closes and the
// order in which the threads are stopped.
#include <gtest/gtest.h>

#include <filesystem>

#include "PumpMainWindow.h"
#include "TestSupport.h"
#include "data/stage/StartStageFile.h"
#include "platform/input/Keyboard.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/FrameWindow.h"
#include "platform/window/MainWindow.h"
#include "shell/App.h"
#include "shell/AppInit.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/cWindowData.h"
#include "support/Log.h"
#include "support/MesBox.h"

namespace {

using namespace platform;

// What the close handler told the play scene.
int playQuit = 0;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        SetHeadlessDesktop(HeadlessDesktop{});
        SetDebugLog(1, "RU_Didu.txt");
        iniSystem = SYSTEMINIDATA();
        iniSystem.nWindowMode = 1;
        bWindowed = 1;
        bStarted = 0;
        bTestPlay = 0;
        bDirectPlay = 0;
        gameMain.m_nScene = SCENE_TITLE;
        pfnSetPlaySceneQuit = nullptr;
        wndMain.m_bInterludeStopped = 0;
        ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
    }
    void TearDown() override {
        if (wndMain.m_hWnd) DestroyMainWindow(wndMain.m_hWnd);
        Pump();
        StopServingWindowRequests();
        pfnSetPlaySceneQuit = nullptr;
        ReleaseAllKeys();
        testing_support::ResetProgramState();
    }

    static bool Pump() { return testing_support::PumpMainWindow(); }

    static std::vector<std::string> DebugLines() {
        return testing_support::SplitLines(testing_support::ReadText("RU_Didu.txt"));
    }

    testing_support::TempFolder folder;
};

TEST_F(MainWindowTest, ASizableCaptionedWindowIsItsClientSizePlusItsFrame) {
    cWindow window;
    window.SetLayout(640, 480, 100, 100, 640, 480, WS_CAPTION | WS_THICKFRAME);
    EXPECT_EQ(window.m_rcWindow.right, 640 + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(window.m_rcWindow.bottom, 480 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(window.m_rcView.right, 640);
    EXPECT_EQ(window.m_rcView.bottom, 480);
}

TEST_F(MainWindowTest, APlacementRequestIsKeptInsideTheWorkArea) {
    const RECT work = GetWorkArea();
    const int outerW = wndMain.m_rcWindow.right;
    // Touching the right edge counts as over it.
    wndMain.m_nReqX = work.right - outerW;
    wndMain.m_nReqY = -20;
    wndMain.ApplyPlacement();
    EXPECT_EQ(wndMain.m_nReqX, work.right - outerW);
    EXPECT_EQ(wndMain.m_nReqY, 0);
    RECT rc;
    ASSERT_TRUE(GetWindowRect(wndMain.m_hWnd, rc));
    EXPECT_EQ(rc.left, work.right - outerW);
    EXPECT_EQ(rc.top, 0);
    // No position asked: the window stays.
    wndMain.m_nReqX = NO_PLACEMENT;
    wndMain.m_nReqY = 300;
    wndMain.ApplyPlacement();
    ASSERT_TRUE(GetWindowRect(wndMain.m_hWnd, rc));
    EXPECT_EQ(rc.top, 0);
}

TEST_F(MainWindowTest, APressIsReportedOnceAndItsReleaseOnTheNextUpdate) {
    cMouseState mouse;
    const int all = cMouseState::UPDATE_HELD | cMouseState::UPDATE_PRESSED | cMouseState::UPDATE_RELEASED;
    SetKeyDown(0x01, true);
    mouse.Update(all);
    EXPECT_EQ(mouse.bLeftPressed, 1);
    mouse.Update(all);
    EXPECT_EQ(mouse.bLeft, 1);
    EXPECT_EQ(mouse.bLeftPressed, 0);
    SetKeyDown(0x01, false);
    mouse.Update(all);
    EXPECT_EQ(mouse.bLeftReleased, 1);
    mouse.Update(all);
    EXPECT_EQ(mouse.bLeftReleased, 0);
}

TEST_F(MainWindowTest, RightClicksCycleTheWholeScalesThatFitTheWorkArea) {
    // 1920 x 1040 holds 640 x 480 twice.
    EXPECT_EQ(wndMain.GetMaxScale(), 2);
    std::vector<int> scales;
    for (int i = 0; i < 3; ++i) {
        InjectWindowEvent(InjectedEvent::RightClick);
        Pump();
        RECT client;
        ASSERT_TRUE(GetClientRect(wndMain.m_hWnd, client));
        EXPECT_EQ(client.right * 3, client.bottom * 4);
        scales.push_back(wndMain.GetScale());
    }
    EXPECT_EQ(scales, (std::vector<int>{2, 1, 2}));
    // Full screen ignores the button.
    bWindowed = 0;
    InjectWindowEvent(InjectedEvent::RightClick);
    Pump();
    EXPECT_EQ(wndMain.GetScale(), 2);
}

// A right click changes the scale and keeps the whole window, caption and frame included, on the work
// area; the largest scale counts the frame. The headless frame of the main window is the classic one:
// 3 pixels on each side and a 19-pixel caption, so its outer size is 640 n + 6 by 480 n + 25.
TEST_F(MainWindowTest, AScaleChangeKeepsTheWholeWindowOnTheWorkArea) {
    const struct {
        const char* name;
        RECT work;
        int x, y;  // the 1x window's corner before the click
        int maxScale, scale;
        RECT after;
    } cases[] = {
        // (1920 - 6) / 640 = 2 and (1040 - 25) / 480 = 2. x = 1500 + 320 - 640 = 1180, and
        // 1180 + 1286 passes 1920: 1920 - 1286 = 634; 700 + 985 passes 1040: 1040 - 985 = 55.
        {"TwiceOnALargeDesktop", {0, 0, 1920, 1040}, 1500, 700, 2, 2, {634, 55, 1920, 1040}},
        // (960 - 25) / 480 = 1: 2x does not fit under the caption; the cycle stays at 1x, and
        // 700 + 646 passes 1280, 500 + 505 passes 960.
        {"NoRoomForTwiceUnderTheCaption", {0, 0, 1280, 960}, 700, 500, 1, 1, {634, 455, 1280, 960}},
        // A window larger than the work area keeps its caption on it.
        {"LargerThanTheWorkArea", {0, 0, 640, 480}, 100, 100, 0, 1, {0, 0, 646, 505}},
        // A panel 100 high and a dock 700 wide leave 1220 x 980: (1220 - 6) / 640 = 1, so the cycle
        // stays at 1x; x = 200 + 320 - 320 = 200 lies under the dock, y = 50 under the panel.
        {"BesideAPanelAndADock", {700, 100, 1920, 1080}, 200, 50, 1, 1, {700, 100, 1346, 605}},
        // The same work area, the window past its far edges: 1900 + 320 - 320 = 1900, and 1900 + 646
        // passes 1920: 1920 - 646 = 1274; 1000 + 505 passes 1080: 1080 - 505 = 575.
        {"PastTheFarEdgesBesideAPanelAndADock", {700, 100, 1920, 1080}, 1900, 1000, 1, 1, {1274, 575, 1920, 1080}},
        // 1300 - 6 across and 1080 - 25 down hold 2x once the panel's 60 rows are taken: the 2x window
        // (1286 x 985) lies against the work area's top-left corner.
        {"TwiceBesideAPanelAndADock", {620, 60, 1920, 1080}, 620, 60, 2, 2, {620, 60, 1906, 1045}},
    };
    for (const auto& c : cases) {
        SetHeadlessDesktop(HeadlessDesktop{c.work, c.work, {0, 0}});
        wndMain.SetClientSize(640, 480);
        wndMain.MoveTo(c.x, c.y);
        Pump();
        EXPECT_EQ(wndMain.GetMaxScale(), c.maxScale) << c.name;
        InjectWindowEvent(InjectedEvent::RightClick);
        Pump();
        RECT rc;
        ASSERT_TRUE(GetWindowRect(wndMain.m_hWnd, rc));
        EXPECT_EQ((std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}),
                  (std::vector<LONG>{c.after.left, c.after.top, c.after.right, c.after.bottom}))
            << c.name;
        EXPECT_EQ(wndMain.GetScale(), c.scale) << c.name;
    }
}

// A window manager may tell the frame it draws only after the wait for it at the window's creation
// (a window manager still starting on a loaded machine), and SDL takes its word in at whatever pump of
// events comes next, the data-copy question's say, with no message to the window. Whatever the window
// code read of the frame before, the window it sizes has the client area it asks for, a whole scale
// that the picture fills, and the largest scale is the largest that fits with the frame now drawn.
// Openbox draws 1 pixel on the sides and below and a 20-pixel title bar (a 19-pixel caption over its
// 1-pixel frame): 2x takes 1282 x 981.
TEST_F(MainWindowTest, AFrameLearntWithoutAMessageLeavesTheClientAtTheScaleAskedFor) {
    const HeadlessFrame none{0, 0, 0, 0};
    const HeadlessFrame openbox{19, 1, 1, 0};
    enum class Step { LargestScale, RightClick, Move };
    const struct {
        const char* name;
        int screenHeight;  // 1920 wide
        HeadlessFrame atCreation, learnt;
        Step step;
        int scale;
    } cases[] = {
        // The field's start: the window made at 1x without a frame, then the largest scale; 3x does
        // not fit.
        {"FirstStart", 1200, none, openbox, Step::LargestScale, 2},
        // 970 holds 960 but not 960 + 21.
        {"FirstStartWhere2xFitsOnlyWithoutTheFrame", 970, none, openbox, Step::LargestScale, 1},
        {"RightClickAt1x", 1200, none, openbox, Step::RightClick, 2},
        {"MovedAt1x", 1200, none, openbox, Step::Move, 1},
        // A frame that went away (the window manager replaced by one that draws none).
        {"FrameGone", 1200, openbox, none, Step::LargestScale, 2},
    };
    for (const auto& c : cases) {
        DestroyMainWindow(wndMain.m_hWnd);
        Pump();
        const RECT screen{0, 0, 1920, c.screenHeight};
        SetHeadlessDesktop(HeadlessDesktop{screen, screen, {960, 600}});
        SetHeadlessFrame(c.atCreation);
        ASSERT_NE(testing_support::OpenMainWindow(), nullptr) << c.name;
        SetHeadlessFrame(c.learnt);
        switch (c.step) {
            case Step::LargestScale: wndMain.SetMaxScale(); break;
            case Step::RightClick: InjectWindowEvent(InjectedEvent::RightClick); break;
            case Step::Move: wndMain.MoveTo(300, 200); break;
        }
        Pump();
        RECT client;
        ASSERT_TRUE(GetClientRect(wndMain.m_hWnd, client)) << c.name;
        EXPECT_EQ((std::vector<LONG>{client.right, client.bottom}),
                  (std::vector<LONG>{640 * c.scale, 480 * c.scale}))
            << c.name;
        // What the window shows: the picture over the whole client area.
        const SDL_Rect picture = FrameDestination(client.right, client.bottom, 640, 480, FrameScaling::Integer);
        EXPECT_EQ((std::vector<int>{picture.x, picture.y, picture.w, picture.h}),
                  (std::vector<int>{0, 0, static_cast<int>(client.right), static_cast<int>(client.bottom)}))
            << c.name;
    }
}

TEST_F(MainWindowTest, ClosingOnTheTitleStopsTheThreadsInOrderAndDestroysTheWindow) {
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(wndMain.m_hWnd, nullptr);
    EXPECT_EQ(hMainWnd.load(), nullptr);
    EXPECT_TRUE(ShownMessageBoxes().empty());
    const std::vector<std::string> lines = DebugLines();
    const std::vector<std::string> expected = {"WM_CLOSE 成功！", "thPause.Exit()", "thGame.Exit()", "WM_DESTROY"};
    EXPECT_EQ(lines, expected);
}

TEST_F(MainWindowTest, ClosingStoresThePlacementUnlessMinimisedOrAfterAFatalError) {
    std::filesystem::create_directories("user_data");
    bStarted = 1;
    MoveWindow(wndMain.m_hWnd, 120, 40, wndMain.m_rcWindow.right, wndMain.m_rcWindow.bottom);
    Pump();
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Pump());
    cWindowData stored;
    ASSERT_EQ(stored.LoadFromFile("user_data\\Window.dat"), 1);
    EXPECT_EQ(stored.m_nX, 120);
    EXPECT_EQ(stored.m_nY, 40);
    EXPECT_EQ(stored.m_nWidth, 640);
    EXPECT_EQ(stored.m_nHeight, 480);
    EXPECT_EQ(stored.m_bMaximized, 0);
    const std::vector<uint8_t> before = testing_support::ReadBytes("user_data/Window.dat");

    // A minimised window and a fatal error leave the file as it was.
    for (const bool fatal : {false, true}) {
        ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
        if (fatal) {
            bForceQuit = 1;
        } else {
            InjectWindowEvent(InjectedEvent::Minimize);
            Pump();
        }
        PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(Pump());
        EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), before) << (fatal ? "fatal" : "minimised");
    }
}

TEST_F(MainWindowTest, InPlayTheQuestionDecidesAndNoLeavesThePlaySceneRunning) {
    gameMain.m_nScene = SCENE_PLAY;
    playQuit = 1;
    pfnSetPlaySceneQuit = [](int value) { playQuit = value; };
    QueueMessageBoxAnswer(IDNO);
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pump());
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "終了しますか？\n");
    EXPECT_EQ(ShownMessageBoxes()[0].caption, "終了確認");
    EXPECT_NE(wndMain.m_hWnd, nullptr);
    EXPECT_EQ(playQuit, 0) << "No must not leave the play scene sending the close again";

    iniSystem.nEnglish = 1;
    QueueMessageBoxAnswer(IDYES);
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Pump());
    ASSERT_EQ(ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(ShownMessageBoxes()[1].text, "Would you like to quit?\n");
    EXPECT_EQ(ShownMessageBoxes()[1].caption, "End confirmation");
}

TEST_F(MainWindowTest, DirectStartsTestPlaysAndFullScreenCloseWithoutAsking) {
    gameMain.m_nScene = SCENE_PLAY;
    bDirectPlay = 1;
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

// A window the window system took away (destroyed from outside, or its display gone) ends as a close
// does, without the question it could not show, even where a close asks: the placement is stored, the
// threads stop in order and the window goes.
TEST_F(MainWindowTest, AWindowTakenAwayClosesAsACloseDoesWithoutAsking) {
    std::filesystem::create_directories("user_data");
    bStarted = 1;
    gameMain.m_nScene = SCENE_PLAY;
    QueueMessageBoxAnswer(IDNO);  // were it asked, the program would run on without a window
    EXPECT_FALSE(IsMainWindowLost(wndMain.m_hWnd));
    NoteDisplayLoss(DisplayLoss::Window);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(wndMain.m_hWnd, nullptr);
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat"));
    const std::vector<std::string> expected = {"WM_CLOSE 成功！", "thPause.Exit()", "thGame.Exit()", "WM_DESTROY"};
    EXPECT_EQ(DebugLines(), expected);
}

// What the window system reports of a window it takes away (here: minimised first, as SDL reports a
// window destroyed from outside) is no place the player left it: the placement the window last had on
// the screen is stored.
TEST_F(MainWindowTest, AWindowTakenAwayStoresWhereItLastWasOnTheScreen) {
    std::filesystem::create_directories("user_data");
    dwDataVersion = DATA_VERSION;
    bStarted = 1;
    MoveWindow(wndMain.m_hWnd, 120, 40, wndMain.m_rcWindow.right, wndMain.m_rcWindow.bottom);
    Pump();
    InjectWindowEvent(InjectedEvent::Minimize);
    Pump();
    NoteDisplayLoss(DisplayLoss::Window);
    EXPECT_TRUE(Pump());
    // The data version 967, five fields: x 120, y 40, 640 x 480, not maximised; no strings.
    const std::vector<uint8_t> expected = {0xC7, 0x03, 0, 0, 5, 0, 0, 0, 120, 0, 0, 0, 40, 0, 0, 0,
                                           0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), expected);
    dwDataVersion = 0;
}

// The quit question is a window of its own, which a window manager leaves open when it takes the
// main window away: whatever it is answered then, the program closes at once, as a close does.
int questionAnswer = 0;
int AnswerAfterTheWindowIsTakenAway(const std::string&, const std::string&, UINT) {
    NoteDisplayLoss(DisplayLoss::Window);
    return questionAnswer;
}

TEST_F(MainWindowTest, AWindowTakenAwayWhileTheQuestionIsOpenClosesWhateverTheAnswer) {
    gameMain.m_nScene = SCENE_PLAY;
    playQuit = 1;
    pfnSetPlaySceneQuit = [](int value) { playQuit = value; };
    SetMesBoxRoute(AnswerAfterTheWindowIsTakenAway);
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        if (!wndMain.m_hWnd) {
            ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
        }
        questionAnswer = answer;
        SendWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(wndMain.m_hWnd, nullptr) << "closed by the close that asked";
        EXPECT_TRUE(Pump());
    }
    SetMesBoxRoute(nullptr);
    EXPECT_EQ(playQuit, 1);
}

int WaitForQuit(void*) {
    ThreadMessage message;
    while (GetThreadMessage(message) > 0) {
    }
    return 0;
}

TEST_F(MainWindowTest, AClosingDuringAnInterludeStopsItAndTheSecondCloseIsNotAskedAgain) {
    gameMain.m_nScene = SCENE_PLAY;
    playQuit = 0;
    pfnSetPlaySceneQuit = [](int value) { playQuit = value; };
    ASSERT_EQ(thPause.Start(WaitForQuit, nullptr), 1);
    QueueMessageBoxAnswer(IDYES);
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(playQuit, 1);
    thPause.Wait();
    EXPECT_NE(wndMain.m_hWnd, nullptr);
    // The play scene's main step sends the close again.
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Pump());
    EXPECT_EQ(ShownMessageBoxes().size(), 1u);
    const std::vector<std::string> lines = DebugLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "WM_CLOSE thPause.m_hThread");
}

}  // namespace
