#include "platform/midi/FluidMidiSynth.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <mutex>

namespace platform {

namespace {

// TimGM6mb is made quiet; at this gain a full General MIDI arrangement stays below clipping.
constexpr double kBaseGain = 0.8;

void QuietFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Missing presets and the like are reported on every note; only real errors are of interest.
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    });
}

// FluidSynth may be built to load a SoundFont's samples on a pool of OpenMP threads. They are loaded
// on the calling thread instead: loading happens once, and a pool of threads that the program does not
// know of would outlive every player.
void LoadOnThisThread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

}  // namespace

std::unique_ptr<FluidMidiSynth> FluidMidiSynth::Create(int rate, const std::string& soundFont) {
    QuietFluidSynth();
    std::unique_ptr<FluidMidiSynth> s(new FluidMidiSynth);
    s->settings_ = new_fluid_settings();
    if (!s->settings_) return nullptr;
    fluid_settings_setnum(s->settings_, "synth.sample-rate", rate);
    fluid_settings_setnum(s->settings_, "synth.gain", kBaseGain);
    // The output's lock already keeps every call apart.
    fluid_settings_setint(s->settings_, "synth.threadsafe-api", 0);
    fluid_settings_setint(s->settings_, "synth.cpu-cores", 1);
    fluid_settings_setstr(s->settings_, "player.timing-source", "sample");
    s->synth_ = new_fluid_synth(s->settings_);
    LoadOnThisThread();
    if (!s->synth_ || fluid_synth_sfload(s->synth_, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
    return s;
}

FluidMidiSynth::~FluidMidiSynth() {
    DropSong();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void FluidMidiSynth::ShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    int channel = status & 0x0F;
    switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth_, channel, data1); break;
        case 0x90: fluid_synth_noteon(synth_, channel, data1, data2); break;
        case 0xA0: fluid_synth_key_pressure(synth_, channel, data1, data2); break;
        case 0xB0: fluid_synth_cc(synth_, channel, data1, data2); break;
        case 0xC0: fluid_synth_program_change(synth_, channel, data1); break;
        case 0xD0: fluid_synth_channel_pressure(synth_, channel, data1); break;
        case 0xE0: fluid_synth_pitch_bend(synth_, channel, data1 | data2 << 7); break;
        default: break;
    }
}

void FluidMidiSynth::LongMessage(const uint8_t* bytes, size_t size) {
    // FluidSynth takes the message without its F0 and its closing F7.
    if (size < 2 || bytes[0] != 0xF0) return;
    size_t length = size - 1;
    if (bytes[size - 1] == 0xF7) --length;
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(length), nullptr, nullptr,
                      nullptr, 0);
}

void FluidMidiSynth::NotesOff() { fluid_synth_all_notes_off(synth_, -1); }

void FluidMidiSynth::SetGain(float gain) { fluid_synth_set_gain(synth_, static_cast<float>(kBaseGain * gain)); }

void FluidMidiSynth::Render(float* out, size_t frames) {
    scratch_.resize(2 * frames);
    fluid_synth_write_float(synth_, static_cast<int>(frames), scratch_.data(), 0, 2, scratch_.data(), 1, 2);
    for (size_t i = 0; i < 2 * frames; ++i) out[i] += scratch_[i];
}

void FluidMidiSynth::DropSong() {
    if (!player_) return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
}

bool FluidMidiSynth::LoadSong(const std::vector<uint8_t>& file) {
    DropSong();
    NotesOff();
    song_ = file;
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add_mem(player_, song_.data(), song_.size()) != FLUID_OK) {
        DropSong();
        return false;
    }
    return true;
}

void FluidMidiSynth::PlaySong(bool loop) {
    if (!player_) return;
    // The player counts the plays left: 1 plays once, -1 for ever.
    fluid_player_set_loop(player_, loop ? -1 : 1);
    fluid_player_play(player_);
}

void FluidMidiSynth::PauseSong() {
    if (!player_) return;
    fluid_player_stop(player_);
    NotesOff();
}

void FluidMidiSynth::StopSong() {
    if (!player_) return;
    fluid_player_stop(player_);
    fluid_player_seek(player_, 0);
    NotesOff();
}

bool FluidMidiSynth::IsSongPlaying() { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

int FluidMidiSynth::SongPosition() { return player_ ? fluid_player_get_current_tick(player_) : 0; }

}  // namespace platform
