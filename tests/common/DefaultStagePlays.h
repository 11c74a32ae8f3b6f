#pragma once
// Plays of the default project's six stages recorded as key holds, shared by the tests that play
// them in their own process and those that run the program as a separate one (and by the tool that
// takes screenshots of the bundled game). Each recording clears its stage when it is played from the
// first frame of the main step; holding right alone does not.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/input/Keyboard.h"
#include "platform/input/ScriptedInput.h"

namespace default_plays {

// The frame ticks from the program's start on a stage file in free play to the first frame of the
// main step: the fade-in, then the ready word.
constexpr int kTicksToMainStep = 90;

// A key held from a frame of the main step (0 is its first frame) for a number of frames.
struct KeyHold {
    int key;
    int from;
    int frames;
};

// Taps of one frame each.
inline std::vector<KeyHold> Taps(int key, std::initializer_list<int> frames) {
    std::vector<KeyHold> holds;
    for (int frame : frames) holds.push_back({key, frame, 1});
    return holds;
}

inline std::vector<KeyHold> Join(std::initializer_list<std::vector<KeyHold>> parts) {
    std::vector<KeyHold> holds;
    for (const std::vector<KeyHold>& part : parts) holds.insert(holds.end(), part.begin(), part.end());
    return holds;
}

struct StagePlay {
    // The stage file as the project names it (default_project::kStageFiles, in that order).
    const char* file;
    std::vector<KeyHold> keys;
    // The frame of the main step in which the stage ends cleared (the stage-end step follows).
    int clearFrame;
};

// The recordings, made by holding right and jumping before each pit, spike and enemy ahead, shooting
// whenever an enemy stands ahead (the castle without walking), and waiting where the way ahead is
// not yet open:
// - the meadow: the pit (columns 28-30) and the spike (column 38) jumped, the slimes, the boar and
//   the turret shot;
// - the cave: its first pit and its spikes jumped under the circling bat, slimes and turrets shot; a
//   shot presses the switch, which bridges the second pit; the hero stops from frame 440 to 504,
//   shooting the hunting bat as it swoops down at it, and walks on to the goal;
// - the castle: the hero stands at the left wall shooting the boss as it comes; at half its HP the
//   boss calls a slime and leaps, invincible until it lands; two more shots finish it;
// - the hill of coins: the first slime shot, the first pit jumped, up the hill and down, a short stop
//   before the second pit, jumped, and the last slime shot;
// - the valley of spikes: onto the moving block as it sets off over the spikes, riding it to the far
//   side, off it, over the spike pit and the spike;
// - the fort of turrets: the first turret shot, the boar met, the pit jumped, the last turret shot.
inline const std::vector<StagePlay>& StagePlays() {
    static const std::vector<StagePlay> plays = {
        {"Stage1.stg4_967",
         Join({{{platform::VK_RIGHT, 0, 241}, {platform::VK_RIGHT, 266, 329}}, Taps('Z', {266, 357}),
               Taps('X', {45, 225, 396})}),
         595},
        {"Stage2.stg4_967",
         Join({{{platform::VK_RIGHT, 0, 440}, {platform::VK_RIGHT, 505, 151}},
               Taps('X', {0,   9,   18,  27,  36,  45,  54,  63,  72,  192, 201, 210, 219, 228, 237, 246, 255, 264,
                          273, 282, 336, 352, 361, 370, 379, 388, 397, 440, 449, 458, 467, 476, 485, 491, 497, 503}),
               Taps('Z', {64, 115, 193, 236, 331, 392})}),
         656},
        {"Stage3.stg4_967",
         Taps('X', {137, 146, 155, 164, 173, 182, 191, 200, 209, 218, 227, 236, 245, 254, 263, 272, 281, 290}), 295},
        {"c01-1.stg4_967",
         Join({{{platform::VK_RIGHT, 0, 397}, {platform::VK_RIGHT, 422, 104}}, Taps('Z', {183, 251, 281, 422}),
               Taps('X', {45, 423})}),
         526},
        {"c02-1.stg4_967",
         Join({{{platform::VK_RIGHT, 0, 53}, {platform::VK_RIGHT, 193, 109}, {platform::VK_RIGHT, 347, 131}},
               Taps('Z', {11, 193, 347, 411})}),
         478},
        {"c03-1.stg4_967",
         Join({{{platform::VK_RIGHT, 0, 262}, {platform::VK_RIGHT, 307, 148}}, Taps('Z', {308}), Taps('X', {27, 360})}),
         455},
    };
    return plays;
}

// The stage file's stored path in the project's stage folder.
inline std::string StagePath(const StagePlay& play) { return std::string("data\\stg4\\") + play.file; }

// The holds as scripted input whose frame 0 is the first frame of the main step.
inline platform::ScriptedInput Input(const std::vector<KeyHold>& holds) {
    platform::ScriptedInput input;
    for (const KeyHold& hold : holds) input.Hold(hold.key, hold.from, hold.frames);
    return input;
}

}  // namespace default_plays
