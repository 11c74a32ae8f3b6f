#pragma once
// The music manager: the music of the menu screens and of the stage, as numbered entries that each
// hold an Ogg row, a MIDI row and the kind of file set last. Ogg files play through the Ogg player
// library; MIDI files through the outside MIDI library when its device opens, otherwise through the
// program's own stream players. Only the window thread drives it.
#include <cstdint>

#include "media/music/BgmFiles.h"
#include "media/music/cGGS4Player.h"
#include "media/music/cMidiStreamList.h"
#include "media/music/cVoxPlayer.h"
#include "support/cVector.h"

class cBgmPlayer {
public:
    // Per entry: both rows hold the same unrecognised file, an Ogg file, a MIDI file.
    enum { KIND_NONE = 0, KIND_OGG = 1, KIND_MIDI = 2 };
    // Per channel: silent, playing Ogg, playing MIDI.
    enum { CHANNEL_SILENT = 0, CHANNEL_OGG = 1, CHANNEL_MIDI = 2 };

    ~cBgmPlayer();

    // 0 when the Ogg player library is missing; the manager then stays uninitialised.
    int Init(int channels, OGGFILE* oggTable, BGMFILE* midiTable, int entries, int useDirectMusic);
    int SetChannels(int channels);
    // 1 when the file's kind was recognised.
    int SetEntry(int entry, const char* path, int volume);
    // 1 when the entry plays (or already played), 0 when nothing could be played. Stop mode 0 stops
    // the MIDI side, 1 pauses it.
    int Play(int channel, int entry, int loop, int stopMode, int force);
    void Stop();
    int Release();

    int32_t m_bInit = 0;
    cVoxPlayer m_Vox;
    OGGFILE* m_pOggTable = nullptr;
    int32_t m_bGGS4 = 0;
    cGGS4Player m_GGS4;
    cMidiStreamList m_Streams;
    BGMFILE* m_pMidiTable = nullptr;
    // The entry last played successfully, -1 for none.
    int32_t m_nCurEntry = -1;
    cVector<int32_t> m_vKind;
    cVector<int32_t> m_vChannelState;

private:
    int PlayOgg(int channel, int entry, int loop);
    int PlayMidi(int channel, int entry, int loop);
    void StopMidi(int mode);
    // An entry number that indexes the tables: a bad one is reported by the checked access and
    // becomes entry 0.
    int CheckedEntry(int entry);
};

extern cBgmPlayer bgmMain;
