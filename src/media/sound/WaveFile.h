#pragma once
// The reader of the sound effects' wave files: RIFF WAVE files of uncompressed PCM.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"

// A wave file's samples and format as read.
struct WAVEDATA {
    std::vector<uint8_t> lpData;
    // The bytes of the data chunk that the file really holds.
    int32_t nSize = 0;
    WAVEFORMATEX wfx;
};

// false without a message when the file cannot be opened or has no "fmt " or data chunk; a file that
// is no RIFF WAVE file, or whose format has an extension, is reported as well.
bool ReadWaveFile(const std::string& path, WAVEDATA& wave);
// The same over a file's bytes; the path only names the file in the report.
bool ParseWaveFile(const std::string& path, const uint8_t* bytes, size_t size, WAVEDATA& wave);
void FreeWaveData(WAVEDATA& wave);
