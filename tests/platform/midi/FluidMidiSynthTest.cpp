// FluidSynth is opened at run time, when the first synthesiser is made: one made with the system's
// General MIDI SoundFont sounds a note it is given and is silent before it; a SoundFont that cannot
// be loaded gives no synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/midi/FluidMidiSynth.h"

using platform::FluidMidiSynth;

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

float Loudest(FluidMidiSynth& synth, size_t frames) {
    std::vector<float> out(2 * frames, 0.0f);
    synth.Render(out.data(), frames);
    float loudest = 0;
    for (float v : out) loudest = std::max(loudest, std::abs(v));
    return loudest;
}

TEST(FluidMidiSynthTest, OpensTheLibraryAndSoundsANote) {
    auto synth = FluidMidiSynth::Create(44100, kSoundFont);
    ASSERT_NE(synth, nullptr);
    // The effects units leave a trace far below anything audible.
    EXPECT_LT(Loudest(*synth, 4410), 1e-5f) << "nothing sounds before a note";
    synth->ShortMessage(0x90, 60, 100);
    EXPECT_GT(Loudest(*synth, 4410), 0.001f) << "middle C on the piano";
}

TEST(FluidMidiSynthTest, AMissingSoundFontGivesNoSynthesiser) {
    EXPECT_EQ(FluidMidiSynth::Create(44100, "/nonexistent/none.sf2"), nullptr);
}

// The synthesiser prepared ahead is the one the first request gets when it asks for what was prepared:
// its SoundFont, removed after the preparation, is not read again. A request for another SoundFont
// makes its own (here: none, since that file is missing too), and the preparation is given out once.
TEST(FluidMidiSynthTest, APreparedSynthesiserServesTheFirstRequestForItsSoundFontOnly) {
    namespace fs = std::filesystem;
    testing_support::TempFolder folder;
    const fs::path copy = fs::current_path() / "gm.sf2";
    struct Reset {
        ~Reset() {
            platform::SetSoundFont("");
            platform::SetMidiSynthKind(platform::MidiSynthKind::Automatic);
        }
    } reset;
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
