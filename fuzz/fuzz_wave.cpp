// Reads arbitrary bytes as a sound effect's wave file and, when they load, plays them through a mixer
// of its own: no input may crash, hang or allocate beyond the file's size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/sound/WaveFile.h"
#include "platform/audio/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WAVEDATA wave;
    if (!ParseWaveFile("fuzz.wav", data, size, wave)) return 0;
    platform::Mixer mixer(44100);
    platform::SoundBuffer* buffer = mixer.CreateSoundBuffer(wave.wfx, wave.lpData.data(), wave.lpData.size());
    if (!buffer) return 0;
    platform::SoundBuffer* copy = mixer.DuplicateSoundBuffer(buffer);
    mixer.SetVolume(copy, -600);
    mixer.Play(buffer, 0);
    mixer.Play(copy, DSBPLAY_LOOPING);
    std::vector<float> out(2 * 512);
    mixer.Render(out.data(), 512);
    mixer.SetCurrentPosition(copy, static_cast<DWORD>(size));
    mixer.Render(out.data(), 512);
    FreeWaveData(wave);
    return 0;
}
