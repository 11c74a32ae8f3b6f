#pragma once
// The fuzz input as a record file read by a quiet program: the current data version, no quit flag and
// no close requests left from the input before (surplus fields and bad indexes post one each). For
// loaders that open a path, the input as a file in the run's working folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/window/WindowMessages.h"
#include "support/Log.h"
#include "support/RecordFile.h"

inline void BeginFuzzInput(int removeCR) {
    dwDataVersion = DATA_VERSION;
    bRemoveCR = removeCR;
    bForceQuit.store(0);
    platform::ResetWindowMessages();
}

inline std::unique_ptr<cLoadFile> OpenFuzzInput(const uint8_t* data, size_t size, int removeCR) {
    BeginFuzzInput(removeCR);
    return OpenLoadFile(std::vector<uint8_t>(data, data + size));
}

// The input written to "<name>_<process id><extension>" in the working folder, which the fuzz run
// owns (the shared temporary folder is left alone), and removed again when the input is done.
class cFuzzInputFile {
public:
    cFuzzInputFile(const char* name, const char* extension, const uint8_t* data, size_t size)
        : m_strPath(std::string(name) + "_" + std::to_string(getpid()) + extension) {
        std::FILE* f = std::fopen(m_strPath.c_str(), "wb");
        if (!f) return;
        m_bOk = std::fwrite(data, 1, size, f) == size;
        m_bOk = std::fclose(f) == 0 && m_bOk;
    }
    ~cFuzzInputFile() { std::remove(m_strPath.c_str()); }
    cFuzzInputFile(const cFuzzInputFile&) = delete;
    cFuzzInputFile& operator=(const cFuzzInputFile&) = delete;

    // False when the file could not be written whole; the input is then skipped.
    bool Ok() const { return m_bOk; }
    // A name without folders: the same as a stored path and as a host path.
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
    bool m_bOk = false;
};
