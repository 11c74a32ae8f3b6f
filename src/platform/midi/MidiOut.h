#pragma once
// The program's MIDI output: one synthesiser, mixed as a stream of the audio mixer, that the MIDI
// stream device and the outside MIDI library's stand-in both play into. Time is the output's frames:
// between two slices of rendering each sequence plays the events that have come due, so a file plays
// the same whether a device pulls the frames in real time or a test renders them at once.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/midi/MidiSynth.h"

namespace platform {

// Something that plays timed events into the synthesiser.
class MidiSequence {
public:
    virtual ~MidiSequence() = default;
    // Plays every event that is due; gives the frames until the next one, infinity when none waits.
    virtual double Step(MidiSynth& synth, int rate) = 0;
    virtual void Elapse(size_t frames) = 0;
};

class MidiOut : public AudioStream {
public:
    // The output, with the audio output opened, the synthesiser made and the stream in the mixer.
    static MidiOut& Get();

    // Everything below is called with this lock held; the mixer's thread takes it to render.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
    MidiSynth& Synth() { return *synth_; }
    void Add(MidiSequence* sequence);
    void Remove(MidiSequence* sequence);
    bool Has(MidiSequence* sequence) const;

    void Mix(float* out, size_t frames, int rate) override;

private:
    friend std::vector<MidiLogEntry> TakeMidiLog();
    friend void ResetMidiOutput();

    std::mutex mutex_;
    std::unique_ptr<MidiSynth> synth_;
    std::vector<MidiSequence*> sequences_;
};

// What the null synthesiser logged since the last call.
std::vector<MidiLogEntry> TakeMidiLog();
// Drops the synthesiser; the next use makes one of the kind chosen then (for tests).
void ResetMidiOutput();

}  // namespace platform
