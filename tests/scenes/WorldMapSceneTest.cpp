// The world map in the real program on the default project's map: the walker's steps, the stages
// that bar the way, entering a stage and coming back, the walker's animation, the lives panel and the
// ranking display.
//
// The default map (24 x 13), with the walker starting on stage 1 at (10, 8); its top six rows and
// left eight columns are open sea:
//   ########~~~~~~~~~~~~~~~~      # open sea, ~ shallow water, ^ mountains and . grass block the
//   ########~..........^^^.~      walker: it keeps to the road (=)
//   ########~.1=====2..^^^.~      1, 2, 3: the three stages, on the road
//   ########~.......=......~
//   ########~.^^....=====3.~
//   ########~.^^...........~
//   ########~~~~~~~~~~~~~~~~
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "MenuHarness.h"
#include "data/event/CmdData.h"
#include "data/player/cPlayState.h"
#include "data/player/cStorySlot.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "platform/files/HostPath.h"
#include "platform/graphics/BmpReader.h"
#include "platform/messagebox/MessageBox.h"
#include "play/cPlayScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

namespace {

using menu_test::MenuTest;
using menu_test::Region;
using menu_test::SceneAs;
namespace fs = std::filesystem;

constexpr int kStartX = 10;
constexpr int kStartY = 8;
constexpr const char* kStage1 = "data\\stg4\\Stage1.stg4";

cWorldMapScene* Map() { return SceneAs<cWorldMapScene>(SCENE_WORLDMAP); }

// A stage entry that is open from the start.
cWorldStage OpenStage(int kind, int clearSwitch, int passable) {
    cWorldStage stage;
    stage.m_nKind = kind;
    stage.m_nSwitch = clearSwitch;
    stage.m_bAsk = passable;
    stage.m_strTitle = "みち";
    stage.m_strStageFile = kStage1;
    return stage;
}

void PlaceEvent(int x, int y, const cWorldStage& stage) {
    cWorldEvent event;
    event.m_nX = x;
    event.m_nY = y;
    event.m_vStage.At(0) = stage;
    recWorldMap.m_vEvent.push_back(event);
}

class WorldMapSceneTest : public MenuTest {
protected:
    // A new story without a save slot, started from the title; `project` changes the project first.
    void EnterMap(const std::function<void()>& project = [] {}) {
        ASSERT_TRUE(play().StartAtTitle());
        recSystem.m_bNewGameSlotSelect = 0;
        project();
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        Tap(menu_test::KEY_DECIDE);
        ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
        play().Frames(1);
        play().TakeSounds();
    }

    // The map's rows above the walker, the stage's caption and the lives panel.
    std::vector<uint32_t> MapView() { return Region(play().LastFrame(), 0, 40, 640, 150); }

    int WalkerX() const { return csrMenu.m_pCur->nCol; }
    int WalkerY() const { return csrMenu.m_pCur->nRow; }
};

TEST_F(WorldMapSceneTest, AWallStageAndABlockingChipStopTheWalker) {
    EnterMap([] { PlaceEvent(kStartX + 2, kStartY, OpenStage(WS_WALL, 5, 0)); });
    // The map's music: menu music slot 1, track 2 of the default project.
    EXPECT_EQ(gameMain.m_nLastBgm, 2);
    ASSERT_EQ(WalkerX(), kStartX);
    ASSERT_EQ(WalkerY(), kStartY);
    struct Step {
        int key;
        int x, y;    // where the walker stands afterwards
        int facing;
    } const steps[] = {
        {menu_test::KEY_RIGHT, kStartX + 1, kStartY, cWorldMapScene::FACE_RIGHT},  // the road
        {menu_test::KEY_RIGHT, kStartX + 1, kStartY, cWorldMapScene::FACE_RIGHT},  // the wall stage
        {menu_test::KEY_UP, kStartX + 1, kStartY, cWorldMapScene::FACE_UP},        // grass
        {menu_test::KEY_LEFT, kStartX, kStartY, cWorldMapScene::FACE_LEFT},
        {menu_test::KEY_LEFT, kStartX, kStartY, cWorldMapScene::FACE_LEFT},        // grass
    };
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(WalkerX(), s.x);
        EXPECT_EQ(WalkerY(), s.y);
        EXPECT_EQ(Map()->m_nFacing, s.facing);
        // The walker is drawn at the middle of the screen whatever its cell.
        EXPECT_EQ(csrMenu.m_pCur->nX, 288);
        EXPECT_EQ(csrMenu.m_pCur->nY, 224);
    }
    // The view follows the walker: its cell is the view's cell (9, 7).
    EXPECT_EQ(Map()->m_nViewX, kStartX - 9);
    EXPECT_EQ(Map()->m_nViewY, kStartY - 7);
    // The last step tried came from the walker's own cell; each try sounded the cursor.
    EXPECT_EQ(recPlayState.m_nMapPrevX, kStartX);
    EXPECT_EQ(recPlayState.m_nMapPrevY, kStartY);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>(5, SE_CURSOR));
}

TEST_F(WorldMapSceneTest, AStageThatBarsTheWayAsksAtOnceAndWithdrawingStepsBack) {
    EnterMap([] { PlaceEvent(kStartX + 1, kStartY, OpenStage(WS_WORLD, 5, 0)); });
    Tap(menu_test::KEY_RIGHT);
    EXPECT_EQ(Map()->m_nStep, cWorldMapScene::STEP_CONFIRM);
    EXPECT_EQ(recPlayState.m_nMapX, kStartX + 1);
    EXPECT_EQ(Map()->m_bStageLoaded, 1);
    // The question starts on "やめる", the second of the two rows under (x, 260).
    const int x = recSystem.CenterMenuX(304, 10, 2, 1);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 1);
    EXPECT_EQ(csrMenu.m_pCur->nX, x);
    EXPECT_EQ(csrMenu.m_pCur->nY, 260 + 16);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(Map()->m_nStep, cWorldMapScene::STEP_MAP);
    EXPECT_EQ(WalkerX(), kStartX);
    EXPECT_EQ(WalkerY(), kStartY);
    ASSERT_EQ(csrMenu.m_vStack.size(), 1u);
    EXPECT_EQ(play().TakeSounds(), (std::vector<int>{SE_CURSOR, SE_DECIDE, SE_DECIDE}));
}

TEST_F(WorldMapSceneTest, AStageOfAnotherKindIsShownButNotEntered) {
    EnterMap([] { PlaceEvent(kStartX + 1, kStartY, OpenStage(WS_ROAD, 5, 0)); });
    Tap(menu_test::KEY_RIGHT);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(WalkerX(), kStartX + 1);
    EXPECT_EQ(Map()->m_nStep, cWorldMapScene::STEP_MAP);
}

TEST_F(WorldMapSceneTest, ChoosingToChallengeTheStageHandsItToPlay) {
    EnterMap();
    // Stage 1 may be walked over: it asks only on decide.
    Tap(menu_test::KEY_DECIDE);
    ASSERT_EQ(Map()->m_nStep, cWorldMapScene::STEP_CONFIRM);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(Map()->m_nStep, cWorldMapScene::STEP_FADEOUT);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_PLAY);
    const cPlayState& state = recPlayState;
    EXPECT_EQ(state.m_strStageName, "data\\stg4\\Stage1.");
    EXPECT_EQ(state.m_nStageNo, 1);
    EXPECT_EQ(state.m_nArea, 1);
    EXPECT_EQ(state.m_nAfterLastWorld, ALW_NONE);
    EXPECT_EQ(state.m_nStartLife, UNLIMITED_LIVES);
    EXPECT_EQ(state.m_nMapX, kStartX);
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_READY));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_WORLDMAP);
}

TEST_F(WorldMapSceneTest, LimitedLivesAtTheStageStartKeepTheWalkersLives) {
    EnterMap([] {
        recSystem.m_vUnlimitedLives.At(GK_STORY) = 0;
        recSystem.m_vStartLives.At(GK_STORY) = 4;
    });
    // A new story has the start lives less the one the first play takes.
    EXPECT_EQ(recPlayState.m_nLife, 3);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(recPlayState.m_nStartLife, 4);
}

TEST_F(WorldMapSceneTest, TheWalkerChangesItsPictureEvery40Draws) {
    EnterMap();
    // The walker is drawn in its 32 x 32 cell at (288, 224) once per frame.
    std::vector<std::vector<uint32_t>> seen;
    std::vector<int> changes;
    for (int frame = 0; frame < 130; ++frame) {
        play().Frames(1);
        std::vector<uint32_t> walker = Region(play().LastFrame(), 288, 224, 32, 32);
        if (!seen.empty() && walker != seen.back()) changes.push_back(frame);
        seen.push_back(walker);
    }
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[1] - changes[0], 40);
    EXPECT_EQ(changes[2] - changes[1], 40);
    EXPECT_NE(seen[changes[0]], seen[changes[0] - 1]);
    EXPECT_EQ(seen[changes[1]], seen[changes[0] - 1]) << "two pictures in turn";
}

TEST_F(WorldMapSceneTest, TheLivesPanelShowsInfinityForUnlimitedLives) {
    struct Case {
        int unlimited;
        int startLives;
        const char* text;
        int digits;
    } const cases[] = {{1, 5, "∞", 1}, {0, 13, "12", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Restart();
        EnterMap([&] {
            // The default project, whose story has unlimited lives, does not show them.
            recSystem.m_bMapShowLives = 1;
            recSystem.m_vUnlimitedLives.At(GK_STORY) = c.unlimited;
            recSystem.m_vStartLives.At(GK_STORY) = c.startLives;
        });
        const platform::Frame shown = play().LastFrame();
        // The panel of n digits at x = 605 - 16 n, (n + 1) cells wide and 20 high, with the life icon
        // and the text; its frame lies one pixel around it.
        const int x = 605 - 16 * c.digits;
        const int w = 16 * (c.digits + 1);
        const platform::Frame alone = DrawnAlone([&] {
            fontMain[1].DrawWindow(&BackBuffer, x, 17, w, 20);
            DDBlt(&BackBuffer, x, 19, 16, 16, &sdBitmap[BMP_ACCESSORY], 0, 48, BLT_KEYED);
            fontMain[1].TextOut(&BackBuffer, x + 16, 19, c.text);
        });
        EXPECT_EQ(Region(shown, x - 1, 16, w + 2, 22), Region(alone, x - 1, 16, w + 2, 22));
    }
}

TEST_F(WorldMapSceneTest, AHeldThirdButtonTogglesTheRankingDisplayOnce) {
    EnterMap();
    ASSERT_EQ(recPlayState.m_bShowRanking, 0);
    const platform::Frame hidden = play().LastFrame();
    Hold(menu_test::KEY_THIRD, 30);
    EXPECT_EQ(recPlayState.m_bShowRanking, 1);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_RANKING_KIND});
    // The 272 x 353 ranking page stands at (367, 64), framed on its outermost pixels.
    const platform::Frame shown = play().LastFrame();
    EXPECT_NE(Region(shown, 367, 64, 272, 353), Region(hidden, 367, 64, 272, 353));
    // Left of it (and of the walker, whose picture changes as it walks on the spot) nothing changes.
    EXPECT_EQ(Region(shown, 0, 0, 280, 480), Region(hidden, 0, 0, 280, 480));
    Tap(menu_test::KEY_THIRD);
    EXPECT_EQ(recPlayState.m_bShowRanking, 0);
    EXPECT_EQ(Region(play().LastFrame(), 367, 64, 272, 353), Region(hidden, 367, 64, 272, 353));
}

TEST_F(WorldMapSceneTest, ADamagedRankingKindInAContinuedSlotShowsTheNearestKind) {
    // The map entered by continuing slot 0, saved with the ranking shown and ranking kind `kind`. The
    // story ranks all five kinds here, so that the map keeps the kind it was given (the default
    // project leaves out the last).
    ExpectDamagedRankingKindsShownAsTheNearest(SCENE_WORLDMAP, [&](int32_t kind) {
        Restart();
        EXPECT_TRUE(play().StartAtTitle());
        recSystem.m_vModeSetting.At(GK_STORY).m_vResultKind.Fill(1);
        StartNewGame();
        recPlayState.m_bShowRanking = 1;
        recPlayState.m_nRankingKind = kind;
        EXPECT_EQ(recPlayState.SaveStorySlot(0), 1);
        recPlayState.Reset(0);
        EXPECT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        Tap(menu_test::KEY_DOWN);
        Tap(menu_test::KEY_DECIDE);
        Tap(menu_test::KEY_DECIDE);
        EXPECT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
        play().Frames(1);
        // The ranking page at (367, 64).
        return Region(play().LastFrame(), 367, 64, 272, 353);
    });
}

TEST_F(WorldMapSceneTest, AStageThatBarsTheWayUnderTheWalkerIsEnteredAsTheMapFadesInOrItsMissingFileStopsTheProgram) {
    struct Case {
        const char* file;
        bool loads;
    } const cases[] = {{kStage1, true}, {"data\\stg4\\Nowhere.stg4", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Restart();
        ASSERT_TRUE(play().StartAtTitle());
        recSystem.m_bNewGameSlotSelect = 0;
        // Stage 1, where a new story's walker starts, may no longer be walked over, and a new story
        // has not cleared it.
        cWorldEvent* event = recWorldMap.FindEvent(kStartX, kStartY);
        ASSERT_NE(event, nullptr);
        cWorldStage& stage = event->m_vStage.At(0);
        stage.m_bAsk = 0;
        stage.m_strStageFile = c.file;
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        platform::ClearShownMessageBoxes();
        const size_t closes = play().ClosesPosted();
        Tap(menu_test::KEY_DECIDE);
        // The fade-in is over once the map has left its first step.
        ASSERT_TRUE(play().FramesUntil(
            [] { return gameMain.m_nScene == SCENE_WORLDMAP && Map() && Map()->m_nStep > cWorldMapScene::STEP_FADEIN; },
            200));
        const std::vector<platform::ShownMessageBox> boxes = platform::ShownMessageBoxes();
        if (c.loads) {
            // Entered without asking: the map fades out into play, the walker's cell kept as the one
            // it came from.
            EXPECT_EQ(Map()->m_nStep, cWorldMapScene::STEP_FADEOUT);
            EXPECT_EQ(gameMain.m_nNextScene, SCENE_PLAY);
            EXPECT_EQ(recPlayState.m_nMapPrevX, kStartX);
            EXPECT_EQ(recPlayState.m_nMapPrevY, kStartY);
            EXPECT_EQ(recPlayState.m_strStageName, "data\\stg4\\Stage1.");
            EXPECT_EQ(recPlayState.m_nArea, 1);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(bForceQuit.load(), 0);
            EXPECT_EQ(play().ClosesPosted(), closes);
            EXPECT_TRUE(RunUntil(SCENE_PLAY, PLAY_READY));
        } else {
            // Nothing to play: the program says so and ends; the map takes its map step meanwhile.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "ステージファイル data\\stg4\\Nowhere.stg4 が読み込めません！");
            EXPECT_EQ(bForceQuit.load(), 1);
            EXPECT_EQ(play().ClosesPosted(), closes + 1);
            EXPECT_EQ(Map()->m_nStep, cWorldMapScene::STEP_MAP);
            EXPECT_NE(gameMain.m_nNextScene, SCENE_PLAY);
        }
    }
}

// A stage whose hero is defeated a second after it starts.
cStageData StageLostAtOnce() {
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    cFlowData flow;
    flow.m_nTrigger = 0;
    for (const auto& [kind, tenths] : {std::pair{1, 10}, {23, 0}}) {
        cCmdData cmd;
        cmd.SetDefaults();
        cmd.m_nKind = static_cast<int8_t>(kind);
        cmd.m_nTime = static_cast<int16_t>(tenths);
        flow.m_vCmd.push_back(cmd);
    }
    stage.m_vCharaPlace[0].m_vFlow.push_back(flow);
    return stage;
}

TEST_F(WorldMapSceneTest, BackFromALostStageTheWalkerStandsWhereItCameFromAndTheSlotIsSaved) {
    ASSERT_TRUE(play().StartAtTitle());
    cStageData stage = StageLostAtOnce();
    ASSERT_TRUE(play_test::PlayHarness::SaveStage(stage, "data\\stg4\\Stage1.stg4_967"));
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    // A new story in slot 0 (the file Story01.dat).
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
    std::string slotPath;
    MakeStorySlotPath(slotPath, 0);
    EXPECT_FALSE(fs::exists(platform::ToHostPath(slotPath))) << "no autosave coming from the title";
    // Off stage 1 to the right and back onto it, then into it. The map above the walker (and above
    // the stage's caption) as it shows on each of the two cells:
    play().Frames(1);
    const std::vector<uint32_t> onStage = MapView();
    Tap(menu_test::KEY_RIGHT);
    const std::vector<uint32_t> rightOfStage = MapView();
    ASSERT_NE(onStage, rightOfStage);
    Tap(menu_test::KEY_LEFT);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_CONTINUE, 400));
    // "マップへ戻る", the second answer of the question after a miss.
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_PLAY);
    EXPECT_EQ(WalkerX(), kStartX + 1);
    EXPECT_EQ(WalkerY(), kStartY);
    EXPECT_EQ(recPlayState.m_bMapReturn, 0);
    ASSERT_TRUE(fs::exists(platform::ToHostPath(slotPath)));
    cPlayState saved;
    ASSERT_EQ(saved.LoadStorySlot(0), 1);
    EXPECT_EQ(saved.m_nSaveSlot, 0);
    EXPECT_EQ(saved.m_bAutoSave, 1);
    EXPECT_EQ(saved.m_nMapX, kStartX);
    // The stage is not entered again: the walker stays on the map.
    play().Frames(30);
    EXPECT_EQ(gameMain.m_nScene, SCENE_WORLDMAP);
    // The view is the one of the walker's cell, and after a step back onto the stage the one of the
    // stage's cell.
    EXPECT_EQ(MapView(), rightOfStage);
    Tap(menu_test::KEY_LEFT);
    EXPECT_EQ(WalkerX(), kStartX);
    EXPECT_EQ(MapView(), onStage);
}

// The default map's road, cell by cell from stage 1: five cells right to stage 2, two down to the
// road's turn, five right to stage 3.
struct Cell {
    int x, y;
    bool operator==(const Cell&) const = default;
    friend void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }
};
struct Leg {
    int key;
    std::vector<Cell> cells;  // the cells the walker passes, the last where it stops
    const char* stop;         // the stage's caption there, or none
};
const std::vector<Leg> kRoad = {
    {menu_test::KEY_RIGHT, {{11, 8}, {12, 8}, {13, 8}, {14, 8}, {15, 8}, {16, 8}}, "　２　洞窟　"},
    {menu_test::KEY_DOWN, {{16, 9}, {16, 10}}, nullptr},
    {menu_test::KEY_RIGHT, {{17, 10}, {18, 10}, {19, 10}, {20, 10}, {21, 10}}, "　３　城　"},
};

Cell CellBeside(Cell from, int key) {
    switch (key) {
        case menu_test::KEY_LEFT: return {from.x - 1, from.y};
        case menu_test::KEY_RIGHT: return {from.x + 1, from.y};
        case menu_test::KEY_UP: return {from.x, from.y - 1};
        default: return {from.x, from.y + 1};
    }
}

int OppositeKey(int key) {
    switch (key) {
        case menu_test::KEY_LEFT: return menu_test::KEY_RIGHT;
        case menu_test::KEY_RIGHT: return menu_test::KEY_LEFT;
        case menu_test::KEY_UP: return menu_test::KEY_DOWN;
        default: return menu_test::KEY_UP;
    }
}

// The walker, a direction held from each stage, passes only road cells and stops on the next stage
// (or at the road's turn), where it stays while the direction is still held; the same from stage 3
// back to stage 1. From every cell of the road, every step that does not follow the road is refused.
TEST_F(WorldMapSceneTest, TheRoadIsTheOnlyWayFromStageToStageAndEachStageStopsTheWalker) {
    EnterMap();
    // Stages 1 and 2 cleared: all three stages are open, and each may be walked over.
    recPlayState.m_vStageSwitch.At(1) = recPlayState.m_vStageSwitch.At(2) = 1;
    const auto at = [this] { return Cell{WalkerX(), WalkerY()}; };
    ASSERT_EQ(at(), (Cell{kStartX, kStartY}));
    const auto isRoad = [](Cell c) {
        const cMapChip& chip = recWorldMap.m_vChip.At(recWorldMap.m_vCell.At(c.x + (c.y << recWorldMap.m_nPitch_Shift)));
        return !chip.m_bBlocked && chip.m_strName == "道";
    };
    // Held for long enough to pass six cells and more: the first step at once, the next ones every 6
    // frames after 18.
    constexpr int kHeld = 120;
    const auto walk = [&](const Leg& leg) {
        SCOPED_TRACE("to " + ::testing::PrintToString(leg.cells.back()));
        platform::ScriptedInput input;
        input.Hold(leg.key, 0, kHeld);
        play().SetInput(input);
        std::vector<Cell> passed;
        int stillFor = 0;
        for (int frame = 0; frame < kHeld; ++frame) {
            const Cell before = at();
            play().Frames(1);
            if (at() == before) {
                ++stillFor;
                continue;
            }
            stillFor = 0;
            passed.push_back(at());
            EXPECT_TRUE(isRoad(at())) << ::testing::PrintToString(at());
        }
        play().Frames(1);
        EXPECT_EQ(passed, leg.cells);
        EXPECT_GE(stillFor, kHeld / 2) << "the walker stops where the road ends or turns";
        ASSERT_EQ(Map()->m_nStep, cWorldMapScene::STEP_MAP);
        if (leg.stop) {
            ASSERT_NE(Map()->m_pCurStage, nullptr);
            EXPECT_EQ(Map()->m_pCurStage->m_strTitle, leg.stop);
        } else {
            EXPECT_EQ(Map()->m_pCurStage, nullptr);
        }
    };
    for (const Leg& leg : kRoad) walk(leg);
    // Back from stage 3: the road's cells in the other order, ending on stage 1.
    const char* const backStops[] = {nullptr, "　２　洞窟　", "　１　草原　"};
    for (int i = static_cast<int>(kRoad.size()) - 1; i >= 0; --i) {
        const Leg& leg = kRoad[i];
        Leg back{OppositeKey(leg.key), {}, backStops[kRoad.size() - 1 - i]};
        for (int j = static_cast<int>(leg.cells.size()) - 2; j >= 0; --j) back.cells.push_back(leg.cells[j]);
        back.cells.push_back(i == 0 ? Cell{kStartX, kStartY} : kRoad[i - 1].cells.back());
        walk(back);
    }
    ASSERT_EQ(at(), (Cell{kStartX, kStartY}));

    std::vector<Cell> road = {{kStartX, kStartY}};
    for (const Leg& leg : kRoad) road.insert(road.end(), leg.cells.begin(), leg.cells.end());
    for (size_t i = 0; i < road.size(); ++i) {
        ASSERT_EQ(at(), road[i]);
        for (int key : {menu_test::KEY_LEFT, menu_test::KEY_RIGHT, menu_test::KEY_UP, menu_test::KEY_DOWN}) {
            const Cell next = CellBeside(road[i], key);
            const bool onRoad = (i > 0 && next == road[i - 1]) || (i + 1 < road.size() && next == road[i + 1]);
            Tap(key);
            EXPECT_EQ(at(), onRoad ? next : road[i]) << "from " << ::testing::PrintToString(road[i]);
            if (onRoad) Tap(OppositeKey(key));
        }
        if (i + 1 < road.size())
            for (int key : {menu_test::KEY_LEFT, menu_test::KEY_RIGHT, menu_test::KEY_UP, menu_test::KEY_DOWN})
                if (CellBeside(road[i], key) == road[i + 1]) Tap(key);
    }
    EXPECT_EQ(at(), (Cell{21, 10}));
}

}  // namespace
