#pragma once
// The main window: the window thread's handling of the ordinary window events (the close: its
// question, and the window off the screen around the run's close of RunClose.h; activation, painting,
// whole-multiple scaling by the right mouse button) and of the requests of the game threads, which need
// the window thread for dialogs, sound, music and restoring the Direct3D device: sent synchronously as
// private messages, or raised as flags that the idle handler turns into messages. During a test play it
// also tells the authoring tool when play starts and ends.
#include <atomic>
#include <functional>
#include <mutex>

#include "shell/ui/cWindow.h"

// Where the main window is: its frame's top-left corner, its client size and whether it is maximised.
struct WINDOWPLACE {
    int bValid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int bMaximized = 0;
};

struct CLIENTSIZE {
    int width = 0;
    int height = 0;
};

class cMainWindow : public cWindow {
public:
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual void OnCreate() {}

    // Serves at most one raised request flag; always 1.
    int OnIdle();
    // The client area that the work area holds beside the window's frame, as the window manager draws
    // the frame now: it may have told another since the frame was last read, with no message.
    CLIENTSIZE ClientRoom();
    // The largest whole multiple of 640 x 480 that fits the client room.
    int GetMaxScale();
    int GetScale() const;
    void SetScale(int n);
    // The largest scale, centred on the desktop.
    void SetMaxScale();

    WINDOWPLACE GetPlacement() const;
    // Where a close stores the window for the next start: where it is on the screen now, or, once the
    // window system took it away (`lost`), where it last was there (SDL may report such a window as
    // minimised and without a size, which is no place the player left it). None for a window the
    // player minimised (the stored placement stays as it was) or one already gone. Only a window that
    // is not lost is asked.
    WINDOWPLACE PlacementToStore(bool lost) const;
    // Notes the placement while the window is on the screen (not minimised, not taken away).
    void NoteShownPlacement();

    int m_bCreated = 0;
    // A close stopped a running interlude: the close the play scene then sends again is the one the
    // player already asked for, so it is not questioned a second time.
    int m_bInterludeStopped = 0;

private:
    void SetLastShown(const WINDOWPLACE& placement);

    // The placement the window last had on the screen: what closing stores for a window that the
    // window system took away. The window thread writes it; the end of a lost display reads it on a
    // thread of its own while the window thread may not yet have met the loss, so it changes hands
    // under the lock.
    mutable std::mutex m_LastShownMutex;
    WINDOWPLACE m_LastShown;
};

extern cMainWindow wndMain;

// The procedure every message of the main window goes through.
LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Requests of the game threads served from the idle handler; each is written by one side and polled
// by the other.
extern std::atomic<int> bReqOpenStage;
extern std::atomic<int> bReqLoadReplay;
extern std::atomic<int> bReqSaveReplay;
extern std::atomic<int> nReplaySaveWhich;  // 0 the current play, 1 the previous one
extern std::atomic<int> bRequestDone;
extern std::atomic<int> bRequestResult;
extern std::atomic<int> bNameEntryDone;
// WM_UPDATEBGM: served, and whether the music player was released or started.
extern std::atomic<int> bBgmUpdateDone;
extern std::atomic<int> bBgmPlayerChanged;
extern std::atomic<int> bReplaySaveDone;
// The run has begun to close: the close was not taken back, the window system took the window away,
// or the display went. From then on the game threads make no entry that writes the player's
// files and make their way to their end. Set before the threads are stopped, and before a dialog that
// the window's loss ended hands its answer back.
extern std::atomic<int> bClosing;

// The play scene's quit flag, set when a close stops a running interlude. The play scene installs the
// setter on the game thread while it exists and the window thread calls it, so it is a plain function
// held atomically; the argument is the new value.
using PlaySceneQuitSetter = void (*)(int value);
extern std::atomic<PlaySceneQuitSetter> pfnSetPlaySceneQuit;

// Test-play notices to the authoring tool, each sent once: the end only after the start.
void NotifyEditorStarted();
void NotifyEditorEnded(int ok);
