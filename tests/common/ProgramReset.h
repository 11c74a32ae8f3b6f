#pragma once
// Puts everything a run of the whole program leaves behind back to the state of a fresh process: the
// program-wide flags of the shell, the display and sound stand-ins, the presenter, the graphics
// state, the project references, the scripted input, the input devices and the objects of play.
// Tests that run the program call it before and after.
namespace testing_support {

void ResetWholeProgram();

}  // namespace testing_support
