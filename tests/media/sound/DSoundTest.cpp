/*
 * Checks the loading, volume and playback of short sounds on an audio output that the tests render
 * themselves. A slot holds one or more buffers of the same wave and plays them in turn; slots and
 * names are parallel lists, matched by index. The tests write wave files, load them into slots and
 * judge the result from the mixer's log of played buffers, the rendered samples or the report
 * text. The last test does without the fixture and runs with no audio device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HostileNames.h"
#include "SoundFixture.h"
#include "WaveBytes.h"
#include "support/Log.h"

namespace {

using namespace wave_bytes;

// 16-bit mono samples of a square wave of the given height.
std::vector<uint8_t> Square(size_t frames, int16_t height) {
    std::vector<uint8_t> b;
    // The sign changes every 50 frames, starting positive, which makes 441 Hz at a rate of 44100.
    // The cast keeps the two's complement bits of the negative half.
    for (size_t i = 0; i < frames; ++i) Put16(b, static_cast<uint16_t>((i / 50) % 2 ? -height : height));
    return b;
}

class DSoundTest : public SoundOutputTest {
protected:
    void SetUp() override {
        SoundOutputTest::SetUp();
        CreateReport("Report_Game.txt");
        // Load hands out references to the slots.
        slots.reserve(8);
    }

    // Loads one slot from a file written for it.
    DSSOUNDDATA& Load(const std::vector<uint8_t>& file, int buffers, long volume) {
        // The number is taken before the slot is added, so slot 0 gets s0.wav; some tests name
        // that file directly.
        std::string name = "wave\\s" + std::to_string(slots.size()) + ".wav";
        testing_support::WriteBytes("wave/s" + std::to_string(slots.size()) + ".wav", file);
        slots.emplace_back();
        names.push_back({name, buffers, static_cast<int32_t>(volume), 0});
        // Goes over the earlier slots too, but those already loaded are skipped. The 0 lets the
        // entry's own volume count.
        DSLoadSounds(slots, names, 0);
        return slots.back();
    }

    std::vector<float> Render(size_t frames) {
        std::vector<float> out(2 * frames);
        platform::RenderAudio(out.data(), frames);
        return out;
    }

    cVector<DSSOUNDDATA> slots;
    cVector<DSSOUNDLOAD> names;
};

// Covers both sides of the interleaved output; an empty list gives 0.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST_F(DSoundTest, ASlotOfThreeBuffersPlaysThemInTurn) {
    DSSOUNDDATA& slot = Load(Pcm(1, 22050, 8, std::vector<uint8_t>(100, 200)), 3, 0);
    ASSERT_EQ(slot.nNumBuffers, 3);
    ASSERT_EQ(slot.lpBuffer.size(), 3u);
    EXPECT_EQ(slot.szName, "wave\\s0.wav");
    // One play more than there are buffers, so the turn wraps: 0, 1, 2, 0, which leaves nNext at
    // 1.
    for (int i = 0; i < 4; ++i) DSPlay(&slot, 0);
    std::vector<int> played;
    for (const auto& p : platform::AudioMixer().TakePlayed()) played.push_back(p.buffer);
    std::vector<int> expected;
    for (int i : {0, 1, 2, 0}) expected.push_back(platform::AudioMixer().BufferId(slot.lpBuffer[i]));
    EXPECT_EQ(played, expected);
    EXPECT_EQ(slot.nNext, 1);
}

TEST_F(DSoundTest, VolumesAreLimitedAndMayBeRelative) {
    DSSOUNDDATA& slot = Load(Pcm(1, 22050, 8, std::vector<uint8_t>(100, 200)), 2, 0);
    // Relative 1 adds to the current volume: -200 and -300 give -500, while -9000 and -3000 are
    // held at -10000. Relative 2 counts as absolute, so 100 is held at 0, where adding it to -800
    // would give -700.
    struct {
        long start, volume;
        int relative;
        long set;
    } cases[] = {
        {0, -12000, 0, -10000}, {0, 500, 0, 0},        {-200, 500, 1, 0},        {-200, -300, 1, -500},
        {-9000, -3000, 1, -10000}, {-1300, -1300, 0, -1300}, {-800, 100, 2, 0},
    };
    for (const auto& c : cases) {
        // Sets an absolute start, so that a case does not depend on the one before it.
        DSSetVolume(&slot, 1, c.start, 0);
        EXPECT_EQ(DSSetVolume(&slot, 1, c.volume, c.relative), c.set) << c.start << " " << c.volume;
        EXPECT_EQ(DSGetVolume(&slot, 1), c.set);
    }
    EXPECT_EQ(DSGetVolume(&slot, 0), 0) << "each buffer has its own volume";
    // 0 is also full volume, so the result alone does not tell a missing buffer from a loud one.
    EXPECT_EQ(DSSetVolume(&slot, 2, -100, 0), 0) << "no such buffer";
    EXPECT_EQ(DSGetVolume(&slot, -1), 0);
}

TEST_F(DSoundTest, TheLoadVolumeGoesOnEveryBuffer) {
    DSSOUNDDATA& own = Load(Pcm(1, 22050, 8, std::vector<uint8_t>(10, 200)), 2, -800);
    EXPECT_EQ(DSGetVolume(&own, 0), -800);
    EXPECT_EQ(DSGetVolume(&own, 1), -800);
    slots.emplace_back();
    // The entry asks for -800 and the call below for -3000, so the result shows which of the two
    // was used.
    names.push_back({"wave\\s0.wav", 1, -800, 0});
    DSLoadSounds(slots, names, -3000);
    EXPECT_EQ(DSGetVolume(&slots[1], 0), -3000) << "the argument wins over the entry";
    EXPECT_EQ(DSGetVolume(&slots[0], 0), -800) << "a loaded slot is not loaded again";
}

TEST_F(DSoundTest, LoadingAgainSkipsLoadedSlots) {
    DSSOUNDDATA& first = Load(Pcm(1, 22050, 8, std::vector<uint8_t>(10, 200)), 1, 0);
    platform::SoundBuffer* buffer = first.lpBuffer[0];
    // Empties the file on disk, so a second read could not bring back the sound; the unchanged
    // pointer shows that the slot was left alone.
    testing_support::WriteBytes("wave/s0.wav", {});
    DSLoadSounds(slots, names, 0);
    EXPECT_EQ(slots[0].lpBuffer[0], buffer);
}

TEST_F(DSoundTest, AMissingFileLeavesTheSlotSilent) {
    slots.emplace_back();
    names.push_back({"wave\\none.wav", 2, 0, 0});
    DSLoadSounds(slots, names, 0);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "wave\\none.wav の読み込みに失敗しました！\r\n");
    EXPECT_EQ(slots[0].nNumBuffers, 0);
    DSPlay(&slots[0], 0);
    EXPECT_TRUE(platform::AudioMixer().TakePlayed().empty());
    // Points the failed entry at a good file. A retry would now succeed, so a count of 0 means
    // that none was made.
    names[0].szPath = "wave\\s0.wav";
    testing_support::WriteBytes("wave/s0.wav", Pcm(1, 22050, 8, std::vector<uint8_t>(10, 200)));
    DSLoadSounds(slots, names, 0);
    EXPECT_EQ(slots[0].nNumBuffers, 0) << "the failed slot counts as loaded";
}

TEST_F(DSoundTest, AWaveNamedOutsideTheRunFolderIsNeitherReadNorPlayed) {
    const std::vector<uint8_t> wave = Pcm(1, 22050, 8, std::vector<uint8_t>(10, 200));
    testing_support::HostileNames hostile("outside.wav", wave);
    std::string expected;
    for (const std::string& name : hostile.Names()) {
        names.push_back({name, 1, 0, 0});
        // The whole report is compared, so it must hold one line for each refused name, in list
        // order.
        expected += name + " の読み込みに失敗しました！\r\n";
    }
    // The same wave inside the folder plays.
    testing_support::WriteBytes("wave/good.wav", wave);
    names.push_back({"wave\\good.wav", 1, 0, 0});
    // Slots and names are paired by index, so both lists are brought to the same length before
    // loading.
    slots.resize(names.size());
    DSLoadSounds(slots, names, 0);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), expected);
    for (size_t i = 0; i < slots.size(); ++i) DSPlay(&slots[i], 0);
    // The refused slots are played too, but without buffers they add nothing to the log, which
    // leaves one play.
    EXPECT_EQ(platform::AudioMixer().TakePlayed().size(), 1u);
}

TEST_F(DSoundTest, AFormatTheOutputCannotPlayIsRefused) {
    std::vector<uint8_t> format = Format(1, 22050, 8);
    // The tag is stored low byte first, so this byte alone turns 1 into 3.
    format[0] = 3;  // floating-point samples
    Load(Riff({Chunk("fmt ", format), Chunk("data", std::vector<uint8_t>(8, 0))}), 1, 0);
    EXPECT_EQ(slots[0].nNumBuffers, 0);
}

TEST_F(DSoundTest, MinusSixHundredIsHalfTheAmplitude) {
    DSSOUNDDATA& full = Load(Pcm(1, 44100, 16, Square(4410, 16000)), 1, 0);
    DSPlay(&full, 0);
    // Renders all 4410 frames, 0.1 s, so the first sound has ended before the second starts and
    // their peaks do not add up.
    float peakFull = Peak(Render(4410));
    DSSOUNDDATA& half = Load(Pcm(1, 44100, 16, Square(4410, 16000)), 1, -600);
    DSPlay(&half, 0);
    float peakHalf = Peak(Render(4410));
    EXPECT_NEAR(peakFull, 16000 / 32768.0, 1e-4);
    // Volumes are in hundredths of a decibel: 10^(-600 / 2000) = 10^-0.3, about 0.501.
    EXPECT_NEAR(peakHalf / peakFull, std::pow(10.0, -0.3), 1e-3);
    DSSetVolume(&half, 0, -10000, 0);
    DSPlay(&half, 0);
    EXPECT_EQ(Peak(Render(4410)), 0.0f) << "-10000 is silence";
}

TEST_F(DSoundTest, ASoundAtHalfTheRateLastsTwiceAsLong) {
    // 8-bit samples at 22050 Hz: 100 frames become 200 at the output's 44100.
    DSSOUNDDATA& slot = Load(Pcm(1, 22050, 8, std::vector<uint8_t>(100, 228)), 1, 0);
    DSPlay(&slot, 0);
    // Twice the expected length, so a sound that ran on too long would show.
    std::vector<float> out = Render(400);
    size_t last = 0;
    for (size_t i = 0; i < 400; ++i)
        if (out[2 * i] != 0.0f) last = i;
    EXPECT_EQ(last, 199u);
    // 8-bit samples are unsigned around 128: 228 lies 100 above the middle, and 100 / 128 =
    // 0.78125.
    EXPECT_FLOAT_EQ(out[0], 100 / 128.0f);
    EXPECT_FLOAT_EQ(out[1], out[0]) << "mono plays on both sides";
    DSPlay(&slot, 0);
    EXPECT_FLOAT_EQ(Render(1)[0], 100 / 128.0f) << "playing again starts from the beginning";
}

TEST(DSoundNoDeviceTest, WithoutADeviceEverythingReturnsAtOnce) {
    testing_support::TempFolder folder;
    testing_support::ResetProgramState();
    SetDebugLog(1, "RU_Didu.txt");
    platform::CloseAudioOutput();
    platform::SetNullAudioDeviceAvailable(false);
    EXPECT_FALSE(DSInit(nullptr, 22050, 8, 1));
    EXPECT_EQ(testing_support::ReadText("RU_Didu.txt"), "") << "no device is no error";
    DSSOUNDDATA slot;
    // The file does not exist, yet without a device the load reports success and leaves the slot
    // without buffers.
    EXPECT_TRUE(DSLoadSound(&slot, "wave\\none.wav", 1, 0));
    EXPECT_TRUE(slot.lpBuffer.empty());
    DSPlay(&slot, 0);
    EXPECT_EQ(DSSetVolume(&slot, 0, -100, 0), 0);
    // The device switch is shared by the whole program, so it is set back before another test
    // needs an output.
    platform::SetNullAudioDeviceAvailable(true);
    platform::CloseAudioOutput();
    testing_support::ResetProgramState();
}

}  // namespace
