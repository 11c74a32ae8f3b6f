#pragma once
// MIDI music through the outside MIDI library: its device opened, each file added to the library's
// list under the channel's id and played from there.
#include <cstdint>

class cGGS4Player {
public:
    // 1 when the library loaded and its device opened (device -1100 with DirectMusic, else -1).
    int Open(int useDirectMusic);
    // Pauses (pause non-zero) or stops.
    void Stop(int pause);
    // 1 when the file plays; only the extension "mid" is taken. Volume in per cent.
    int Play(int id, const char* path, int loop, int volume);

    int32_t m_nTrack = 0;
    // The master volume last set, -127 to 0.
    int32_t m_nVolume = 0;
    // What the last stop or pause found playing; kept, not read.
    int32_t m_nSavedTrack = 0;
    int32_t m_nSavedPos = 0;
    int32_t m_nSavedVolume = 0;
};
