#pragma once
// The headless input source: what the player holds, frame by frame, written into the key-state table
// and the joystick table in place of the window's events. A play test writes a script, installs it,
// and each frame tick applies the next frame before the game polls its devices.
#include <set>
#include <utility>
#include <vector>

#include "platform/input/Joystick.h"

namespace platform {

class ScriptedInput {
public:
    // Key vk (a virtual-key code) held from frame `first` on for `frames` frames.
    ScriptedInput& Hold(int vk, int first, int frames = 1);
    // The joystick in slot id at this position from frame `first` on for `frames` frames; on the
    // script's other frames it is centred with no button held. The test plugs the joystick in.
    ScriptedInput& Stick(int id, const JoystickPosition& position, int first, int frames = 1);

    // Frames up to the last one that holds anything.
    int FrameCount() const { return static_cast<int>(frames_.size()); }

    // Makes the tables show frame n: its keys held and every other key up, its joystick positions.
    // A frame past the end holds nothing.
    void Apply(int frame) const;

private:
    struct Frame {
        std::vector<int> keys;
        std::vector<std::pair<int, JoystickPosition>> sticks;
    };
    Frame& At(int frame);

    std::vector<Frame> frames_;
    std::set<int> stickIds_;
};

// The script that AdvanceInputFrame plays, from its frame 0; nullptr leaves the tables to the window.
void SetInputScript(const ScriptedInput* script);

// Called once per frame tick, before the devices are polled: applies the installed script's next
// frame. Without a script it does nothing.
void AdvanceInputFrame();

}  // namespace platform
