#pragma once
// The fuzz input as a record file read by a quiet program: the current data version, no quit flag and
// no close requests left from the input before (surplus fields and bad indexes post one each).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WindowMessages.h"
#include "support/Log.h"
#include "support/RecordFile.h"

inline std::unique_ptr<cLoadFile> OpenFuzzInput(const uint8_t* data, size_t size, int removeCR) {
    dwDataVersion = DATA_VERSION;
    bRemoveCR = removeCR;
    bForceQuit.store(0);
    platform::ResetWindowMessages();
    return OpenLoadFile(std::vector<uint8_t>(data, data + size));
}
