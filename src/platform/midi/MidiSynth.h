#pragma once
// The General MIDI synthesiser that MIDI music plays on: FluidSynth with a SoundFont, or, headless, a
// null synthesiser that sounds nothing and logs every event with the frame it came at.
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What the null synthesiser was given: the bytes of a message, or a text for the file player's steps,
// at the frame where the output stood.
struct MidiLogEntry {
    uint64_t frame = 0;
    std::vector<uint8_t> bytes;
    std::string text;
};

class MidiSynth {
public:
    virtual ~MidiSynth() = default;

    virtual void ShortMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // A system-exclusive message from its F0 on.
    virtual void LongMessage(const uint8_t* bytes, size_t size) = 0;
    // Every sounding note is let go.
    virtual void NotesOff() = 0;
    // 1 plays as the SoundFont was made; 0 is silence.
    virtual void SetGain(float gain) = 0;
    // Adds `frames` stereo frames of what sounds to `out`.
    virtual void Render(float* out, size_t frames) = 0;

    // A whole standard MIDI file played by the synthesiser's own file player (what the outside MIDI
    // library does with the files it is given). Loading stops the previous one.
    virtual bool LoadSong(const std::vector<uint8_t>& file) = 0;
    virtual void PlaySong(bool loop) = 0;
    // Pausing keeps the position; stopping goes back to the start.
    virtual void PauseSong() = 0;
    virtual void StopSong() = 0;
    virtual bool IsSongPlaying() = 0;
    // The position in ticks.
    virtual int SongPosition() = 0;

    // What was given since the last call, for a synthesiser that keeps a log.
    virtual std::vector<MidiLogEntry> TakeLog() { return {}; }
};

enum class MidiSynthKind {
    Automatic,  // FluidSynth, or the null synthesiser when headless
    FluidSynth,
    Null,
};

// Takes effect for the next synthesiser made (see ResetMidiOutput).
void SetMidiSynthKind(MidiSynthKind kind);
// A SoundFont file (host path) to use instead of the system's General MIDI one; empty for the default.
void SetSoundFont(const std::string& path);

// A synthesiser of the chosen kind at the rate; FluidSynth falls back to the null one when it or its
// SoundFont cannot be loaded.
std::unique_ptr<MidiSynth> CreateMidiSynth(int rate);

// Opens the audio output (see OpenAudioOutput) and begins to make, on a thread of its own, the
// FluidSynth synthesiser that CreateMidiSynth will be asked for at the rate the output runs at:
// opening FluidSynth and loading its SoundFont take a third of a second, which a windowed start
// spends beside the making of its window rather than in front of the title's music. CreateMidiSynth
// takes it (waiting for it if it is not ready) when the kind, rate and SoundFont still match, and
// makes its own otherwise. Nothing is prepared, and nothing opened, for the null synthesiser
// (headless runs). The answer tells when the preparation has ended (false when there is none, or it
// failed), for a caller that must know when the SoundFont has been read.
std::shared_future<bool> PrepareMidiSynth();

}  // namespace platform
