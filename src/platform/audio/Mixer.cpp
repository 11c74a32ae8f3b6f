/*
 * Mixes sound buffers and streams into interleaved stereo float frames. Creating a buffer converts
 * its PCM data once; duplicates share those samples but keep their own position, volume and
 * resampler. Play only marks a buffer, and Render later pulls its frames through the resampler,
 * adds the streams and clamps the sum. One mutex guards the lists, the rate and the record of
 * played sounds between the callers and the rendering thread.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/Resampler.h"
#include "platform/system/FreshMemory.h"

namespace platform {

namespace {
constexpr size_t kPlayedKept = 1024;
// The rates a sound buffer may have, as DirectSound allows them.
constexpr DWORD kRateMin = 100;
constexpr DWORD kRateMax = 384000;

// Turns hundredths of a decibel into a linear factor: -2000 is -20 dB and gives 0.1, -600 gives
// about 0.5. The lowest volume gives exact silence instead of the 0.00001 the formula would leave.
float Gain(long volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}
}  // namespace

// Stereo float frames, converted once when the buffer is made.
struct Mixer::Samples {
    std::vector<float> frames;
    size_t count = 0;
    int rate = 0;
    DWORD blockAlign = 0;
};

struct SoundBuffer {
    int id = 0;
    std::shared_ptr<const Mixer::Samples> samples;
    size_t next = 0;  // the next source frame the resampler takes
    bool playing = false;
    bool looping = false;
    long volume = 0;
    float gain = 1.0f;
    Resampler resampler;
};

Mixer::Mixer(int rate) : rate_(rate) {}
Mixer::~Mixer() = default;

int Mixer::Rate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rate_;
}

void Mixer::SetRate(int rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    rate_ = rate;
}

// Compares addresses without reading through the pointer, so null or a handle no longer in the
// list just gives false. It takes no lock itself: the caller holds mutex_, which cannot be locked
// twice.
bool Mixer::Owns(SoundBuffer* buffer) const {
    return buffer && std::any_of(buffers_.begin(), buffers_.end(), [&](const auto& b) { return b.get() == buffer; });
}

SoundBuffer* Mixer::CreateSoundBuffer(const WAVEFORMATEX& format, const uint8_t* data, size_t size) {
    int channels = format.nChannels;
    int bytes = format.wBitsPerSample / 8;
    // The block size must match the channels and sample width, 4 bytes for 16-bit stereo; this
    // also rules out a division by zero below.
    if (format.wFormatTag != WAVE_FORMAT_PCM || (channels != 1 && channels != 2) ||
        (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) || format.nSamplesPerSec < kRateMin ||
        format.nSamplesPerSec > kRateMax ||
        format.nBlockAlign != channels * bytes)
        return nullptr;
    auto samples = std::make_shared<Samples>();
    // An incomplete frame at the end is dropped: 10 bytes of 4-byte frames make 2 frames.
    samples->count = size / format.nBlockAlign;
    if (samples->count == 0) return nullptr;
    samples->rate = static_cast<int>(format.nSamplesPerSec);
    samples->blockAlign = format.nBlockAlign;
    ResizeToWrite(samples->frames, samples->count * 2);
    for (size_t i = 0; i < samples->count; ++i) {
        const uint8_t* frame = data + i * format.nBlockAlign;
        float value[2];
        for (int c = 0; c < channels; ++c) {
            const uint8_t* s = frame + c * bytes;
            // 8-bit samples are unsigned around 128, 16-bit ones signed little-endian.
            value[c] = bytes == 1 ? (s[0] - 128) / 128.0f : static_cast<int16_t>(s[0] | s[1] << 8) / 32768.0f;
        }
        samples->frames[2 * i] = value[0];
        samples->frames[2 * i + 1] = channels == 2 ? value[1] : value[0];
    }
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->samples = std::move(samples);
    // Locked only after the conversion, so that a long sound does not hold up rendering.
    std::lock_guard<std::mutex> lock(mutex_);
    buffer->id = nextId_++;
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
}

// The copy starts stopped at the first frame with the source's volume. The shared samples live on
// until the last buffer using them is released.
SoundBuffer* Mixer::DuplicateSoundBuffer(SoundBuffer* source) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Owns(source)) return nullptr;
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->samples = source->samples;
    buffer->volume = source->volume;
    buffer->gain = source->gain;
    buffer->id = nextId_++;
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
}

void Mixer::ReleaseSoundBuffer(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    buffers_.remove_if([&](const auto& b) { return b.get() == buffer; });
}

// Does not rewind: a stopped buffer goes on from where it was. Each call is recorded, even for a
// buffer already playing.
void Mixer::Play(SoundBuffer* buffer, DWORD flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Owns(buffer)) return;
    buffer->playing = true;
    buffer->looping = (flags & DSBPLAY_LOOPING) != 0;
    if (played_.size() == kPlayedKept) played_.erase(played_.begin());
    played_.push_back({buffer->id, buffer->volume, flags});
}

void Mixer::Stop(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Owns(buffer)) buffer->playing = false;
}

// The offset is in bytes of the original data: 10 with 4-byte frames means frame 2. An offset past
// the end is held at the end, where a looping buffer wraps to the start and another one finishes.
void Mixer::SetCurrentPosition(SoundBuffer* buffer, DWORD offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Owns(buffer)) return;
    buffer->next = std::min<size_t>(offset / buffer->samples->blockAlign, buffer->samples->count);
    buffer->resampler.Reset();
}

void Mixer::SetVolume(SoundBuffer* buffer, long volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Owns(buffer)) return;
    buffer->volume = std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
    buffer->gain = Gain(buffer->volume);
}

long Mixer::GetVolume(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Owns(buffer) ? buffer->volume : 0;
}

bool Mixer::IsPlaying(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Owns(buffer) && buffer->playing;
}

int Mixer::BufferId(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Owns(buffer) ? buffer->id : 0;
}

// A stream added twice is kept once, or it would be mixed twice. The mixer does not own it, so it
// must be removed before it is destroyed.
void Mixer::AddStream(AudioStream* stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(streams_.begin(), streams_.end(), stream) == streams_.end()) streams_.push_back(stream);
}

// Render holds the same lock while it mixes, so once this returns no rendering is still using the
// stream.
void Mixer::RemoveStream(AudioStream* stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

void Mixer::Render(float* out, size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& b : buffers_) {
        SoundBuffer& buffer = *b;
        if (!buffer.playing) continue;
        const Samples& s = *buffer.samples;
        // Gives the resampler one source frame at a time, or false at the end. Wrapping to frame 0
        // is valid because no buffer is created without frames.
        auto pull = [&](float frame[2]) {
            if (buffer.next >= s.count) {
                if (!buffer.looping) return false;
                buffer.next = 0;
            }
            frame[0] = s.frames[2 * buffer.next];
            frame[1] = s.frames[2 * buffer.next + 1];
            ++buffer.next;
            return true;
        };
        // Source frames to advance per output frame: a 22050 Hz sound at an output rate of 44100
        // gives 0.5.
        double step = static_cast<double>(s.rate) / rate_;
        if (buffer.resampler.Mix(out, frames, step, buffer.gain, buffer.gain, pull) < frames) {
            // Played to the end: a later Play without a new position plays nothing, as a stopped
            // buffer at its end does.
            buffer.playing = false;
        }
    }
    // Streams are called with the lock held, so their Mix must not call back into this mixer.
    for (AudioStream* stream : streams_) stream->Mix(out, frames, rate_);
    // Clamped only after everything is added: two sounds at 0.8 sum to 1.6 and come out as 1.0.
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::vector<Mixer::PlayedSound> Mixer::TakePlayed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(played_, {});
}

// Frees the buffers, so their handles are no longer recognised, but only forgets the streams.
// Numbering continues, so later buffers do not repeat earlier ids.
void Mixer::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    buffers_.clear();
    streams_.clear();
    played_.clear();
}

}  // namespace platform
