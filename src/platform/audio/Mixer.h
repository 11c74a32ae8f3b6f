#pragma once
// The mixer behind the program's sound: static sound buffers (what DirectSound's secondary buffers
// are to the sound effects) and streams (decoded music, the MIDI synthesiser), summed into stereo
// float frames at the output rate. Every call is safe from any thread: the window thread plays
// effects, the game thread changes volumes, and the audio device's thread renders.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace platform {

// A source the mixer pulls from on every render.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Adds `frames` stereo frames at `rate` frames per second to `out`. Runs with the mixer's lock held,
    // on the thread that renders: it must not call back into the mixer.
    virtual void Mix(float* out, size_t frames, int rate) = 0;
};

struct SoundBuffer;

class Mixer {
public:
    explicit Mixer(int rate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int Rate() const;
    void SetRate(int rate);

    // A stopped buffer at volume 0 holding the samples; null when the format is not PCM of 8 or 16
    // bits in one or two channels at 100 to 384000 Hz, or the data holds no whole frame.
    SoundBuffer* CreateSoundBuffer(const WAVEFORMATEX& format, const uint8_t* data, size_t size);
    // A buffer sharing the source's samples, with a position, state and volume of its own.
    SoundBuffer* DuplicateSoundBuffer(SoundBuffer* source);
    void ReleaseSoundBuffer(SoundBuffer* buffer);

    void Play(SoundBuffer* buffer, DWORD flags);
    void Stop(SoundBuffer* buffer);
    // A byte offset into the samples; it is rounded down to a whole frame.
    void SetCurrentPosition(SoundBuffer* buffer, DWORD offset);
    // Limited to DSBVOLUME_MIN..DSBVOLUME_MAX; the gain is 10^(volume / 2000).
    void SetVolume(SoundBuffer* buffer, long volume);
    long GetVolume(SoundBuffer* buffer);
    bool IsPlaying(SoundBuffer* buffer);
    // A number that names the buffer in the record of played sounds; duplicates get their own.
    int BufferId(SoundBuffer* buffer);

    void AddStream(AudioStream* stream);
    // After it returns the stream is no longer mixed and may be destroyed.
    void RemoveStream(AudioStream* stream);

    // Writes `frames` stereo frames (2 x frames floats), each sample limited to -1..1.
    void Render(float* out, size_t frames);

    // Every Play since the last call, oldest first (the most recent 1024).
    struct PlayedSound {
        int buffer = 0;
        long volume = 0;
        DWORD flags = 0;
    };
    std::vector<PlayedSound> TakePlayed();

    // Drops every buffer and stream and the record (for tests).
    void Clear();

    // The samples of a sound; duplicates share them.
    struct Samples;

private:
    bool Owns(SoundBuffer* buffer) const;

    mutable std::mutex mutex_;
    int rate_;
    int nextId_ = 1;
    std::list<std::unique_ptr<SoundBuffer>> buffers_;
    std::vector<AudioStream*> streams_;
    std::vector<PlayedSound> played_;
};

}  // namespace platform
