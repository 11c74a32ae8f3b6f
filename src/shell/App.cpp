#include "shell/App.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/DataPath.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"
#include "data/stage/LoadStageForPlay.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "media/text/FontSetup.h"
#include "platform/editor/EditorNotice.h"
#include "platform/files/FileOwner.h"
#include "platform/files/HostPath.h"
#include "platform/instance/SingleInstance.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/midi/MidiSynth.h"
#include "platform/sdl/Headless.h"
#include "platform/system/Clock.h"
#include "platform/system/StandardError.h"
#include "platform/system/ThreadHost.h"
#include "platform/text/TextCodec.h"
#include "platform/video/VideoStart.h"
#include "platform/window/MainWindow.h"
#include "platform/x11/DisplayLoss.h"
#include "shell/AppInit.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/end/RunClose.h"
#include "shell/ui/cHook.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/SaveFile.h"
#include "support/SystemInfo.h"

int bTestPlay = 0;

namespace {

// The running copy holds this file in the program's folder.
constexpr const char* INSTANCE_LOCK_FILE = "game.lock";
constexpr const char* DEBUG_LOG_FILE = "RU_Didu.txt";
platform::SingleInstance instance;
// A copy told to end may need more than a second to let go of the lock on a loaded machine: it ends
// only as fast as it is given the processor. One that is still there after the first deadline is
// killed; one that is still there after the second cannot be ended (a process stuck in the system).
constexpr int END_REQUEST_DEADLINE_MS = 5000;
constexpr int KILL_DEADLINE_MS = 10000;

// RUNNING when this copy may run: no other copy runs, or the player chose to end it; otherwise the
// status the program ends with.
constexpr int RUNNING = -1;

// Why the report or the lock cannot be had: the system refused it (its reason, an errno value, in
// English as the system words it), a link or anything but a regular file has its name, or the file
// has another name too (a hard link: the lock's id would go into whatever file that is).
enum class Unusable { SystemRefused, LinkOrNoFile, HardLinked };

// Without its report or its lock the program does not start, and says so where a player or a terminal
// sees it (no window exists yet), with the reason: what is under the name is left as it is. The file
// is named as the system spells it (`hostName`), and so standard error gets the name byte for byte,
// also where Shift-JIS cannot hold it. `advice`, when given, is a line of what to do.
void ReportUnusableFile(const std::string& hostName, Unusable why, int error = 0,
                        const std::string& advice = std::string()) {
    const StartStep step(EXIT_UNUSABLE_FILES);
    std::string reason = " を作成できません！";
    if (why == Unusable::LinkOrNoFile) reason += "\nその名前のリンクか、ファイル以外のものがあります。";
    if (why == Unusable::HardLinked) reason += "\nそのファイルには別の名前（ハードリンク）もあります。";
    if (why == Unusable::SystemRefused && error != 0)
        reason += StrFormat("（%s）", std::generic_category().message(error).c_str());
    if (!advice.empty()) reason += "\n" + advice;
    platform::WriteStderrLine(hostName + platform::SjisToUtf8(reason));
    ErrorBox(platform::Utf8ToSjis(hostName) + reason);
}

// What a notice to the authoring tool, which is written to a file named from outside, must never be
// written into: the program's own files, the player's saves and the project (every folder start-up
// makes lies in a folder of the first level), and the stage of a test play, wherever it lies.
std::vector<std::string> OwnFiles(const std::string& report) {
    std::vector<std::string> own = {INSTANCE_LOCK_FILE, report, DEBUG_LOG_FILE, "System.ini", strDataPath[DP_DEFAULT]};
    if (!strTestStage.empty()) own.push_back(strTestStage);
    for (const char* folder : szDataFolder)
        if (!std::strchr(folder, '\\')) own.push_back(folder);
    return own;
}

// Ends the running copy the player asked to restart: the lock is ours only once that copy is gone, so
// the report it wrote is left alone until then. `note` gets what the end took, for this copy's report.
bool EndRunningCopy(platform::SingleInstance& instance, std::string& note) {
    WriteStderr("実行中のプログラムの終了を待っています。");
    const auto asked = std::chrono::steady_clock::now();
    const char* how = "終了";
    if (!instance.EndRunningCopy(END_REQUEST_DEADLINE_MS)) {
        if (instance.ToldCopy() == 0) return false;
        WriteStderr(StrFormat("実行中のプログラムが %d 秒以内に終了しないため、強制終了します。",
                                   END_REQUEST_DEADLINE_MS / 1000));
        if (!instance.KillRunningCopy(KILL_DEADLINE_MS)) return false;
        how = "強制終了";
    }
    const long long waitedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
    // A copy that was ending anyway may let go of the lock before it could be told.
    note = instance.ToldCopy() == 0
               ? StrFormat("実行中のプログラムが終了しました。（%lld ms）", waitedMs)
               : StrFormat("実行中のプログラム（プロセス %d）を%sしました。（%lld ms）", instance.ToldCopy(), how, waitedMs);
    return true;
}

// A lock file that this user may not even read (another user's, kept private: a run under sudo left
// it) stops every start until it is gone: the line says whose it is and how it goes. Empty where that
// is not what stops the start.
std::string LockOwnerAdvice(int error) {
    if (error != EACCES && error != EPERM) return {};
    const std::filesystem::path host = platform::ToHostPath(INSTANCE_LOCK_FILE);
    const std::optional<platform::FileOwner> owner = platform::OwnerOf(host);
    if (!owner || owner->self) return {};
    const std::string name = platform::Utf8ToSjis(owner->name);
    // A file goes with its name, which the folder decides about, not the file's owner.
    const std::string how =
        platform::NewFileRefusal(host) == 0 ? std::string() : StrFormat("ユーザー %s か sudo で", name.c_str());
    return StrFormat("このファイルはユーザー %s のものです。"
                     "そのユーザーで実行中のプログラムがなければ、%s削除してから起動し直してください。",
                     name.c_str(), how.c_str());
}

// RUNNING when this copy may run (`note` then says how the end of a running copy went); otherwise the
// status the program ends with.
int TakeSingleInstance(platform::SingleInstance& instance, std::string& note) {
    using Result = platform::SingleInstance::Result;
    const auto result = instance.Acquire(INSTANCE_LOCK_FILE);
    if (result == Result::Acquired) return RUNNING;
    if (result != Result::AlreadyRunning) {
        ReportUnusableFile(INSTANCE_LOCK_FILE,
                           result == Result::Refused      ? Unusable::LinkOrNoFile
                           : result == Result::SharedFile ? Unusable::HardLinked
                                                          : Unusable::SystemRefused,
                           instance.Error(), LockOwnerAdvice(instance.Error()));
        return EXIT_UNUSABLE_FILES;
    }
    {
        // A question that goes with its display changes nothing: the running copy goes on.
        const StartStep step(EXIT_OTHER_COPY_RUNS);
        const int answer = MesBox(
            "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
            "二重起動", MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            WriteStderr("既に起動しているため終了します。");
            return EXIT_OTHER_COPY_RUNS;
        }
    }
    // Started in a pid namespace of its own that reads an outer namespace's /proc, this copy would
    // take the running copy's id there for an id of its own namespace, held by another process or none.
    if (!instance.CanEndRunningCopy()) {
        const StartStep step(EXIT_OTHER_COPY_RUNS);
        const char* why = "実行中のプログラムは別のプロセス名前空間にあるため、ここからは終了できません。";
        WriteStderr(why);
        MesBox(why, "二重起動", MB_OK);
        return EXIT_OTHER_COPY_RUNS;
    }
    // Once the player said Yes the running copy is on its way out: a display lost from here on fails
    // this start as any step of it, unless the copy could not be ended after all.
    if (!EndRunningCopy(instance, note)) {
        const StartStep step(EXIT_OTHER_COPY_RUNS);
        WriteStderr("プログラムの終了に失敗しました。");
        MesBox("プログラムの終了に失敗しました。", "二重起動", MB_OK);
        return EXIT_OTHER_COPY_RUNS;
    }
    return RUNNING;
}

// A windowed run without a display to show its window on ends at once, and says why where the
// player who started it looks (no box can be shown either). Returns the status it ends with.
int ReportNoDisplay(const platform::VideoStart& video) {
    if (!video.sdlError.empty()) {
        WriteReportStderrF("SDL 2 のライブラリを読み込めません！（%s）", platform::Utf8ToSjis(video.sdlError).c_str());
        return EXIT_NO_SDL;
    }
    std::string text = !video.display.empty()
                           ? StrFormat("ディスプレイ「%s」に接続できません！", video.display.c_str())
                           : std::string("ウインドウを表示できるディスプレイがありません！");
    if (video.noServer) text += "（X サーバーが動いていません）";
    if (video.noAnswer) text += "（X サーバーが応答しません）";
    if (!video.reason.empty()) text += StrFormat("（%s）", video.reason.c_str());
    if (!video.driver.empty()) text += StrFormat("（映像ドライバ %s）", video.driver.c_str());
    WriteReportStderrF("%s", text.c_str());
    WriteReportStderrF("ウインドウを使わずに動かすときは --headless を付けてください。");
    return EXIT_NO_DISPLAY;
}

// RUNNING once the main window exists; otherwise the status the program ends with.
int CreateGameWindow() {
    using namespace platform;
    const DWORD style = WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    wndMain.SetLayout(640, 480, 100, 100, 640, 480, style);
    ServeWindowRequests(MainWndProc);
    if (!IsHeadless() && !StartVideo().started) return ReportNoDisplay(StartVideo());
    // The music's synthesiser is made beside the window, which takes as long, rather than in front of
    // the title's first music.
    PrepareMidiSynth();
    if (!CreateMainWindow(100, 100, wndMain.m_rcWindow.right, wndMain.m_rcWindow.bottom, style, MainWndProc)) {
        // A window the window system took away as it was made ends the start as a close would.
        if (NotedDisplayLoss() != DisplayLoss::NoLoss) return EXIT_CLOSED;
        WriteReportErrorF("ウインドウが生成出来ません！");
        return EXIT_START_FAILED;
    }
    wndMain.CentreOnDesktop();
    return RUNNING;
}

// Starts the game thread and makes sure it has its message queue before the window thread goes on.
void StartGameThread() {
    // From here on a lost display ends the run through its close.
    bStarted = 1;
    if (!thGame.Start(GameLoop, nullptr)) {
        FatalErrorF(hMainWnd, "GameLoop start failed");
        return;
    }
    while (!platform::PostThreadMessage(thGame.m_dwThreadId, WM_APP, 0, 0)) platform::CurrentClock().SleepMs(1);
}

// Runs until the window has closed; how the run ended is the program's to say, not the quit message's.
void MessageLoop() {
    for (;;) {
        platform::WindowMessage message;
        if (platform::PeekMainMessage(message)) {
            if (message.msg == WM_QUIT) return;
            platform::DispatchMainMessage(message);
        } else if (!bAppActive) {
            platform::WaitMainMessage();
        } else if (!wndMain.OnIdle()) {
            platform::PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        platform::CurrentClock().SleepMs(1);
    }
}

void EndWindowThread() {
    if (wndMain.m_hWnd) platform::DestroyMainWindow(wndMain.m_hWnd);
    platform::StopServingWindowRequests();
    // Nobody reads what is still queued for the window (a start that failed leaves the quit message
    // of its window's end, a fatal stop its close): a later run in this process must not take them.
    platform::WindowMessage left;
    while (platform::TakeWindowMessage(left)) {
    }
}

}  // namespace

namespace {

// RUNNING when everything is up; otherwise everything is undone and the status the program ends
// with is returned.
int Start(const std::string& commandLine, int showState) {
    // What a run finds set must be its own doing, also when an earlier run in this process started.
    wndMain.m_bInterludeStopped = 0;
    PrepareRunEnd();
    ResetSaveRefusalNotice();
    SetDebugLog(0, DEBUG_LOG_FILE);
    // Without its report the program cannot tell anybody why it stops later. The report is emptied
    // only once no other copy runs: a copy that ends because one does leaves that copy's report alone.
    std::string report = "Report_Game.txt";
    MakeFullPath(report);
    int refused = 0;
    if (const platform::FileOpen check = CheckReport(report, &refused); check != platform::FileOpen::Opened) {
        ReportUnusableFile(platform::ToHostPath(report).string(),
                           check == platform::FileOpen::NotRegular ? Unusable::LinkOrNoFile : Unusable::SystemRefused, refused);
        return EXIT_UNUSABLE_FILES;
    }
    std::string endedCopy;
    if (const int taken = TakeSingleInstance(instance, endedCopy); taken != RUNNING) return taken;
    if (!CreateReport(report, &refused)) {
        ReportUnusableFile(platform::ToHostPath(report).string(),
                           refused != 0 ? Unusable::SystemRefused : Unusable::LinkOrNoFile, refused);
        instance.Release();
        return EXIT_UNUSABLE_FILES;
    }
    WriteReportF("App : ver %s", "967");
    {
        // SDL's video starts as the report describes the display, and the main window is made on it.
        const StartStep video(EXIT_NO_DISPLAY);
        ReportSystemInfo();
        if (!endedCopy.empty()) WriteReportStderrF("%s", endedCopy.c_str());

        bTestPlay = showState == TEST_PLAY_SHOW_STATE ? 1 : 0;
        strTestStage = bTestPlay ? commandLine : std::string();

        if (const int window = CreateGameWindow(); window != RUNNING) {
            platform::StopServingWindowRequests();
            instance.Release();
            return window;
        }
    }
    // The project, the settings, the questions of the start and the loading, in the window.
    const StartStep loading(EXIT_START_FAILED);
    platform::KeepEditorNoticesOff(OwnFiles(report));
    NotifyEditorStarted();
    // A fatal stop inside start-up (a checked access into damaged data) ends it like a failed step: no
    // game thread starts on half-loaded data.
    if (!AppInit(commandLine, showState) || bForceQuit) {
        // A window taken away while start-up runs ends the program as a close does. A question the
        // window took along was answered as its close button answers it: the start failed as it
        // fails then, and says so. (A display that went away ends the program elsewhere.)
        const bool closed = platform::NotedDisplayLoss() == platform::DisplayLoss::Window &&
                            !platform::ABoxWentWithTheWindow();
        const int status = closed ? EXIT_CLOSED : EXIT_START_FAILED;
        AppExit();
        NotifyEditorEnded(0);
        EndWindowThread();
        instance.Release();
        return status;
    }
    return RUNNING;
}

}  // namespace

int AppStart(const std::string& commandLine, int showState, int* exitStatus) {
    const int status = Start(commandLine, showState);
    if (status == RUNNING) return 1;
    if (exitStatus) *exitStatus = status;
    return 0;
}

void AppStop() {
    // A run whose window closed has had its close; one that its caller ends has it now, and its
    // window stays stored where it was.
    CloseTheRun(WINDOWPLACE());
    AppExit();
    EndWindowThread();
    // A thread left running may still write saves and report lines, the report by its name: the lock
    // stays held until the process has ended, so that no new copy starts over them meanwhile.
    if (!bThreadLeftRunning) instance.Release();
}

int AppMain(const std::string& commandLine, int showState) {
    int status = EXIT_CLOSED;
    if (!AppStart(commandLine, showState, &status)) return status;
    StartGameThread();
    MessageLoop();
    AppStop();
    return FinishRun();
}

void AppExit() {
    if (bThreadLeftRunning) {
        WriteReportF("AppExit: a thread still runs; its resources are left to the end of the process");
        return;
    }
    DSRelease();
    bgmMain.Release();
    gameMain.DeleteScenes();
    for (Font& font : fontMain) font.Release();
    for (DDSURFACEDATA& digits : sdDigit) DDReleaseSurface(&digits);
    DDRelease();
    UnhookKeyboard();
}

void SuspendThreads() {
    thGame.Suspend();
    thPause.Suspend();
    thRanking.Suspend();
    thLoad.Suspend();
}

void ResumeThreads() {
    thGame.Resume();
    thPause.Resume();
    thRanking.Resume();
    thLoad.Resume();
}
