#pragma once
// The program's entry and exit: logs and report, the single running copy, the main window, start-up,
// the game thread's start, the window thread's message loop and the shutdown; and the suspension of
// every game thread around modal dialogs.
#include <atomic>
#include <string>

#include "support/cThread.h"

extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;

// 1 when the authoring tool started the program for a test play.
extern int bTestPlay;
// The stage file of a test play given on the command line; empty otherwise.
extern std::string strTestStage;
// 1 once start-up succeeded (set just before the game thread starts).
extern std::atomic<int> bStarted;

// A game thread did not stop when the window closed and runs on: what it uses must outlive it, so the
// shutdown leaves it all to the end of the process.
extern std::atomic<int> bThreadLeftRunning;

// The show state that marks a test play (the authoring tool's SW_SHOW).
constexpr int TEST_PLAY_SHOW_STATE = 5;

// How the program ends: its exit status. Only a close ends with 0: a start that cannot go on, and a
// run that an error ended, end with a status of their own, the reason in the report (once there is
// one) and on standard error.
enum ExitStatus : int {
    // The program ran and was closed, also from outside (a window manager, a lost display).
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

// How a run that got past its start ended, once the window thread has closed it: the exit status.
int RunEndStatus();

// The whole run on the calling thread, which becomes the window thread: the command line is a test
// play's stage path (Shift-JIS) and the show state says whether this is a test play. Returns the exit
// status.
int AppMain(const std::string& commandLine, int showState);
// The halves of AppMain around the game thread and the message loop, for a caller that steps the
// frames itself (the headless play harness of the tests): the report, the single running copy, the
// window and start-up (1 when all is up; on 0 everything is already undone and `exitStatus`, when
// given, says how the start ended), and the closing (which keeps the running copy's lock when it left
// a thread running: the process holds it until it ends).
int AppStart(const std::string& commandLine, int showState, int* exitStatus = nullptr);
void AppStop();
// Releases what the start made (sound, music, scenes, fonts, surfaces, the display, the keyboard
// hook), unless a thread the close left running may still use it: then it stays to the end of the
// process.
void AppExit();
void SuspendThreads();
void ResumeThreads();
