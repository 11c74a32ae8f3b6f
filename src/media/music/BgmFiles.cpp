/*
 * Gives the two music tables their starting rows, in which an entry's Ogg and MIDI files share a
 * base name and only the MIDI rows start at volume 100.
 */
#include "media/music/BgmFiles.h"

OGGFILE OggFileTable[kBgmEntries] = {
    {"bgm\\Title.ogg", 0},     {"bgm\\WorldMap.ogg", 0}, {"bgm\\Challenge.ogg", 0}, {"bgm\\Free.ogg", 0},
    {"bgm\\Replay.ogg", 0},    {"bgm\\Option.ogg", 0},   {"bgm\\Stage.ogg", 0},
};

BGMFILE MidiFileTable[kBgmEntries] = {
    {"bgm\\Title.mid", 0, 100},  {"bgm\\WorldMap.mid", 0, 100}, {"bgm\\Challenge.mid", 0, 100},
    {"bgm\\Free.mid", 0, 100},   {"bgm\\Replay.mid", 0, 100},   {"bgm\\Option.mid", 0, 100},
    {"bgm\\Stage.mid", 0, 100},
};
