#include "shell/end/RunEnd.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/messagebox/MessageBox.h"
#include "platform/system/InterruptSignals.h"
#include "platform/window/WindowMessages.h"
#include "platform/x11/DisplayLoss.h"
#include "shell/AppInit.h"
#include "shell/cMainWindow.h"
#include "shell/end/RunClose.h"
#include "support/Log.h"
#include "support/cThread.h"

std::atomic<int> bStarted{0};
std::atomic<int> bThreadLeftRunning{0};

namespace {

// The end that leaves a thread running says so where the player looks, and answers its status.
int TellThreadLeftRunning() {
    WriteReportStderrF("終了しないスレッドが残ったため、後始末をせずに終了します。");
    return EXIT_THREAD_LEFT_RUNNING;
}

// A run cut short from outside (its display gone, the player's Ctrl-C) ends no later than this after
// the cut: the close's own deadline for the threads, and a few seconds for the saves. Past it the run is
// held up where it should not be.
constexpr uint32_t kCutRunDeadlineMs = THREAD_EXIT_WAIT_MS + 5000;

// A start cut short before play began ends with the status of its step.
int EndTheStart() {
    NotifyEditorEnded(0);
    return StartStep::Status();
}

// A run whose display went away ends here, on a thread of its own, while the thread that met the loss
// waits where it met it: before play began with the status of the start's step, once it began through
// the close, whose saves keep the window where it last was on the screen. Nothing here speaks to the
// display. The lock is the process's until it ends.
int EndAfterDisplayLoss() {
    // What the start held back for after the display's description, which will not come now.
    WriteHeldReportLines();
    WriteReportStderrF("ディスプレイとの接続が切れたため終了します。");
    if (!bStarted) return EndTheStart();
    const int status = CloseTheRunWithoutDisplay();
    return status == EXIT_THREAD_LEFT_RUNNING ? TellThreadLeftRunning() : status;
}

std::atomic<bool> interrupted{false};

// On the interrupt watch's thread. Once play began, the window thread closes the run as the window's
// close does, without its question; should that not have ended the process by the deadline (the window
// thread waits in a box for an answer), the process ends without the close. Before play began the start
// ends at once: nothing of the player's is made yet, and what the start writes goes in by renaming.
void OnInterrupt(int signal) {
    if (interrupted.exchange(true)) return;
    WriteHeldReportLines();
    WriteReportStderrF(signal == SIGINT ? "Ctrl-C（SIGINT）を受けたため終了します。"
                                        : "端末が閉じられた（SIGHUP）ため終了します。");
    if (!bStarted) {
        // A start interrupted while it made the window has a display: only its loss makes that step's
        // status true.
        const int status = EndTheStart();
        ::_exit(status == EXIT_NO_DISPLAY ? EXIT_START_FAILED : status);
    }
    // A box open now, the quit question's say, would hold the close until the player answers it.
    platform::CloseEveryBox();
    platform::PostWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kCutRunDeadlineMs));
    ::_exit(TellThreadLeftRunning());
}

}  // namespace

int RunEndStatus() {
    // An error comes first: what the close did after it (a thread left running) follows from it.
    if (bForceQuit) return EXIT_ERROR_STOP;
    if (bThreadLeftRunning) return EXIT_THREAD_LEFT_RUNNING;
    return EXIT_CLOSED;
}

int FinishRun() {
    const int status = RunEndStatus();
    return status == EXIT_THREAD_LEFT_RUNNING ? TellThreadLeftRunning() : status;
}

void PrepareRunEnd() {
    bStarted = 0;
    ResetRunClose();
    platform::SetDisplayLostEnd({EndAfterDisplayLoss, kCutRunDeadlineMs, TellThreadLeftRunning});
}

void EndRunOnInterrupt() { platform::WatchInterruptSignals(OnInterrupt); }

bool RunInterrupted() { return interrupted.load(); }
