// Loads arbitrary bytes as user_data\Option.dat: the fields of the header's version, the settings of
// older versions and the clamping of every value to its range. No input may crash, hang or allocate
// without bound; what the options screen and start-up index by a loaded value is always in range.
#include <cstdint>
#include <iterator>

#include "FuzzInput.h"
#include "data/player/cOptionData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cOptionData option;
    option.Load(*file);
    CloseDataFile(std::move(file));
    if (option.m_nReplayMsgWait < 0 || option.m_nReplayMsgWait >= static_cast<int32_t>(std::size(tblReplayMsgWaitLabel)))
        __builtin_trap();
    if (option.m_nSeVolume < 0 || option.m_nSeVolume > 10 || option.m_nColor < 0 || option.m_nColor > 23) __builtin_trap();
    cOptionData copy;
    copy = option;
    copy.RemoveCR();
    return 0;
}
