// Loads arbitrary bytes as user_data\Boot.dat, the stored answer to the drawing-mode question. No
// input may crash, hang or allocate without bound.
#include <cstdint>

#include "FuzzInput.h"
#include "shell/cBootData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cBootData boot;
    boot.Load(*file);
    CloseDataFile(std::move(file));
    cBootData copy;
    copy = boot;
    return 0;
}
