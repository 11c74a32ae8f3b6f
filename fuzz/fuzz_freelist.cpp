// Loads arbitrary bytes as user_data\Free.dat, the state of the free-play stage file list: the row,
// the reserved value and the selected stage file of any length. No input may crash, hang or allocate
// without bound.
#include <cstdint>

#include "FuzzInput.h"
#include "data/player/cFreeData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cFreeData free;
    free.Load(*file);
    CloseDataFile(std::move(file));
    cFreeData copy;
    copy = free;
    copy.RemoveCR();
    return 0;
}
