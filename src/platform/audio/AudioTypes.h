#pragma once
// The wave-format record and the sound-buffer constants that the program's sound code is written in.
#include "platform/Types.h"

constexpr WORD WAVE_FORMAT_PCM = 1;

// The format of a wave file as its "fmt " chunk stores it (18 bytes, little-endian).
struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

// Play flag: start again at the end instead of stopping.
constexpr DWORD DSBPLAY_LOOPING = 0x1;

// Volumes are hundredths of a decibel: -10000 is silence, 0 the sound as recorded.
constexpr long DSBVOLUME_MIN = -10000;
constexpr long DSBVOLUME_MAX = 0;
