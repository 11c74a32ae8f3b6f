// The cold start of the real program: the game program started headless in a folder holding the
// default project (copied to data\, no player files), timed from the start of the process to the
// first frame it presents (the loading picture) and to the first frame of the game thread. The
// program writes a byte to the descriptor named by RT_FRAME_NOTICE_FD for every frame; it is ended
// with SIGTERM as soon as the game thread's frame is seen. Each run is one iteration; `median_ms` is
// the median of the runs to the game thread's first frame, `first_frame_ms` that of the loading
// picture.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProject.h"

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Starts the program and returns the seconds to its first and its second frame; false when it
// showed no second frame within ten seconds.
bool RunOnce(const fs::path& folder, double& first, double& second) {
    std::error_code ec;
    fs::remove_all(folder / "user_data", ec);
    fs::remove(folder / "game.lock", ec);
    int fds[2];
    if (pipe(fds) != 0) return false;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("RT_FRAME_NOTICE_FD", std::to_string(fds[1]).c_str(), 1);
        if (chdir(folder.c_str()) != 0) _exit(127);
        execl(GAME_PROGRAM, GAME_PROGRAM, "--headless", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    int frames = 0;
    while (frames < 2) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;
        char notice[16];
        const ssize_t n = read(fds[0], notice, sizeof notice);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        for (ssize_t i = 0; i < n && frames < 2; ++i) (++frames == 1 ? first : second) = at;
    }
    close(fds[0]);
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return frames == 2;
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
    state.counters["median_ms"] = Median(seconds) * 1000;
    state.counters["first_frame_ms"] = Median(firsts) * 1000;
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
