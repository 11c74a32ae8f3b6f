/*
 * Declares a MidiSynth that records instead of sounding: what it is given goes through Log, and
 * TakeLog drains it.
 */
#pragma once
// The headless synthesiser: silent, and a log of everything it was given (the most recent 65536).
#include <deque>

#include "platform/midi/MidiSynth.h"

namespace platform {

// Takes no lock, so calls from several threads must be kept apart by the caller.
class NullMidiSynth : public MidiSynth {
public:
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
    std::vector<MidiLogEntry> TakeLog() override;

private:
    void Log(std::vector<uint8_t> bytes, std::string text);

    // Neither a new song nor TakeLog resets this.
    uint64_t frame_ = 0;
    // Set by PlaySong until a load, pause or stop; no song ends by itself here.
    bool songPlaying_ = false;
    // Oldest entry first.
    std::deque<MidiLogEntry> log_;
};

}  // namespace platform
