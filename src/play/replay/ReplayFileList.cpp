#include "play/replay/ReplayFileList.h"

cVector<REPLAYFILE> vecReplayFile;
