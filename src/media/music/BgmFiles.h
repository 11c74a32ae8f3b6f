#pragma once
// The rows of the music manager's two file tables, one row per music entry, and the program's two
// tables with their rows before any entry is set.
#include <cstdint>
#include <string>

struct OGGFILE {
    std::string szFile;
    // Per cent: 100 plays at the player's full volume.
    int32_t nVolume = 0;
};

struct BGMFILE {
    // Always with the extension "mid".
    std::string szFile;
    int32_t nReserved = 0;
    int32_t nVolume = 0;
};

// Entries 0-5 are the menu screens, 6 the stage.
constexpr int kBgmEntries = 7;
extern OGGFILE OggFileTable[kBgmEntries];
extern BGMFILE MidiFileTable[kBgmEntries];
