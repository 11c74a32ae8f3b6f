#pragma once
// Stored paths are Windows paths: Shift-JIS bytes with backslashes, relative to the program's folder
// (the working folder). This is the one place where they meet the host file system.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The host path for a stored path. Separators are the backslashes (and slashes) that begin a
// character, never a trail byte 0x5C; each component is converted to UTF-8 and looked up without
// regard to case, as Windows does; a component that does not exist keeps the spelling given. A path
// that begins with a separator or a drive ("C:") is absolute.
std::filesystem::path ToHostPath(std::string_view stored);

// The stored form (Shift-JIS, backslashes) of a host path.
std::string FromHostPath(const std::filesystem::path& host);

// The stored form of the working folder, without a trailing separator; empty when it cannot be read.
std::string CurrentFolderStored();

// fopen of a stored path. The 't' of a C text mode is dropped: the program writes its own "\r\n".
FILE* OpenFile(std::string_view stored, const char* mode);

// The whole file at a stored path; false when it cannot be opened or read (a folder among them).
bool ReadWholeFile(std::string_view stored, std::vector<uint8_t>& out);

// Windows' read-only attribute: a file (not a link) whose owner may not write to it. The permission
// bits are read rather than asked, since root may write to any file.
bool IsReadOnlyFile(const std::filesystem::path& host);

// Writes a folder's entries to the disk, so that a file renamed into it stays there after a power
// loss; false when the folder cannot be opened or synced.
bool SyncFolder(const std::filesystem::path& host);

// Names (stored form) of the entries of a folder, sorted by name; empty when it cannot be listed.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
};
bool ListFolder(std::string_view stored, std::vector<FolderEntry>& out);

}  // namespace platform
