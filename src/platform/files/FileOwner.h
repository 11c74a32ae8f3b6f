#pragma once
// Files and folders that another user made in the run folder: a run under sudo leaves the report,
// the lock and the save folders to root. What the system lets this process do with them is asked
// here without doing it, and whose they are is said in the user's name.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Whether this process may put a new file under the name `host`: remove what is there by its name
// (unlink) and make the file anew (a new name in the folder). 0 when it may; otherwise the reason the
// system would give, as an errno value: the folder's permissions (EACCES), a read-only file system
// (EROFS), a folder with the sticky bit (/tmp) where neither the file nor the folder is this user's
// (EPERM), or why the name cannot be looked at. Nothing is made, removed or changed.
int NewFileRefusal(const std::filesystem::path& host);

// The user who owns a file or folder (a link itself, not its target).
struct FileOwner {
    uid_t uid = 0;
    // The user's name, or the number where the system knows no name for it.
    std::string name;
    // The user this process acts as (its effective user).
    bool self = false;
};
// The owner of `host`; none when it cannot be looked at.
std::optional<FileOwner> OwnerOf(const std::filesystem::path& host);

}  // namespace platform
