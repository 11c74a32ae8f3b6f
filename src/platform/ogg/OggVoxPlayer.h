#pragma once
// The Ogg player behind the library's slots: libvorbisfile decoding an Ogg Vorbis file as a stream of
// the mixer, mixed down to stereo, resampled to the output's rate, repeated by seeking back to the
// start.
#include <mutex>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Resampler.h"
#include "platform/ogg/VoxLibrary.h"

struct OggVorbis_File;

namespace platform {

// The share of one channel of the file in the left and the right output.
struct DownmixGain {
    float left = 0, right = 0;
};

class OggVoxPlayer final : public VoxPlayer, public AudioStream {
public:
    // Joins the program's mixer.
    static VoxPlayer* Create();

    bool Load(const char* path) override;
    void Play() override;
    void Stop() override;
    void Unload() override;
    void SetLoop(int32_t count) override;
    void SetVolume(float volume) override;
    void Destroy() override;

    void Mix(float* out, size_t frames, int rate) override;

private:
    OggVoxPlayer();
    ~OggVoxPlayer();
    void Close();
    // Decodes the next piece into `decoded_`; false at the end of the last play.
    bool Decode();

    std::mutex mutex_;
    OggVorbis_File* file_ = nullptr;
    bool playing_ = false;
    int32_t loops_ = 0;
    float volume_ = 1.0f;
    int rate_ = 44100;
    std::vector<DownmixGain> gains_;  // one per channel of the stream being decoded
    std::vector<float> decoded_;      // stereo frames
    size_t next_ = 0;
    Resampler resampler_;
};

}  // namespace platform
