// FluidSynth is opened at run time, when the first synthesiser is made: one made with the system's
// General MIDI SoundFont sounds a note it is given and is silent before it; a SoundFont that cannot
// be loaded gives no synthesiser. A synthesiser made on any thread loads its SoundFont there alone,
// leaving no thread behind; the one prepared at start-up is made at the rate the audio output runs
// at, and the first music takes it without loading the SoundFont again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/midi/FluidLibrary.h"
#include "platform/midi/FluidMidiSynth.h"
#include "platform/midi/MidiOut.h"

using platform::FluidMidiSynth;

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The threads of this process.
int ProcessThreads() {
    std::error_code ec;
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task", ec);
    return ec ? -1 : static_cast<int>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// Counts the SoundFonts loaded through the program's table of FluidSynth's functions while it lives.
class SoundFontLoads {
public:
    SoundFontLoads() : table_(platform::OpenFluidSynth()) {
        if (!table_) return;
        original_ = table_->sfload;
        count_ = 0;
        table_->sfload = Counted;
    }
    ~SoundFontLoads() {
        if (table_) table_->sfload = original_;
    }
    SoundFontLoads(const SoundFontLoads&) = delete;
    SoundFontLoads& operator=(const SoundFontLoads&) = delete;

    bool Counting() const { return table_ != nullptr; }
    int Count() const { return count_.load(); }

private:
    static int Counted(fluid_synth_t* synth, const char* file, int resetPresets) {
        ++count_;
        return original_(synth, file, resetPresets);
    }
    static inline std::atomic<int> count_{0};
    static inline decltype(&::fluid_synth_sfload) original_ = nullptr;
    platform::FluidLibrary* table_;
};

// On a thread of its own, as the preparation's or the window thread is to the library: runs `make`,
// then waits until no thread but this one is left beside the `before` the process had. What the
// thread saw: whether they were, and how many threads were left over when the wait gave up.
struct ThreadsLeft {
    bool none = false;
    int extra = 0;
};
ThreadsLeft MakeOnAThreadOfItsOwn(int before, const std::function<void()>& make) {
    ThreadsLeft left;
    std::thread maker([&] {
        make();
        // The maker itself is the one thread more.
        left.none = testing_support::Eventually([&] { return ProcessThreads() <= before + 1; });
        left.extra = ProcessThreads() - before - 1;
    });
    maker.join();
    return left;
}

// The synthesiser and the audio output as a fresh headless process has them: the output opens at
// 44,100 Hz, unless a test sets the rate a device granted.
class FluidMidiSynthTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fresh();
        ASSERT_NE(platform::OpenFluidSynth(), nullptr) << "FluidSynth is missing: scripts/bootstrap installs it";
        // The thread sanitizer's runtime starts a thread of its own with the first thread a process
        // makes: one made and ended here keeps it out of the tests' counts.
        std::thread([] {}).join();
    }
    void TearDown() override {
        platform::SetSoundFont("");
        platform::SetMidiSynthKind(platform::MidiSynthKind::Automatic);
        Fresh();
    }
    static void Fresh() {
        testing_support::ResetProgramState();
        platform::ResetMidiOutput();
        platform::CloseAudioOutput();
        platform::AudioMixer().SetRate(platform::kRequestedAudioRate);
    }
};

class SynthesiserTest : public FluidMidiSynthTest, public ::testing::WithParamInterface<int> {};

// At the rate asked for and at the one a sound server may grant instead.
INSTANTIATE_TEST_SUITE_P(Rates, SynthesiserTest, ::testing::Values(44100, 48000));

// The library was opened on this thread; the synthesiser is made on another.
TEST_P(SynthesiserTest, ASynthesiserMadeOnAnyThreadLoadsItsSoundFontThereAloneAndLeavesNoThreadBehind) {
    SoundFontLoads loads;
    ASSERT_TRUE(loads.Counting());
    const int before = ProcessThreads();
    bool made = false;
    const ThreadsLeft left = MakeOnAThreadOfItsOwn(before, [&] { made = FluidMidiSynth::Create(GetParam(), kSoundFont) != nullptr; });
    EXPECT_TRUE(made);
    EXPECT_TRUE(left.none) << left.extra << " threads left behind";
    EXPECT_EQ(loads.Count(), 1);
}

// The audio output runs at the rate the test sets, as a device that granted it; the first music asks
// for the synthesiser on another thread than the preparation's.
TEST_P(SynthesiserTest, ThePreparedSynthesiserIsMadeAtTheOutputsRateAndTheFirstMusicTakesIt) {
    platform::SetMidiSynthKind(platform::MidiSynthKind::FluidSynth);
    ASSERT_EQ(platform::OpenAudioOutput(), platform::AudioOutputState::Open);
    platform::AudioMixer().SetRate(GetParam());
    SoundFontLoads loads;
    ASSERT_TRUE(loads.Counting());
    const int before = ProcessThreads();
    ASSERT_TRUE(platform::PrepareMidiSynth().get());
    bool fluid = false;
    const ThreadsLeft left = MakeOnAThreadOfItsOwn(before, [&] {
        platform::MidiOut& out = platform::MidiOut::Get();
        auto lock = out.Lock();
        fluid = dynamic_cast<FluidMidiSynth*>(&out.Synth()) != nullptr;
    });
    EXPECT_TRUE(fluid);
    EXPECT_TRUE(left.none) << left.extra << " threads left behind";
    EXPECT_EQ(loads.Count(), 1) << "the prepared synthesiser, and no second one";
}

float Loudest(FluidMidiSynth& synth, size_t frames) {
    std::vector<float> out(2 * frames, 0.0f);
    synth.Render(out.data(), frames);
    float loudest = 0;
    for (float v : out) loudest = std::max(loudest, std::abs(v));
    return loudest;
}

TEST_F(FluidMidiSynthTest, OpensTheLibraryAndSoundsANote) {
    auto synth = FluidMidiSynth::Create(44100, kSoundFont);
    ASSERT_NE(synth, nullptr);
    // The effects units leave a trace far below anything audible.
    EXPECT_LT(Loudest(*synth, 4410), 1e-5f) << "nothing sounds before a note";
    synth->ShortMessage(0x90, 60, 100);
    EXPECT_GT(Loudest(*synth, 4410), 0.001f) << "middle C on the piano";
}

TEST_F(FluidMidiSynthTest, AMissingSoundFontGivesNoSynthesiser) {
    EXPECT_EQ(FluidMidiSynth::Create(44100, "/nonexistent/none.sf2"), nullptr);
}

// The synthesiser prepared ahead is the one the first request gets when it asks for what was prepared:
// its SoundFont, removed after the preparation, is not read again. A request for another SoundFont
// makes its own (here: none, since that file is missing too), and the preparation is given out once.
TEST_F(FluidMidiSynthTest, APreparedSynthesiserServesTheFirstRequestForItsSoundFontOnly) {
    namespace fs = std::filesystem;
    testing_support::TempFolder folder;
    const fs::path copy = fs::current_path() / "gm.sf2";
    platform::SetMidiSynthKind(platform::MidiSynthKind::FluidSynth);
    auto isFluid = [](const std::unique_ptr<platform::MidiSynth>& s) {
        return dynamic_cast<FluidMidiSynth*>(s.get()) != nullptr;
    };

    fs::copy_file(kSoundFont, copy);
    platform::SetSoundFont(copy.string());
    ASSERT_TRUE(platform::PrepareMidiSynth().get());
    fs::remove(copy);
    auto first = platform::CreateMidiSynth(44100);
    EXPECT_TRUE(isFluid(first)) << "the prepared one, whose SoundFont is gone now";
    EXPECT_FALSE(isFluid(platform::CreateMidiSynth(44100))) << "given out once";

    fs::copy_file(kSoundFont, copy);
    ASSERT_TRUE(platform::PrepareMidiSynth().get());
    fs::remove(copy);
    EXPECT_FALSE(isFluid(platform::CreateMidiSynth(48000))) << "made for another rate";

    fs::copy_file(kSoundFont, copy);
    ASSERT_TRUE(platform::PrepareMidiSynth().get());
    fs::remove(copy);
    platform::SetSoundFont((fs::current_path() / "other.sf2").string());
    EXPECT_FALSE(isFluid(platform::CreateMidiSynth(44100))) << "made with another SoundFont";
}

}  // namespace
