/*
 * Keeps the held keys and stick positions of each frame in a list that Hold and Stick fill, and
 * plays it back by passing a shared frame counter to Apply on each tick.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <atomic>

#include "platform/input/Keyboard.h"

namespace platform {
namespace {

// The frame tick runs on one thread, but a test may install the script from another.
std::atomic<const ScriptedInput*> installedInput{nullptr};
std::atomic<int> nextFrame{0};

}  // namespace

ScriptedInput::Frame& ScriptedInput::At(int frame) {
    // Frames skipped over are left empty; growing invalidates references returned earlier.
    if (frame >= static_cast<int>(frames_.size())) frames_.resize(frame + 1);
    return frames_[frame];
}

ScriptedInput& ScriptedInput::Hold(int vk, int first, int frames) {
    // A negative start is cut off, not shifted: first -2 with 5 frames fills 0, 1 and 2.
    for (int f = std::max(first, 0); f < first + frames; ++f) At(f).keys.push_back(vk);
    return *this;
}

ScriptedInput& ScriptedInput::Stick(int id, const JoystickPosition& position, int first, int frames) {
    stickIds_.insert(id);
    for (int f = std::max(first, 0); f < first + frames; ++f) At(f).sticks.emplace_back(id, position);
    return *this;
}

void ScriptedInput::Apply(int frame) const {
    static const Frame kNothing;
    const Frame& f = frame >= 0 && frame < FrameCount() ? frames_[frame] : kNothing;
    ReleaseAllKeys();
    for (int vk : f.keys) SetKeyDown(vk, true);
    // Centres each slot the script uses anywhere, so a position from the previous frame does not
    // linger.
    for (int id : stickIds_) SetJoystickPosition(id, JoystickPosition{});
    for (const auto& [id, position] : f.sticks) SetJoystickPosition(id, position);
}

void SetInputScript(const ScriptedInput* script) {
    // Only the pointer is kept, so the script must outlive its playback.
    installedInput.store(script);
    nextFrame.store(0);
}

void AdvanceInputFrame() {
    const ScriptedInput* script = installedInput.load();
    if (script) script->Apply(nextFrame.fetch_add(1));
}

}  // namespace platform
