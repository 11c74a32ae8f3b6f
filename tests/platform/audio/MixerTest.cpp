/*
 * Drives the software mixer without a sound device: buffers are made from small PCM blocks,
 * started, and rendered into float frames that are compared exactly. Rendering is what moves
 * playback on, so the state of a buffer is checked after the frames that should have ended it.
 * Streams are mixed into the same output.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/Mixer.h"

namespace {

// The derived fields follow from the arguments: 2 channels of 16 bits at 22050 Hz give a 4-byte
// frame and 88200 bytes a second.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// A frame is a left and a right float, so the vector holds twice as many values as frames.
std::vector<float> Render(platform::Mixer& mixer, size_t frames) {
    std::vector<float> out(2 * frames);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(MixerTest, OnlyPlainPcmMakesABuffer) {
    platform::Mixer mixer(44100);
    std::vector<uint8_t> data(64, 128);
    WAVEFORMATEX misaligned = Pcm(2, 22050, 16);
    // A 16-bit stereo frame takes 4 bytes, so an alignment of 2 contradicts the other fields.
    misaligned.nBlockAlign = 2;
    WAVEFORMATEX floating = Pcm(1, 22050, 16);
    floating.wFormatTag = 3;
    for (const WAVEFORMATEX& f : {Pcm(1, 22050, 24), Pcm(3, 22050, 8), Pcm(1, 99, 8), Pcm(1, 384001, 8), Pcm(0, 22050, 8),
                                  misaligned, floating})
        EXPECT_EQ(mixer.CreateSoundBuffer(f, data.data(), data.size()), nullptr)
            << f.nChannels << " " << f.nSamplesPerSec << " " << f.wBitsPerSample;
    EXPECT_EQ(mixer.CreateSoundBuffer(Pcm(2, 22050, 16), data.data(), 3), nullptr) << "no whole frame";
    EXPECT_NE(mixer.CreateSoundBuffer(Pcm(2, 384000, 16), data.data(), 4), nullptr);
}

TEST(MixerTest, StereoSidesLoopingAndDuplicates) {
    platform::Mixer mixer(44100);
    // One stereo frame: left at a quarter, right at minus a half.
    std::vector<uint8_t> frame = {0x00, 0x20, 0x00, 0xC0};
    // The samples are little-endian: 0x2000 is 8192 / 32768 = 0.25 and 0xC000 is -16384 / 32768 =
    // -0.5. The buffer has the mixer's rate, so each frame comes out unchanged.
    platform::SoundBuffer* source = mixer.CreateSoundBuffer(Pcm(2, 44100, 16), frame.data(), frame.size());
    platform::SoundBuffer* copy = mixer.DuplicateSoundBuffer(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(mixer.BufferId(copy), mixer.BufferId(source));
    mixer.SetVolume(copy, -20000);
    EXPECT_EQ(mixer.GetVolume(copy), DSBVOLUME_MIN);
    EXPECT_EQ(mixer.GetVolume(source), 0);
    mixer.Play(source, DSBPLAY_LOOPING);
    mixer.Play(copy, 0);
    // Three frames are more than the one stored: the looping source repeats it, while the copy
    // runs out.
    std::vector<float> out = Render(mixer, 3);
    EXPECT_EQ(out, (std::vector<float>{0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f})) << "the silent copy adds nothing";
    EXPECT_TRUE(mixer.IsPlaying(source));
    EXPECT_FALSE(mixer.IsPlaying(copy)) << "played to its end";
    mixer.ReleaseSoundBuffer(source);
    EXPECT_FALSE(mixer.IsPlaying(source));
    EXPECT_EQ(Render(mixer, 1), (std::vector<float>{0.0f, 0.0f}));
    // The list of plays outlives the released source, keeps the order of the Play calls and is
    // emptied by being taken.
    auto played = mixer.TakePlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].flags, DSBPLAY_LOOPING);
    EXPECT_EQ(played[1].volume, DSBVOLUME_MIN);
    EXPECT_TRUE(mixer.TakePlayed().empty());
}

TEST(MixerTest, StreamsAreAddedAndTheSumLimited) {
    struct Constant : platform::AudioStream {
        float value;
        explicit Constant(float v) : value(v) {}
        void Mix(float* out, size_t frames, int rate) override {
            for (size_t i = 0; i < 2 * frames; ++i) out[i] += value;
        }
    };
    platform::Mixer mixer(48000);
    Constant a(0.75f), b(0.5f);
    mixer.AddStream(&a);
    mixer.AddStream(&a);
    EXPECT_EQ(Render(mixer, 1), (std::vector<float>{0.75f, 0.75f})) << "a stream joins once";
    mixer.AddStream(&b);
    // 0.75 + 0.5 would be 1.25; the sum is held at 1.0.
    EXPECT_EQ(Render(mixer, 1), (std::vector<float>{1.0f, 1.0f}));
    mixer.RemoveStream(&a);
    EXPECT_EQ(Render(mixer, 1), (std::vector<float>{0.5f, 0.5f}));
}

}  // namespace
