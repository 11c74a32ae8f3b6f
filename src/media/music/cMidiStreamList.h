#pragma once
// The MIDI stream players of the music manager, one place per channel.
#include <cstdint>
#include <memory>

#include "media/music/cMidiStream.h"
#include "support/cVector.h"

class cMidiStreamList {
public:
    void StopAll(int pause);
    // 1 when the file plays; every player is destroyed first and a new one made for the file.
    int PlayFile(int channel, const char* path, int loop);

    // Empty where a channel has no player.
    cVector<std::unique_ptr<cMidiStream>> m_vPlayer;
    // Per channel, handed to Play, which does not use it.
    cVector<int32_t> m_vValue;
};
