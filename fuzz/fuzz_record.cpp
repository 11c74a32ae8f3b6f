// Loads arbitrary bytes as a record file holding a record with fields, strings, a counted sub-record
// list, a counted value list and a raw value: no input may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../tests/support/SampleRecords.h"
#include "FuzzInput.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cSampleList record;
    record.Load(*file);
    // A second record in the same file, as the writers of several records make them.
    cSampleList second(record);
    second.Load(*file);
    CloseDataFile(std::move(file));
    record.CopyFrom(second);
    record.RemoveCR();
    return 0;
}
