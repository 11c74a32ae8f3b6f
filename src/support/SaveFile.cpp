#include "support/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/HostPath.h"

namespace fs = std::filesystem;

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
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        fs::path temp = target.parent_path() /
                        (".rt-save-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp");
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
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
    if (ok && std::rename(m_pathTemp.c_str(), m_pathTarget.c_str()) != 0) ok = false;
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
