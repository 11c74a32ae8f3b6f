/*
 * Drives the global gameMain one frame at a time with scenes that log what is called on them, then
 * compares the log with the expected order. The factories registered in SetUp build these scenes,
 * and the file-level switches tell them when to leave, throw or see the window close. These
 * switches and the program's flags are shared between tests, so the fixture resets them. Two
 * further tests cover repeated music requests and the frame-time ring.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/window/WindowMessages.h"
#include "shell/PrivateMessages.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/cScene.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

const HWND kMainWnd = reinterpret_cast<HWND>(0x300);

std::vector<std::string> sceneLog;
// What each scene id does in its own step: the id it leaves for, or -1 to stay.
int leaveFor[SCENE_COUNT];
// When set, Init throws this pointer after logging, so a failed Init still leaves its "init"
// entry.
const char* throwInInit = nullptr;
// The window begins to close while the scene's Init runs (a stage load the close stops).
bool closeInInit = false;
const char* throwInConstructor = nullptr;

void Log(const char* event, int id) { sceneLog.push_back(StrFormat("%s %d", event, id)); }

// Fades in at once, leaves in its own step when told to, fades out at once.
class TestScene : public cScene {
public:
    explicit TestScene(int id) : id_(id) {
        // A throw here means the object never comes to exist, so its destructor does not run and
        // no "delete" is logged.
        if (throwInConstructor) throw throwInConstructor;
        // m_nStep indexes this table: 0 fades in, 1 is the scene's own step, 2 fades out. The cast
        // is needed because StepOwn belongs to TestScene while the table holds pointers to members
        // of the base class.
        m_apfnStep = {&TestScene::StepFadeIn, static_cast<StepFunction>(&TestScene::StepOwn), &TestScene::StepFadeOut};
    }
    ~TestScene() override { Log("delete", id_); }
    void Init() override {
        Log("init", id_);
        if (closeInInit) bClosing = 1;
        if (throwInInit) throw throwInInit;
    }
    int FadeIn() override {
        Log("fadein", id_);
        return 1;
    }
    int FadeOut() override {
        Log("fadeout", id_);
        // A scene that follows itself starts over instead of being made anew.
        if (gameMain.m_nNextScene == id_) m_nStep = -1;
        EndFadeOut(id_);
        return 1;
    }

private:
    // A negative entry keeps the scene on this step. Otherwise the next frame runs FadeOut, which
    // compares m_nNextScene with the scene's own id, so that must be set by then.
    int StepOwn() {
        Log("step", id_);
        if (leaveFor[id_] < 0) return 1;
        gameMain.m_nNextScene = leaveFor[id_];
        m_nStep = 2;
        return 1;
    }
    int id_;
};

// A scene factory takes no argument, so the id is fixed as a template argument.
template <int ID>
cScene* MakeTestScene() {
    return new TestScene(ID);
}

cScene* NoMemory() { return nullptr; }

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        hMainWnd.store(kMainWnd);
        sceneLog.clear();
        std::fill(std::begin(leaveFor), std::end(leaveFor), -1);
        throwInInit = throwInConstructor = nullptr;
        closeInInit = false;
        iniSystem.nShowFps = 0;
        gameMain.DeleteScenes();
        gameMain.m_nScene = gameMain.m_nNextScene = gameMain.m_nPrevScene = 0;
        gameMain.m_nLastBgm = gameMain.m_bLastBgmLoop = 0;
        cGame::SetSceneFactory(SCENE_TITLE, MakeTestScene<SCENE_TITLE>);
        cGame::SetSceneFactory(SCENE_CHALLENGE, MakeTestScene<SCENE_CHALLENGE>);
        cGame::SetSceneFactory(SCENE_PLAY, MakeTestScene<SCENE_PLAY>);
    }
    void TearDown() override {
        gameMain.DeleteScenes();
        for (int id = 0; id < SCENE_COUNT; ++id) cGame::SetSceneFactory(id, nullptr);
        testing_support::ResetProgramState();
    }
    // ASSERT_EQ leaves only this helper, not the calling test. Frame is expected to return 1 even
    // when a scene has failed or the window is closing.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(gameMain.Frame(), 1);
    }
};

TEST_F(SceneManagerTest, FadedOutSceneIsReplacedInTheNextFrame) {
    leaveFor[SCENE_TITLE] = SCENE_CHALLENGE;
    // Frame 1 runs Init and FadeIn, frame 2 the own step, frame 3 FadeOut. The scene id changes in
    // frame 3, but the swap of objects waits for frame 4.
    Frames(3);
    EXPECT_EQ(sceneLog, (std::vector<std::string>{"init 0", "fadein 0", "step 0", "fadeout 0"}));
    EXPECT_EQ(gameMain.m_nScene, SCENE_CHALLENGE);
    EXPECT_NE(gameMain.GetScene(SCENE_TITLE), nullptr) << "the old scene lives until the next frame";
    sceneLog.clear();
    Frames(1);
    EXPECT_EQ(sceneLog, (std::vector<std::string>{"delete 0", "init 3", "fadein 3"}));
    EXPECT_EQ(gameMain.GetScene(SCENE_TITLE), nullptr);
    ASSERT_NE(gameMain.GetScene(SCENE_CHALLENGE), nullptr);
    EXPECT_EQ(gameMain.GetScene(SCENE_CHALLENGE)->m_nStep, 1);
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_TITLE);
}

TEST_F(SceneManagerTest, SceneThatFollowsItselfStartsOverWithoutBeingMadeAnew) {
    gameMain.m_nScene = SCENE_PLAY;
    leaveFor[SCENE_PLAY] = SCENE_PLAY;
    Frames(1);
    cScene* play = gameMain.GetScene(SCENE_PLAY);
    // With the frame above that makes four; the fourth runs Init again on the same object, because
    // FadeOut put m_nStep back.
    Frames(3);
    EXPECT_EQ(sceneLog, (std::vector<std::string>{"init 6", "fadein 6", "step 6", "fadeout 6", "init 6", "fadein 6"}));
    EXPECT_EQ(gameMain.GetScene(SCENE_PLAY), play);
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_PLAY);
}

TEST_F(SceneManagerTest, TextThrownByInitStopsEveryLaterStep) {
    throwInInit = "bad scene";
    Frames(3);
    EXPECT_EQ(sceneLog, std::vector<std::string>{"init 0"});
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(gameMain.GetScene(SCENE_TITLE)->m_nStep, 0);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 1u);
}

// Once the window has begun to close, the scene takes no step, not even the rest of the one whose
// Init saw the close: nothing it set up is relied on, and the close is no error.
TEST_F(SceneManagerTest, ASceneTakesNoStepOnceTheWindowBeginsToClose) {
    closeInInit = true;
    Frames(3);
    EXPECT_EQ(sceneLog, std::vector<std::string>{"init 0"});
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 0u);
}

TEST_F(SceneManagerTest, SceneThatCannotBeMadeEndsTheProgramInOrder) {
    throwInConstructor = "no scene";
    Frames(2);
    EXPECT_EQ(gameMain.GetScene(SCENE_TITLE), nullptr);
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_TRUE(sceneLog.empty());

    // The first half has already set bForceQuit; without a reset the check below would pass
    // whatever NoMemory led to.
    testing_support::ResetProgramState();
    throwInConstructor = nullptr;
    cGame::SetSceneFactory(SCENE_TITLE, NoMemory);
    Frames(1);
    EXPECT_EQ(bForceQuit.load(), 1);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
}

TEST_F(SceneManagerTest, SameLoopingMusicIsRequestedOnce) {
    std::vector<WPARAM> requests;
    platform::ServeWindowRequests([&](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_PLAYBGM) requests.push_back(wParam);
        return 0;
    });
    // The slot arrives as wParam, so the recorded slots show which calls got through: 2, 4, 4, 4,
    // 1, 1, 0, 0, 5. The last call is sent although track 5 looped before, because other requests
    // have since replaced it as the last track.
    const struct {
        int track, loop, slot;
        bool sent;
    } calls[] = {
        {5, 1, 2, true}, {5, 1, 2, false},  {5, 0x201, 3, false},  // the same looping track
        {6, 1, 4, true}, {6, 0, 4, true},   {6, 0, 4, true},       // not looping: always
        {6, 0x100, 1, true}, {6, 1, 1, true}, {0, 1, 0, true},     // loop's low byte 0; track 0 stops
        {0, 1, 0, true}, {5, 1, 5, true},
    };
    std::vector<WPARAM> expected;
    for (const auto& c : calls) {
        EXPECT_EQ(gameMain.RequestBgm(c.track, c.loop, c.slot), c.sent ? 1 : 0) << c.track << " " << c.loop;
        if (c.sent) expected.push_back(static_cast<WPARAM>(c.slot));
    }
    EXPECT_EQ(requests, expected);
    EXPECT_EQ(gameMain.m_nLastBgm, 5);
    EXPECT_EQ(gameMain.m_bLastBgmLoop, 1);
}

// Samples 1 to 15 give no average yet. The 16th brings the sum to 136, and 136 / 16 is 8 with the
// fraction dropped. The next 15 samples of 40 leave it at 8 until the ring is full again: 640 / 16
// is 40.
TEST_F(SceneManagerTest, FrameRateAverageChangesWhenTheRingWraps) {
    FPSRING ring;
    for (uint32_t ms = 1; ms <= 15; ++ms) AddFpsSample(ring, ms);
    EXPECT_EQ(ring.dwAverage, 0u);
    AddFpsSample(ring, 16);
    EXPECT_EQ(ring.dwAverage, 136u >> 4);
    for (int i = 0; i < 15; ++i) AddFpsSample(ring, 40);
    EXPECT_EQ(ring.dwAverage, 8u);
    AddFpsSample(ring, 40);
    EXPECT_EQ(ring.dwAverage, 40u);

    FPSRING before = ringFps;
    Frames(2);
    EXPECT_EQ(ringFps.nPos, before.nPos) << "ShowFps 0 leaves the ring alone";
    iniSystem.nShowFps = 2;
    Frames(2);
    EXPECT_EQ(ringFps.nPos, (before.nPos + 2) % FPS_RING_SIZE);
}

}  // namespace
