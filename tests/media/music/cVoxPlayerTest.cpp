#include <gtest/gtest.h>

#include "MusicTestSupport.h"
#include "OggEncode.h"
#include "ScriptedVox.h"
#include "media/music/cVoxPlayer.h"
#include "platform/MessageBox.h"

namespace {

using Calls = std::vector<std::string>;

class VoxPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        music_test::ResetMusic();
        ASSERT_EQ(vox.Load(), 1);
        ASSERT_EQ(vox.CreatePlayers(2), 1);
        EXPECT_EQ(scripted_vox::TakeCalls(), (Calls{"create", "create"}));
    }
    void TearDown() override {
        vox.Release();
        music_test::ResetMusic();
    }

    scripted_vox::Installed scripted;
    cVoxPlayer vox;
};

TEST_F(VoxPlayerTest, PlayLoadsSetsTheVolumeBelow100AndTheLoopCount) {
    struct {
        int volume, loop;
        Calls calls;
    } cases[] = {
        {100, 0, {"unload", "load bgm\\a.ogg", "loop 0", "play"}},
        {150, 1, {"unload", "load bgm\\a.ogg", "loop 2147483647", "play"}},
        {99, 0, {"unload", "load bgm\\a.ogg", "volume 0.99", "loop 0", "play"}},
        {0, 5, {"unload", "load bgm\\a.ogg", "volume 0.00", "loop 2147483647", "play"}},
    };
    OGGFILE row{"bgm\\a.ogg", 0};
    for (const auto& c : cases) {
        vox.m_nCurrent = -1;
        EXPECT_EQ(vox.Play(1, &row, c.loop, c.volume), 1);
        EXPECT_EQ(scripted_vox::TakeCalls(), c.calls) << c.volume;
        EXPECT_EQ(vox.m_nCurrent, 1);
    }
}

TEST_F(VoxPlayerTest, PlayStopsWhatPlaysFirst) {
    OGGFILE row{"bgm\\a.ogg", 0};
    vox.Play(0, &row, 0, 100);
    scripted_vox::TakeCalls();
    vox.Play(1, &row, 0, 100);
    EXPECT_EQ(scripted_vox::TakeCalls(), (Calls{"stop", "unload", "load bgm\\a.ogg", "loop 0", "play"}));
    vox.Stop();
    EXPECT_EQ(vox.m_nCurrent, -1);
    vox.Stop();
    EXPECT_EQ(scripted_vox::TakeCalls(), (Calls{"stop"}));
}

TEST_F(VoxPlayerTest, AnEmptyPathReturns0WithoutStopping) {
    OGGFILE row{"bgm\\a.ogg", 0};
    vox.Play(0, &row, 0, 100);
    scripted_vox::TakeCalls();
    OGGFILE empty{"", 100};
    EXPECT_EQ(vox.Play(1, &empty, 0, 100), 0);
    EXPECT_EQ(vox.Play(1, nullptr, 0, 100), 0);
    EXPECT_EQ(vox.Play(5, &row, 0, 100), 0) << "no such channel";
    EXPECT_EQ(scripted_vox::TakeCalls(), Calls{});
    EXPECT_EQ(vox.m_nCurrent, 0);
}

TEST_F(VoxPlayerTest, AFileThatDoesNotLoadLeavesNoChannelPlaying) {
    OGGFILE row{"bgm\\missing.ogg", 0};
    EXPECT_EQ(vox.Play(0, &row, 1, 50), 0);
    EXPECT_EQ(scripted_vox::TakeCalls(), (Calls{"unload", "load bgm\\missing.ogg"}));
    EXPECT_EQ(vox.m_nCurrent, -1);
}

TEST_F(VoxPlayerTest, ReleaseDestroysEveryObject) {
    EXPECT_EQ(vox.Release(), 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), (Calls{"destroy", "destroy"}));
    EXPECT_EQ(vox.m_hLib, nullptr);
    EXPECT_EQ(vox.Release(), 0);
}

TEST(VoxPlayerLibraryTest, AMissingLibraryShowsItsBox) {
    music_test::ResetMusic();
    scripted_vox::Installed scripted;
    platform::SetVoxLibraryAvailable(false);
    cVoxPlayer vox;
    EXPECT_EQ(vox.Load(), 0);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "oggの初期化に失敗！");
    EXPECT_EQ(vox.Release(), 0);
    music_test::ResetMusic();
}

// The real player: libvorbisfile decoding into the mixer.
class OggPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        music_test::ResetMusic();
        // One second of a 441 Hz tone at half the full amplitude, at half the output's rate.
        testing_support::WriteBytes("bgm/Sine.ogg", ogg_encode::Sine(1.0, 22050, 441, 0.5f));
        ASSERT_EQ(vox.Load(), 1);
        ASSERT_EQ(vox.CreatePlayers(1), 1);
    }
    void TearDown() override {
        vox.Release();
        music_test::ResetMusic();
    }

    size_t LastSounding(const std::vector<float>& out) {
        size_t last = 0;
        for (size_t i = 0; i < out.size() / 2; ++i)
            if (out[2 * i] != 0.0f) last = i;
        return last;
    }

    testing_support::TempFolder folder;
    cVoxPlayer vox;
    OGGFILE row{"bgm\\sine.ogg", 100};
};

TEST_F(OggPlaybackTest, TwoSecondsOfAOneSecondFile) {
    ASSERT_EQ(vox.Play(0, &row, 0, 100), 1);
    std::vector<float> out = music_test::Render(88200);
    EXPECT_NEAR(music_test::Peak(out, 2205, 41895), 0.5f, 0.05f);
    EXPECT_NEAR(static_cast<double>(LastSounding(out)), 44100.0, 100.0) << "the file lasts one second";
    EXPECT_EQ(music_test::Peak(out, 44200, 88200), 0.0f);
}

TEST_F(OggPlaybackTest, ALoopingFileStartsAgainAndTheVolumeScales) {
    ASSERT_EQ(vox.Play(0, &row, 1, 50), 1);
    std::vector<float> out = music_test::Render(88200 * 2);
    EXPECT_NEAR(music_test::Peak(out, 2205, 41895), 0.25f, 0.03f);
    EXPECT_NEAR(music_test::Peak(out, 134000, 174000), 0.25f, 0.03f) << "the third time through";
    ASSERT_EQ(vox.Play(0, &row, 0, 100), 1);
    EXPECT_NEAR(music_test::Peak(music_test::Render(40000), 2205, 40000), 0.5f, 0.05f) << "every load is full volume";
    vox.Stop();
    EXPECT_EQ(music_test::Peak(music_test::Render(1000), 0, 1000), 0.0f);
}

TEST_F(OggPlaybackTest, AFileThatIsNoOggDoesNotLoad) {
    testing_support::WriteBytes("bgm/bad.ogg", {'O', 'g', 'g', 'S', 0, 0, 0});
    OGGFILE bad{"bgm\\bad.ogg", 100};
    EXPECT_EQ(vox.Play(0, &bad, 0, 100), 0);
    OGGFILE none{"bgm\\none.ogg", 100};
    EXPECT_EQ(vox.Play(0, &none, 0, 100), 0);
    EXPECT_EQ(music_test::Peak(music_test::Render(1000), 0, 1000), 0.0f);
}

}  // namespace
