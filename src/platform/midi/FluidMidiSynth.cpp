/*
 * Loads FluidSynth at run time and plays MIDI through it, either message by message or as a whole
 * song file. A synthesiser made by Create owns its settings, its synth and at most one player, and
 * reaches the library through the table OpenFluidSynth fills. Live messages and the player both
 * sound on the same synth, and Render mixes the result into the caller's buffer. The player counts
 * time in rendered samples, so a song advances only as Render is called. Nothing here locks: calls
 * on one synthesiser must not overlap.
 */
#include "platform/midi/FluidMidiSynth.h"

#include <dlfcn.h>

#include "platform/midi/FluidLibrary.h"
#include "platform/system/LibrarySymbol.h"

namespace platform {

namespace {

// TimGM6mb is made quiet; at this gain a full General MIDI arrangement stays below clipping.
constexpr double kBaseGain = 0.8;

}  // namespace

// The static's initialiser runs once, even when several threads come first together. A failure is
// remembered too: after a null, later calls return null without trying again.
FluidLibrary* OpenFluidSynth() {
    static FluidLibrary* const opened = []() -> FluidLibrary* {
        void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static, because the returned pointer must outlive the lambda.
        static FluidLibrary f;
        const bool found =
            FindSymbol(library, "fluid_set_log_function", f.set_log_function) &&
            FindSymbol(library, "new_fluid_settings", f.new_settings) &&
            FindSymbol(library, "delete_fluid_settings", f.delete_settings) &&
            FindSymbol(library, "fluid_settings_setnum", f.settings_setnum) &&
            FindSymbol(library, "fluid_settings_setint", f.settings_setint) &&
            FindSymbol(library, "fluid_settings_setstr", f.settings_setstr) &&
            FindSymbol(library, "new_fluid_synth", f.new_synth) && FindSymbol(library, "delete_fluid_synth", f.delete_synth) &&
            FindSymbol(library, "fluid_synth_sfload", f.sfload) && FindSymbol(library, "fluid_synth_noteoff", f.noteoff) &&
            FindSymbol(library, "fluid_synth_noteon", f.noteon) && FindSymbol(library, "fluid_synth_key_pressure", f.key_pressure) &&
            FindSymbol(library, "fluid_synth_cc", f.cc) && FindSymbol(library, "fluid_synth_program_change", f.program_change) &&
            FindSymbol(library, "fluid_synth_channel_pressure", f.channel_pressure) &&
            FindSymbol(library, "fluid_synth_pitch_bend", f.pitch_bend) && FindSymbol(library, "fluid_synth_sysex", f.sysex) &&
            FindSymbol(library, "fluid_synth_all_notes_off", f.all_notes_off) &&
            FindSymbol(library, "fluid_synth_set_gain", f.set_gain) && FindSymbol(library, "fluid_synth_write_float", f.write_float) &&
            FindSymbol(library, "new_fluid_player", f.new_player) && FindSymbol(library, "delete_fluid_player", f.delete_player) &&
            FindSymbol(library, "fluid_player_add_mem", f.player_add_mem) &&
            FindSymbol(library, "fluid_player_set_loop", f.player_set_loop) &&
            FindSymbol(library, "fluid_player_play", f.player_play) && FindSymbol(library, "fluid_player_stop", f.player_stop) &&
            FindSymbol(library, "fluid_player_seek", f.player_seek) &&
            FindSymbol(library, "fluid_player_get_status", f.player_get_status) &&
            FindSymbol(library, "fluid_player_get_current_tick", f.player_get_current_tick);
        if (!found) return nullptr;
        // Left out of the check above: the library works without this function, and Create tests
        // the pointer before calling it.
        FindSymbol(library, "omp_set_num_threads", f.omp_set_num_threads);
        // Missing presets and the like are reported on every note; only real errors are of interest.
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) f.set_log_function(level, nullptr, nullptr);
        return &f;
    }();
    return opened;
}

// An early return after the object exists frees what was made so far through the destructor, which
// is why that tests each pointer. The settings must be complete before new_synth, which reads
// them.
std::unique_ptr<FluidMidiSynth> FluidMidiSynth::Create(int rate, const std::string& soundFont) {
    const FluidLibrary* f = OpenFluidSynth();
    if (!f) return nullptr;
    // FluidSynth may be built to load a SoundFont's samples on a team of OpenMP threads, as large as
    // the machine has cores unless the calling thread asks for another size, and the team stays
    // parked for the rest of that thread's life. Loading happens once per synthesiser, on whichever
    // thread makes it (the preparation's, the window thread's): each loads alone.
    if (f->omp_set_num_threads) f->omp_set_num_threads(1);
    std::unique_ptr<FluidMidiSynth> s(new FluidMidiSynth);
    s->fluid_ = f;
    s->settings_ = f->new_settings();
    if (!s->settings_) return nullptr;
    f->settings_setnum(s->settings_, "synth.sample-rate", rate);
    f->settings_setnum(s->settings_, "synth.gain", kBaseGain);
    // The output's lock already keeps every call apart.
    f->settings_setint(s->settings_, "synth.threadsafe-api", 0);
    f->settings_setint(s->settings_, "synth.cpu-cores", 1);
    // Ties the player's clock to the rendered samples instead of the system timer, keeping song
    // and sound in step.
    f->settings_setstr(s->settings_, "player.timing-source", "sample");
    s->synth_ = f->new_synth(s->settings_);
    if (!s->synth_ || f->sfload(s->synth_, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
    return s;
}

// Reverse order of creation: the player uses the synth, and the synth uses the settings.
FluidMidiSynth::~FluidMidiSynth() {
    DropSong();
    if (synth_) fluid_->delete_synth(synth_);
    if (settings_) fluid_->delete_settings(settings_);
}

// The status byte's high half names the kind, its low half the channel: 0x93 is a note-on for
// channel 3, counted from 0. System messages (0xF0 and up) are ignored.
void FluidMidiSynth::ShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    int channel = status & 0x0F;
    switch (status & 0xF0) {
        case 0x80: fluid_->noteoff(synth_, channel, data1); break;
        case 0x90: fluid_->noteon(synth_, channel, data1, data2); break;
        case 0xA0: fluid_->key_pressure(synth_, channel, data1, data2); break;
        case 0xB0: fluid_->cc(synth_, channel, data1, data2); break;
        case 0xC0: fluid_->program_change(synth_, channel, data1); break;
        case 0xD0: fluid_->channel_pressure(synth_, channel, data1); break;
        // Two 7-bit halves, low one first, make a value from 0 to 16383: 0x00 and 0x40 give 8192,
        // the wheel's centre.
        case 0xE0: fluid_->pitch_bend(synth_, channel, data1 | data2 << 7); break;
        default: break;
    }
}

void FluidMidiSynth::LongMessage(const uint8_t* bytes, size_t size) {
    // FluidSynth takes the message without its F0 and its closing F7.
    if (size < 2 || bytes[0] != 0xF0) return;
    size_t length = size - 1;
    // F0 7E 7F 09 01 F7 has size 6: length goes from 5 to 4, leaving 7E 7F 09 01. A message
    // without the closing F7 keeps its last byte.
    if (bytes[size - 1] == 0xF7) --length;
    fluid_->sysex(synth_, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(length), nullptr, nullptr,
                      nullptr, 0);
}

// Channel -1 means all of them. The notes are released, not cut, so their tails may still sound in
// later renders.
void FluidMidiSynth::NotesOff() { fluid_->all_notes_off(synth_, -1); }

// The gain is relative to the base: 0.5 sets 0.4 in the synth.
void FluidMidiSynth::SetGain(float gain) { fluid_->set_gain(synth_, static_cast<float>(kBaseGain * gain)); }

// Adds to what out already holds, so the caller must have filled its 2 * frames floats.
// write_float overwrites its target, hence the scratch buffer. Left goes to the even places and
// right to the odd ones: for 3 frames, 0, 2, 4 and 1, 3, 5.
void FluidMidiSynth::Render(float* out, size_t frames) {
    scratch_.resize(2 * frames);
    fluid_->write_float(synth_, static_cast<int>(frames), scratch_.data(), 0, 2, scratch_.data(), 1, 2);
    for (size_t i = 0; i < 2 * frames; ++i) out[i] += scratch_[i];
}

void FluidMidiSynth::DropSong() {
    if (!player_) return;
    fluid_->player_stop(player_);
    fluid_->delete_player(player_);
    player_ = nullptr;
}

// On failure no song is left, not even the earlier one, and the playing calls then do nothing. On
// success the song waits for PlaySong.
bool FluidMidiSynth::LoadSong(const std::vector<uint8_t>& file) {
    DropSong();
    NotesOff();
    song_ = file;
    player_ = fluid_->new_player(synth_);
    if (!player_) return false;
    if (fluid_->player_add_mem(player_, song_.data(), song_.size()) != FLUID_OK) {
        DropSong();
        return false;
    }
    return true;
}

void FluidMidiSynth::PlaySong(bool loop) {
    if (!player_) return;
    // The player counts the plays left: 1 plays once, -1 for ever.
    fluid_->player_set_loop(player_, loop ? -1 : 1);
    fluid_->player_play(player_);
}

void FluidMidiSynth::PauseSong() {
    if (!player_) return;
    fluid_->player_stop(player_);
    NotesOff();
}

void FluidMidiSynth::StopSong() {
    if (!player_) return;
    fluid_->player_stop(player_);
    // Stopping the player keeps its place, as PauseSong relies on; only this seek makes the next
    // PlaySong begin at the start.
    fluid_->player_seek(player_, 0);
    NotesOff();
}

bool FluidMidiSynth::IsSongPlaying() { return player_ && fluid_->player_get_status(player_) == FLUID_PLAYER_PLAYING; }

int FluidMidiSynth::SongPosition() { return player_ ? fluid_->player_get_current_tick(player_) : 0; }

}  // namespace platform
