/*
 * Appends notices to the file an environment variable names, provided that it is a regular file
 * and not one the program has registered as its own. SendEditorNotice opens, checks, writes and
 * closes the file anew for each notice, holding one mutex that also covers the registered list and
 * the told-once flag. KeepEditorNoticesOff has to run before the first notice, since an empty list
 * refuses nothing.
 */
#include "platform/system/EditorNotice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "platform/system/HostPath.h"
#include "platform/system/StandardError.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::mutex noticeMutex;
std::vector<std::string> ownFiles;
bool refusalTold = false;

// Inode numbers repeat from one file system to the next, so the device has to match too.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a file somewhere in the folder (a save, a project file) is the file: a hard link reaches it
// from anywhere.
bool InFolder(const fs::path& folder, const struct stat& file) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        struct stat entry {};
        if (::lstat(it->path().c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && SameFile(entry, file)) return true;
    }
    return false;
}

// Call with noticeMutex held, as it reads ownFiles. A registered path that does not exist yet is
// passed over.
bool IsOwnFile(const struct stat& file) {
    for (const std::string& stored : ownFiles) {
        const fs::path host = ToHostPath(stored);
        struct stat own {};
        if (::lstat(host.c_str(), &own) != 0) continue;
        if (S_ISREG(own.st_mode) && SameFile(own, file)) return true;
        if (S_ISDIR(own.st_mode) && InFolder(host, file)) return true;
    }
    return false;
}

// The notice file opened to append to; -1 when it cannot be, with `why` set when it was refused.
int OpenNoticeFile(const char* name, std::string& why) {
    FileOpen outcome = FileOpen::Failed;
    const int fd = OpenRegularFile(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, &outcome);
    if (fd < 0) {
        struct stat st {};
        if (outcome == FileOpen::NotRegular)
            why = ::lstat(name, &st) == 0 && S_ISLNK(st.st_mode) ? "a link, which is not followed"
                                                                 : "not a regular file";
        return -1;
    }
    // The open descriptor is examined rather than the name, so the answer holds for the very file
    // that would be written even if the name points elsewhere by now.
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (stated && !IsOwnFile(st)) return fd;
    if (stated) why = "one of the program's own files";
    ::close(fd);
    return -1;
}

}  // namespace

void KeepEditorNoticesOff(std::vector<std::string> files) {
    std::lock_guard lock(noticeMutex);
    ownFiles = std::move(files);
    refusalTold = false;
}

int SendEditorNotice(unsigned dwData, int value) {
    const char* name = std::getenv(EDITOR_NOTICE_VARIABLE);
    if (!name || !*name) return 0;
    std::lock_guard lock(noticeMutex);
    std::string why;
    const int fd = OpenNoticeFile(name, why);
    if (fd < 0) {
        // The flag is raised only when there is a reason to tell, so a plain failure to open does
        // not use up the one message.
        if (!why.empty() && !std::exchange(refusalTold, true))
            WriteStderrLine(std::string(EDITOR_NOTICE_VARIABLE) + "=" + name + " refused: " + why);
        return 0;
    }
    char line[48];
    // The longest line, "notice 4294967295 -2147483648" with its line end, takes 30 characters and
    // fits.
    const int length = std::snprintf(line, sizeof line, "notice %u %d\n", dwData, value);
    const bool written = ::write(fd, line, static_cast<size_t>(length)) == length;
    return ::close(fd) == 0 && written ? 1 : 0;
}

}  // namespace platform
