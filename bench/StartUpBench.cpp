// Start-up of the default project, headless: from the entry of the program to the first frame that the
// game thread presents (the loading picture that start-up itself shows does not count). Each run
// starts from the same files: the project already copied to data\ and the player's files absent.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "DefaultProject.h"
#include "platform/Headless.h"
#include "platform/Presenter.h"
#include "platform/WindowMessages.h"
#include "shell/App.h"
#include "support/Log.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;

// The project, written once into a folder of its own and removed when the program ends.
struct ProjectFolder {
    fs::path path = fs::temp_directory_path() / "rt-startup-bench";
    ProjectFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path);
        fs::current_path(path);
        dwDataVersion = DATA_VERSION;
        default_project::WriteProjectFiles();
        default_project::WriteMediaFiles();
        fs::copy("default", "data", fs::copy_options::recursive);
        dwDataVersion = 0;
        std::FILE* ini = std::fopen("System.ini", "wb");
        std::fputs("Direct3D=1\nWindowMode=1\nExit\n", ini);
        std::fclose(ini);
    }
    ~ProjectFolder() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(path, ec);
    }
};

void BM_StartUpToFirstFrame(benchmark::State& state) {
    static ProjectFolder folder;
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
