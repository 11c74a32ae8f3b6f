/*
 * Checks a music player with several channels in three ways: against a scripted library that
 * records its calls as text, through the real decoder rendered by the mixer, and frame by frame
 * against a mixdown worked out here. The scripted tests compare whole call lists, and taking the
 * list empties it, so a test that prepares a state takes those calls first. The rendering tests
 * write Ogg files into a temporary folder, play them by name and measure the interleaved stereo
 * that comes back. The downmix test reuses that fixture with one case per channel layout.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>

#include "MusicTestSupport.h"
#include "OggEncode.h"
#include "ScriptedVox.h"
#include "media/music/cVoxPlayer.h"
#include "platform/messagebox/MessageBox.h"

namespace {

using VoxCalls = std::vector<std::string>;

class VoxPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        music_test::ResetMusic();
        ASSERT_EQ(vox.Load(), 1);
        ASSERT_EQ(vox.CreatePlayers(2), 1);
        EXPECT_EQ(scripted_vox::TakeCalls(), (VoxCalls{"create", "create"}));
    }
    void TearDown() override {
        vox.Release();
        music_test::ResetMusic();
    }

    // Declared before the player so that it is constructed first and destroyed last; the player
    // never exists without the scripted library.
    scripted_vox::Installed scripted;
    cVoxPlayer vox;
};

TEST_F(VoxPlayerTest, PlayLoadsSetsTheVolumeBelow100AndTheLoopCount) {
    // Only a volume under 100 sends a volume call, as volume / 100 with two decimals: 99 gives
    // 0.99, while 100 and 150 send none. The loop argument acts as a yes or no: 1 and 5 both
    // become 2147483647, the largest 32-bit int, and 0 stays 0.
    struct {
        int volume, loop;
        VoxCalls calls;
    } cases[] = {
        {100, 0, {"unload", "load bgm\\a.ogg", "loop 0", "play"}},
        {150, 1, {"unload", "load bgm\\a.ogg", "loop 2147483647", "play"}},
        {99, 0, {"unload", "load bgm\\a.ogg", "volume 0.99", "loop 0", "play"}},
        {0, 5, {"unload", "load bgm\\a.ogg", "volume 0.00", "loop 2147483647", "play"}},
    };
    OGGFILE row{"bgm\\a.ogg", 0};
    for (const auto& c : cases) {
        // Marks the player as idle by hand; otherwise the second case would begin with a stop for
        // the channel left current by the first.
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
    // Channel 0 is stopped although the new file goes to channel 1, so that two channels do not
    // sound together.
    EXPECT_EQ(scripted_vox::TakeCalls(), (VoxCalls{"stop", "unload", "load bgm\\a.ogg", "loop 0", "play"}));
    vox.Stop();
    EXPECT_EQ(vox.m_nCurrent, -1);
    vox.Stop();
    // One stop for two calls of Stop: the second finds m_nCurrent at -1 and does not reach the
    // library.
    EXPECT_EQ(scripted_vox::TakeCalls(), (VoxCalls{"stop"}));
}

TEST_F(VoxPlayerTest, AnEmptyPathReturns0WithoutStopping) {
    OGGFILE row{"bgm\\a.ogg", 0};
    vox.Play(0, &row, 0, 100);
    scripted_vox::TakeCalls();
    OGGFILE empty{"", 100};
    // These requests are turned down before the player touches the library, so channel 0 stays
    // current. Channel 5 is out of range because SetUp created only 0 and 1.
    EXPECT_EQ(vox.Play(1, &empty, 0, 100), 0);
    EXPECT_EQ(vox.Play(1, nullptr, 0, 100), 0);
    EXPECT_EQ(vox.Play(5, &row, 0, 100), 0) << "no such channel";
    EXPECT_EQ(scripted_vox::TakeCalls(), VoxCalls{});
    EXPECT_EQ(vox.m_nCurrent, 0);
}

TEST_F(VoxPlayerTest, AFileThatDoesNotLoadLeavesNoChannelPlaying) {
    OGGFILE row{"bgm\\missing.ogg", 0};
    // Loop 1 and volume 50 would add calls after a good load. Here the list ends at the load, so a
    // failed file is neither set up nor played.
    EXPECT_EQ(vox.Play(0, &row, 1, 50), 0);
    EXPECT_EQ(scripted_vox::TakeCalls(), (VoxCalls{"unload", "load bgm\\missing.ogg"}));
    EXPECT_EQ(vox.m_nCurrent, -1);
}

TEST_F(VoxPlayerTest, ReleaseDestroysEveryObject) {
    EXPECT_EQ(vox.Release(), 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), (VoxCalls{"destroy", "destroy"}));
    EXPECT_EQ(vox.m_hLib, nullptr);
    // With the library handle cleared a second Release returns 0. TearDown relies on this, as it
    // releases once more.
    EXPECT_EQ(vox.Release(), 0);
}

TEST(VoxPlayerLibraryTest, AMissingLibraryShowsItsBox) {
    music_test::ResetMusic();
    scripted_vox::Installed scripted;
    platform::SetVoxLibraryAvailable(false);
    cVoxPlayer vox;
    EXPECT_EQ(vox.Load(), 0);
    auto boxes = platform::ShownMessageBoxes();
    // Asserted rather than expected, since boxes[0] must not be read from an empty list.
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

    // Looks at the left sample of each interleaved pair and gives the index of the last frame that
    // is not zero; a silent buffer also gives 0.
    size_t LastSounding(const std::vector<float>& out) {
        size_t last = 0;
        for (size_t i = 0; i < out.size() / 2; ++i)
            if (out[2 * i] != 0.0f) last = i;
        return last;
    }

    testing_support::TempFolder folder;
    cVoxPlayer vox;
    // The name differs from the written bgm/Sine.ogg in its slash and its case, so playing it
    // needs a lookup that accepts both.
    OGGFILE row{"bgm\\sine.ogg", 100};
};

TEST_F(OggPlaybackTest, TwoSecondsOfAOneSecondFile) {
    ASSERT_EQ(vox.Play(0, &row, 0, 100), 1);
    std::vector<float> out = music_test::Render(88200);
    // The 22050 frames of the file become 44100 at the output. The window leaves out 2205 frames,
    // or 50 ms, at either end of that second to keep the edges out of the peak.
    EXPECT_NEAR(music_test::Peak(out, 2205, 41895), 0.5f, 0.05f);
    EXPECT_NEAR(static_cast<double>(LastSounding(out)), 44100.0, 100.0) << "the file lasts one second";
    EXPECT_EQ(music_test::Peak(out, 44200, 88200), 0.0f);
}

TEST_F(OggPlaybackTest, ALoopingFileStartsAgainAndTheVolumeScales) {
    ASSERT_EQ(vox.Play(0, &row, 1, 50), 1);
    std::vector<float> out = music_test::Render(88200 * 2);
    // Volume 50 halves the 0.5 of the tone to 0.25. The render is 176400 frames, four seconds, and
    // the later window runs from about 3.04 s to 3.95 s, which a one-second file reaches only by
    // looping.
    EXPECT_NEAR(music_test::Peak(out, 2205, 41895), 0.25f, 0.03f);
    EXPECT_NEAR(music_test::Peak(out, 134000, 174000), 0.25f, 0.03f) << "the third time through";
    ASSERT_EQ(vox.Play(0, &row, 0, 100), 1);
    // Volume 100 sends no volume call, so 0.5 instead of 0.25 shows that loading the file brought
    // the gain back to full.
    EXPECT_NEAR(music_test::Peak(music_test::Render(40000), 2205, 40000), 0.5f, 0.05f) << "every load is full volume";
    vox.Stop();
    EXPECT_EQ(music_test::Peak(music_test::Render(1000), 0, 1000), 0.0f);
}

TEST_F(OggPlaybackTest, AFileThatIsNoOggDoesNotLoad) {
    // Begins with the mark of an Ogg page but ends inside the page header, so a check of the first
    // four bytes alone would let it through.
    testing_support::WriteBytes("bgm/bad.ogg", {'O', 'g', 'g', 'S', 0, 0, 0});
    OGGFILE bad{"bgm\\bad.ogg", 100};
    EXPECT_EQ(vox.Play(0, &bad, 0, 100), 0);
    OGGFILE none{"bgm\\none.ogg", 100};
    EXPECT_EQ(vox.Play(0, &none, 0, 100), 0);
    EXPECT_EQ(music_test::Peak(music_test::Render(1000), 0, 1000), 0.0f);
}

// Where a channel of a Vorbis stream sits. The format fixes the order of one to eight channels; past
// eight it is the application's, so no channel has a known seat.
enum class Seat {
    Mono, FrontLeft, FrontRight, Centre, SideLeft, SideRight, RearLeft, RearRight, RearCentre, Lfe, Unknown
};

// The share of a seat in the left and the right side before each side is scaled so that its shares add
// up to 1: a front channel goes to its side, the centre to both at -3 dB (the square root of 1/2), side
// and rear channels to their side at -3 dB, the rear centre to both at -6 dB (1/2), the LFE channel
// nowhere; a channel without a seat goes to both sides alike.
std::pair<double, double> Shares(Seat seat) {
    const double half = std::sqrt(0.5);
    switch (seat) {
    case Seat::Mono: return {1, 1};
    case Seat::FrontLeft: return {1, 0};
    case Seat::FrontRight: return {0, 1};
    case Seat::Centre: return {half, half};
    case Seat::SideLeft:
    case Seat::RearLeft: return {half, 0};
    case Seat::SideRight:
    case Seat::RearRight: return {0, half};
    case Seat::RearCentre: return {0.5, 0.5};
    case Seat::Lfe: return {0, 0};
    case Seat::Unknown: return {1, 1};
    }
    return {0, 0};
}

struct DownmixCase {
    const char* name;
    std::vector<Seat> seats;
};

// GoogleTest finds this function through the argument's namespace and prints the case's name in
// place of its raw bytes.
void PrintTo(const DownmixCase& c, std::ostream* os) { *os << c.name; }

using enum Seat;
// Seats stand in the order of the stream's channels, so seats[c] describes channel c; where there
// is a centre it comes second, between the two fronts. The names become parts of test names and
// must stay unique, with letters, digits and underscores only.
const DownmixCase kDownmixCases[] = {
    {"mono", {Mono}},
    {"stereo", {FrontLeft, FrontRight}},
    {"three", {FrontLeft, Centre, FrontRight}},
    {"quadraphonic", {FrontLeft, FrontRight, RearLeft, RearRight}},
    {"five", {FrontLeft, Centre, FrontRight, RearLeft, RearRight}},
    {"five_one", {FrontLeft, Centre, FrontRight, RearLeft, RearRight, Lfe}},
    {"six_one", {FrontLeft, Centre, FrontRight, SideLeft, SideRight, RearCentre, Lfe}},
    {"seven_one", {FrontLeft, Centre, FrontRight, SideLeft, SideRight, RearLeft, RearRight, Lfe}},
    {"nine", std::vector<Seat>(9, Unknown)},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second Test base
// beside the one from OggPlaybackTest.
class OggDownmixTest : public OggPlaybackTest, public ::testing::WithParamInterface<DownmixCase> {
protected:
    // Every channel of the file as libvorbisfile decodes it.
    static std::vector<std::vector<float>> Decoded(const char* path) {
        OggVorbis_File file;
        std::vector<std::vector<float>> channels;
        // A file that cannot be opened gives an empty list, which the caller's check of the
        // channel count catches before it indexes a channel.
        if (ov_fopen(path, &file) != 0) return channels;
        channels.resize(static_cast<size_t>(ov_info(&file, -1)->channels));
        for (;;) {
            float** pcm = nullptr;
            int section = 0;
            // Gives the number of frames read, at most 4096, then 0 at the end or a negative code
            // on an error. The buffers belong to the library, so their samples are copied before
            // the next call.
            long n = ov_read_float(&file, &pcm, 4096, &section);
            if (n <= 0) break;
            for (size_t c = 0; c < channels.size(); ++c) channels[c].insert(channels[c].end(), pcm[c], pcm[c] + n);
        }
        ov_clear(&file);
        return channels;
    }
};

// Each channel a tone of its own; the file at the output's rate, so that every output frame is one
// decoded frame mixed down.
TEST_P(OggDownmixTest, EveryChannelReachesItsSide) {
    const std::vector<Seat>& seats = GetParam().seats;
    std::vector<double> hz;
    // 440, 660, 880 Hz and so on; with distinct tones, two swapped channels cannot give the same
    // mix.
    for (size_t c = 0; c < seats.size(); ++c) hz.push_back(220.0 * static_cast<double>(c + 2));
    testing_support::WriteBytes("bgm/Tones.ogg", ogg_encode::Tones(0.5, 44100, hz, 0.3f));
    const std::vector<std::vector<float>> channels = Decoded("bgm/Tones.ogg");
    ASSERT_EQ(channels.size(), seats.size());
    // Below the 22050 frames of half a second, so the comparison stays clear of the end of the
    // file.
    const size_t frames = 20000;
    ASSERT_GE(channels[0].size(), frames);

    // The divisors that bring each side to 1. For five_one the left side adds up to 1 + 0.7071 +
    // 0.7071 = 2.4142, so its front channel counts 0.4142 and the centre and the rear 0.2929 each.
    double sumLeft = 0, sumRight = 0;
    for (Seat s : seats) {
        sumLeft += Shares(s).first;
        sumRight += Shares(s).second;
    }
    OGGFILE tones{"bgm\\tones.ogg", 100};
    ASSERT_EQ(vox.Play(0, &tones, 0, 100), 1);
    const std::vector<float> out = music_test::Render(frames);
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < frames; ++i) {
        double left = 0, right = 0;
        for (size_t c = 0; c < seats.size(); ++c) {
            left += Shares(seats[c]).first / sumLeft * channels[c][i];
            right += Shares(seats[c]).second / sumRight * channels[c][i];
        }
        // Counts the wrong frames and keeps the first, so a wrong mix gives one message instead of
        // up to 20000. The tolerance covers the rounding between the doubles here and the float
        // output.
        if (std::abs(out[2 * i] - left) > 1e-5 || std::abs(out[2 * i + 1] - right) > 1e-5) {
            if (wrong++ == 0) first = i;
        }
    }
    EXPECT_EQ(wrong, 0u) << "first at frame " << first << ": " << out[2 * first] << ", " << out[2 * first + 1];
}

INSTANTIATE_TEST_SUITE_P(Layouts, OggDownmixTest, ::testing::ValuesIn(kDownmixCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
