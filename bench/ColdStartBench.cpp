// The cold start of the real program: the game program started headless in a folder holding the
// default project (copied to data\, no player files), timed from the start of the process to the
// first frame it presents (the loading picture) and to the first frame of the game thread. The
// program writes a byte to the descriptor named by RT_FRAME_NOTICE_FD for every frame; it is ended
// with SIGTERM as soon as the game thread's frame is seen. Each run is one iteration; `median_ms` is
// the median of the runs to the game thread's first frame, `first_frame_ms` that of the loading
// picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "BenchProject.h"
#include "FrameNotices.h"

namespace {

namespace fs = std::filesystem;

// Starts the program and returns the seconds to its first and its second frame; false when it
// showed no second frame within ten seconds.
bool RunOnce(const fs::path& folder, double& first, double& second) {
    std::error_code ec;
    fs::remove_all(folder / "user_data", ec);
    fs::remove(folder / "game.lock", ec);
    std::vector<double> at;
    if (!bench::TimeFirstFrames({GAME_PROGRAM, {"--headless"}, {}, folder}, 2, at)) return false;
    first = at[0];
    second = at[1];
    return true;
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    static bench::ProjectFolder folder("rt-cold-start-bench", bench::StayInFolder::no);
    std::vector<double> firsts, seconds;
    for (auto _ : state) {
        double first = 0, second = 0;
        if (!RunOnce(folder.path, first, second)) {
            state.SkipWithError("the program showed no frame");
            return;
        }
        firsts.push_back(first);
        seconds.push_back(second);
        state.SetIterationTime(second);
    }
    state.counters["median_ms"] = bench::Median(seconds) * 1000;
    state.counters["first_frame_ms"] = bench::Median(firsts) * 1000;
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
