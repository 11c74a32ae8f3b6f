#include "shell/cMainWindow.h"

#include <algorithm>

#include "data/database/cDatabase.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "media/graphics/DDMesBox.h"
#include "media/graphics/DDRestore.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "platform/editor/EditorNotice.h"
#include "platform/input/Keyboard.h"
#include "platform/system/Clock.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/MainWindow.h"
#include "shell/App.h"
#include "shell/AppInit.h"
#include "shell/PrivateMessages.h"
#include "shell/ReplayFileCalls.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/end/RunClose.h"
#include "shell/ui/QuitConfirm.h"
#include "shell/ui/cFileSelectDialog.h"
#include "shell/ui/cNameEntryDialog.h"
#include "shell/ui/cReplaySaveDialog.h"
#include "support/Log.h"
#include "support/MesBox.h"

std::atomic<int> bReqOpenStage{0};
std::atomic<int> bReqLoadReplay{0};
std::atomic<int> bReqSaveReplay{0};
std::atomic<int> nReplaySaveWhich{0};
std::atomic<int> bRequestDone{0};
std::atomic<int> bRequestResult{0};
std::atomic<int> bNameEntryDone{0};
std::atomic<int> bBgmUpdateDone{0};
std::atomic<int> bBgmPlayerChanged{0};
std::atomic<int> bReplaySaveDone{0};
std::atomic<int> bClosing{0};
std::atomic<PlaySceneQuitSetter> pfnSetPlaySceneQuit{nullptr};
REPLAYFILECALLS callsReplayFile;

namespace {

using namespace platform;

constexpr int SCALE_WIDTH = 640;
constexpr int SCALE_HEIGHT = 480;

// The common frame of every dialog request: the display lets dialogs through, and no game thread
// runs while the dialog owns the screen.
template <typename Dialog, typename... Args>
int RunDialogRequest(Args&&... args) {
    DDSetDialogBoxMode(1);
    SuspendThreads();
    int result = 0;
    {
        Dialog dialog(&wndMain, std::forward<Args>(args)...);
        result = dialog.DoModal(0);
    }
    DDSetDialogBoxMode(0);
    // The dialog ended with the window: the thread that asked for it learns that the program closes.
    if (IsMainWindowLost(wndMain.m_hWnd)) bClosing = 1;
    ResumeThreads();
    return result;
}

// A replay or stage that cannot be started from the chosen file ends the program in order; the
// loader has told the player what is wrong with the file.
void StopAfterFailedFile(const std::string& path) {
    FatalStop(wndMain.m_hWnd, StrFormat("%s を開けないため終了します。", path.c_str()));
}

int OpenStage() {
    std::string path;
    if (!RunDialogRequest<cFileSelectDialog>(&path, cFileSelectDialog::MODE_OPEN_STAGE)) return 0;
    // A close served during the load has ended the window and the load with it: the program ends as
    // that close ends it, with its saves.
    if (!StartStageFile(path, 0) && wndMain.m_hWnd) StopAfterFailedFile(path);
    return 1;
}

int OpenReplay() {
    std::string path;
    if (!RunDialogRequest<cFileSelectDialog>(&path, cFileSelectDialog::MODE_OPEN_REPLAY)) return 0;
    if (!callsReplayFile.pfnLoadReplayFile) {
        WriteDebugLog("replay request: no replay reader");
        return 0;
    }
    if (!callsReplayFile.pfnLoadReplayFile(path.c_str())) {
        StopAfterFailedFile(path);
    } else {
        recStage.m_strFileName = path;
    }
    return 1;
}

// Writes the play `which` to the chosen path. Replays are never overwritten, so a name already taken
// by a replay is a write that fails: the writer reports it and the game goes on.
int SaveReplay(const std::string& path, int which) {
    if (!callsReplayFile.pfnSaveReplayFile) {
        WriteDebugLog("replay request: no replay writer");
        return 0;
    }
    callsReplayFile.pfnSaveReplayFile(path.c_str(), which);
    return 1;
}

int SaveReplayAs(int which) {
    const cReplayInput& play = ReplayInputOf(which);
    std::string path;
    if (callsReplayFile.pfnMakeReplayFileName) {
        callsReplayFile.pfnMakeReplayFileName(path, recStage.m_strFileName, play.m_bCleared);
    }
    if (!RunDialogRequest<cFileSelectDialog>(&path, cFileSelectDialog::MODE_SAVE_REPLAY)) return 0;
    return SaveReplay(path, which);
}

void AskReplaySave(int which) {
    std::string path;
    if (RunDialogRequest<cReplaySaveDialog>(&path) && !path.empty()) SaveReplay(path, which);
}

void PlayMenuBgm(int slot) {
    const int track = recSystem.m_vMenuBgm.At(slot);
    if (track == 0) {
        bgmMain.Stop();
        return;
    }
    const cBgmData& bgm = recDatabase.m_vBgm.At(track);
    bgmMain.SetEntry(slot, bgm.m_strFile.c_str(), bgm.m_nVolume);
    bgmMain.Play(0, slot, recSystem.m_vMenuBgmLoop.At(slot), 0, 1);
}

// The request has put the track and its loop switch into the play state; the game thread waits while
// the switch is read here.
void PlayStageBgm(int track) {
    if (track == 0) {
        bgmMain.Stop();
        return;
    }
    const cBgmData& bgm = recDatabase.m_vBgm.At(track);
    bgmMain.SetEntry(BGM_STAGE_SLOT, bgm.m_strFile.c_str(), bgm.m_nVolume);
    bgmMain.Play(0, BGM_STAGE_SLOT, recPlayState.m_nStageBgmParam, 0, 1);
}

// The music player follows the music option: released when it is off, started when it is on.
// Answers whether the player changed.
bool UpdateBgmPlayer() {
    if (bgmMain.m_bInit && !recOption.m_bBgm) {
        bgmMain.Release();
    } else if (!bgmMain.m_bInit && recOption.m_bBgm) {
        bgmMain.Release();
        StartBgmPlayer();
    } else {
        return false;
    }
    return true;
}

// A window the window system took away cannot show the question, and the player has nothing left to
// play in: it closes as a close without the question does. A player who asked for the end from the
// terminal (Ctrl-C) has answered it already.
bool QuitNeedsQuestion(const cMainWindow& window) {
    return !bDirectPlay && !bTestPlay && bWindowed && gameMain.m_nScene != SCENE_TITLE && !bForceQuit &&
           !window.m_bInterludeStopped && !IsMainWindowLost(window.m_hWnd) && !RunInterrupted();
}

LRESULT OnClose(cMainWindow& window) {
    if (QuitNeedsQuestion(window)) {
        SuspendThreads();
        const bool yes = ConfirmQuit(window.m_hWnd, iniSystem.nEnglish);
        // The question is a window of its own: the main window may have been taken away meanwhile, or
        // the player asked for the end from the terminal, and then the program closes whatever the
        // answer.
        const bool stays = !yes && !IsMainWindowLost(window.m_hWnd) && !RunInterrupted();
        if (!stays) bClosing = 1;
        ResumeThreads();
        if (stays) {
            // The play scene would otherwise send its close again in the next frame and ask again.
            if (PlaySceneQuitSetter set = pfnSetPlaySceneQuit.load()) set(0);
            return 0;
        }
    }
    bClosing = 1;
    const bool lost = IsMainWindowLost(window.m_hWnd);
    if (thPause.IsRunning()) {
        WriteDebugLog("WM_CLOSE thPause.m_hThread");
        if (PlaySceneQuitSetter set = pfnSetPlaySceneQuit.load()) set(1);
        PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
        // The play scene sends the close again from its next frame. A window the window system took
        // away leaves the program inactive, and an inactive program plays no frame: its close goes on
        // at once.
        if (!lost) {
            window.m_bInterludeStopped = 1;
            return 0;
        }
    }
    WriteDebugLog("WM_CLOSE 成功！");
    // Where the player left the window, taken while it is still on the screen.
    const WINDOWPLACE placement = window.PlacementToStore(lost);
    // The player sees the close at once, however long the threads take to end; the window thread
    // answers nothing on the screen meanwhile.
    if (!lost) ShowMainWindow(window.m_hWnd, SW_HIDE);
    CloseTheRun(placement);
    DestroyMainWindow(window.m_hWnd);
    return 0;
}

}  // namespace

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return wndMain.WndProc(hwnd, msg, wParam, lParam);
}

int cMainWindow::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int handled = cWindow::OnMessage(hwnd, msg, wParam, lParam);
    if (msg == WM_CREATE) OnCreate();
    return handled;
}

LRESULT cMainWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    OnMessage(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        m_bCreated = 1;
        SetLastShown(WINDOWPLACE());
        NoteShownPlacement();
        return 0;
    case WM_DESTROY:
        WriteDebugLog("WM_DESTROY");
        // A window gone is stored nowhere.
        SetLastShown(WINDOWPLACE());
        m_hWnd = nullptr;
        hMainWnd = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
    case WM_SIZE:
        NoteShownPlacement();
        // The window object has followed the window. The picture is 640 x 480 wherever the window is
        // and however large: the window thread scales it, so DirectDraw keeps presenting to the same
        // place of its primary surface.
        return 0;
    case WM_PAINT:
        // The window shows the last presented picture again by itself; drawing the back buffer here
        // would race the game thread, which draws into it and presents at the same time.
        return 0;
    case WM_CLOSE:
        return OnClose(*this);
    case WM_ACTIVATEAPP:
        if (!bAppActive && wParam && lpDTCon && !bWindowed) WndProc(hwnd, WM_RESTOREDEVICE, 0, 0);
        bAppActive = wParam ? 1 : 0;
        return 0;
    case WM_KEYDOWN:
        if (static_cast<int>(wParam) == VK_ESCAPE) PostWindowMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_RBUTTONDOWN:
        if (bWindowed && m_hWnd) {
            if (IsZoomed(m_hWnd)) ShowMainWindow(m_hWnd, SW_RESTORE);
            const int next = GetScale() + 1;
            SetScale(next > GetMaxScale() ? 1 : next);
        }
        return 0;
    case WM_NAMEENTRY:
        RunDialogRequest<cNameEntryDialog>();
        bNameEntryDone = 1;
        return 0;
    case WM_OPENSTAGE:
        bRequestResult = OpenStage();
        bRequestDone = 1;
        return 0;
    case WM_OPENREPLAY:
        bRequestResult = OpenReplay();
        bRequestDone = 1;
        return 0;
    case WM_SAVEREPLAYAS:
        bRequestResult = SaveReplayAs(static_cast<int>(wParam));
        bRequestDone = 1;
        return 0;
    case WM_SAVEREPLAY:
        AskReplaySave(static_cast<int>(wParam));
        bReplaySaveDone = 1;
        return 0;
    case WM_PLAYSE:
        // A slot outside the table is reported by the checked access, which gives slot 0.
        DSPlay(&vecSound.At(static_cast<int>(wParam)), 0);
        return 0;
    case WM_PLAYBGM:
        if (static_cast<int>(wParam) == BGM_STAGE_SLOT) {
            PlayStageBgm(static_cast<int>(lParam));
        } else {
            PlayMenuBgm(static_cast<int>(wParam));
        }
        return 0;
    case WM_UPDATEBGM:
        bBgmPlayerChanged = UpdateBgmPlayer() ? 1 : 0;
        bBgmUpdateDone = 1;
        return 0;
    case WM_RESTOREDEVICE:
        DDRestoreSurface();
        return 0;
    default:
        return 0;
    }
}

WINDOWPLACE cMainWindow::GetPlacement() const {
    WINDOWPLACE p;
    p.bValid = 1;
    p.x = m_nX;
    p.y = m_nY;
    GetWindowPos(p.x, p.y);
    p.width = m_rcClient.right;
    p.height = m_rcClient.bottom;
    p.bMaximized = m_hWnd && IsZoomed(m_hWnd) ? 1 : 0;
    return p;
}

WINDOWPLACE cMainWindow::PlacementToStore(bool lost) const {
    if (lost) {
        std::lock_guard lock(m_LastShownMutex);
        return m_LastShown;
    }
    if (!m_hWnd) return WINDOWPLACE();
    return IsIconic(m_hWnd) ? WINDOWPLACE() : GetPlacement();
}

void cMainWindow::SetLastShown(const WINDOWPLACE& placement) {
    std::lock_guard lock(m_LastShownMutex);
    m_LastShown = placement;
}

void cMainWindow::NoteShownPlacement() {
    if (!m_hWnd || IsIconic(m_hWnd) || IsMainWindowLost(m_hWnd) || m_rcClient.right <= 0 || m_rcClient.bottom <= 0)
        return;
    SetLastShown(GetPlacement());
}

int cMainWindow::OnIdle() {
    if (bReqOpenStage.exchange(0)) {
        SendWindowMessage(m_hWnd, WM_OPENSTAGE, 0, 0);
    } else if (bReqLoadReplay.exchange(0)) {
        SendWindowMessage(m_hWnd, WM_OPENREPLAY, 0, 0);
    } else if (bReqSaveReplay.exchange(0)) {
        SendWindowMessage(m_hWnd, WM_SAVEREPLAYAS, static_cast<WPARAM>(nReplaySaveWhich.load()), 0);
    }
    return 1;
}

// The frame counts: a window whose caption or lower edge lies off the desktop does not fit. So do a
// panel and a dock: only the work area between them counts.
CLIENTSIZE cMainWindow::ClientRoom() {
    RecalcFrame();
    const RECT work = GetWorkArea();
    return CLIENTSIZE{static_cast<int>(work.right - work.left) - m_nFrameW,
                      static_cast<int>(work.bottom - work.top) - m_nFrameH};
}

int cMainWindow::GetMaxScale() {
    const CLIENTSIZE room = ClientRoom();
    return std::min(room.width / SCALE_WIDTH, room.height / SCALE_HEIGHT);
}

int cMainWindow::GetScale() const {
    cRect client = m_rcClient;
    GetClientRect(client);
    return std::min(client.right / SCALE_WIDTH, client.bottom / SCALE_HEIGHT);
}

void cMainWindow::SetScale(int n) {
    // The frame as drawn now, which the window is kept on the work area with.
    RecalcFrame();
    cRect client = m_rcClient;
    GetClientRect(client);
    RECT outer{};
    if (m_hWnd) platform::GetWindowRect(m_hWnd, outer);
    const int w = SCALE_WIDTH * n;
    const int h = SCALE_HEIGHT * n;
    // The whole window, frame and caption included, is kept on the work area.
    const POINT corner{static_cast<LONG>(outer.left + client.right / 2 - SCALE_WIDTH / 2 * n), outer.top};
    const POINT kept = KeepOnWorkArea(corner, w + m_nFrameW, h + m_nFrameH, GetWorkArea());
    SetClientSizeAt(kept.x, kept.y, w, h);
}

void cMainWindow::SetMaxScale() {
    // There is no system menu to carry the scale items: the largest scale is set directly.
    SetScale(std::max(1, GetMaxScale()));
    CentreOnDesktop();
    // The middle of the desktop may lie under a panel or a dock.
    const POINT kept = KeepOnWorkArea(POINT{m_nX, m_nY}, m_rcWindow.right, m_rcWindow.bottom, GetWorkArea());
    if (kept.x != m_nX || kept.y != m_nY) MoveTo(kept.x, kept.y);
}

namespace {
// The authoring tool hears of a test play's end once, and only after its start: a display lost while a
// failed start ends must not tell it a second time.
std::atomic<int> bEditorStarted{0};
}  // namespace

void NotifyEditorStarted() {
    bEditorStarted = 1;
    if (bTestPlay) SendEditorNotice(1, 1);
}

void NotifyEditorEnded(int ok) {
    if (bEditorStarted.exchange(0) && bTestPlay) SendEditorNotice(0, ok ? 1 : 0);
}
