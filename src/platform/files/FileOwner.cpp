#include "platform/files/FileOwner.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

// The privilege that lets a process remove another user's file from a sticky folder. Asked of the
// system: root without it (a container that dropped it) is held to the sticky rule like anybody.
// (In a user namespace the privilege reaches only the files of users mapped into it, which is not
// asked: there a removal found allowed may still be refused.)
bool MayRemoveOthersFiles() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, sets) != 0) return ::geteuid() == 0;
    return (sets[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

std::string UserName(uid_t uid) {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0')
        return found->pw_name;
    return std::to_string(uid);
}

}  // namespace

int NewFileRefusal(const std::filesystem::path& host) {
    const std::filesystem::path folder = host.has_parent_path() ? host.parent_path() : std::filesystem::path(".");
    struct stat file {};
    const bool there = ::lstat(host.c_str(), &file) == 0;
    if (!there && errno != ENOENT) return errno;
    // Removing a name and making one both take writing to the folder and searching it; the system
    // answers for the effective user, with the privileges, ACLs and a read-only file system counted.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
    if (!there) return 0;
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return errno;
    const uid_t self = ::geteuid();
    if ((dir.st_mode & S_ISVTX) != 0 && file.st_uid != self && dir.st_uid != self && !MayRemoveOthersFiles())
        return EPERM;
    return 0;
}

std::optional<FileOwner> OwnerOf(const std::filesystem::path& host) {
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) return std::nullopt;
    return FileOwner{st.st_uid, UserName(st.st_uid), st.st_uid == ::geteuid()};
}

}  // namespace platform
