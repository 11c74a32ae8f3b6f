/*
 * Drives music players made by a library that is loaded at run time. Load has to find CreateVox
 * before CreatePlayers can make any objects. Play keeps one channel sounding at a time and
 * remembers it in m_nCurrent, and Release destroys the objects before it frees the library they
 * came from.
 */
#include "media/music/cVoxPlayer.h"

#include <limits>

#include "support/FileUtil.h"
#include "support/MesBox.h"

namespace {
// The loop count that repeats without end.
constexpr int32_t kLoopForEver = std::numeric_limits<int32_t>::max();
}  // namespace

// Gives null for a channel out of range, so callers need only one test.
platform::VoxPlayer* cVoxPlayer::Player(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(m_ppPlayer.size())) return nullptr;
    return m_ppPlayer[channel];
}

int cVoxPlayer::Load() {
    m_hLib = platform::LoadVoxLibrary("Vox.dll");
    m_pfnCreateVox = platform::GetVoxProcAddress(m_hLib, "CreateVox");
    if (!m_pfnCreateVox) {
        ErrorBoxF("oggの初期化に失敗！");
        return 0;
    }
    return 1;
}

void cVoxPlayer::DestroyPlayers() {
    for (platform::VoxPlayer* player : m_ppPlayer)
        if (player) player->Destroy();
    m_ppPlayer.clear();
    m_nCurrent = -1;
}

int cVoxPlayer::CreatePlayers(int n) {
    m_nPlayers = n;
    DestroyPlayers();
    for (int i = 0; i < n; ++i) {
        platform::VoxPlayer* player = m_pfnCreateVox ? m_pfnCreateVox() : nullptr;
        if (!player) {
            OutOfMemoryExit();
            return 0;
        }
        m_ppPlayer.push_back(player);
    }
    return 1;
}

int cVoxPlayer::Play(int channel, const OGGFILE* row, int loop, int volume) {
    if (!row || row->szFile.empty()) return 0;
    platform::VoxPlayer* player = Player(channel);
    if (!player) return 0;
    // Silences whichever channel is playing before the new file is loaded; a failed load therefore
    // leaves no music and m_nCurrent at -1.
    Stop();
    player->Unload();
    if (!IsNameInsideFolder(row->szFile) || !player->Load(row->szFile.c_str())) {
        m_nCurrent = -1;
        return 0;
    }
    // At 100 the player keeps the full volume that every load gives it.
    if (volume < 100) player->SetVolume(static_cast<float>(volume * 0.01));
    player->SetLoop(loop ? kLoopForEver : 0);
    player->Play();
    m_nCurrent = channel;
    return 1;
}

void cVoxPlayer::Stop() {
    if (m_nCurrent == -1) return;
    if (platform::VoxPlayer* player = Player(m_nCurrent)) player->Stop();
    m_nCurrent = -1;
}

void cVoxPlayer::SetVolume(int channel, float volume) {
    if (platform::VoxPlayer* player = Player(channel)) player->SetVolume(volume);
}

int cVoxPlayer::Release() {
    DestroyPlayers();
    // The players are gone by now in either case; a second Release finds no library and gives 0.
    if (!m_hLib) return 0;
    int result = platform::FreeVoxLibrary(m_hLib);
    m_hLib = nullptr;
    m_pfnCreateVox = nullptr;
    return result;
}
