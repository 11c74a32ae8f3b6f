#pragma once
// The writer of a record file. It writes into a temporary file in the target's folder and replaces
// the target only when every write, the flush and the close succeeded (Commit), so that a full disk or
// a failing device never destroys the previous file nor reports a save that did not happen. A writer
// that is destroyed without Commit throws its temporary file away.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordValue.h"

class cSaveFile {
public:
    // A writer for the stored path; null when its temporary file cannot be created.
    static std::unique_ptr<cSaveFile> Create(const std::string& path);
    ~cSaveFile();
    cSaveFile(const cSaveFile&) = delete;
    cSaveFile& operator=(const cSaveFile&) = delete;

    // A failed write makes every later write and the commit fail.
    bool Failed() const { return m_bFailed; }

    bool WriteBytes(const void* src, size_t n);
    template <RecordValue T>
    bool Write(T value) {
        return WriteBytes(&value, sizeof value);
    }
    // The int32 count of a counted list; fails above the int32 range.
    bool WriteCount(size_t count);
    template <RecordValue T>
    bool WriteValues(const std::vector<T>& list) {
        return WriteCount(list.size()) && WriteBytes(list.data(), list.size() * sizeof(T));
    }
    // One string entry: int32 length + 1, then the bytes and a zero byte (nothing more when empty).
    // The text must hold no zero byte.
    bool WriteString(const std::string& text);
    // A counted list of string entries, each cut at its first zero byte (the file's strings end there).
    bool WriteStrings(const std::vector<std::string>& list);

    // Flushes, syncs and closes the temporary file, then renames it over the target. 1 on success;
    // 0 when anything failed, and then the temporary file is gone and the target as it was.
    int Commit();
    // Throws the temporary file away; the target stays as it was.
    void Discard();

private:
    cSaveFile(FILE* fp, std::filesystem::path temp, std::filesystem::path target);

    FILE* m_fp;
    std::filesystem::path m_pathTemp;
    std::filesystem::path m_pathTarget;
    bool m_bFailed = false;
};

// The first save of a run that a folder refuses (another user's folder, a read-only file system) says
// which folder and whose it is, in the report and on standard error: a run started anew in the same
// process says it again.
void ResetSaveRefusalNotice();
