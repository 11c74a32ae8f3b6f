/*
 * Checks the wrapper that plays MIDI files through the outside library, whose functions are
 * reached by a global handle and a table of function pointers. Open loads the library and opens a
 * device, Play pauses, adds the file, sets the volume and starts it, and Stop remembers what was
 * playing. Most tests compare the recorded calls; the last one listens to the rendered sound.
 */
#include <gtest/gtest.h>

#include "MusicTestSupport.h"
#include "SmfBytes.h"
#include "media/music/GGS4.h"
#include "media/music/cGGS4Player.h"

namespace {

using GGS4Calls = std::vector<std::string>;

class GGS4PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        music_test::ResetMusic();
        testing_support::WriteBytes("bgm/a.mid", smf_bytes::File(0, 480, {smf_bytes::Ended({0x00, 0x90, 0x3C, 0x64})}));
    }
    // The library handle is global and outlives the player object, so it is unloaded here before
    // the next test sets its own availability.
    void TearDown() override {
        GGS4Unload();
        platform::SetGGS4Availability(platform::GGS4Availability::Present);
        platform::TakeGGS4Calls();
        music_test::ResetMusic();
    }
    // A failed ASSERT in here leaves this helper but not the calling test. The log is emptied so
    // that tests see their own calls alone.
    void OpenDevice() {
        ASSERT_EQ(player.Open(0), 1);
        platform::TakeGGS4Calls();
    }

    testing_support::TempFolder folder;
    cGGS4Player player;
};

TEST_F(GGS4PlayerTest, OpenPicksTheDeviceByTheDirectMusicSwitch) {
    EXPECT_EQ(player.Open(1), 1);
    EXPECT_EQ(platform::TakeGGS4Calls(), (GGS4Calls{"GGS4OpenDevice -1100 0"}));
    GGS4Unload();
    platform::TakeGGS4Calls();
    EXPECT_EQ(player.Open(0), 1);
    EXPECT_EQ(platform::TakeGGS4Calls(), (GGS4Calls{"GGS4OpenDevice -1 0"}));
    // GGS4Load answers 0 for a library that is ready, whereas Open answers 1 for success.
    EXPECT_EQ(GGS4Load(), 0) << "already loaded";
}

TEST_F(GGS4PlayerTest, OpenFailsWithoutTheLibraryOrItsDevice) {
    platform::SetGGS4Availability(platform::GGS4Availability::Missing);
    EXPECT_EQ(player.Open(0), 0);
    EXPECT_EQ(hGGS4, nullptr);
    EXPECT_EQ(platform::TakeGGS4Calls(), GGS4Calls{});
    platform::SetGGS4Availability(platform::GGS4Availability::DeviceFails);
    EXPECT_EQ(player.Open(0), 0);
    EXPECT_NE(hGGS4, nullptr) << "the library stays loaded";
}

TEST_F(GGS4PlayerTest, PlayAddsTheFileAndSetsTheMasterVolume) {
    OpenDevice();
    EXPECT_EQ(player.Play(0, "bgm\\a.mid", 1, 100), 1);
    EXPECT_EQ(platform::TakeGGS4Calls(),
              (GGS4Calls{"GGS4GetPlayerStatus 20", "GGS4Pause", "GGS4AddListFromFileA bgm\\a.mid 0 0",
                     "GGS4SetMasterVolume 0", "GGS4Play 1 0 0 0 0"}));
    // The pairs fit volume * 127 / 100 - 127 in whole numbers: 50 gives 63 and so -64, 99 gives
    // 125 and so -2. The ends are 0 at full volume and -127 at none.
    struct {
        int volume, master;
    } cases[] = {{100, 0}, {1, -126}, {50, -64}, {0, -127}, {99, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(player.Play(2, "bgm\\a.mid", 0, c.volume), 1);
        GGS4Calls calls = platform::TakeGGS4Calls();
        // The fixed positions 3 and 4 are read next, so a shorter list has to end the test here.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[3], "GGS4SetMasterVolume " + std::to_string(c.master)) << c.volume;
        EXPECT_EQ(calls[4], "GGS4Play 0 2 0 0 0");
        EXPECT_EQ(player.m_nVolume, c.master);
        EXPECT_EQ(player.m_nTrack, 2);
    }
}

TEST_F(GGS4PlayerTest, OnlyTheExtensionMidPlays) {
    OpenDevice();
    testing_support::WriteBytes("bgm/B.MID", smf_bytes::File(0, 480, {smf_bytes::Ended({})}));
    EXPECT_EQ(player.Play(0, "bgm\\B.MID", 0, 100), 0);
    EXPECT_EQ(platform::TakeGGS4Calls(), (GGS4Calls{"GGS4GetPlayerStatus 20", "GGS4Pause"})) << "paused all the same";
    EXPECT_EQ(player.Play(0, "bgm\\none.mid", 0, 100), 0);
    EXPECT_EQ(platform::TakeGGS4Calls(),
              (GGS4Calls{"GGS4GetPlayerStatus 20", "GGS4Pause", "GGS4AddListFromFileA bgm\\none.mid 0 0"}));
}

TEST_F(GGS4PlayerTest, StopKeepsWhatWasPlaying) {
    OpenDevice();
    player.Play(3, "bgm\\a.mid", 1, 50);
    player.Stop(0);
    EXPECT_EQ(player.m_nSavedTrack, 3);
    EXPECT_EQ(player.m_nSavedVolume, -64);
    EXPECT_EQ(platform::TakeGGS4Calls().back(), "GGS4Stop 0");
    // Changed by hand so that a second save would show as 7. Stop(0) has ended the music, so
    // Stop(1) has nothing to save.
    player.m_nTrack = 7;
    player.Stop(1);
    EXPECT_EQ(player.m_nSavedTrack, 3) << "nothing played when paused";
    EXPECT_EQ(platform::TakeGGS4Calls(), (GGS4Calls{"GGS4GetPlayerStatus 20", "GGS4Pause"}));
}

TEST_F(GGS4PlayerTest, AMissingExportAnswers15) {
    ASSERT_EQ(GGS4Load(), 0);
    EXPECT_EQ(pfnGGS4[GGS4_AddDlsW], nullptr) << "the library lacks the exports the program never calls";
    // With its pointer null, a wrapper method answers GGS4_NOEXPORT or, like GetPlayerStatus,
    // leaves its argument alone, which is why the 9 put into the status survives.
    pfnGGS4[GGS4_OpenDevice] = pfnGGS4[GGS4_Play] = pfnGGS4[GGS4_AddListFromFileA] = nullptr;
    pfnGGS4[GGS4_Stop] = pfnGGS4[GGS4_GetPlayerStatus] = nullptr;
    cGGS4* ggs4 = GGS4Instance();
    EXPECT_EQ(ggs4->OpenDevice(-1, 0), GGS4_NOEXPORT);
    EXPECT_EQ(ggs4->Play(0, 0, 0, 0, 0), GGS4_NOEXPORT);
    EXPECT_EQ(ggs4->AddListFromFileA("bgm\\a.mid", 0, 0), GGS4_NOEXPORT);
    GGS4PLAYERSTATUS status;
    status.nState = 9;
    ggs4->GetPlayerStatus(&status);
    ggs4->Stop(0);
    EXPECT_EQ(status.nState, 9);
    EXPECT_EQ(platform::TakeGGS4Calls(), GGS4Calls{});
}

TEST_F(GGS4PlayerTest, UnloadClosesTheDeviceAndFreesTheLibrary) {
    OpenDevice();
    EXPECT_EQ(GGS4Unload(), 1);
    EXPECT_EQ(platform::TakeGGS4Calls(), (GGS4Calls{"GGS4CloseDevice"}));
    EXPECT_EQ(hGGS4, nullptr);
    EXPECT_EQ(GGS4Unload(), 0);
}

TEST(GGS4FluidSynthTest, AFileSoundsThroughTheSynthesiser) {
    testing_support::TempFolder folder;
    music_test::ResetMusic(platform::MidiSynthKind::FluidSynth);
    // A note from 0 to 0.25 s, End of Track at 0.5 s.
    testing_support::WriteBytes("bgm/a.mid", smf_bytes::File(0, 480, {smf_bytes::Ended({0x00, 0xC0, 0x00, 0x00, 0x90,
                                                                                       0x3C, 0x64, 0x81, 0x70, 0x80,
                                                                                       0x3C, 0x00},
                                                                                      {0x81, 0x70})}));
    cGGS4Player player;
    ASSERT_EQ(player.Open(0), 1);
    ASSERT_EQ(player.Play(0, "bgm\\a.mid", 0, 100), 1);
    // The bytes 81 70 are 1 * 128 + 112 = 240 ticks, a quarter of a second at division 480 and the
    // default tempo. The note therefore fills the first 11025 of these 44100 frames.
    std::vector<float> out = music_test::Render(44100);
    EXPECT_GT(music_test::Peak(out, 0, 11025), 0.05f);
    GGS4PLAYERSTATUS status;
    GGS4Instance()->GetPlayerStatus(&status);
    EXPECT_EQ(status.nState, 1);
    // The synthesiser's player counts the sound's release and a grace time after the last event.
    music_test::Render(4 * 44100);
    GGS4Instance()->GetPlayerStatus(&status);
    EXPECT_EQ(status.nState, 0) << "played to its end";
    GGS4Unload();
    music_test::ResetMusic();
}

}  // namespace
