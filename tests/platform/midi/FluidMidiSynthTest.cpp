// FluidSynth is opened at run time, when the first synthesiser is made: one made with the system's
// General MIDI SoundFont sounds a note it is given and is silent before it; a SoundFont that cannot
// be loaded gives no synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

}  // namespace
