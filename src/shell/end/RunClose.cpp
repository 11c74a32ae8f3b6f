#include "shell/end/RunClose.h"

#include <condition_variable>
#include <functional>
#include <mutex>

#include "data/DataPath.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"
#include "data/stage/LoadStageForPlay.h"
#include "media/music/cBgmPlayer.h"
#include "platform/system/Clock.h"
#include "platform/window/MainWindow.h"
#include "shell/GameThreads.h"
#include "shell/SystemIni.h"
#include "shell/cWindowData.h"
#include "shell/end/RunEnd.h"
#include "support/Log.h"

namespace {

// One deadline for the whole close, shared by the threads in their order.
void StopTheGameThreads() {
    const uint32_t deadline = platform::CurrentClock().NowMs() + THREAD_EXIT_WAIT_MS;
    int ended = thLoad.ExitBy(deadline);
    ended &= thPause.ExitBy(deadline);
    ended &= thRanking.ExitBy(deadline);
    WriteDebugLog("thPause.Exit()");
    ended &= thGame.ExitBy(deadline);
    WriteDebugLog("thGame.Exit()");
    if (!ended) bThreadLeftRunning = 1;
}

// The window's placement for the next start, in the window modes only.
void StoreThePlacement(const WINDOWPLACE& placement) {
    if (!iniSystem.nWindowMode || !placement.bValid) return;
    recWindow.Set(placement.x, placement.y, placement.width, placement.height, placement.bMaximized);
    recWindow.SaveToFile(strDataPath[DP_WINDOW]);
}

// No box can tell of it now, the window being off the screen or gone: without the line a player would
// find the replay list's and free play's settings of this run lost at the next start without a word.
void SaveListState(cDataRecord& record, int row) {
    if (!record.SaveToFile(strDataPath[row])) WriteReportStderrF("%s の保存に失敗しました！", strDataPath[row].c_str());
}

void SaveTheListStates() {
    if (bThreadLeftRunning) {
        // The thread that did not stop may be changing the list states right now: a save could
        // store them half changed over the good files of the last run.
        WriteReportF("スレッドが終了していないため %s と %s を保存しませんでした！",
                     strDataPath[DP_REPLAYFILE].c_str(), strDataPath[DP_FREEFILE].c_str());
        return;
    }
    SaveListState(recReplay, DP_REPLAYFILE);
    SaveListState(recFree, DP_FREEFILE);
}

int RunTheClose(const WINDOWPLACE& placement) {
    bClosing = 1;
    // Nothing of the player's is written after a fatal error, and nothing before play began.
    const bool saves = bStarted && !bForceQuit;
    if (saves) StoreThePlacement(placement);
    // A running interlude ends by the quit it is sent; the play scene must not send its close again.
    if (thPause.IsRunning()) {
        if (PlaySceneQuitSetter set = pfnSetPlaySceneQuit.load()) set(1);
    }
    bgmMain.Stop();
    StopTheGameThreads();
    if (bStarted) NotifyEditorEnded(1);
    if (saves) SaveTheListStates();
    return RunEndStatus();
}

enum class CloseState { NotRun, Running, Ended };

std::mutex closeMutex;
std::condition_variable closeEnded;
CloseState closeState = CloseState::NotRun;
int closeStatus = EXIT_CLOSED;

// The placement is asked for only by the caller that runs the close: a second caller reads nothing of
// the window, which the first caller's thread may be destroying meanwhile.
int CloseOnce(const std::function<WINDOWPLACE()>& placement) {
    {
        std::unique_lock lock(closeMutex);
        if (closeState != CloseState::NotRun) {
            closeEnded.wait(lock, [] { return closeState == CloseState::Ended; });
            return closeStatus;
        }
        closeState = CloseState::Running;
    }
    const int status = RunTheClose(placement());
    {
        std::lock_guard lock(closeMutex);
        closeStatus = status;
        closeState = CloseState::Ended;
    }
    closeEnded.notify_all();
    return status;
}

}  // namespace

int CloseTheRun(const WINDOWPLACE& placement) {
    return CloseOnce([&] { return placement; });
}

int CloseTheRunWithoutDisplay() {
    // What the game threads still ask of the window thread, which will never answer, is answered
    // with nothing; a box they ask for is one not shown.
    platform::StopServingWindowRequests();
    return CloseOnce([] { return wndMain.PlacementToStore(true); });
}

void ResetRunClose() {
    bClosing = 0;
    std::lock_guard lock(closeMutex);
    closeState = CloseState::NotRun;
    closeStatus = EXIT_CLOSED;
}
