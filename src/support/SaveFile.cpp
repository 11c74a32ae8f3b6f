#include "support/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/files/FileOwner.h"
#include "platform/files/HostPath.h"
#include "platform/instance/ProcessProbe.h"
#include "platform/text/TextCodec.h"
#include "support/Log.h"

namespace fs = std::filesystem;

namespace {

// A save's temporary file: this prefix, the writer's process id, "-", a number, this suffix.
constexpr std::string_view kSaveTempPrefix = ".rt-save-";
constexpr std::string_view kSaveTempSuffix = ".tmp";

fs::path SaveTempName(const fs::path& folder, unsigned number) {
    return folder / (std::string(kSaveTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(number) +
                     std::string(kSaveTempSuffix));
}

bool SaveTempDigits(std::string_view s) {
    return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a temporary file's name; 0 when the name is none of ours.
pid_t SaveTempWriter(std::string_view name) {
    if (!name.starts_with(kSaveTempPrefix) || !name.ends_with(kSaveTempSuffix)) return 0;
    name = name.substr(kSaveTempPrefix.size(), name.size() - kSaveTempPrefix.size() - kSaveTempSuffix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || !SaveTempDigits(name.substr(0, dash)) ||
        !SaveTempDigits(name.substr(dash + 1)))
        return 0;
    const unsigned long pid = std::stoul(std::string(name.substr(0, dash)));
    return pid <= static_cast<unsigned long>(INT_MAX) ? static_cast<pid_t>(pid) : 0;
}

// A save killed between the creation of its temporary file and the rename leaves the file behind. The
// first save of a run into a folder removes those whose writer is gone (no process has its id, or one
// that runs another program); a file that this process or another copy of the program may still be
// writing stays.
void RemoveLeftSaveTemps(const fs::path& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::error_code ec;
    const fs::path where = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    {
        std::lock_guard lock(mutex);
        if (ec || !swept.insert(where.string()).second) return;
    }
    for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t writer = SaveTempWriter(it->path().filename().string());
        if (writer <= 0 || writer == ::getpid() || platform::MayRunThisProgram(writer)) continue;
        std::error_code typeEc;
        if (it->symlink_status(typeEc).type() == fs::file_type::regular) ::unlink(it->path().c_str());
    }
}

std::atomic<int> bRefusalTold{0};

// Every save into a folder that the system keeps this process from writing to fails alike (one that
// another user made, a run under sudo; a read-only file system): the first such failure of a run
// says which folder and whose it is, before its caller says which save failed. `error` is the
// system's reason for the temporary file or the rename.
void TellRefusedFolder(const fs::path& folder, int error) {
    if (error != EACCES && error != EPERM && error != EROFS) return;
    if (bRefusalTold.exchange(1)) return;
    const std::string name = folder.empty() ? platform::CurrentFolderStored() : platform::FromHostPath(folder);
    const std::optional<platform::FileOwner> owner = platform::OwnerOf(folder.empty() ? fs::path(".") : folder);
    const std::string reason = std::generic_category().message(error);
    if (owner && !owner->self) {
        WriteReportStderrF("フォルダ %s はユーザー %s のものです。書き込めません！（%s）", name.c_str(),
                           platform::Utf8ToSjis(owner->name).c_str(), reason.c_str());
    } else {
        WriteReportStderrF("フォルダ %s に書き込めません！（%s）", name.c_str(), reason.c_str());
    }
}

}  // namespace

void ResetSaveRefusalNotice() { bRefusalTold = 0; }

std::unique_ptr<cSaveFile> cSaveFile::Create(const std::string& path) {
    fs::path target = platform::ToHostPath(path);
    if (target.empty() || !target.has_filename()) return nullptr;
    // Windows refuses to write over a read-only file: replay files are made read-only so that no save
    // ever replaces them.
    if (platform::IsReadOnlyFile(target)) return nullptr;
    // The file that replaces the old one keeps its permissions (a private 0600 file stays private).
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // The temporary name shares nothing with the target's, so that no folder listing of the game (the
    // stage list matches "*.stg4*") ever takes a half-written file for a real one.
    RemoveLeftSaveTemps(target.parent_path());
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        fs::path temp = SaveTempName(target.parent_path(), serial++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            TellRefusedFolder(target.parent_path(), errno);
            return nullptr;
        }
        FILE* fp = replacing && ::fchmod(fd, old.st_mode & 07777) != 0 ? nullptr : ::fdopen(fd, "wb");
        if (!fp) {
            ::close(fd);
            ::unlink(temp.c_str());
            return nullptr;
        }
        return std::unique_ptr<cSaveFile>(new cSaveFile(fp, std::move(temp), std::move(target)));
    }
    return nullptr;
}

cSaveFile::cSaveFile(FILE* fp, fs::path temp, fs::path target)
    : m_fp(fp), m_pathTemp(std::move(temp)), m_pathTarget(std::move(target)) {}

cSaveFile::~cSaveFile() { Discard(); }

bool cSaveFile::WriteBytes(const void* src, size_t n) {
    if (m_bFailed || !m_fp) {
        m_bFailed = true;
        return false;
    }
    if (n && std::fwrite(src, 1, n, m_fp) != n) m_bFailed = true;
    return !m_bFailed;
}

bool cSaveFile::WriteCount(size_t count) {
    if (count > static_cast<size_t>(INT32_MAX)) {
        m_bFailed = true;
        return false;
    }
    return Write(static_cast<int32_t>(count));
}

bool cSaveFile::WriteString(const std::string& text) {
    if (!WriteCount(text.size() + 1)) return false;
    if (text.empty()) return true;
    return WriteBytes(text.data(), text.size()) && Write('\0');
}

bool cSaveFile::WriteStrings(const std::vector<std::string>& list) {
    if (!WriteCount(list.size())) return false;
    for (const std::string& text : list) {
        if (!WriteString(text.substr(0, text.find('\0')))) return false;
    }
    return true;
}

int cSaveFile::Commit() {
    if (!m_fp) return 0;
    bool ok = !m_bFailed && std::fflush(m_fp) == 0 && ::fsync(::fileno(m_fp)) == 0;
    if (std::fclose(m_fp) != 0) ok = false;
    m_fp = nullptr;
    if (ok && std::rename(m_pathTemp.c_str(), m_pathTarget.c_str()) != 0) {
        TellRefusedFolder(m_pathTarget.parent_path(), errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(m_pathTemp.c_str());
        return 0;
    }
    // The rename lives in the folder: without this a power loss can bring the old file back. The file
    // is in place either way, so a folder that cannot be synced does not fail the save.
    platform::SyncFolder(m_pathTarget.parent_path());
    return 1;
}

void cSaveFile::Discard() {
    if (!m_fp) return;
    std::fclose(m_fp);
    m_fp = nullptr;
    ::unlink(m_pathTemp.c_str());
}
