// Start-up of the default project, headless: from the entry of the program to the first frame that the
// game thread presents (the loading picture that start-up itself shows does not count). Each run
// starts from the same files: the project already copied to data\ and the player's files absent.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "BenchProject.h"
#include "platform/sdl/Headless.h"
#include "platform/window/Presenter.h"
#include "platform/window/WindowMessages.h"
#include "shell/App.h"
#include "support/Log.h"

namespace {

namespace fs = std::filesystem;

void BM_StartUpToFirstFrame(benchmark::State& state) {
    static bench::ProjectFolder folder("rt-startup-bench", bench::StayInFolder::yes);
    platform::SetHeadless(true);
    for (auto _ : state) {
        fs::remove_all(folder.path / "user_data");
        platform::GetPresenter().Reset();
        bStarted = 0;
        bForceQuit = 0;
        std::atomic<double> seconds{0};
        std::atomic<bool> ended{false};
        const auto begin = std::chrono::steady_clock::now();
        std::thread player([&] {
            // The loading picture is the first frame; the game thread's first is the second.
            while (platform::GetPresenter().FramesPresented() < 2 && !ended)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            platform::PostWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
        });
        const bool started = AppMain("", 1) == 0 && platform::GetPresenter().FramesPresented() >= 2;
        ended = true;
        player.join();
        platform::ResetWindowMessages();
        state.SetIterationTime(seconds);
        if (!started) state.SkipWithError("start-up failed");
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
