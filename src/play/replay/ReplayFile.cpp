/*
 * Names replay files, saves and loads them through the recordings, and decides when a play is
 * saved. AutoSaveReplay writes the file directly in its caller's thread, whereas the replay keys
 * and RequestOpenReplay raise a request and wait for a flag that reports its end.
 * InstallReplayFileCalls puts the naming, loading and saving functions into callsReplayFile,
 * through which other code reaches them. nReplaySaveWhich holds the choice between the current and
 * the previous play.
 */
#include "play/replay/ReplayFile.h"

#include "data/DataPath.h"
#include "data/StageName.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "platform/input/Keyboard.h"
#include "platform/system/LocalTime.h"
#include "platform/window/WindowMessages.h"
#include "play/WindowWait.h"
#include "shell/App.h"
#include "shell/PrivateMessages.h"
#include "shell/ReplayFileCalls.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/RecordFile.h"
#include "support/StrFormat.h"
#include "support/SystemInfo.h"

std::atomic<int> bReplayAutoSaved{0};
int nReplayKeyCooldown = 0;

namespace {

constexpr int LAST_NUMBERED_NAME = 999;
enum { AUTOSAVE_NEVER, AUTOSAVE_CLEARED, AUTOSAVE_ALL };

// The replay's name part: the stage's own name or its file's name. Only what follows the last
// separator counts, so that a name from the project never leads out of the replay folder.
std::string ReplayBaseName(const std::string& stageFile) {
    std::string base = recSystem.m_nReplayNameStyle == 1 ? recStage.m_strName : stageFile;
    StripFolder(base);
    // Only a file name loses its extension. A stage's own name may contain a dot that belongs to
    // it: "Level 1.5" would be cut to "Level 1".
    if (recSystem.m_nReplayNameStyle != 1) RemoveExtension(base);
    return base;
}

}  // namespace

int MakeReplayFileName(std::string& out, const std::string& stageFile, int cleared) {
    out.clear();
    // The result is 1 here too, so a caller can recognise this case only by the empty path.
    if (stageFile.empty()) return 1;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::string name = StrFormat("%04d_%02d%02d_%02d%02d%02d_", now.wYear, now.wMonth, now.wDay, now.wHour,
                                 now.wMinute, now.wSecond) +
                       ReplayBaseName(stageFile);
    const cPlayState& state = recPlayState;
    AddVariationSuffix(name, state.m_bVariation, state.m_nVarNo, state.m_nVarValue);
    if (cleared) name += "_CLEAR_";
    const std::string extension = StrFormat("%s_%u", strFileExt[FE_REPLAY].c_str(), DATA_VERSION);
    out = strDataPath[DP_RPLDIR] + name + "." + extension;
    if (FileExists(out)) {
        std::string numbered;
        for (int n = 2; n <= LAST_NUMBERED_NAME; ++n) {
            // Each candidate is made from the unnumbered path, so numbers do not pile up. If the
            // loop runs out, numbered still holds the last name tried.
            NumberFileName(numbered, out, n);
            if (!FileExists(numbered)) break;
        }
        out = numbered;
    }
    MakeFullPath(out);
    return 1;
}

int SaveReplayOfPlay(const std::string& path, int which) {
    // The recording and the snapshot must belong to the same play, so both are chosen by the same
    // value.
    cReplayInput& input = ReplayInputOf(which);
    cPlayState& snapshot = which == PLAY_PREVIOUS ? recPrevPlayStart : recPlayStart;
    if (input.SaveReplayFile(path, recStage, recStageOrg, snapshot)) return 1;
    // Replays are never overwritten, so a full set of numbered names leaves no file to write; the
    // play itself is not lost for that.
    WriteReportErrorF("リプレイファイル %s の保存に失敗しました！", path.c_str());
    return 0;
}

int LoadReplayForPlayback(const std::string& path) {
    // This replaces the live recording and play state, so a recording that is still wanted has to
    // be saved first.
    return recReplayInput.LoadReplayFile(path, recStage, recStageOrg, recPlayState);
}

void InstallReplayFileCalls() {
    callsReplayFile.pfnMakeReplayFileName = MakeReplayFileName;
    callsReplayFile.pfnLoadReplayFile = [](const char* path) { return LoadReplayForPlayback(path); };
    callsReplayFile.pfnSaveReplayFile = [](const char* path, int which) { return SaveReplayOfPlay(path, which); };
}

int AutoSaveReplay() {
    if (IsReplayPlayback() || !recSystem.m_bReplayRecord || bFreeStageBoot || bTestPlay || bReplayAutoSaved) return 0;
    switch (recOption.m_nReplayAutoSave) {
    case AUTOSAVE_CLEARED:
        if (recReplayInput.m_bCleared != 1) return 0;
        break;
    case AUTOSAVE_ALL:
        break;
    default:
        return 0;
    }
    // Set before the checks below, so a full disk is reported once per play and not tried again.
    // An uncleared play has already returned above without setting it, so a later call can still
    // save.
    bReplayAutoSaved = 1;
    if (GetDiskFreeBytes(nullptr) < REPLAY_FREE_BYTES) {
        WriteReportErrorF("リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。");
        return 0;
    }
    if (recReplayInput.m_vDir.empty()) return 0;
    nReplaySaveWhich = PLAY_CURRENT;
    std::string path;
    MakeReplayFileName(path, recStage.m_strFileName, recReplayInput.m_bCleared);
    return SaveReplayOfPlay(path, PLAY_CURRENT);
}

int PollReplaySaveKeys() {
    if (IsReplayPlayback() || !recSystem.m_bReplayRecord || !recSystem.m_bReplayKeySave) return 0;
    // Counts calls, not time, and runs whether or not a key is held. A key held on an empty
    // recording sounds at the first call and again 60 calls later.
    if (nReplayKeyCooldown > 0) --nReplayKeyCooldown;
    nReplaySaveWhich = PLAY_CURRENT;
    int which;
    // F1 is tested first, so with both keys held the current play is saved.
    if (platform::IsKeyHeld(platform::VK_F1)) {
        which = PLAY_CURRENT;
    } else if (platform::IsKeyHeld(platform::VK_F1 + 1)) {
        which = PLAY_PREVIOUS;
    } else {
        return 0;
    }
    if (ReplayInputOf(which).m_vDir.empty()) {
        if (nReplayKeyCooldown == 0) {
            RequestSe(SE_REFUSED);
            nReplayKeyCooldown = REPLAY_KEY_COOLDOWN;
        }
        return 0;
    }
    nReplaySaveWhich = which;
    RequestSe(SE_DECIDE);
    if (recSystem.m_bFileDialog) {
        // The flag is cleared before the request is raised. The other way round, a request that
        // finished quickly would have its answer erased and the wait would not end.
        bRequestDone = 0;
        bReqSaveReplay = 1;
        WaitForWindowFlag(bRequestDone);
    } else {
        bReplaySaveDone = 0;
        platform::SendWindowMessage(hMainWnd, WM_SAVEREPLAY, static_cast<WPARAM>(which), 0);
        WaitForWindowFlag(bReplaySaveDone);
    }
    // Answers that a request was made and waited for, not that a file was written.
    return 1;
}

int RequestOpenReplay() {
    bRequestDone = 0;
    bReqLoadReplay = 1;
    WaitForWindowFlag(bRequestDone);
    // The result is read only after the wait, when it belongs to this request.
    return bRequestResult.load();
}
