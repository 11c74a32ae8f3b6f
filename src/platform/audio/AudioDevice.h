#pragma once
// The audio output: SDL's audio device pulling frames from the program-wide mixer on SDL's own audio
// thread, or, headless, a null device that pulls nothing (the mixer still records every sound played,
// and tests render its frames themselves).
#include <cstddef>

#include "platform/audio/Mixer.h"

namespace platform {

// The rate asked of the device, which it usually grants (SDL may give another).
constexpr int kRequestedAudioRate = 44100;

enum class AudioOutputState {
    Open,
    NoDevice,    // the system has no output device
    OpenFailed,  // there is one, but it cannot be opened
};

// Opens the output the first time (sound effects and both music players ask for it) and gives its
// state afterwards. The mixer runs at the device's rate; the null device runs at 44100 Hz.
AudioOutputState OpenAudioOutput();
// Closes the device; the next OpenAudioOutput opens it again.
void CloseAudioOutput();

// The program-wide mixer; it exists, and may be rendered, also without an output.
Mixer& AudioMixer();

// Renders frames from the mixer without a device: what the device would have played next.
void RenderAudio(float* out, size_t frames);

// Headless only: whether the null device finds an output device (true at start).
void SetNullAudioDeviceAvailable(bool available);

}  // namespace platform
