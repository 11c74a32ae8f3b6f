// The replay list in the real program on the default project: which replays it lists, its four sort
// orders on the third button, the refresh, the refusals, a damaged replay and a replay that plays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Eventually.h"
#include "MenuHarness.h"
#include "TestSupport.h"
#include "data/BitmapTable.h"
#include "data/player/cOptionData.h"
#include "data/player/cReplayData.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFileList.h"
#include "scenes/cReplaySelectScene.h"
#include "scenes/cTitleScene.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

using menu_test::MenuTest;
using menu_test::SceneAs;
using play_test::WriteReplay;
namespace fs = std::filesystem;

cReplaySelectScene* ReplayList() { return SceneAs<cReplaySelectScene>(SCENE_REPLAY); }

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (const REPLAYLISTENTRY& entry : vecReplayFile) names.push_back(entry.strName);
    return names;
}

// Keeps a test from hanging on a FIFO that the code under test opens for reading and so waits on
// for a writer: once the waiting limit has passed, the watch opens the FIFO's other end (which
// succeeds only while a reader has it open) and so lets every such reader go on, and remembers that
// it had to.
class FifoWatch {
public:
    explicit FifoWatch(std::string path)
        : path_(std::move(path)), thread_([this] {
              if (testing_support::Eventually([this] { return stop_.load(); })) return;
              while (!stop_) {
                  const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      ::close(fd);
                      released_ = true;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~FifoWatch() {
        stop_ = true;
        thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // Whether a reader waited on the FIFO until the watch let it go.
    bool Released() const { return released_; }

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

class ReplaySelectSceneTest : public MenuTest {
protected:
    // A replay file of the replay folder, written `ageHours` hours ago.
    static void Replay(const std::string& name, int seed, int ageHours) {
        fs::create_directories("user_data/rpl4");
        WriteReplay("user_data\\rpl4\\" + name, seed, 30, 3);
        fs::last_write_time("user_data/rpl4/" + name,
                            fs::file_time_type::clock::now() - std::chrono::hours(ageHours));
    }

    // From the title's replay entry (the fifth) to the list with its cursor. `prepare` runs once the
    // program has read the player's files.
    template <class Prepare>
    void OpenList(Prepare prepare) {
        StartAtTitleMenu();
        recSystem.m_bFileDialog = 0;
        prepare();
        for (int i = 0; i < cTitleScene::ENTRY_REPLAY; ++i) Tap(menu_test::KEY_DOWN);
        Tap(menu_test::KEY_DECIDE);
        ASSERT_TRUE(RunUntil(SCENE_REPLAY, cReplaySelectScene::STEP_LIST));
        play().Frames(1);
        play().TakeSounds();
    }
    void OpenList() {
        OpenList([] {});
    }
};

TEST_F(ReplaySelectSceneTest, ThePlaybackOrderOptionOneListsOnlyTheReplaysOfClearedPlays) {
    // Only a name that ends in "_CLEAR_" before its extension is a cleared play; a file of another
    // extension is no replay at all.
    const char* const files[] = {"2024_0101_120000_Stage_CLEAR_.rpl4_967", "2024_0101_120001_Stage.rpl4_967",
                                 "2024_0101_120002_CLEAR_Stage.rpl4_967", "2024_0101_120003_Stage_CLEAR_ (2).rpl4_967"};
    struct Case {
        int option;
        std::vector<std::string> names;
    } const cases[] = {
        {1, {files[0]}},
        {0, {files[0], files[1], files[2], files[3]}},
        {2, {files[0], files[1], files[2], files[3]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Restart();
        for (const char* name : files) Replay(name, 1, 1);
        testing_support::WriteBytes("user_data/rpl4/x_CLEAR_.txt", {1, 2, 3});
        OpenList([&] {
            recOption.m_nReplayOrder = c.option;
            recReplay.m_nReplaySort = REPLAY_SORT_NAME_UP;
        });
        EXPECT_EQ(ListedNames(), c.names);
        EXPECT_EQ(ReplayList()->m_nCount, static_cast<int>(c.names.size()));
    }
}

TEST_F(ReplaySelectSceneTest, TheThirdButtonMovesThroughTheFourSortOrdersAndPutsTheCursorOnTop) {
    // b is the oldest, then c, then a.
    Replay("a.rpl4_967", 1, 1);
    Replay("b.rpl4_967", 2, 72);
    Replay("c.rpl4_967", 3, 30);
    OpenList([] { recReplay.m_nReplaySort = 0; });
    const struct {
        int order;
        std::vector<std::string> names;
    } orders[] = {
        {0, {"b.rpl4_967", "c.rpl4_967", "a.rpl4_967"}},  // oldest first
        {1, {"a.rpl4_967", "c.rpl4_967", "b.rpl4_967"}},  // newest first
        {2, {"a.rpl4_967", "b.rpl4_967", "c.rpl4_967"}},  // names up
        {3, {"c.rpl4_967", "b.rpl4_967", "a.rpl4_967"}},  // names down
        {0, {"b.rpl4_967", "c.rpl4_967", "a.rpl4_967"}},  // and round again
    };
    EXPECT_EQ(ListedNames(), orders[0].names);
    for (size_t i = 1; i < std::size(orders); ++i) {
        SCOPED_TRACE(orders[i].order);
        Tap(menu_test::KEY_DOWN);
        EXPECT_EQ(csrMenu.m_pCur->nRow, 1);
        play().TakeSounds();
        // Held for half a second, the button acts once.
        Hold(menu_test::KEY_THIRD, 30);
        EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
        EXPECT_EQ(recReplay.m_nReplaySort, orders[i].order);
        EXPECT_EQ(ListedNames(), orders[i].names);
        EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
        EXPECT_EQ(csrMenu.m_pCur->nY, 160);
        EXPECT_EQ(ReplayList()->m_nTop, 0);
    }
}

// The page as the list lays it out, drawn by hand: help lines from (50, 88), 16 apart, the line of the
// file manager only in a window; the names in the small font from (32, 163); the scroll bar at x 620
// over the 16 * rows pixels of the list, its thumb covering rows * h / count of them; the arrow on row 0.
void DrawListByHand(bool window, const std::vector<std::string>& names) {
    DDClearSurface(&BackBuffer, 0);
    fontMain[2].DrawWindow(&BackBuffer, 1, 1, 638, 478);
    // "リプレイ" is 4 characters: 320 - 16 * 4 = 256.
    fontMain[2].TextOut(&BackBuffer, 256, 32, "リプレイ");
    Font& font = fontMain[1];
    font.TextOut(&BackBuffer, 50, 88, "Cキー：ソートの切り替え  ファイル名順↓");
    int y = 104;
    if (window) {
        font.TextOut(&BackBuffer, 50, y, "Vキー：エクスプローラーで開く");
        y += 16;
    }
    font.TextOut(&BackBuffer, 50, y, "Aキー：ファイル情報の更新");
    const int h = 16 * static_cast<int>(names.size());
    DDBltStretch(&BackBuffer, 620, 160, 16, h, &sdBitmap[BMP_ACCESSORY], 80, 16, 16, 16, BLT_KEYED);
    DDBltStretch(&BackBuffer, 620, 160, 16, h, &sdBitmap[BMP_ACCESSORY], 64, 16, 16, 16, BLT_KEYED);
    fontMain[0].m_nCellW = 0;
    for (size_t i = 0; i < names.size(); ++i)
        fontMain[0].TextOut(&BackBuffer, 32, 163 + 16 * static_cast<int>(i), names[i]);
    fontMain[0].m_nCellW = 10;
    DDBlt(&BackBuffer, 16, 160, 16, 16, &sdBitmap[BMP_ACCESSORY], 64, 0, BLT_KEYED);
    gameMain.Present();
}

TEST_F(ReplaySelectSceneTest, ThePageShowsTheHelpTheNamesAndTheScrollBarAndInFullScreenNoFileManager) {
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window);
        Restart();
        if (!window) play().WriteSettings("Direct3D=1\nWindowMode=0\nShowFps=0\nExit\n");
        Replay("a.rpl4_967", 1, 2);
        Replay("b.rpl4_967", 2, 1);
        OpenList([] { recReplay.m_nReplaySort = REPLAY_SORT_NAME_UP; });
        const platform::Frame shown = play().LastFrame();
        DrawListByHand(window, {"a.rpl4_967", "b.rpl4_967"});
        EXPECT_EQ(shown.pixels, play().LastFrame().pixels);
        // In full screen the fourth button does nothing at all.
        Tap(menu_test::KEY_FOURTH);
        EXPECT_EQ(play().TakeSounds(), window ? std::vector<int>{SE_DECIDE} : std::vector<int>{});
    }
}

TEST_F(ReplaySelectSceneTest, TheFifthButtonReadsTheFolderAgain) {
    Replay("a.rpl4_967", 1, 2);
    OpenList([] { recReplay.m_nReplaySort = 0; });
    Replay("b.rpl4_967", 2, 1);
    Tap(menu_test::KEY_DOWN);
    EXPECT_EQ(ReplayList()->m_nCount, 1);
    play().TakeSounds();
    Tap(menu_test::KEY_FIFTH);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a.rpl4_967", "b.rpl4_967"}));
    EXPECT_EQ(ReplayList()->m_nCount, 2);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
}

TEST_F(ReplaySelectSceneTest, AnEmptyListRefusesDecideSortAndFileManagerButRefreshes) {
    OpenList();
    EXPECT_EQ(ReplayList()->m_nCount, 0);
    for (int key : {menu_test::KEY_DECIDE, menu_test::KEY_THIRD, menu_test::KEY_FOURTH}) {
        SCOPED_TRACE(key);
        Tap(key);
        EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_REFUSED});
        EXPECT_EQ(CurrentStep(), cReplaySelectScene::STEP_LIST);
        EXPECT_EQ(recReplay.m_nReplaySort, 0);
    }
    Tap(menu_test::KEY_FIFTH);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
}

TEST_F(ReplaySelectSceneTest, ADamagedReplayIsRefusedAndTheListStaysThenAGoodOnePlays) {
    fs::create_directories("user_data/rpl4");
    // A record file cut short after its version and first count.
    testing_support::WriteBytes("user_data/rpl4/a_damaged.rpl4_967", {0xC7, 0x03, 0, 0, 9, 0});
    Replay("b_good.rpl4_967", 4242, 1);
    OpenList([] { recReplay.m_nReplaySort = REPLAY_SORT_NAME_UP; });
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"a_damaged.rpl4_967", "b_good.rpl4_967"}));
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_REFUSED});
    EXPECT_EQ(gameMain.m_nScene, SCENE_REPLAY);
    EXPECT_EQ(CurrentStep(), cReplaySelectScene::STEP_LIST);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(play().ClosesPosted(), 0u);
    play().Frames(10);
    EXPECT_EQ(CurrentStep(), cReplaySelectScene::STEP_LIST);

    Tap(menu_test::KEY_DOWN);
    play().TakeSounds();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
    EXPECT_EQ(CurrentStep(), cReplaySelectScene::STEP_FADEOUT);
    EXPECT_EQ(recReplay.m_nReplayRow, 1);
    EXPECT_EQ(recReplay.m_strReplayFile, "b_good.rpl4_967");
    EXPECT_EQ(recStage.m_strFileName, "user_data\\rpl4\\b_good.rpl4_967");
    EXPECT_EQ(recReplayInput.m_nSeed, 4242);
    // The replay plays in stage play and comes back to the list when it is over.
    ASSERT_TRUE(play().FramesUntil([] { return gameMain.m_nScene == SCENE_PLAY; }, 100));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_REPLAY);
    ASSERT_TRUE(play().FramesUntilStep(PLAY_MAIN, 200));
    EXPECT_EQ(bForceQuit.load(), 0);
}

// A FIFO among the replays is a name of the folder like any other and is listed, without a date since
// it is no file to take one from; nothing waits on it for a writer: not the list, which reads the
// times of its entries, nor the choice of it, which is refused as a replay that cannot be read.
TEST_F(ReplaySelectSceneTest, AFifoAmongTheReplaysIsListedWithoutADateAndNeverWaitedOn) {
    Replay("b_good.rpl4_967", 1, 1);
    ASSERT_EQ(::mkfifo("user_data/rpl4/a_pipe.rpl4_967", 0600), 0);
    const FifoWatch watch("user_data/rpl4/a_pipe.rpl4_967");
    OpenList([] { recReplay.m_nReplaySort = REPLAY_SORT_DATE_UP; });
    EXPECT_FALSE(watch.Released()) << "the list waited on the FIFO until the test opened its other end";
    // Oldest first: no date comes before any.
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"a_pipe.rpl4_967", "b_good.rpl4_967"}));
    EXPECT_EQ(vecReplayFile[0].nDate, 0);
    EXPECT_EQ(vecReplayFile[0].nTime, 0);
    EXPECT_GT(vecReplayFile[1].nDate, 20000101);

    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_REFUSED});
    EXPECT_EQ(CurrentStep(), cReplaySelectScene::STEP_LIST);
    Tap(menu_test::KEY_FIFTH);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a_pipe.rpl4_967", "b_good.rpl4_967"}));
    EXPECT_FALSE(watch.Released()) << "the choice or the refresh waited on the FIFO";
}

TEST_F(ReplaySelectSceneTest, TheListOpensOnTheRememberedReplayWhileItIsStillOnItsRow) {
    struct Case {
        int row;
        const char* name;
        int cursor, top;
        const char* kept;
    } const cases[] = {
        {3, "r03.rpl4_967", 3, 3, "r03.rpl4_967"},
        // 25 entries show rows from 5 on at the most: 25 - 20.
        {22, "r22.rpl4_967", 22, 5, "r22.rpl4_967"},
        // Another name on the row, or a row outside the list: the top, the memory cleared.
        {3, "r04.rpl4_967", 0, 0, ""},
        {40, "r04.rpl4_967", 0, 0, ""},
        {-1, "r04.rpl4_967", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Restart();
        for (int i = 0; i < 25; ++i) Replay(StrFormat("r%02d.rpl4_967", i), i, 1);
        OpenList([&] {
            recReplay.m_nReplaySort = REPLAY_SORT_NAME_UP;
            recReplay.m_nReplayRow = c.row;
            recReplay.m_strReplayFile = c.name;
        });
        EXPECT_EQ(csrMenu.m_pCur->nRow, c.cursor);
        EXPECT_EQ(ReplayList()->m_nTop, c.top);
        EXPECT_EQ(ReplayList()->m_nRows, 20);
        EXPECT_EQ(recReplay.m_strReplayFile, c.kept);
        EXPECT_EQ(recReplay.m_nReplayRow, c.cursor);
    }
}

TEST_F(ReplaySelectSceneTest, TwentyFiveReplaysScrollPageBy19RowsAndWrapAtBothEnds) {
    for (int i = 0; i < 25; ++i) Replay(StrFormat("r%02d.rpl4_967", i), i, 1);
    OpenList([] { recReplay.m_nReplaySort = REPLAY_SORT_NAME_UP; });
    const struct {
        int key, row, top;
    } moves[] = {
        {menu_test::KEY_UP, 24, 5},     // round to the last entry, the last 20 rows shown
        {menu_test::KEY_DOWN, 0, 0},    // and back round to the first
        {menu_test::KEY_RIGHT, 19, 5},  // a page of 19 rows; the top goes no further than 25 - 20
        {menu_test::KEY_LEFT, 0, 0},
    };
    for (const auto& m : moves) {
        Tap(m.key);
        EXPECT_EQ(csrMenu.m_pCur->nRow, m.row) << m.key;
        EXPECT_EQ(ReplayList()->m_nTop, m.top) << m.key;
        // The arrow stands on the cursor's row of the shown ones.
        EXPECT_EQ(csrMenu.m_pCur->nY, 160 + 16 * (m.row - m.top)) << m.key;
        EXPECT_EQ(csrMenu.m_pCur->nX, 16) << m.key;
    }
}

TEST_F(ReplaySelectSceneTest, CancelGoesBackToTheTitle) {
    OpenList();
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_CANCEL});
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_TITLE);
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_REPLAY);
}

}  // namespace
