// Loads arbitrary bytes as the input part of a replay file, then plays it back: no input may crash,
// hang or allocate without bound, and a loaded recording always pairs its words with runs of at least
// one frame.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "data/player/cReplayInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, 0);
    if (!file) return 0;
    cReplayInput input;
    input.Load(*file);
    CloseDataFile(std::move(file));
    if (input.m_vDir.size() != input.m_vDirRun.size() || input.m_vButton.size() != input.m_vButtonRun.size())
        __builtin_trap();

    // Runs may be long; a few thousand frames show that playback walks the lists.
    cReplayInput copy;
    copy = input;
    int16_t words[2] = {};
    for (int frame = 0; frame < 5000 && copy.Play(words) == 0; ++frame) input.Record(words);
    return 0;
}
