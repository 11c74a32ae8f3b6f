// dialog_shots folder: shows each of the program's dialogs in the real game window, one after the
// other, and takes a screenshot of the whole X screen while each is up (xwd, converted to PNG by
// ImageMagick's convert). Meant to be run by hand under Xvfb, to look at the dialogs once:
//
//   xvfb-run -s "-screen 0 800x600x24" build/tools/dialog_shots /tmp/shots
//
// It works in a temporary folder with a few stage and replay files for the file chooser to list.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/player/cOptionData.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "platform/files/HostPath.h"
#include "platform/sdl/Headless.h"
#include "platform/window/MainWindow.h"
#include "platform/window/Presenter.h"
#include "shell/AppInit.h"
#include "shell/ReplayFileCalls.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/cFileSelectDialog.h"
#include "shell/ui/cNameEntryDialog.h"
#include "shell/ui/cReplaySaveDialog.h"
#include "shell/ui/cStartupDialog.h"
#include "support/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kStyle = platform::WS_POPUPWINDOW | platform::WS_DLGFRAME | platform::WS_MINIMIZEBOX;

// A picture for the dialogs to stand on: a blue-green gradient with a grid.
void PresentBackground() {
    std::vector<uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            pixels[y * 640 + x] = ((x % 32 == 0 || y % 32 == 0) ? 0x305070u : 0x102030u + ((y / 4) << 8));
    platform::GetPresenter().PresentFrame(pixels.data(), 640, 480, 640);
}

// Shows one dialog, takes the screenshot once it has been on the screen for a moment, and closes it.
template <typename Show>
void Shot(const fs::path& out, const char* name, Show show) {
    const std::string file = (out / name).string() + ".png";
    ui::QueueDialogScript({ui::PauseFor(300), ui::CallWith([&](HWND) {
                               const std::string command = "xwd -root -silent | convert xwd:- png:" + file;
                               if (std::system(command.c_str()) != 0) std::fprintf(stderr, "screenshot %s failed\n", name);
                           }),
                           ui::CloseBox()});
    show();
    std::printf("%s\n", file.c_str());
}

int MakeName(std::string& out, const std::string& stageFile, int cleared) {
    out = "user_data\\rpl4\\2024_0102_030405_" + stageFile + (cleared ? "_CLEAR_" : "") + ".rpl4_967";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_shots folder\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    const fs::path work = fs::temp_directory_path() / "dialog_shots";
    fs::remove_all(work);
    fs::create_directories(work / "data" / "stg4");
    fs::create_directories(work / "user_data" / "rpl4");
    fs::create_directories(work / "user_data" / "story");
    fs::current_path(work);
    // Stored names are Shift-JIS: the host path converts them.
    for (const char* f : {"data\\stg4\\Stage1.stg4_967", "data\\stg4\\ボス戦.stg4_967", "data\\stg4\\readme.txt",
                          "user_data\\rpl4\\2024_0101_120000_Stage1.rpl4_967"})
        std::fclose(std::fopen(platform::ToHostPath(f).c_str(), "wb"));

    platform::SetHeadless(false);
    wndMain.SetLayout(640, 480, 100, 100, 640, 480, kStyle);
    platform::ServeWindowRequests(MainWndProc);
    const HWND hwnd = platform::CreateMainWindow(40, 40, wndMain.m_rcWindow.right, wndMain.m_rcWindow.bottom, kStyle,
                                                 MainWndProc);
    if (!hwnd) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    hMainWnd = hwnd;
    platform::ShowMainWindow(hwnd, platform::SW_SHOW);
    bWindowed = 1;
    PresentBackground();

    recSystem.m_strTitle = "ゲーム";
    Shot(out, "startup", [] { cStartupDialog(&wndMain).DoModal(0); });
    gameMain.m_nPlayMode = PLAY_MODE_OPTION;
    recOption.m_strPlayerName = "あaい";
    Shot(out, "name_entry", [] { cNameEntryDialog(&wndMain).DoModal(0); });
    callsReplayFile.pfnMakeReplayFileName = MakeName;
    recStage.m_strFileName = "Stage1";
    std::string path;
    Shot(out, "replay_save", [&] { cReplaySaveDialog(&wndMain, &path).DoModal(0); });
    Shot(out, "open_stage", [&] { cFileSelectDialog(&wndMain, &path, 0).DoModal(0); });
    path = "user_data\\rpl4\\2024_0102_030405_Stage1.rpl4_967";
    Shot(out, "save_replay", [&] { cFileSelectDialog(&wndMain, &path, 2).DoModal(0); });
    iniSystem.nEnglish = 1;
    nReplaySaveWhich = 1;
    Shot(out, "replay_save_english", [&] { cReplaySaveDialog(&wndMain, &path).DoModal(0); });
    callsReplayFile.pfnMakeReplayFileName = nullptr;
    Shot(out, "replay_save_no_names", [&] { cReplaySaveDialog(&wndMain, &path).DoModal(0); });
    Shot(out, "startup_english", [] { cStartupDialog(&wndMain).DoModal(0); });

    platform::DestroyMainWindow(hwnd);
    platform::StopServingWindowRequests();
    fs::current_path(out);
    fs::remove_all(work);
    return 0;
}
