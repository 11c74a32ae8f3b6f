// Reading a large stage for play: a map of 1000 x 1000 blocks with 10,000 placed characters, once with
// a ground of ten block rows (10,000 placed blocks) and once with every cell holding a block
// (1,000,000 placed blocks). Measured:
//   BM_ReadAndSum        reading the stage file whole and summing its bytes: the yardstick of the
//                        others, which give their time as a multiple of it (x_read, measured in the
//                        same run just before them).
//   BM_StageLoad         cStageData::Load of recStage from the file, on the calling thread.
//   BM_LoadStageForPlay  the whole LoadStageForPlay: trailer check, the read on the loading thread,
//                        header and hero copies. Target: x_read at most 10 with 1,000,000 blocks.
//   BM_StartStageInPlay  the start of the stage in the real program (headless, the default project,
//                        through the play harness): the stage file loaded as the title's free play
//                        loads it, then the first frame of the play scene, whose set-up loads the play
//                        bitmaps, builds the block map, places the hero and the 9,999 computer
//                        characters and draws the first picture of the fade-in. Target: x_read at
//                        most 20 with 1,000,000 blocks.
//   BM_PeakMemory        the peak resident memory of a fresh process of this program (VmHWM of the
//                        child, one process per case): `bare` does nothing, `record` loads the
//                        stage record alone, `play` starts the program on the stage and plays 60
//                        frames; `play_empty` does the same on a one-screen stage with a floor and the
//                        hero (the empty program's own), `play_wide` on an empty map of 4000 x 15.
//                        Targets: play with 1,000,000 blocks at most 2 x the file + play_empty
//                        (limit_MB, measured in the same case); with 10,000 blocks under 250 MB.
// Run on one core:
//   taskset -c 2 build/bench/bench_StageLoadBench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PlayHarness.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "game/world/PlayObjects.h"
#include "platform/files/HostPath.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "support/RecordFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMapSize = 1000;
constexpr int kCharacters = 10000;
// Frames the program plays in the peak-memory cases.
constexpr int kPeakFrames = 60;

// The folder of the stage files, removed when the program ends.
struct BenchFolder {
    fs::path path = fs::temp_directory_path() / ("rt-stage-bench-" + std::to_string(::getpid()));
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The big stage: its map, `blockRows` rows of blocks from the bottom and the characters, the first of
// them the hero.
void FillBigStage(cStageData& stage, int blockRows) {
    stage.m_nWidth = stage.m_nHeight = kMapSize;
    for (int i = 0; i < blockRows * kMapSize; ++i) {
        cBlockPalette block;
        block.m_nGraphic = 1;
        block.m_nX = static_cast<int16_t>(i % kMapSize);
        block.m_nY = static_cast<int16_t>(kMapSize - blockRows + i / kMapSize);
        stage.m_vBlockPlace.push_back(block);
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

std::string StageHostPath(int blockRows);

// The stage file, written once per block count into a folder of its own, which becomes the current
// folder: the name of the file in it.
const std::string& StageFile(int blockRows) {
    static std::string paths[2];
    std::string& path = paths[blockRows == kMapSize ? 1 : 0];
    if (!path.empty()) return path;
    static BenchFolder folder;
    const uint32_t version = dwDataVersion;
    dwDataVersion = DATA_VERSION;
    fs::create_directories(folder.path);
    fs::current_path(folder.path);
    path = "big" + std::to_string(blockRows) + ".stg4_001";
    cStageData stage;
    stage.SetDefaults();
    FillBigStage(stage, blockRows);
    stage.SaveToFile(path);
    dwDataVersion = version;
    // Its host path, while the folder is the current one.
    StageHostPath(blockRows);
    return path;
}

// The same file's absolute path in the host's file system.
std::string StageHostPath(int blockRows) {
    static std::string paths[2];
    std::string& path = paths[blockRows == kMapSize ? 1 : 0];
    if (path.empty()) path = fs::absolute(platform::ToHostPath(StageFile(blockRows))).string();
    return path;
}

double FileMB(int blockRows) { return static_cast<double>(fs::file_size(StageHostPath(blockRows))) / 1e6; }

void SetCounters(benchmark::State& state, int blockRows) {
    state.counters["file_MB"] = FileMB(blockRows);
    state.counters["blocks"] = static_cast<double>(recStage.m_vBlockPlace.size());
    state.counters["characters"] = static_cast<double>(recStage.m_vCharaPlace.size());
}

// Reads the file whole, as the loader reads it, and sums its bytes. Most of the time goes into the
// fresh pages of the buffer, which the loader's read pays as well.
uint64_t ReadAndSum(int blockRows) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(StageHostPath(blockRows), bytes)) return 0;
    uint64_t sum = 0;
    for (uint8_t b : bytes) sum += b;
    return sum;
}

// The median of five reads and sums of the file, in seconds.
double ReadAndSumSeconds(int blockRows) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ReadAndSum(blockRows));
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The mean of the iterations as a multiple of the file's read and sum.
void SetReadRatio(benchmark::State& state, double total, double readSeconds) {
    if (state.iterations() > 0 && readSeconds > 0) state.counters["x_read"] = total / state.iterations() / readSeconds;
    state.counters["read_ms"] = readSeconds * 1e3;
}

void BM_ReadAndSum(benchmark::State& state) {
    StageFile(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndSum(static_cast<int>(state.range(0))));
    state.counters["file_MB"] = FileMB(static_cast<int>(state.range(0)));
}

void BM_StageLoad(benchmark::State& state) {
    const std::string& path = StageFile(static_cast<int>(state.range(0)));
    dwDataVersion = DATA_VERSION;
    const double read = ReadAndSumSeconds(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!recStage.LoadFromFile(path)) state.SkipWithError("the stage did not load");
        benchmark::ClobberMemory();
        const double t = Seconds(start);
        state.SetIterationTime(t);
        total += t;
    }
    SetCounters(state, static_cast<int>(state.range(0)));
    SetReadRatio(state, total, read);
}

void BM_LoadStageForPlay(benchmark::State& state) {
    const std::string& path = StageFile(static_cast<int>(state.range(0)));
    dwDataVersion = DATA_VERSION;
    const double read = ReadAndSumSeconds(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!LoadStageForPlay(path.c_str(), 0, &recStageOrg, &recHero)) state.SkipWithError("the stage did not load");
        benchmark::ClobberMemory();
        const double t = Seconds(start);
        state.SetIterationTime(t);
        total += t;
    }
    SetCounters(state, static_cast<int>(state.range(0)));
    SetReadRatio(state, total, read);
}

// The project's stage file of the big stage inside the harness's folder.
std::string HarnessStagePath(int blockRows) { return "data\\stg4\\Big" + std::to_string(blockRows) + ".stg4_001"; }

bool CopyIntoHarness(int blockRows, const std::string& stored) {
    std::error_code ec;
    fs::copy_file(StageHostPath(blockRows), platform::ToHostPath(stored), fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// The stage loaded for free play as the title starts it and the play scene's first frame, in a program
// started at the title. Each run starts from the title: no play scene, the previous scene not a play.
// The program keeps its own clock while it runs: the wait for the loading thread sleeps a millisecond
// between looks, as it does in play.
void BM_StartStageInPlay(benchmark::State& state) {
    const int blockRows = static_cast<int>(state.range(0));
    StageFile(blockRows);
    const double read = ReadAndSumSeconds(blockRows);
    play_test::PlayHarness play;
    const std::string path = HarnessStagePath(blockRows);
    if (!CopyIntoHarness(blockRows, path) || !play.StartPlayFile(path, PLAY_MODE_FREE)) {
        state.SkipWithError("the program did not start on the stage");
        return;
    }
    // The program's own clock: the harness's clock does not sleep, and the wait for the loading
    // thread would spin against it.
    platform::SetClock(nullptr);
    double total = 0;
    for (auto _ : state) {
        gameMain.DeleteScenes();
        gameMain.m_nPrevScene = SCENE_TITLE;
        const auto start = Clock::now();
        const bool loaded = StartStageFile(path, 0) != 0;
        gameMain.m_nScene = SCENE_PLAY;
        play.Frames(1);
        const double t = Seconds(start);
        state.SetIterationTime(t);
        total += t;
        if (!loaded || !lpPlayScene || lpPlayScene->m_nStep != PLAY_FADEIN ||
            listChara.size() != static_cast<size_t>(kCharacters - 1)) {
            state.SkipWithError("the stage did not start");
            return;
        }
    }
    state.counters["blocks"] = static_cast<double>(recStage.m_vBlockPlace.size());
    state.counters["characters"] = static_cast<double>(listChara.size());
    SetReadRatio(state, total, read);
}

// --- Peak memory: each case runs in a fresh process of this program ---

constexpr const char* kCaseFlag = "--peak_case=";

// The child's part. 0 when the case ran as it should.
int RunPeakCase(const std::string& name, int blockRows, const std::string& file) {
    if (name == "bare") return 0;
    if (name == "record") {
        dwDataVersion = DATA_VERSION;
        fs::current_path(fs::path(file).parent_path());
        return recStage.LoadFromFile(fs::path(file).filename().string()) ? 0 : 1;
    }
    play_test::PlayHarness play;
    const std::string path = HarnessStagePath(blockRows);
    if (name == "play") {
        std::error_code ec;
        fs::copy_file(file, platform::ToHostPath(path), ec);
        if (ec) return 2;
    } else {
        // One screen with a floor, or a wide map without blocks: the hero alone.
        cStageData stage = name == "play_wide" ? play_test::MakeStage(4000, 15, 3, 10) : play_test::MakeStage(20, 15, 3, 10);
        if (name == "play_wide") stage.m_vBlockPlace.clear();
        if (!play_test::PlayHarness::SaveStage(stage, path)) return 2;
    }
    if (!play.StartPlayFile(path, PLAY_MODE_FREE)) return 3;
    play.Frames(kPeakFrames);
    return lpPlayScene ? 0 : 4;
}

// The peak resident memory of this process (VmHWM, which starts afresh at the exec of the child, while
// ru_maxrss would keep the high-water mark of the process it was spawned from), in kB.
long PeakResidentKB() {
    FILE* fp = std::fopen("/proc/self/status", "r");
    if (!fp) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, fp)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(fp);
    return kb;
}

constexpr const char* kPeakMark = "peak_kB=";

// Runs a case in a child process; its peak resident memory in MB, or a negative value when it failed.
double PeakMB(const std::string& name, int blockRows, const std::string& file) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = testing_support::ChildProcess(self, {kCaseFlag + name, std::to_string(blockRows), file.empty() ? "-" : file})
                          .Give(STDOUT_FILENO, fds[1])
                          .Start();
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; pid > 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const size_t at = out.rfind(kPeakMark);
    if (at == std::string::npos) return -1;
    return static_cast<double>(std::strtol(out.c_str() + at + std::strlen(kPeakMark), nullptr, 10)) / 1024.0;
}

void BM_PeakMemory(benchmark::State& state, const char* name, int blockRows) {
    const std::string file = blockRows > 0 ? StageHostPath(blockRows) : std::string();
    const bool big = std::strcmp(name, "play") == 0;
    double peak = 0, empty = 0;
    for (auto _ : state) {
        peak = PeakMB(name, blockRows, file);
        if (big) empty = PeakMB("play_empty", 0, "");
        if (peak < 0 || empty < 0) {
            state.SkipWithError("the case did not run");
            return;
        }
        state.SetIterationTime(1);
    }
    state.counters["peak_MB"] = peak;
    if (blockRows > 0) state.counters["file_MB"] = FileMB(blockRows);
    if (big) {
        state.counters["empty_MB"] = empty;
        state.counters["limit_MB"] = 2 * FileMB(blockRows) + empty;
    }
}

// The argument is the number of block rows from the bottom that are filled.
BENCHMARK(BM_ReadAndSum)->Arg(10)->Arg(kMapSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StageLoad)->Arg(10)->Arg(kMapSize)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoadStageForPlay)->Arg(10)->Arg(kMapSize)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartStageInPlay)->Arg(10)->Arg(kMapSize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_PeakMemory, bare, "bare", 0)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, record_10k_blocks, "record", 10)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, record_1M_blocks, "record", kMapSize)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, play_empty, "play_empty", 0)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, play_wide, "play_wide", 0)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, play_10k_blocks, "play", 10)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, play_1M_blocks, "play", kMapSize)->UseManualTime()->Iterations(1);

}  // namespace

// A child started for a peak-memory case runs that case alone: --peak_case=NAME ROWS FILE.
int main(int argc, char** argv) {
    if (argc == 4 && std::strncmp(argv[1], kCaseFlag, std::strlen(kCaseFlag)) == 0) {
        const std::string file = std::strcmp(argv[3], "-") == 0 ? std::string() : argv[3];
        const int result = RunPeakCase(argv[1] + std::strlen(kCaseFlag), std::atoi(argv[2]), file);
        std::printf("\n%s%ld\n", kPeakMark, PeakResidentKB());
        std::fflush(stdout);
        return result;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
