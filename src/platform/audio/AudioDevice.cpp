/*
 * Opens a stereo float output and feeds it from the program-wide mixer. The first open settles a
 * state, a failure included, and later opens return that state until a close. The output's mutex
 * covers only opening and closing; the device thread goes straight to the mixer, which has its own
 * lock.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/sdl/SdlLibrary.h"

#include <atomic>
#include <mutex>

#include "platform/sdl/Headless.h"

namespace platform {

namespace {

constexpr int kNullRate = kRequestedAudioRate;

struct Output {
    std::mutex mutex;
    bool open = false;
    AudioOutputState state = AudioOutputState::NoDevice;
    SDL_AudioDeviceID device = 0;
    std::atomic<bool> nullAvailable{true};
};

Output& TheOutput() {
    // Never destroyed: the device thread may still render while static objects are torn down.
    static Output* output = new Output;
    return *output;
}

// SDL gives the length in bytes and a stereo float frame takes 8 of them, so a request for 8192
// bytes renders 1024 frames.
void Pull(void*, Uint8* stream, int length) {
    AudioMixer().Render(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / (2 * sizeof(float)));
}

AudioOutputState OpenSdlDevice(Output& output) {
    if (!SdlLoaded()) return AudioOutputState::NoDevice;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return AudioOutputState::NoDevice;
    // -1 means the count cannot be known in advance; opening tells then.
    if (SDL_GetNumAudioDevices(0) == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return AudioOutputState::NoDevice;
    }
    SDL_AudioSpec want{};
    want.freq = kRequestedAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Pull;
    SDL_AudioSpec have{};
    // Only the rate may differ from what was asked; SDL converts format and channels itself, so
    // Pull can rely on stereo floats.
    output.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return AudioOutputState::OpenFailed;
    }
    // SDL opens a device paused, so the mixer has the granted rate before the first pull.
    AudioMixer().SetRate(have.freq);
    SDL_PauseAudioDevice(output.device, 0);
    return AudioOutputState::Open;
}

}  // namespace

AudioOutputState OpenAudioOutput() {
    Output& output = TheOutput();
    std::lock_guard<std::mutex> lock(output.mutex);
    if (output.open) return output.state;
    if (IsHeadless()) {
        AudioMixer().SetRate(kNullRate);
        output.state = output.nullAvailable.load() ? AudioOutputState::Open : AudioOutputState::NoDevice;
    } else {
        output.state = OpenSdlDevice(output);
    }
    output.open = true;
    return output.state;
}

void CloseAudioOutput() {
    Output& output = TheOutput();
    std::lock_guard<std::mutex> lock(output.mutex);
    if (output.device != 0) {
        SDL_CloseAudioDevice(output.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The zero keeps a second close from giving back the audio subsystem twice.
        output.device = 0;
    }
    output.open = false;
}

Mixer& AudioMixer() {
    static Mixer* mixer = new Mixer(kNullRate);
    return *mixer;
}

void RenderAudio(float* out, size_t frames) { AudioMixer().Render(out, frames); }

// Takes effect at the next opening after a close; a state already settled stays as it is.
void SetNullAudioDeviceAvailable(bool available) { TheOutput().nullAvailable.store(available); }

}  // namespace platform
