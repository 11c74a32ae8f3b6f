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

// The whole run on the calling thread, which becomes the window thread: the command line is a test
// play's stage path (Shift-JIS) and the show state says whether this is a test play. Returns the exit
// code.
int AppMain(const std::string& commandLine, int showState);
// The halves of AppMain around the game thread and the message loop, for a caller that steps the
// frames itself (the headless play harness of the tests): the report, the single running copy, the
// window and start-up (1 when all is up; on 0 everything is already undone), and the closing.
int AppStart(const std::string& commandLine, int showState);
void AppStop();
void AppExit();
void SuspendThreads();
void ResumeThreads();
