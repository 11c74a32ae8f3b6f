/*
 * Turns the messages and song steps it is given into log entries stamped with a frame count that
 * only Render advances, and hands them over through TakeLog.
 */
#include "platform/midi/NullMidiSynth.h"

#include <cstdio>

namespace platform {

namespace {
constexpr size_t kKept = 65536;
}

void NullMidiSynth::Log(std::vector<uint8_t> bytes, std::string text) {
    // At the limit the oldest entry goes first, so a log that nobody takes stops growing at 65536
    // entries.
    if (log_.size() == kKept) log_.pop_front();
    log_.push_back({frame_, std::move(bytes), std::move(text)});
}

void NullMidiSynth::ShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    // Program changes and channel pressure have one data byte.
    if (status >= 0xC0 && status <= 0xDF)
        Log({status, data1}, "");
    else
        Log({status, data1, data2}, "");
}

void NullMidiSynth::LongMessage(const uint8_t* bytes, size_t size) { Log({bytes, bytes + size}, ""); }

void NullMidiSynth::NotesOff() { Log({}, "notes off"); }

void NullMidiSynth::SetGain(float gain) {
    char text[32];
    std::snprintf(text, sizeof text, "gain %.3f", gain);
    Log({}, text);
}

// The buffer is left as it is, since a synthesiser adds to it: after blocks of 512 and 256 frames
// the next event is logged at frame 768.
void NullMidiSynth::Render(float*, size_t frames) { frame_ += frames; }

// Accepts any bytes, even none, without parsing or keeping them.
bool NullMidiSynth::LoadSong(const std::vector<uint8_t>& file) {
    songPlaying_ = false;
    Log({}, "song " + std::to_string(file.size()) + " bytes");
    return true;
}

void NullMidiSynth::PlaySong(bool loop) {
    songPlaying_ = true;
    Log({}, loop ? "song play loop" : "song play");
}

void NullMidiSynth::PauseSong() {
    songPlaying_ = false;
    Log({}, "song pause");
}

void NullMidiSynth::StopSong() {
    songPlaying_ = false;
    Log({}, "song stop");
}

bool NullMidiSynth::IsSongPlaying() { return songPlaying_; }

int NullMidiSynth::SongPosition() { return 0; }

// Empties the log but not frame_, so later entries go on from the same count.
std::vector<MidiLogEntry> NullMidiSynth::TakeLog() {
    std::vector<MidiLogEntry> out(log_.begin(), log_.end());
    log_.clear();
    return out;
}

}  // namespace platform
