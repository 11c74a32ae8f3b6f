#include "platform/midi/MidiSynth.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/Headless.h"
#include "platform/midi/FluidMidiSynth.h"
#include "platform/midi/NullMidiSynth.h"

namespace platform {

namespace {

std::atomic<MidiSynthKind> chosenKind{MidiSynthKind::Automatic};
std::mutex soundFontMutex;
std::string chosenSoundFont;

// Debian's General MIDI SoundFonts, the small one first.
const char* const kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

std::string SoundFont() {
    {
        std::lock_guard<std::mutex> lock(soundFontMutex);
        if (!chosenSoundFont.empty()) return chosenSoundFont;
    }
    std::error_code ec;
    for (const char* path : kSystemSoundFonts)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    return kSystemSoundFonts[0];
}

}  // namespace

void SetMidiSynthKind(MidiSynthKind kind) { chosenKind.store(kind); }

void SetSoundFont(const std::string& path) {
    std::lock_guard<std::mutex> lock(soundFontMutex);
    chosenSoundFont = path;
}

std::unique_ptr<MidiSynth> CreateMidiSynth(int rate) {
    MidiSynthKind kind = chosenKind.load();
    if (kind == MidiSynthKind::Automatic) kind = IsHeadless() ? MidiSynthKind::Null : MidiSynthKind::FluidSynth;
    if (kind == MidiSynthKind::FluidSynth) {
        std::string soundFont = SoundFont();
        if (auto fluid = FluidMidiSynth::Create(rate, soundFont)) return fluid;
        std::fprintf(stderr, "MIDI: the SoundFont %s cannot be loaded; MIDI music stays silent\n", soundFont.c_str());
    }
    return std::make_unique<NullMidiSynth>();
}

}  // namespace platform
