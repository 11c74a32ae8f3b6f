#pragma once
// The replay play list: the replay files the replay list scene shows, in its order. Replay playback
// moves along it from one replay to the next.
#include <cstdint>
#include <string>

#include "support/cVector.h"

struct REPLAYFILE {
    std::string strPath;
    std::string strName;
    std::string strDate;
    std::string strTime;
};

extern cVector<REPLAYFILE> vecReplayFile;
// The play list has moved to another replay: the next stage set-up loads the replay file that the
// stage's file name names, and clears the flag.
extern uint8_t bLoadNextReplay;
