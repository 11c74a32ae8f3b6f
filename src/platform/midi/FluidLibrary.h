#pragma once
// FluidSynth's functions, found by name in the library when the first synthesiser is made: a program
// that plays no MIDI music (and every headless run) never loads it and the many libraries it brings,
// as the outside MIDI library was loaded at run time by the original program too. Every call into
// the library goes through this one table.
#include <fluidsynth.h>

namespace platform {

struct FluidLibrary {
    decltype(&::fluid_set_log_function) set_log_function;
    decltype(&::new_fluid_settings) new_settings;
    decltype(&::delete_fluid_settings) delete_settings;
    decltype(&::fluid_settings_setnum) settings_setnum;
    decltype(&::fluid_settings_setint) settings_setint;
    decltype(&::fluid_settings_setstr) settings_setstr;
    decltype(&::new_fluid_synth) new_synth;
    decltype(&::delete_fluid_synth) delete_synth;
    decltype(&::fluid_synth_sfload) sfload;
    decltype(&::fluid_synth_noteoff) noteoff;
    decltype(&::fluid_synth_noteon) noteon;
    decltype(&::fluid_synth_key_pressure) key_pressure;
    decltype(&::fluid_synth_cc) cc;
    decltype(&::fluid_synth_program_change) program_change;
    decltype(&::fluid_synth_channel_pressure) channel_pressure;
    decltype(&::fluid_synth_pitch_bend) pitch_bend;
    decltype(&::fluid_synth_sysex) sysex;
    decltype(&::fluid_synth_all_notes_off) all_notes_off;
    decltype(&::fluid_synth_set_gain) set_gain;
    decltype(&::fluid_synth_write_float) write_float;
    decltype(&::new_fluid_player) new_player;
    decltype(&::delete_fluid_player) delete_player;
    decltype(&::fluid_player_add_mem) player_add_mem;
    decltype(&::fluid_player_set_loop) player_set_loop;
    decltype(&::fluid_player_play) player_play;
    decltype(&::fluid_player_stop) player_stop;
    decltype(&::fluid_player_seek) player_seek;
    decltype(&::fluid_player_get_status) player_get_status;
    decltype(&::fluid_player_get_current_tick) player_get_current_tick;
    // The OpenMP run-time's, where FluidSynth is built with it (null otherwise): the size of the team
    // of threads that loads a SoundFont's samples, a setting of each calling thread.
    void (*omp_set_num_threads)(int) = nullptr;
};

// The table, the library opened on the first call; null when it or one of its functions cannot be
// found. The same table for the whole run (a test may put a function of its own in a place).
FluidLibrary* OpenFluidSynth();

}  // namespace platform
