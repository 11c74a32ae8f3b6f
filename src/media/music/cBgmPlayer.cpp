/*
 * Routes numbered music entries to the Ogg player or to one of two MIDI players. SetEntry stores a
 * path in the row of its type and notes the kind; Play chooses the side by that kind and silences
 * the other once the new music has started. Init settles in m_bGGS4 which MIDI player the later
 * calls use, and it must succeed first, as the other public calls do nothing while m_bInit is 0.
 */
#include "media/music/cBgmPlayer.h"

#include <string>

#include "media/music/GGS4.h"
#include "support/FileUtil.h"


cBgmPlayer::~cBgmPlayer() { Release(); }

int cBgmPlayer::Init(int channels, OGGFILE* oggTable, BGMFILE* midiTable, int entries, int useDirectMusic) {
    // Set before anything else because SetChannels and Release, both called below, return at once
    // while it is 0.
    m_bInit = 1;
    m_bGGS4 = m_GGS4.Open(useDirectMusic) ? 1 : 0;
    if (!m_bGGS4) {
        m_Streams.m_vPlayer.clear();
        m_Streams.m_vValue.clear();
    }
    if (!m_Vox.Load()) {
        // Without Ogg players and per-channel lists nothing could be played; every later call finds
        // the manager uninitialised and does nothing.
        Release();
        return 0;
    }
    SetChannels(channels);
    // Only the pointers are kept, so both tables must outlive the manager's use of them and have
    // at least as many rows as there are entries.
    m_pOggTable = oggTable;
    m_pMidiTable = midiTable;
    // Until SetEntry gives an entry a kind, Play tries both of its starting rows, Ogg first.
    m_vKind.assign(entries > 0 ? entries : 0, KIND_NONE);
    return 1;
}

int cBgmPlayer::SetChannels(int channels) {
    if (!m_bInit) return 1;
    if (!m_bGGS4) {
        // Emptied before the resize, so that the channels get new stream players instead of
        // keeping earlier ones.
        m_Streams.m_vPlayer.clear();
        m_Streams.m_vPlayer.resize(channels);
        m_Streams.m_vValue.assign(channels, 0);
    }
    m_Vox.CreatePlayers(channels);
    m_vChannelState.assign(channels, CHANNEL_SILENT);
    return 1;
}

int cBgmPlayer::CheckedEntry(int entry) {
    if (entry >= 0 && entry < static_cast<int>(m_vKind.size())) return entry;
    // Called only for the report the checked access makes; its result is dropped.
    m_vKind.At(entry);
    return 0;
}

int cBgmPlayer::SetEntry(int entry, const char* path, int volume) {
    if (!m_bInit) return 1;
    entry = CheckedEntry(entry);
    OGGFILE& ogg = m_pOggTable[entry];
    BGMFILE& midi = m_pMidiTable[entry];
    std::string file = path ? path : "";
    std::string extension;
    if (!GetExtension(extension, file)) {
        file.clear();
        volume = 0;
    } else if (extension == "mid" || extension == "MID") {
        // Stored with a lower-case extension, the only spelling cGGS4Player::Play takes. The Ogg
        // row keeps whatever it held.
        ReplaceExtension(midi.szFile, file, "mid");
        midi.nVolume = volume;
        m_vKind.At(entry) = KIND_MIDI;
        return 1;
    } else if (extension == "ogg" || extension == "OGG") {
        ogg.szFile = file;
        ogg.nVolume = volume;
        m_vKind.At(entry) = KIND_OGG;
        return 1;
    }
    // Reached without an extension, with both rows blanked, or with an unrecognised one. Mixed
    // case such as "Mid" counts as unrecognised, so the path goes into both rows and Play tries
    // each side.
    ogg.szFile = midi.szFile = file;
    ogg.nVolume = midi.nVolume = volume;
    m_vKind.At(entry) = KIND_NONE;
    return 0;
}

int cBgmPlayer::PlayOgg(int channel, int entry, int loop) {
    const OGGFILE& row = m_pOggTable[entry];
    if (!m_Vox.Play(channel, &row, loop, row.nVolume)) return 0;
    m_vChannelState.At(channel) = CHANNEL_OGG;
    return 1;
}

int cBgmPlayer::PlayMidi(int channel, int entry, int loop) {
    const BGMFILE& row = m_pMidiTable[entry];
    int played = m_bGGS4 ? m_GGS4.Play(channel, row.szFile.c_str(), loop, row.nVolume)
                         : m_Streams.PlayFile(channel, row.szFile.c_str(), loop);
    if (!played) return 0;
    m_vChannelState.At(channel) = CHANNEL_MIDI;
    return 1;
}

void cBgmPlayer::StopMidi(int mode) {
    if (m_bGGS4)
        m_GGS4.Stop(mode);
    else
        m_Streams.StopAll(mode);
}

int cBgmPlayer::Play(int channel, int entry, int loop, int stopMode, int force) {
    if (!m_bInit || (entry == m_nCurEntry && !force)) return 1;
    // The number is kept as it was passed, before the check. With 7 entries, a request for 9 plays
    // entry 0, and repeating it without force returns 1 without starting the music again.
    m_nCurEntry = entry;
    entry = CheckedEntry(entry);
    switch (m_vKind.At(entry)) {
        case KIND_OGG:
            if (PlayOgg(channel, entry, loop)) {
                StopMidi(0);
                return 1;
            }
            break;
        case KIND_MIDI:
            if (PlayMidi(channel, entry, loop)) {
                m_Vox.Stop();
                return 1;
            }
            break;
        default:
            if (PlayOgg(channel, entry, loop)) {
                // Only for an entry without a kind does stopMode decide whether the MIDI side is
                // paused or stopped; an Ogg entry always stops it.
                StopMidi(stopMode);
                return 1;
            }
            if (PlayMidi(channel, entry, loop)) {
                m_Vox.Stop();
                return 1;
            }
            break;
    }
    m_vChannelState.At(channel) = CHANNEL_SILENT;
    // With no current entry, the same request is tried afresh next time instead of being taken as
    // already playing.
    m_nCurEntry = -1;
    m_Vox.Stop();
    StopMidi(0);
    return 0;
}

void cBgmPlayer::Stop() {
    if (!m_bInit) return;
    StopMidi(0);
    m_Vox.Stop();
}

int cBgmPlayer::Release() {
    if (!m_bInit) return 0;
    int result = m_Vox.Release();
    if (m_bGGS4) {
        GGS4Unload();
    } else {
        m_Streams.m_vPlayer.clear();
        m_Streams.m_vValue.clear();
    }
    // Makes a second release, such as the destructor's after an explicit one, return 0 without
    // touching the players.
    m_bInit = 0;
    return result;
}
