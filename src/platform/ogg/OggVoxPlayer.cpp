#include "platform/ogg/OggVoxPlayer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

#include "platform/audio/AudioDevice.h"
#include "platform/files/HostPath.h"

namespace platform {

namespace {

constexpr int32_t kForEver = std::numeric_limits<int32_t>::max();
constexpr int kDecodeFrames = 4096;
// The rates a file may have: a damaged header with an absurd rate must not make the output thread
// decode a whole file per frame.
constexpr long kOggRateMin = 100;
constexpr long kOggRateMax = 384000;

bool PlayableRate(const vorbis_info* info) { return info && info->rate >= kOggRateMin && info->rate <= kOggRateMax; }

size_t ReadFile(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}
int SeekFile(void* source, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<FILE*>(source), static_cast<long>(offset), whence);
}
int CloseFile(void* source) { return std::fclose(static_cast<FILE*>(source)); }
long TellFile(void* source) { return std::ftell(static_cast<FILE*>(source)); }

const ov_callbacks kFileCallbacks = {ReadFile, SeekFile, CloseFile, TellFile};

// Music is heard in stereo, whatever the file holds. The Vorbis format fixes the order of one to
// eight channels: mono; L R; L C R; FL FR RL RR; FL C FR RL RR; FL C FR RL RR LFE;
// FL C FR SL SR RC LFE; FL C FR SL SR RL RR LFE. A front channel goes to its side, the centre to both
// sides at -3 dB, side and rear channels to their side at -3 dB, the rear centre to both sides at
// -6 dB; the LFE channel is left out (the other channels carry the bass as well, and a second copy
// would only boom). Past eight channels the order is the authoring application's own and unknown
// here: every channel goes to both sides alike. Each side is then scaled so that its gains add up to
// 1, so that a file at full scale never clips; mono and stereo play as they are.
constexpr float kMinus3dB = 0.70710678f;
constexpr DownmixGain kFrontLeft{1, 0}, kFrontRight{0, 1}, kCentre{kMinus3dB, kMinus3dB}, kLeft{kMinus3dB, 0},
    kRight{0, kMinus3dB}, kRearCentre{0.5f, 0.5f}, kLfe{0, 0};
const std::vector<DownmixGain> kVorbisLayouts[] = {
    {{1, 1}},
    {kFrontLeft, kFrontRight},
    {kFrontLeft, kCentre, kFrontRight},
    {kFrontLeft, kFrontRight, kLeft, kRight},
    {kFrontLeft, kCentre, kFrontRight, kLeft, kRight},
    {kFrontLeft, kCentre, kFrontRight, kLeft, kRight, kLfe},
    {kFrontLeft, kCentre, kFrontRight, kLeft, kRight, kRearCentre, kLfe},
    {kFrontLeft, kCentre, kFrontRight, kLeft, kRight, kLeft, kRight, kLfe},
};

std::vector<DownmixGain> DownmixGains(int channels) {
    const size_t layouts = std::size(kVorbisLayouts);
    std::vector<DownmixGain> gains = static_cast<size_t>(channels) <= layouts
                                         ? kVorbisLayouts[channels - 1]
                                         : std::vector<DownmixGain>(static_cast<size_t>(channels), DownmixGain{1, 1});
    float left = 0, right = 0;
    for (const DownmixGain& g : gains) {
        left += g.left;
        right += g.right;
    }
    for (DownmixGain& g : gains) {
        g.left /= left;
        g.right /= right;
    }
    return gains;
}

}  // namespace

VoxPlayer* OggVoxPlayer::Create() {
    auto* player = new OggVoxPlayer;
    OpenAudioOutput();
    AudioMixer().AddStream(player);
    return player;
}

OggVoxPlayer::OggVoxPlayer() = default;

OggVoxPlayer::~OggVoxPlayer() { Close(); }

void OggVoxPlayer::Destroy() {
    // After this the mixer no longer renders the player.
    AudioMixer().RemoveStream(this);
    delete this;
}

void OggVoxPlayer::Close() {
    if (!file_) return;
    ov_clear(file_);
    delete file_;
    file_ = nullptr;
}

bool OggVoxPlayer::Load(const char* path) {
    // The file is opened outside the lock, so that the output does not wait for the disk.
    auto* file = new OggVorbis_File;
    FILE* fp = path ? OpenFile(path, "rb") : nullptr;
    bool opened = fp && ov_open_callbacks(fp, file, nullptr, 0, kFileCallbacks) == 0;
    if (!opened || !PlayableRate(ov_info(file, -1))) {
        if (opened)
            ov_clear(file);
        else if (fp)
            std::fclose(fp);
        delete file;
        Unload();
        return false;
    }
    long rate = ov_info(file, -1)->rate;
    std::lock_guard<std::mutex> lock(mutex_);
    Close();
    file_ = file;
    rate_ = static_cast<int>(rate);
    playing_ = false;
    loops_ = 0;
    volume_ = 1.0f;
    decoded_.clear();
    next_ = 0;
    resampler_.Reset();
    return true;
}

void OggVoxPlayer::Play() {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = file_ != nullptr;
}

void OggVoxPlayer::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = false;
}

void OggVoxPlayer::Unload() {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = false;
    Close();
}

void OggVoxPlayer::SetLoop(int32_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    loops_ = std::max(count, 0);
}

void OggVoxPlayer::SetVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool OggVoxPlayer::Decode() {
    bool rewound = false;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(file_, &pcm, kDecodeFrames, &section);
        if (n == OV_HOLE) continue;
        if (n < 0) return false;
        if (n == 0) {
            // A file without a single sample would be rewound for ever.
            if (loops_ == 0 || rewound || ov_pcm_seek(file_, 0) != 0) return false;
            if (loops_ != kForEver) --loops_;
            rewound = true;
            continue;
        }
        vorbis_info* info = ov_info(file_, section);
        if (!PlayableRate(info) || info->channels < 1) return false;
        rate_ = static_cast<int>(info->rate);
        if (static_cast<int>(gains_.size()) != info->channels) gains_ = DownmixGains(info->channels);
        decoded_.resize(2 * static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) {
            float left = 0, right = 0;
            for (int c = 0; c < info->channels; ++c) {
                left += gains_[c].left * pcm[c][i];
                right += gains_[c].right * pcm[c][i];
            }
            decoded_[2 * i] = left;
            decoded_[2 * i + 1] = right;
        }
        next_ = 0;
        return true;
    }
}

void OggVoxPlayer::Mix(float* out, size_t frames, int rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!playing_ || !file_) return;
    auto pull = [&](float frame[2]) {
        if (2 * next_ >= decoded_.size() && !Decode()) return false;
        frame[0] = decoded_[2 * next_];
        frame[1] = decoded_[2 * next_ + 1];
        ++next_;
        return true;
    };
    double step = static_cast<double>(rate_) / rate;
    if (resampler_.Mix(out, frames, step, volume_, volume_, pull) < frames) playing_ = false;
}

}  // namespace platform
