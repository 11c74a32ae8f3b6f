// The windowed start as a player meets it, against the least an SDL program does before its first
// picture: under a virtual display (Xvfb, 1920 x 1080) with a window manager (openbox), a bare SDL
// program (bench/peer/FirstPresent.cpp: video, audio and joystick, a 1280 x 960 window, a renderer, a
// 640 x 480 streaming texture, one present) and the game in a window in a folder holding the default
// project with its data\ (2x, the same window size), started in turn, each timed from the start of its
// process. The game's first frame is its loading picture, its second the game thread's first (the
// title). Both run with SDL's dummy audio driver, since the virtual display has no sound server.
// Counters, medians over the runs: `bare_ms`, `loading_ms`, `title_ms`, and `loading_ratio` and
// `title_ratio`, the game's over the bare program's. A headless start skips the window and the sound
// device, which a player waits for; bench_ColdStartBench measures that path.
//
// RT_BENCH_GAME names another build of the program to measure the same way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProject.h"
#include "FrameNotices.h"
#include "VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 9;

std::string Game() {
    const char* other = std::getenv("RT_BENCH_GAME");
    return other && *other ? other : GAME_PROGRAM;
}

void BM_WindowedStart(benchmark::State& state) {
    if (!testing_support::VirtualDisplay::Installed() || testing_support::FoundOnPath("openbox").empty()) {
        state.SkipWithError("Xvfb or openbox is not installed");
        return;
    }
    static bench::ProjectFolder folder("rt-windowed-start-bench", bench::StayInFolder::no);
    testing_support::VirtualDisplay server(1920, 1080);
    if (server.Name().empty() || !server.StartWindowManager()) {
        state.SkipWithError("Xvfb or openbox did not start");
        return;
    }
    const std::vector<std::pair<std::string, std::string>> env{
        {"DISPLAY", server.Name()}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", ""}};
    const bench::TimedStart bare{FIRST_PRESENT_PROGRAM, {}, env, folder.path};
    const bench::TimedStart game{Game(), {}, env, folder.path};
    std::vector<double> bares, loadings, titles;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            std::error_code ec;
            fs::remove_all(folder.path / "user_data", ec);
            fs::remove(folder.path / "game.lock", ec);
            std::vector<double> at;
            if (!bench::TimeFirstFrames(bare, 1, at)) {
                state.SkipWithError("the bare SDL program showed no frame");
                return;
            }
            bares.push_back(at[0]);
            if (!bench::TimeFirstFrames(game, 2, at)) {
                state.SkipWithError("the game showed no title");
                return;
            }
            loadings.push_back(at[0]);
            titles.push_back(at[1]);
        }
        state.SetIterationTime(bench::Median(titles));
    }
    const double bare_ms = bench::Median(bares) * 1000;
    state.counters["bare_ms"] = bare_ms;
    state.counters["loading_ms"] = bench::Median(loadings) * 1000;
    state.counters["title_ms"] = bench::Median(titles) * 1000;
    state.counters["loading_ratio"] = bench::Median(loadings) * 1000 / bare_ms;
    state.counters["title_ratio"] = bench::Median(titles) * 1000 / bare_ms;
}
BENCHMARK(BM_WindowedStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
