#pragma once
// The close of a run: one sequence for every way a run that began play ends, the window closed (by the
// player, the window system or a fatal stop), the display lost, and a run ended by its caller (the
// headless play harness). It speaks to no display: what touches the window (taking it off the screen
// before, destroying it after) is the window thread's, around it, and a display that is gone gets
// nothing.
#include "shell/cMainWindow.h"

// The close, once a run: the threads told to quit and waited for in their order against one deadline,
// the music stopped, the authoring tool told that the test play ended, and the saves, the window's
// `placement` (where it was on the screen as the close began; none when it is not valid) and the
// player's list states, none after a fatal error and the lists not while a thread left running may
// change them. Answers the exit status of the run (RunEndStatus). A second caller, on another thread
// (the end of a lost display while the window thread closes), waits for the first caller's close and
// gets its answer: nothing is saved twice.
int CloseTheRun(const WINDOWPLACE& placement);
// The same close for a run whose display went away, on a thread of its own while the window thread
// waits where it met the loss: the window thread answers the game threads no more, and the window is
// stored where it last was on the screen.
int CloseTheRunWithoutDisplay();

// As a run starts, nothing of its close has run: the game threads see no close, and the next close
// runs whole.
void ResetRunClose();
