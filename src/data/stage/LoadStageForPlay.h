#pragma once
// Reading a stage file for play. The whole file is read into recStage on the thread thLoad while the
// calling thread goes on with its message loop, so that the window stays responsive during a long
// read. The same operation checks the file's trailer, keeps the stage's header part (a restart and
// the replay file take the header from there) and hands over the hero's placed entry.
#include <functional>

#include "data/palette/cCharaPalette.h"
#include "data/stage/cStageData.h"
#include "support/cThread.h"

// The hero's placed entry of the stage loaded for play.
extern cCharaPalette recHero;
// The stage-loading thread; it runs only inside LoadStageForPlay.
extern cThread thLoad;

// One turn of the calling thread's message loop while the loader runs: it serves what the thread
// must serve meanwhile and answers 0 when the thread has been told to quit (WM_QUIT), which abandons
// the load.
using StageLoadPump = std::function<int()>;
// The turn of the calling thread. The window thread (a stage chosen in its file dialog, the direct
// start of a test play) takes one window message and serves it as its message loop does, so that the
// window is painted, resized, activated and closed during a long read; its WM_QUIT stays queued for
// the message loop, and a close that ends the window (which stops the loader too) abandons the load
// as WM_QUIT does. A thread started by the program takes one of its thread messages, but leaves a
// WM_QUIT queued for its own loop.
int PumpCallingThread();

// Loads the stage for play; 1 when it is loaded and has a hero. With findLatest, `name` is a base
// name and the newest numbered file "<name with extension stg4>_NNN" is read (0, and nothing shown,
// when there is none); otherwise the file `name`. On success the header part goes into `header` and
// the hero's entry into `heroOut` (either may be null). A damaged file (trailer) or a stage without a
// hero shows its message and stops the program; a file that does not load shows
// "ステージファイル <file> の読み込みに失敗しました！" and answers 0, and the caller decides. A load
// stopped by a quit to the calling thread or to the loader (the window closed) answers 0 without a
// word: it did not fail, the program ends.
int LoadStageForPlay(const char* name, int findLatest, cStageData* header, cCharaPalette* heroOut,
                     const StageLoadPump& pump = PumpCallingThread);
// The body of thLoad: recStage from its m_strFileName. Whatever goes wrong inside the load (also an
// exception) is a failed load; a WM_QUIT to the thread ends the read at the next palette entry.
int LoadStageThreadProc(void* argument);
// 0 when the file is a stage file of version 174 or later whose last four bytes are not the trailer:
// "ステージファイル <file> が破損しています！" is shown and the program stops. Files that cannot be
// opened or are newer than the program pass: the load that follows reports them.
int CheckStageFile(const char* path);
