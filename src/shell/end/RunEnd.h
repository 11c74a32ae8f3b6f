#pragma once
// How a run ends and with what status: the exit statuses, the step of the start that decides the
// status of a start cut short, the end of a run whose display went away, and the end a player asks for
// from the terminal (Ctrl-C, the terminal closed). The close itself, which every end of a run that
// began play goes through, is RunClose.h's. App wires these in and asks them for its status; it
// decides none of it itself.
#include <atomic>

// How the program ends: its exit status. Only a close ends with 0: a start that cannot go on, and a
// run that an error ended, end with a status of their own, the reason in the report (once there is
// one) and on standard error.
enum ExitStatus : int {
    // The program ran and was closed, also from outside (a window manager, a lost display, Ctrl-C).
    EXIT_CLOSED = 0,
    // The report or game.lock cannot be made in the program's folder.
    EXIT_UNUSABLE_FILES = 2,
    // Another copy runs and goes on: the player kept it, or it could not be ended.
    EXIT_OTHER_COPY_RUNS = 3,
    // No display to show the window on.
    EXIT_NO_DISPLAY = 4,
    // SDL, which every window needs, cannot be loaded.
    EXIT_NO_SDL = 5,
    // A step of the start-up failed: the project, the settings, the display mode, the bitmaps, ...
    EXIT_START_FAILED = 6,
    // An error ended the run after its start (a fatal stop): nothing of the player's was saved.
    EXIT_ERROR_STOP = 7,
    // The close left a game thread running that would not stop: the saves were not made and nothing
    // was released.
    EXIT_THREAD_LEFT_RUNNING = 8,
};

// 1 once start-up succeeded (set just before the game thread starts): from then on a run ends through
// its close.
extern std::atomic<int> bStarted;

// A game thread did not stop when the window closed and runs on: what it uses must outlive it, so the
// shutdown leaves it all to the end of the process.
extern std::atomic<int> bThreadLeftRunning;

// A step of the start, for as long as it runs: the exit status a start that its display leaves, or
// that the player interrupts, ends with then. A step inside another hands the outer one's status back
// as it ends; outside every step a start cut short fails as a whole.
class StartStep {
public:
    explicit StartStep(int status) : outer_(current.exchange(status)) {}
    ~StartStep() { current.store(outer_); }
    StartStep(const StartStep&) = delete;
    StartStep& operator=(const StartStep&) = delete;

    static int Status() { return current.load(); }

private:
    static inline std::atomic<int> current{EXIT_START_FAILED};
    const int outer_;
};

// How a run that got past its start ended, once its close has run: the exit status.
int RunEndStatus();
// The status a run that got past its start ends with, once its close has run, told where the player
// looks when the close left a thread running (a fatal stop has said why already).
int FinishRun();

// As a run starts: nothing of its close has run, and a display that goes away from now on ends it
// through EndAfterDisplayLoss below.
void PrepareRunEnd();

// A player's Ctrl-C (SIGINT) and a closed terminal (SIGHUP) end the run as a close does, with its
// saves, and without the question a window's close may ask; a start they cut short ends with the
// status of its step. Installed once, by the program itself (not by a test that runs the program in
// its own process). SIGTERM keeps its default action: the second copy's end of a running one.
void EndRunOnInterrupt();
// Whether the player asked from the terminal for the end of this run.
bool RunInterrupted();
