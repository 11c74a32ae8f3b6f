/*
 * Feeds one shared synthesiser from a set of timed sequences and renders it into the mixer's
 * buffer. Get() sets up the output, and Mix() alternates between letting sequences play due events
 * and rendering up to the next one. A single mutex guards the synthesiser and the sequence list.
 */
#include "platform/midi/MidiOut.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioDevice.h"

namespace platform {

namespace {

MidiOut& Instance() {
    // Never destroyed: the device thread may still render while static objects are torn down.
    static MidiOut* out = new MidiOut;
    return *out;
}

}  // namespace

MidiOut& MidiOut::Get() {
    MidiOut& out = Instance();
    OpenAudioOutput();
    // The mixer's lock is taken before this one when rendering, so never inside it.
    AudioMixer().AddStream(&out);
    int rate = AudioMixer().Rate();
    std::lock_guard<std::mutex> lock(out.mutex_);
    if (!out.synth_) out.synth_ = CreateMidiSynth(rate);
    return out;
}

void MidiOut::Add(MidiSequence* sequence) {
    // A sequence listed twice would be stepped and elapsed twice per slice, and so run too fast.
    if (!Has(sequence)) sequences_.push_back(sequence);
}

void MidiOut::Remove(MidiSequence* sequence) {
    sequences_.erase(std::remove(sequences_.begin(), sequences_.end(), sequence), sequences_.end());
}

bool MidiOut::Has(MidiSequence* sequence) const {
    return sequence && std::find(sequences_.begin(), sequences_.end(), sequence) != sequences_.end();
}

void MidiOut::Mix(float* out, size_t frames, int rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!synth_) return;
    size_t done = 0;
    while (done < frames) {
        double due = std::numeric_limits<double>::infinity();
        for (MidiSequence* s : sequences_) due = std::min(due, s->Step(*synth_, rate));
        size_t n = frames - done;
        // Rounds up to whole frames, at least one so the loop advances: an event due in 10.4
        // frames ends the slice after 11, and the sequence can carry the -0.6 into its next wait.
        if (due < static_cast<double>(n)) n = std::max<size_t>(1, static_cast<size_t>(std::ceil(due)));
        synth_->Render(out + 2 * done, n);
        for (MidiSequence* s : sequences_) s->Elapse(n);
        done += n;
    }
}

std::vector<MidiLogEntry> TakeMidiLog() {
    MidiOut& out = Instance();
    std::lock_guard<std::mutex> lock(out.mutex_);
    return out.synth_ ? out.synth_->TakeLog() : std::vector<MidiLogEntry>{};
}

void ResetMidiOutput() {
    MidiOut& out = Instance();
    std::lock_guard<std::mutex> lock(out.mutex_);
    // The sequences stay listed; Mix() leaves the buffer alone until Get() makes another
    // synthesiser.
    out.synth_.reset();
}

}  // namespace platform
