#pragma once
// The program's entry and exit: logs and report, the single running copy, the main window, start-up,
// the game thread's start, the window thread's message loop and the shutdown; and the suspension of
// every game thread around modal dialogs.
#include <string>

#include "shell/GameThreads.h"
#include "shell/end/RunEnd.h"

// 1 when the authoring tool started the program for a test play.
extern int bTestPlay;
// The stage file of a test play given on the command line; empty otherwise.
extern std::string strTestStage;
// The show state that marks a test play (the authoring tool's SW_SHOW).
constexpr int TEST_PLAY_SHOW_STATE = 5;

// The whole run on the calling thread, which becomes the window thread: the command line is a test
// play's stage path (Shift-JIS) and the show state says whether this is a test play. Returns the exit
// status (RunEnd.h says how each end of a run is decided).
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
