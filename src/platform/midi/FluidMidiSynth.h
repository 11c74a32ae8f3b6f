#pragma once
// FluidSynth with a General MIDI SoundFont, rendering at the mixer's rate. It runs no thread and no
// driver of its own: the mixer pulls its frames, and its file player keeps time by those frames. The
// library is opened when the first synthesiser is made.
#include <string>

#include "platform/midi/MidiSynth.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace platform {

struct FluidLibrary;

class FluidMidiSynth : public MidiSynth {
public:
    // Null when FluidSynth cannot be set up or the SoundFont (a host path) cannot be loaded.
    static std::unique_ptr<FluidMidiSynth> Create(int rate, const std::string& soundFont);
    ~FluidMidiSynth() override;

    void ShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
    void LongMessage(const uint8_t* bytes, size_t size) override;
    void NotesOff() override;
    void SetGain(float gain) override;
    void Render(float* out, size_t frames) override;
    bool LoadSong(const std::vector<uint8_t>& file) override;
    void PlaySong(bool loop) override;
    void PauseSong() override;
    void StopSong() override;
    bool IsSongPlaying() override;
    int SongPosition() override;

private:
    FluidMidiSynth() = default;
    void DropSong();

    const FluidLibrary* fluid_ = nullptr;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    std::vector<uint8_t> song_;
    std::vector<float> scratch_;
};

}  // namespace platform
