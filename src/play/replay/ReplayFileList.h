#pragma once
// The replay play list: the replay files the replay list scene shows, in its order. Replay playback
// moves along it from one replay to the next.
#include <string>

#include "support/cVector.h"

struct REPLAYFILE {
    std::string strPath;
    std::string strName;
    std::string strDate;
    std::string strTime;
};

extern cVector<REPLAYFILE> vecReplayFile;
