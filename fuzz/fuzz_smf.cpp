// Reads arbitrary bytes as a standard MIDI file: the header checks, the tracks with running status,
// system-exclusive and meta events, the merge and the single-track image. No input may crash, hang or
// allocate beyond a small multiple of its size; an image that comes out must be well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/music/cSmf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cSmf smf(nullptr);
    std::vector<uint8_t> image = smf.Parse(data, size);
    if (image.empty()) return 0;
    // The image is read back as a file of its own and must come out unchanged.
    std::vector<uint8_t> again = smf.Parse(image.data(), image.size());
    if (again != image) std::abort();
    return 0;
}
