#pragma once
// Ogg music through the Ogg player library: the library loaded by name, one player object per channel
// made by its CreateVox, and the objects driven through their slots.
#include <cstdint>
#include <vector>

#include "media/music/BgmFiles.h"
#include "platform/ogg/VoxLibrary.h"

class cVoxPlayer {
public:
    // 1 when the library and CreateVox were found; otherwise the error box "oggの初期化に失敗！".
    int Load();
    // 1 when n objects were made; objects of an earlier call are destroyed first.
    int CreatePlayers(int n);
    // 1 when the row's file plays; volume in per cent, loop non-zero for ever.
    int Play(int channel, const OGGFILE* row, int loop, int volume);
    void Stop();
    void SetVolume(int channel, float volume);
    // Destroys every object and frees the library; the result of freeing it, 0 when none was loaded.
    int Release();

    std::vector<platform::VoxPlayer*> m_ppPlayer;
    int32_t m_nPlayers = 0;
    // The channel whose object plays, -1 for none.
    int32_t m_nCurrent = -1;
    platform::VoxLibrary* m_hLib = nullptr;
    platform::CreateVoxProc m_pfnCreateVox = nullptr;

private:
    platform::VoxPlayer* Player(int channel) const;
    void DestroyPlayers();
};
