// What the whole program costs the processor in a window on a desktop without a graphics card: the
// real program on the default project in a window of its own X server (Xvfb, 1920 x 1080, whose
// OpenGL is Mesa's rasteriser on the processor), at the largest whole scale that fits, 2x. The
// program is left 5 s to start, then its user and system time (utime + stime of /proc/<pid>/stat) is
// taken over the measured seconds; `cpu_percent` is that time in hundredths of the wall-clock time:
// 100 is one core. Cases: the title (no input) and a test play of the first stage (the authoring
// tool's start of it, no input). The label names the OpenGL renderer that SDL gets on that X server.
//
// RT_BENCH_GAME names another build of the program to measure the same way (an earlier commit's, for
// a comparison on the same machine at the same time).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchProject.h"
#include "ChildProcess.h"
#include "VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpSeconds = 5;
constexpr int kMeasuredSeconds = 20;

const char* Program() {
    const char* other = std::getenv("RT_BENCH_GAME");
    return other && *other ? other : GAME_PROGRAM;
}

// Clock ticks of user and system time the process has used; -1 once it is gone.
long ProcessTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    // The fields after the command name, which is in parentheses and may hold spaces: state is the
    // 3rd field, utime the 14th and stime the 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// The GL_RENDERER of an OpenGL renderer that SDL makes on the display, or why there is none.
std::string GlRendererOn(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    std::string name = "no OpenGL renderer";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "no video: " + std::string(SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = renderer ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    if (const GLubyte* text = getString ? getString(GL_RENDERER) : nullptr) name = reinterpret_cast<const char*>(text);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
}

// Runs the program in the folder on the display with the arguments and returns the percentage of one
// core it used over the measured seconds; negative when it ended before.
double RunAndMeasure(const fs::path& folder, const std::string& display, const std::vector<std::string>& args) {
    std::error_code ec;
    fs::remove_all(folder / "user_data", ec);
    fs::remove(folder / "game.lock", ec);
    const pid_t pid = testing_support::ChildProcess(Program(), args)
                          .Folder(folder.string())
                          .Set("DISPLAY", display)
                          .Set("SDL_AUDIODRIVER", "dummy")
                          .Unset("SDL_VIDEODRIVER")
                          .Start();
    if (pid < 0) return -1;
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));
    const long before = ProcessTicks(pid);
    const auto begin = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kMeasuredSeconds));
    const long after = ProcessTicks(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!running || before < 0 || after < 0) return -1;
    return 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    if (!testing_support::VirtualDisplay::Installed()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    static bench::ProjectFolder folder("rt-window-cpu-bench", bench::StayInFolder::no);
    testing_support::VirtualDisplay server(1920, 1080);
    if (server.Name().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    state.SetLabel(GlRendererOn(server.Name()));
    double percent = 0;
    for (auto _ : state) {
        percent = RunAndMeasure(folder.path, server.Name(), args);
        if (percent < 0) {
            state.SkipWithError("the program ended before the measurement did");
            return;
        }
        state.SetIterationTime(kMeasuredSeconds);
    }
    state.counters["cpu_percent"] = percent;
}

void BM_WindowCpuOnTheTitle(benchmark::State& state) { Measure(state, {}); }
BENCHMARK(BM_WindowCpuOnTheTitle)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowCpuInPlay(benchmark::State& state) { Measure(state, {"data/stg4/Stage1.stg4_967"}); }
BENCHMARK(BM_WindowCpuInPlay)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
