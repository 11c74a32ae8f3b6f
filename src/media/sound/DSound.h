#pragma once
// Sound effects: one slot per effect, each a buffer with the wave file's samples and duplicates of it
// so that an effect can overlap itself; the buffers of a slot are played in turn.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "support/cVector.h"

namespace platform {
class Mixer;
struct SoundBuffer;
}  // namespace platform

struct DSSOUNDDATA {
    // The wave file's path.
    std::string szName;
    // The source buffer, then its duplicates; empty (absent) until the slot is loaded.
    std::vector<platform::SoundBuffer*> lpBuffer;
    int32_t nNumBuffers = 0;
    // The buffer to play next.
    int32_t nNext = 0;
};

// One entry of the name list that DSLoadSounds loads the slots from.
struct DSSOUNDLOAD {
    std::string szPath;
    int32_t nNumBuffers = 1;
    int32_t nVolume = 0;
    int32_t nReserved = 0;
};

// The sound output, null when there is none: every operation then returns at once.
extern platform::Mixer* lpDS;
extern HWND hDSWnd;

// The program's effects: the built-in ones first, then the sound table's.
extern cVector<DSSOUNDDATA> vecSound;
extern cVector<DSSOUNDLOAD> vecSoundLoad;

// The format asked for is that of the program's own effects; the output mixes every buffer to the
// device's format, whatever it is.
bool DSInit(HWND hwnd, DWORD samplesPerSec, WORD bitsPerSample, WORD channels);
void DSRelease();
int DSLoadSounds(cVector<DSSOUNDDATA>& slots, cVector<DSSOUNDLOAD>& names, long volume);
bool DSLoadSound(DSSOUNDDATA* slot, const std::string& path, int count, long volume);
bool DSCreateSoundBuffer(platform::SoundBuffer** out, const std::string& path);
bool DSDuplicateBuffer(platform::SoundBuffer** out, platform::SoundBuffer* source);
// Safe from any thread: the window thread plays requested effects, the menus the cursor sound.
void DSPlay(DSSOUNDDATA* slot, DWORD flags);
long DSSetVolume(DSSOUNDDATA* slot, int index, long volume, int relative);
long DSGetVolume(DSSOUNDDATA* slot, int index);
