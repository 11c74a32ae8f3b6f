#pragma once
// The play driver's input script: a small plain text, one instruction a line.
//
//     # a comment; blank lines are skipped
//     <frame> <key> [<frames>]   the key held from that frame on for that many frames (1 when left out)
//     shot <frame>               the picture of that frame written as a PNG
//     end <frame>                the last frame run (else the last frame the script names)
//
// Frames count the program's frame ticks from 1, the first tick after the start, up to kLastFrame. A
// tick in which the game waits in an interlude (a game wait, a message that stops the game) runs the
// interlude's frames within it, each taking the script's next frame: the script's later frames then
// fall that many ticks earlier. Keys are named as on
// the keyboard: LEFT RIGHT UP DOWN SPACE ENTER ESCAPE SHIFT CONTROL TAB BACKSPACE F1-F12, a letter
// A-Z or a digit 0-9 (upper or lower case).
#include <set>
#include <string>

#include "platform/input/ScriptedInput.h"

namespace play_driver {

// The last frame a script may name: over four and a half hours of play at 60 frames a second.
constexpr int kLastFrame = 1000000;

struct DriverScript {
    platform::ScriptedInput input;  // from its frame 0, which is the script's frame 1
    std::set<int> shots;
    int end = 0;
};

// The virtual-key code of a key name; 0 for a name that is not a key.
int KeyCode(const std::string& name);

// Reads a script. false with `error` naming the line and what is wrong with it.
bool ParseDriverScript(const std::string& text, DriverScript& script, std::string& error);

}  // namespace play_driver
