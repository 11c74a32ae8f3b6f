#pragma once
// The replay play list: the replay files the replay list scene shows, in its order. Replay playback
// moves along it from one replay to the next.
#include <cstdint>
#include <string>

#include "support/cVector.h"

struct REPLAYLISTENTRY {
    std::string strPath;  // folder and file name
    std::string strName;  // the file name alone: shown, remembered and sorted
    int nDate = 0;        // local date of the last write, year * 10000 + month * 100 + day
    int nTime = 0;        // local time of the last write, hour * 10000 + minute * 100 + second
};

// The list's sort orders: by the last write, oldest or newest first, or by name, up or down.
enum { REPLAY_SORT_DATE_UP, REPLAY_SORT_DATE_DOWN, REPLAY_SORT_NAME_UP, REPLAY_SORT_NAME_DOWN, REPLAY_SORT_COUNT };

extern cVector<REPLAYLISTENTRY> vecReplayFile;
// The play list has moved to another replay: the next stage set-up loads the replay file that the
// stage's file name names, and clears the flag.
extern uint8_t bLoadNextReplay;

// Reads the replay folder into vecReplayFile: every file whose extension begins with the replay
// extension, only the replays of cleared plays when the playback order option asks for them, sorted
// by the list's sort order.
void BuildReplayFileList();
// Sorts the entries by `order`; any other value leaves them as they are. Entries with the same key
// keep no particular order.
void SortReplayFileList(cVector<REPLAYLISTENTRY>& list, int order);
