#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "Eventually.h"
#include "StageTestSupport.h"
#include "data/stage/LoadStageForPlay.h"
#include "platform/files/HostPath.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

using namespace event_test;
using namespace stage_test;

namespace {

const HWND kMainWnd = reinterpret_cast<HWND>(0x300);

class LoadStageForPlayTest : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        // The report every run has by the time it loads a stage.
        CreateReport("Report_Game.txt");
        hMainWnd.store(kMainWnd);
        recStageOrg = cStageData();
        recHero = cCharaPalette();
    }
    void TearDown() override {
        recStageOrg = cStageData();
        recHero = cCharaPalette();
        PaletteTest::TearDown();
    }

    static void WriteStage(const std::string& name, const std::vector<uint8_t>& bytes) {
        testing_support::WriteBytes(platform::ToHostPath("data\\stg4\\" + name), bytes);
    }

    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const platform::ShownMessageBox& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

// A playable stage: a palette character, the hero and a second placed character.
StageParts Playable(const std::string& name) {
    StageParts parts;
    parts.name = name;
    parts.values = {{2, 40}, {5, 30}};
    parts.charaPal = {DefaultBody(Entry::Chara), EntryBody(Entry::Chara, DATA_VERSION, {{{13, 4}}, "enemy"})};
    parts.charaPlace = {EntryBody(Entry::Chara, DATA_VERSION, {{{13, 4}}, "enemy", 9, 9}), HeroBody(3, 7)};
    parts.blockPlace = {EntryBody(Entry::Block, DATA_VERSION, {{{5, 1}}, "", 0, 29})};
    parts.layers = {Layer{}};
    parts.varNames = {"a"};
    return parts;
}

TEST_F(LoadStageForPlayTest, TheNewestNumberedFileIsLoadedWithItsHeaderAndHero) {
    WriteStage("castle.stg4_003", StageFile(DATA_VERSION, Playable("three")));
    WriteStage("castle.stg4_010", StageFile(DATA_VERSION, Playable("ten")));
    ASSERT_EQ(LoadStageForPlay("data\\stg4\\castle.stg", 1, &recStageOrg, &recHero), 1);
    EXPECT_EQ(recStage.m_strFileName, "data\\stg4\\castle.stg4_010");
    EXPECT_EQ(recStage.m_bFindLatest, 1);
    EXPECT_EQ(recStage.m_strName, "ten");
    EXPECT_EQ(recStage.m_vCharaPlace.size(), 2u);
    EXPECT_EQ(recHero.m_strName, "hero");
    EXPECT_EQ(recHero.m_nX, 3);
    EXPECT_EQ(recHero.m_nY, 7);
    // The header part without palettes and placements.
    EXPECT_EQ(recStageOrg.m_strName, "ten");
    EXPECT_EQ(recStageOrg.m_nWidth, 40);
    EXPECT_EQ(recStageOrg.m_vBack.size(), 1u);
    EXPECT_EQ(recStageOrg.m_vVarName.size(), 1u);
    EXPECT_EQ(recStageOrg.m_vShowResult.size(), 5u);
    EXPECT_TRUE(recStageOrg.m_vCharaPal.empty());
    EXPECT_TRUE(recStageOrg.m_vBlockPal.empty());
    EXPECT_TRUE(recStageOrg.m_vCharaPlace.empty());
    EXPECT_TRUE(recStageOrg.m_vBlockPlace.empty());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(thLoad.m_hThread, nullptr);

    // A name taken as it is, and a base name without numbered files.
    ASSERT_EQ(LoadStageForPlay("data\\stg4\\castle.stg4_003", 0, nullptr, nullptr), 1);
    EXPECT_EQ(recStage.m_strName, "three");
    EXPECT_EQ(recStage.m_bFindLatest, 0);
    EXPECT_EQ(LoadStageForPlay("data\\stg4\\tower.stg", 1, nullptr, nullptr), 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(LoadStageForPlayTest, TheTrailerIsCheckedFromVersion174) {
    StageParts wrong = Playable("x");
    wrong.trailer = 0;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int expected;
    };
    std::vector<uint8_t> newer = StageFile(DATA_VERSION, wrong);
    newer[0] = 0xC8;
    const Case cases[] = {
        {"a.stg4_001", StageFile(173, wrong), 1},
        {"b.stg4_001", StageFile(174, wrong), 0},
        {"c.stg4_001", StageFile(174, Playable("x")), 1},
        {"d.stg4_001", newer, 1},
        {"e.stg4_001", {0xC7, 3}, 1},
    };
    for (const Case& c : cases) {
        WriteStage(c.name, c.bytes);
        EXPECT_EQ(CheckStageFile(("data\\stg4\\" + std::string(c.name)).c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(CheckStageFile("data\\stg4\\missing.stg4_001"), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ステージファイル data\\stg4\\b.stg4_001 が破損しています！"});

    platform::ClearShownMessageBoxes();
    bForceQuit.store(0);
    platform::ResetWindowMessages();
    EXPECT_EQ(LoadStageForPlay("data\\stg4\\b.stg4_001", 0, &recStageOrg, &recHero), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ステージファイル data\\stg4\\b.stg4_001 が破損しています！"});
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 1u);
    EXPECT_EQ(recStage.m_strName, "");
}

TEST_F(LoadStageForPlayTest, AStageWithoutAHeroCannotBePlayed) {
    StageParts parts = Playable("nobody");
    // The player-operated character has no graphic, the other one is the computer's.
    parts.charaPlace = {EntryBody(Entry::Chara, DATA_VERSION, {{{13, 0}, {26, 0}}}),
                        EntryBody(Entry::Chara, DATA_VERSION, {{{13, 5}}})};
    WriteStage("empty.stg4_001", StageFile(DATA_VERSION, parts));
    EXPECT_EQ(LoadStageForPlay("data\\stg4\\empty.stg4_001", 0, &recStageOrg, &recHero), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"主人公が配置されていないのでプレイできません！"});
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 1u);
    EXPECT_EQ(recStageOrg.m_strName, "");
    EXPECT_EQ(recHero.m_strName, "");
}

TEST_F(LoadStageForPlayTest, FilesThatDoNotLoadAreReported) {
    const std::vector<uint8_t> whole = StageFile(DATA_VERSION, Playable("x"));
    std::vector<uint8_t> newer = whole;
    newer[0] = 0xC8;
    // A block palette count far beyond the file, which still ends in its trailer.
    std::vector<uint8_t> damaged = whole;
    damaged[8 + 416 + 8 + 24 + 5 * 40 + 3] = 0x7F;
    WriteStage("bad.stg4_001", damaged);
    WriteStage("new.stg4_001", newer);
    std::string report;
    for (const char* name : {"bad.stg4_001", "new.stg4_001", "gone.stg4_001"}) {
        platform::ClearShownMessageBoxes();
        const std::string path = std::string("data\\stg4\\") + name;
        const std::string told = "ステージファイル " + path + " の読み込みに失敗しました！";
        EXPECT_EQ(LoadStageForPlay(path.c_str(), 0, &recStageOrg, &recHero), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{told});
        report += told + "\r\n";
    }
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), report);
    // The caller decides whether that is fatal.
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(recStageOrg.m_strName, "");
}

// A project whose reference checks, made by the loader thread, stand in for a long read.
class SlowProject : public FakeProject {
public:
    std::function<void()> onCheck;
    int32_t TableSize(DbTable table) const override {
        if (onCheck) onCheck();
        return FakeProject::TableSize(table);
    }
};

TEST_F(LoadStageForPlayTest, TheCallerKeepsServingWindowEventsDuringTheLoad) {
    WriteStage("s.stg4_001", StageFile(DATA_VERSION, Playable("s")));
    std::vector<UINT> served;
    platform::ServeWindowRequests([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        served.push_back(msg);
        return 1;
    });
    // The loader waits for an answer from the window thread, which only the pump gives.
    std::atomic<bool> asked{false};
    SlowProject project;
    project.onCheck = [&] {
        if (!asked.exchange(true)) platform::SendWindowMessage(kMainWnd, WM_USER + 7, 0, 0);
    };
    platform::PostWindowMessage(kMainWnd, WM_USER + 9, 0, 0);
    std::vector<UINT> taken;
    int turns = 0;
    const StageLoadPump pump = [&] {
        ++turns;
        platform::WindowMessage msg;
        while (platform::TakeWindowMessage(msg)) taken.push_back(msg.msg);
        return 1;
    };
    ASSERT_EQ(LoadStageForPlay("data\\stg4\\s.stg4_001", 0, &recStageOrg, &recHero, pump), 1);
    EXPECT_GE(turns, 1);
    EXPECT_EQ(served, std::vector<UINT>{WM_USER + 7});
    EXPECT_EQ(taken, std::vector<UINT>{WM_USER + 9});
    EXPECT_EQ(recHero.m_strName, "hero");
}

TEST_F(LoadStageForPlayTest, AQuitDuringTheLoadStopsTheLoaderAtTheNextEntry) {
    SetDebugLog(1, "RU_Didu.txt");
    CreateReport("Report_Game.txt");
    WriteStage("q.stg4_001", StageFile(DATA_VERSION, Playable("q")));
    // The first reference check waits until the loader thread is told to quit (or a long time).
    std::atomic<bool> inside{false};
    SlowProject project;
    project.onCheck = [&] {
        if (inside.exchange(true)) return;
        testing_support::Eventually([] { return platform::IsQuitPending(); });
    };
    const StageLoadPump pump = [&] { return inside.load() ? 0 : 1; };
    EXPECT_EQ(LoadStageForPlay("data\\stg4\\q.stg4_001", 0, &recStageOrg, &recHero, pump), 0);
    EXPECT_EQ(thLoad.m_hThread, nullptr);
    EXPECT_EQ(recStage.m_bLoadOk, 0);
    // The read stopped inside the character palette: nothing after it was read.
    EXPECT_TRUE(recStage.m_vCharaPlace.empty());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(recStageOrg.m_strName, "");
    EXPECT_NE(testing_support::ReadText("RU_Didu.txt").find("msg.message == WM_QUIT\r\n"), std::string::npos);
    // The loader ended by itself: it was not left running.
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt").find("did not quit"), std::string::npos);
}

// A game thread loading a stage when the window closes: told to quit once, it abandons the load, and
// the quit is still queued for its own loop, which ends the thread.
struct LoadingThread {
    std::atomic<int> loaded{-1};
    std::atomic<int> quitLeft{-1};
};

int LoadOnAGameThread(void* argument) {
    auto& state = *static_cast<LoadingThread*>(argument);
    state.loaded = LoadStageForPlay("data\\stg4\\g.stg4_001", 0, &recStageOrg, &recHero);
    state.quitLeft = platform::IsQuitPending() ? 1 : 0;
    return 0;
}

TEST_F(LoadStageForPlayTest, AGameThreadToldToQuitDuringALoadKeepsTheQuitForItsOwnLoop) {
    WriteStage("g.stg4_001", StageFile(DATA_VERSION, Playable("g")));
    // The first reference check waits until the loader thread is told to quit (or a long time).
    std::atomic<bool> inside{false};
    SlowProject project;
    project.onCheck = [&] {
        if (inside.exchange(true)) return;
        testing_support::Eventually([] { return platform::IsQuitPending(); });
    };
    LoadingThread state;
    cThread game("thGame");
    ASSERT_EQ(game.Start(LoadOnAGameThread, &state), 1);
    ASSERT_TRUE(testing_support::Eventually([&] { return inside.load(); }));
    EXPECT_EQ(game.Exit(), 1);
    EXPECT_EQ(state.loaded.load(), 0);
    EXPECT_EQ(state.quitLeft.load(), 1);
    EXPECT_EQ(thLoad.m_hThread, nullptr);
    EXPECT_TRUE(BoxTexts().empty());
}

// A game thread's pump while its load runs: a quit posted while the thread stands at the pump's wait
// point (suspended there, or only preempted) is not taken but left queued.
struct PumpingThread {
    std::atomic<int> passes{0};
    std::atomic<int> quitLeft{-1};
};

int PumpUntilQuit(void* argument) {
    auto& state = *static_cast<PumpingThread*>(argument);
    while (PumpCallingThread()) state.passes.fetch_add(1);
    state.quitLeft = platform::IsQuitPending() ? 1 : 0;
    return 0;
}

TEST_F(LoadStageForPlayTest, AQuitPostedWhileThePumpWaitsIsLeftForTheThreadsOwnLoop) {
    PumpingThread state;
    cThread game("thGame");
    ASSERT_EQ(game.Start(PumpUntilQuit, &state), 1);
    ASSERT_TRUE(testing_support::Eventually([&] { return state.passes.load() > 0; }));
    // Parked in the pump, past its look for a quit.
    ASSERT_EQ(game.Suspend(), 1);
    ASSERT_TRUE(testing_support::Eventually([&] { return platform::IsThreadParked(game.m_hThread); }));
    ASSERT_TRUE(platform::PostThreadMessage(game.m_dwThreadId, WM_QUIT, 0, 0));
    ASSERT_EQ(game.Resume(), 1);
    const bool ended = testing_support::Eventually([&] { return state.quitLeft.load() != -1; });
    EXPECT_TRUE(ended) << "the pump took the quit and went on";
    EXPECT_EQ(state.quitLeft.load(), 1);
    if (!ended) platform::PostThreadMessage(game.m_dwThreadId, WM_QUIT, 0, 0);
    EXPECT_EQ(game.Exit(), 1);
}

// The window closes during a load on a game thread: the close stops the loader first, before it tells
// the game thread to quit. The load stopped where it was, which is no failed load: nothing is shown
// or reported.
struct AbandonedLoad {
    std::atomic<int> loaded{-1};
};

int LoadUntilTheCloseStopsIt(void* argument) {
    auto& state = *static_cast<AbandonedLoad*>(argument);
    state.loaded = LoadStageForPlay("data\\stg4\\c.stg4_001", 0, &recStageOrg, &recHero);
    return 0;
}

TEST_F(LoadStageForPlayTest, ALoadTheCloseStopsIsNoFailedLoad) {
    CreateReport("Report_Game.txt");
    WriteStage("c.stg4_001", StageFile(DATA_VERSION, Playable("c")));
    std::atomic<bool> inside{false};
    SlowProject project;
    project.onCheck = [&] {
        if (inside.exchange(true)) return;
        testing_support::Eventually([] { return platform::IsQuitPending(); });
    };
    AbandonedLoad state;
    cThread game("thGame");
    ASSERT_EQ(game.Start(LoadUntilTheCloseStopsIt, &state), 1);
    ASSERT_TRUE(testing_support::Eventually([&] { return inside.load(); }));
    EXPECT_EQ(thLoad.Exit(), 1);
    ASSERT_TRUE(testing_support::Eventually([&] { return state.loaded.load() != -1; }));
    EXPECT_EQ(game.Exit(), 1);
    EXPECT_EQ(state.loaded.load(), 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "");
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(LoadStageForPlayTest, AnExceptionOnTheLoaderThreadIsAFailedLoad) {
    WriteStage("e.stg4_001", StageFile(DATA_VERSION, Playable("e")));
    SlowProject project;
    project.onCheck = [] { throw std::runtime_error("no memory left"); };
    EXPECT_EQ(LoadStageForPlay("data\\stg4\\e.stg4_001", 0, &recStageOrg, &recHero), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ステージファイル data\\stg4\\e.stg4_001 の読み込みに失敗しました！"});
    EXPECT_EQ(recHero.m_strName, "");
}

}  // namespace
