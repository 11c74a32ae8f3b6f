#pragma once
// What the music tests share: a headless program with a fresh mixer and MIDI output, and rendering.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/midi/MidiOut.h"
#include "platform/midi/MidiStreamDevice.h"
#include "support/Log.h"

namespace music_test {

// Start and end of every music test: headless, the null synthesiser unless a test asks for another,
// an empty mixer, a new report.
inline void ResetMusic(platform::MidiSynthKind kind = platform::MidiSynthKind::Null) {
    testing_support::ResetProgramState();
    platform::SetMidiOutAvailable(true);
    platform::SetMidiSynthKind(kind);
    platform::ResetMidiOutput();
    platform::CloseAudioOutput();
    platform::AudioMixer().Clear();
}

inline std::vector<float> Render(size_t frames) {
    std::vector<float> out(2 * frames);
    platform::RenderAudio(out.data(), frames);
    return out;
}

inline float Peak(const std::vector<float>& samples, size_t fromFrame, size_t toFrame) {
    float peak = 0;
    for (size_t i = 2 * fromFrame; i < 2 * toFrame && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// The logged messages as "frame: bytes in hex", texts as "frame: text".
inline std::vector<std::string> LogLines(const std::vector<platform::MidiLogEntry>& log) {
    std::vector<std::string> lines;
    for (const auto& e : log) {
        std::string line = std::to_string(e.frame) + ":";
        for (uint8_t b : e.bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            line += hex;
        }
        if (!e.text.empty()) line += " " + e.text;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace music_test
