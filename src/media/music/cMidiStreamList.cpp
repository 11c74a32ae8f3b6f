/*
 * Pauses and destroys the players of all channels before a new one is made, so a path that is then
 * refused still ends the music that was playing.
 */
#include "media/music/cMidiStreamList.h"

#include <string>

#include "support/FileUtil.h"

void cMidiStreamList::StopAll(int pause) {
    for (auto& player : m_vPlayer)
        if (player) player->Stop(pause);
}

int cMidiStreamList::PlayFile(int channel, const char* path, int loop) {
    StopAll(1);
    for (auto& player : m_vPlayer) player.reset();
    std::string extension;
    if (!path || !GetExtension(extension, path) || extension != "mid") return 0;
    std::unique_ptr<cMidiStream>& place = m_vPlayer.At(channel);
    place = std::make_unique<cMidiStream>(path);
    if (place->m_pImage.empty()) return 0;
    place->Play(0, m_vValue.At(channel), loop);
    return 1;
}
