/*
 * Checks the music player when the outside MIDI library cannot be used, either because it is
 * absent or because its device fails. Both cases must end in the same fallback: one stream player
 * per channel, no recorded call to the outside library, and the same handover between Ogg and
 * MIDI.
 */
#include "BgmTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

class BgmStreamPlayerTest : public BgmPlayerFixture, public ::testing::WithParamInterface<platform::GGS4Availability> {
protected:
    // The availability is set before the test calls Init, which is where the fallback is decided.
    void SetUp() override {
        BgmPlayerFixture::SetUp();
        platform::SetGGS4Availability(GetParam());
    }
};

TEST_P(BgmStreamPlayerTest, MidiPlaysThroughTheStreamPlayers) {
    Init();
    EXPECT_EQ(bgm.m_bGGS4, 0);
    ASSERT_EQ(bgm.m_Streams.m_vPlayer.size(), 1u);
    EXPECT_EQ(bgm.m_Streams.m_vValue, (cVector<int32_t>{0}));
    // The name is stored with mid in small letters, the form the stream players accept.
    bgm.SetEntry(6, "bgm\\a.MID", 100);
    ASSERT_EQ(bgm.Play(0, 6, 1, 0, 1), 1);
    // The list owns this player, so the pointer may be used up to Release and not after it.
    cMidiStream* player = bgm.m_Streams.m_vPlayer[0].get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_strName, "bgm\\a.mid");
    EXPECT_EQ(player->m_nState, 1);
    EXPECT_EQ(player->m_bLoop, 1);
    music_test::Render(10);
    // The callback thread may already have rewound the one-note file for its loop, which turns the
    // notes off; whether it got there within these frames depends on scheduling, the note does not.
    Calls lines = music_test::LogLines(platform::TakeMidiLog());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "0: 90 3C 64");
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i].find("notes off"), std::string::npos) << lines[i];
    EXPECT_EQ(bgm.m_vChannelState[0], cBgmPlayer::CHANNEL_MIDI);

    bgm.SetEntry(0, "bgm\\Title.ogg", 100);
    ASSERT_EQ(bgm.Play(0, 0, 0, 0, 1), 1);
    EXPECT_EQ(player->m_nState, 0) << "the Ogg entry stopped the MIDI one";
    bgm.Stop();
    EXPECT_EQ(platform::TakeGGS4Calls(), Calls{});
    EXPECT_EQ(bgm.Release(), 1);
    EXPECT_TRUE(bgm.m_Streams.m_vPlayer.empty());
    EXPECT_TRUE(bgm.m_Streams.m_vValue.empty());
}

INSTANTIATE_TEST_SUITE_P(WithoutTheOutsideLibrary, BgmStreamPlayerTest,
                         ::testing::Values(platform::GGS4Availability::Missing,
                                           platform::GGS4Availability::DeviceFails),
                         [](const auto& info) {
                             return info.param == platform::GGS4Availability::Missing ? "Missing" : "DeviceFails";
                         });

}  // namespace
