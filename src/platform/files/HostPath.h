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

// The stored form (Shift-JIS, backslashes) of a host path: of a name the system gives (the program's
// folder, a folder listing, the command line). A character that code page 932 cannot give back as
// itself (é, the wave dash U+301C that comes back as ～ U+FF5E, Hangul), a backslash inside a name and
// a byte that is no UTF-8 at all are each kept as the byte 0xFF and six hexadecimal digits, which
// ToHostPath turns back into the host's own bytes: such a name reaches the disk unchanged. 0xFF is
// neither a lead nor a trail byte and no Shift-JIS text holds it, so every text routine passes the
// escape through as plain characters.
std::string FromHostPath(const std::filesystem::path& host);

// The stored form of the working folder, without a trailing separator; empty when it cannot be read.
std::string CurrentFolderStored();

// How an open of a file that must be a regular file went.
enum class FileOpen { Opened, NotRegular, Failed };

// open(2) of a host path that must name a regular file, without waiting on anything else: a FIFO is
// seen for what it is before anything blocks on it, and a device (/dev/zero) or a folder is turned
// away before it is read. `flags` are open's access and creation flags; with O_NOFOLLOW a link at the
// name counts as no regular file, and its target is never touched; so does a link that leads to no
// file (its target missing, or links round in a loop) and a folder opened for writing. The descriptor
// (blocking again), or -1 with the outcome in `outcome` when given.
int OpenRegularFile(const std::filesystem::path& host, int flags, FileOpen* outcome = nullptr);

// fopen of a stored path. The 't' of a C text mode is dropped: the program writes its own "\r\n".
// A mode that reads ("r", "r+") opens only a regular file: a FIFO would block the open and every
// read, a device such as /dev/zero never ends, and a folder is no file.
FILE* OpenFile(std::string_view stored, const char* mode);

// No file the program reads whole (record files, waves, MIDI files) comes near this size.
constexpr size_t kMaxWholeFileBytes = size_t{256} << 20;

// The whole file at a stored path; false when it cannot be opened or read, is not a regular file or
// is larger than the limit (refused before it is read).
bool ReadWholeFile(std::string_view stored, std::vector<uint8_t>& out, size_t limit = kMaxWholeFileBytes);

// Windows' read-only attribute: a file (not a link) whose owner may not write to it. The permission
// bits are read rather than asked, since root may write to any file.
bool IsReadOnlyFile(const std::filesystem::path& host);
// Gives a regular file Windows' read-only attribute: nobody may write to it any more. False when the
// file is missing, is no regular file or its permissions cannot be changed.
bool SetReadOnlyFile(const std::filesystem::path& host);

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
