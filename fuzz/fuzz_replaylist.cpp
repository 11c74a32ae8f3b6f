// Loads arbitrary bytes as user_data\Replay.dat, the state of the replay list: the row, the sort order
// and the selected replay file of any length. No input may crash, hang or allocate without bound.
#include <cstdint>

#include "FuzzInput.h"
#include "data/player/cReplayData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cReplayData replay;
    replay.Load(*file);
    CloseDataFile(std::move(file));
    cReplayData copy;
    copy = replay;
    copy.RemoveCR();
    return 0;
}
