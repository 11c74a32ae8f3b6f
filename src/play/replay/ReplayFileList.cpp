#include "play/replay/ReplayFileList.h"

cVector<REPLAYFILE> vecReplayFile;
uint8_t bLoadNextReplay = 0;
