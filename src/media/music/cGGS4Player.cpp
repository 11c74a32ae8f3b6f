/*
 * Plays one MIDI file at a time through the library's binding object, once Open has succeeded;
 * Play pauses the current music, adds the new file to the list, sets the volume and starts it.
 */
#include "media/music/cGGS4Player.h"

#include <string>

#include "media/music/GGS4.h"
#include "support/FileUtil.h"

int cGGS4Player::Open(int useDirectMusic) {
    if (GGS4Load() == 1) return 0;
    if (GGS4Instance()->OpenDevice(useDirectMusic ? -1100 : -1, 0) != 0) return 0;
    m_nTrack = m_nSavedTrack = m_nSavedPos = m_nSavedVolume = 0;
    return 1;
}

void cGGS4Player::Stop(int pause) {
    GGS4PLAYERSTATUS status;
    GGS4Instance()->GetPlayerStatus(&status);
    // Anything not playing leaves the saved values alone.
    if (status.nState == 1) {
        m_nSavedTrack = m_nTrack;
        m_nSavedPos = status.nPosition;
        m_nSavedVolume = m_nVolume;
    }
    if (pause)
        GGS4Instance()->Pause();
    else
        GGS4Instance()->Stop(0);
}

int cGGS4Player::Play(int id, const char* path, int loop, int volume) {
    // Comes before the checks, so a refused file still leaves the earlier music paused.
    Stop(1);
    std::string extension;
    if (!path || !GetExtension(extension, path) || extension != "mid") return 0;
    if (!IsNameInsideFolder(path) || GGS4Instance()->AddListFromFileA(path, 0, id) != 0) return 0;
    // 100 per cent gives 127 - 127 = 0, and 50 gives 63 - 127 = -64.
    m_nVolume = static_cast<int32_t>(volume * 1.27) - 127;
    GGS4Instance()->SetMasterVolume(m_nVolume);
    GGS4Instance()->Play(loop ? 1 : 0, id, 0, 0, 0);
    m_nTrack = id;
    return 1;
}
