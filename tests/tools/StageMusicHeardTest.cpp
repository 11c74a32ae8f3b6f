// The program itself in a window of its own X server, with SDL's disk audio driver writing what it
// plays to a file: a test play of the default project's first stage, whose music asks to loop, is
// still heard after the piece has played twice.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "DefaultProject.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "data/player/cOptionData.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;

// The disk driver writes the device's samples as they are played: float stereo at 44.1 kHz.
constexpr int kRate = 44100;
constexpr size_t kFrameBytes = 2 * sizeof(float);
// The first stage's piece (bgm\Stage1.mid): 29 eighth notes and rests at 150 beats a minute, 0.2 s
// each, then a quarter's rest (0.4 s) before its track ends: 6.2 s.
constexpr double kPieceSeconds = 29 * 0.2 + 0.4;
// Music is heard in a second when one of its samples reaches this (the piece peaks near 0.2).
constexpr float kHeard = 0.01f;

// The file's samples from frame `from` on.
std::vector<float> ReadSamples(const std::string& path, size_t from) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * kFrameBytes));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The first frame that sounds, or -1.
long FirstSoundingFrame(const std::vector<float>& samples) {
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) >= kHeard) return static_cast<long>(i / 2);
    return -1;
}

class StageMusicHeardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        dwDataVersion = DATA_VERSION;
        ASSERT_TRUE(default_project::WriteProjectFiles());
        ASSERT_TRUE(default_project::WriteMediaFiles());
        fs::copy("default", "data", fs::copy_options::recursive);
        fs::create_directories("user_data");
        // The sound effects silent, so that what sounds is the music.
        cOptionData options;
        options.m_nSeVolume = 0;
        ASSERT_EQ(options.SaveToFile("user_data\\Option.dat"), 1);
        dwDataVersion = 0;
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
        fs::create_directory("runtime");
        fs::permissions("runtime", fs::perms::owner_all, fs::perm_options::replace);
    }

    testing_support::TempFolder folder;
};

TEST_F(StageMusicHeardTest, TheFirstStagesMusicStillSoundsAfterPlayingTwice) {
    testing_support::VirtualDisplay x(1024, 768);
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
    const std::string audio = (fs::current_path() / "audio.raw").string();

    // A test play of the stage, as the authoring tool starts one: in a window (SDL_VIDEODRIVER would
    // run it headless), its MIDI music through the outside library's stand-in, as it plays by default
    // (RT_GGS4 would choose otherwise).
    const pid_t child = testing_support::ChildProcess(GAME_PROGRAM, {"data/stg4/Stage1.stg4_967"})
                            .Open(STDERR_FILENO, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC)
                            .Unset("SDL_VIDEODRIVER")
                            .Unset("RT_GGS4")
                            .Set("DISPLAY", x.Name())
                            .Set("SDL_AUDIODRIVER", "disk")
                            .Set("SDL_DISKAUDIOFILE", audio)
                            .Set("SDL_DISKAUDIODELAY", "8")
                            .Set("XDG_RUNTIME_DIR", (fs::current_path() / "runtime").string())
                            .Start();
    ASSERT_GE(child, 0);

    // Twice the piece and two seconds more from the moment the music starts. The device plays in real
    // time, so this takes about as long; the limit is only for a program that stops playing.
    const double listen = 2 * kPieceSeconds + 2;
    long start = -1;
    bool ended = false;
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        std::error_code ec;
        const auto frames = static_cast<long>(fs::file_size(audio, ec) / kFrameBytes);
        if (start < 0 && !ec && frames > 0) start = FirstSoundingFrame(ReadSamples(audio, 0));
        if (ended || (start >= 0 && frames >= start + static_cast<long>(listen * kRate))) break;
        if (std::chrono::steady_clock::now() > limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        ::kill(child, SIGTERM);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    EXPECT_FALSE(ended) << "the program ended by itself with status " << status << ": "
                        << testing_support::ReadText("stderr.txt");
    ASSERT_GE(start, 0) << "nothing was heard";

    // Every second from the music's start on holds music; without the loop the piece is over after
    // its 6.2 s and the rest is silence.
    const std::vector<float> samples = ReadSamples(audio, static_cast<size_t>(start));
    ASSERT_GE(samples.size() / 2, static_cast<size_t>(listen * kRate));
    std::vector<int> silentSeconds;
    for (int second = 0; second + 1 <= static_cast<int>(listen); ++second) {
        float peak = 0;
        for (size_t i = 2 * static_cast<size_t>(second) * kRate; i < 2 * static_cast<size_t>(second + 1) * kRate; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        if (peak < kHeard) silentSeconds.push_back(second);
    }
    EXPECT_EQ(silentSeconds, std::vector<int>{});
}

}  // namespace
