#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "SoundFixture.h"
#include "WaveBytes.h"

namespace {

using namespace wave_bytes;

class DSoundThreadTest : public SoundOutputTest {
protected:
    // Registered with the output until DSRelease in TearDown.
    cVector<DSSOUNDDATA> slots = cVector<DSSOUNDDATA>(1);
    cVector<DSSOUNDLOAD> names;
};

// The window thread plays a requested effect while the game thread plays the same slot as the cursor
// sound: every play takes a buffer of its own turn, so the buffers share the plays evenly.
TEST_F(DSoundThreadTest, TwoThreadsPlayingOneSlotTakeTheBuffersInTurn) {
    testing_support::WriteBytes("wave/cursor.wav", Pcm(1, 22050, 8, std::vector<uint8_t>(100, 200)));
    names.push_back({"wave\\cursor.wav", 3, 0, 0});
    DSLoadSounds(slots, names, 0);
    ASSERT_EQ(slots[0].nNumBuffers, 3);
    platform::AudioMixer().TakePlayed();

    constexpr int kPlaysEach = 150;
    auto play = [&] {
        for (int i = 0; i < kPlaysEach; ++i) DSPlay(&slots[0], 0);
    };
    std::thread window(play), game(play);
    window.join();
    game.join();

    std::map<int, int> perBuffer;
    for (const auto& p : platform::AudioMixer().TakePlayed()) ++perBuffer[p.buffer];
    std::map<int, int> expected;
    for (platform::SoundBuffer* b : slots[0].lpBuffer) expected[platform::AudioMixer().BufferId(b)] = 2 * kPlaysEach / 3;
    EXPECT_EQ(perBuffer, expected);
    EXPECT_EQ(slots[0].nNext, 0);
}

}  // namespace
