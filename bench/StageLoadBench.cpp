// Reading a large stage for play: a map of 1000 x 1000 blocks with 10,000 placed characters, once with
// a ground of ten block rows (10,000 placed blocks) and once with every cell holding a block
// (1,000,000 placed blocks). Measured: cStageData::Load of recStage from the file, the whole
// LoadStageForPlay (trailer check, the read on the loading thread, header and hero copies), and the
// start of the stage in the real program (headless, the default project, through the play harness):
// the stage file loaded as the title's free play loads it, then the first frame of the play scene,
// whose set-up loads the play bitmaps, builds the block map, places the hero and the 9,999 computer
// characters and draws the first picture of the fade-in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "PlayHarness.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "platform/HostPath.h"
#include "play/PlayObjects.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMapSize = 1000;
constexpr int kCharacters = 10000;

// The folder of the stage files, removed when the program ends.
struct BenchFolder {
    fs::path path = fs::temp_directory_path() / "rt-stage-bench";
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The big stage: its map, `blockRows` rows of blocks from the bottom and the characters, the first of
// them the hero.
void FillBigStage(cStageData& stage, int blockRows) {
    stage.m_nWidth = stage.m_nHeight = kMapSize;
    stage.m_vBlockPlace.resize(static_cast<size_t>(blockRows) * kMapSize);
    for (size_t i = 0; i < stage.m_vBlockPlace.size(); ++i) {
        cBlockPalette& block = stage.m_vBlockPlace[i];
        block.m_nGraphic = 1;
        block.m_nX = static_cast<int16_t>(i % kMapSize);
        block.m_nY = static_cast<int16_t>(kMapSize - blockRows + static_cast<int>(i / kMapSize));
    }
    stage.m_vCharaPlace.resize(kCharacters);
    for (int i = 0; i < kCharacters; ++i) {
        cCharaPalette& chara = stage.m_vCharaPlace[static_cast<size_t>(i)];
        chara.m_nGraphic = 2;
        chara.m_nOperate = i == 0 ? 0 : 1;
        chara.m_nX = static_cast<int16_t>(i % kMapSize);
        chara.m_nY = static_cast<int16_t>(i / kMapSize * 90);
        chara.m_vFlow.resize(1);
        chara.m_vFlow[0].m_nTrigger = 1;
        chara.m_vFlow[0].m_vCmd.resize(2);
    }
}

// The stage file, written once per block count into a folder of its own.
const std::string& StageFile(int blockRows) {
    static std::string paths[2];
    std::string& path = paths[blockRows == kMapSize ? 1 : 0];
    if (!path.empty()) return path;
    static BenchFolder folder;
    dwDataVersion = DATA_VERSION;
    fs::create_directories(folder.path);
    fs::current_path(folder.path);
    path = "big" + std::to_string(blockRows) + ".stg4_001";
    cStageData stage;
    FillBigStage(stage, blockRows);
    stage.SaveToFile(path);
    return path;
}

void SetCounters(benchmark::State& state, const std::string& path) {
    state.counters["file_MB"] = static_cast<double>(fs::file_size(platform::ToHostPath(path))) / 1e6;
    state.counters["blocks"] = static_cast<double>(recStage.m_vBlockPlace.size());
    state.counters["characters"] = static_cast<double>(recStage.m_vCharaPlace.size());
}

void BM_StageLoad(benchmark::State& state) {
    const std::string& path = StageFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!recStage.LoadFromFile(path)) state.SkipWithError("the stage did not load");
        benchmark::ClobberMemory();
    }
    SetCounters(state, path);
}

void BM_LoadStageForPlay(benchmark::State& state) {
    const std::string& path = StageFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!LoadStageForPlay(path.c_str(), 0, &recStageOrg, &recHero)) state.SkipWithError("the stage did not load");
        benchmark::ClobberMemory();
    }
    SetCounters(state, path);
}

// The stage loaded for free play as the title starts it and the play scene's first frame, in a program
// started at the title. Each run starts from the title: no play scene, the previous scene not a play.
// The program keeps its own clock while it runs: the wait for the loading thread sleeps a millisecond
// between looks, as it does in play.
void BM_StartStageInPlay(benchmark::State& state) {
    const int blockRows = static_cast<int>(state.range(0));
    play_test::PlayHarness play;
    cStageData stage;
    stage.SetDefaults();
    FillBigStage(stage, blockRows);
    const std::string path = "data\\stg4\\Big" + std::to_string(blockRows) + ".stg4_001";
    if (!play_test::PlayHarness::SaveStage(stage, path) || !play.StartPlayFile(path, play_test::MODE_FREE)) {
        state.SkipWithError("the program did not start on the stage");
        return;
    }
    // The program's own clock: the harness's clock does not sleep, and the wait for the loading
    // thread would spin against it.
    platform::SetClock(nullptr);
    for (auto _ : state) {
        gameMain.DeleteScenes();
        gameMain.m_nPrevScene = SCENE_TITLE;
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = StartStageFile(path, 0) != 0;
        gameMain.m_nScene = SCENE_PLAY;
        play.Frames(1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!loaded || !lpPlayScene || lpPlayScene->m_nStep != PLAY_FADEIN ||
            listChara.size() != static_cast<size_t>(kCharacters - 1)) {
            state.SkipWithError("the stage did not start");
            return;
        }
    }
    state.counters["blocks"] = static_cast<double>(recStage.m_vBlockPlace.size());
    state.counters["characters"] = static_cast<double>(listChara.size());
}

// The argument is the number of block rows from the bottom that are filled.
BENCHMARK(BM_StageLoad)->Arg(10)->Arg(kMapSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadStageForPlay)->Arg(10)->Arg(kMapSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartStageInPlay)->Arg(10)->Arg(kMapSize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
