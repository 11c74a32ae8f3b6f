#include "platform/midi/MidiSynth.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>

#include "platform/audio/AudioDevice.h"
#include "platform/midi/FluidMidiSynth.h"
#include "platform/midi/NullMidiSynth.h"
#include "platform/sdl/Headless.h"
#include "platform/system/StandardError.h"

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

MidiSynthKind KindToMake() {
    const MidiSynthKind kind = chosenKind.load();
    if (kind != MidiSynthKind::Automatic) return kind;
    return IsHeadless() ? MidiSynthKind::Null : MidiSynthKind::FluidSynth;
}

struct Prepared {
    int rate = 0;
    std::string soundFont;
    std::future<std::unique_ptr<FluidMidiSynth>> synth;
    std::shared_future<bool> ended;
};

std::mutex preparedMutex;
// A preparation still running when the program ends is waited for as this is destroyed (the future
// of std::async joins its thread): the process does not tear down the libraries under it. A process
// that ends without its destructors (the end of a lost display) does not wait for it: it only reads
// the SoundFont, and nothing of it outlives the process.
Prepared prepared;

// The prepared synthesiser when it was made for this rate and SoundFont; it is given out once.
std::unique_ptr<FluidMidiSynth> TakePrepared(int rate, const std::string& soundFont) {
    std::lock_guard<std::mutex> lock(preparedMutex);
    if (!prepared.synth.valid()) return nullptr;
    std::unique_ptr<FluidMidiSynth> synth = prepared.synth.get();
    if (prepared.rate != rate || prepared.soundFont != soundFont) return nullptr;
    return synth;
}

}  // namespace

std::shared_future<bool> PrepareMidiSynth() {
    if (KindToMake() != MidiSynthKind::FluidSynth) {
        std::promise<bool> none;
        none.set_value(false);
        return none.get_future().share();
    }
    // The synthesiser renders at the rate the sound device was granted, which need not be the one
    // asked for (a sound server running at 48,000 Hz grants that): the device is opened now, as the
    // first music would open it, so that the synthesiser prepared is the one that music can take.
    OpenAudioOutput();
    const int rate = AudioMixer().Rate();
    std::lock_guard<std::mutex> lock(preparedMutex);
    if (prepared.synth.valid()) return prepared.ended;
    prepared.rate = rate;
    prepared.soundFont = SoundFont();
    auto made = std::make_shared<std::promise<bool>>();
    prepared.ended = made->get_future().share();
    prepared.synth = std::async(std::launch::async, [rate = prepared.rate, soundFont = prepared.soundFont, made] {
        std::unique_ptr<FluidMidiSynth> synth = FluidMidiSynth::Create(rate, soundFont);
        made->set_value(synth != nullptr);
        return synth;
    });
    return prepared.ended;
}

void SetMidiSynthKind(MidiSynthKind kind) { chosenKind.store(kind); }

void SetSoundFont(const std::string& path) {
    std::lock_guard<std::mutex> lock(soundFontMutex);
    chosenSoundFont = path;
}

std::unique_ptr<MidiSynth> CreateMidiSynth(int rate) {
    if (KindToMake() == MidiSynthKind::FluidSynth) {
        std::string soundFont = SoundFont();
        if (auto fluid = TakePrepared(rate, soundFont)) return fluid;
        if (auto fluid = FluidMidiSynth::Create(rate, soundFont)) return fluid;
        WriteStderrLine("MIDI: the SoundFont " + soundFont + " cannot be loaded; MIDI music stays silent");
    }
    return std::make_unique<NullMidiSynth>();
}

}  // namespace platform
