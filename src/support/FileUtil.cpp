/*
 * Takes apart, builds and searches paths held as Shift-JIS text, and converts them to host paths
 * only where the file system is asked. The helpers walk whole characters, because the second byte
 * of a two-byte character can have the value of a backslash, and the public functions find
 * separators and extension dots through them. Full and relative paths are worked out on lists of
 * components against the stored current folder, so the target need not exist.
 */
#include "support/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files/HostPath.h"
#include "platform/text/Sjis.h"
#include "support/StrFormat.h"

namespace fs = std::filesystem;

namespace {

// A backslash value counts only as a character of its own: in the byte pair 83 5C it is a trail
// byte and separates nothing.
bool IsSeparatorChar(std::string_view s, size_t i, size_t n) { return n == 1 && (s[i] == '\\' || s[i] == '/'); }

// Position of the last separator, found by walking the characters from the start; npos when none.
size_t LastSeparator(std::string_view s, size_t limit = std::string_view::npos) {
    size_t last = std::string_view::npos;
    platform::ForEachSjisChar(s, [&](size_t i, size_t n) {
        if (i < limit && IsSeparatorChar(s, i, n)) last = i;
    });
    return last;
}

// Position of the '.' that starts the extension of the file name; npos when the name has none.
// A '.' is never a trail byte, so no character walk is needed once the file name is found.
size_t ExtensionDot(std::string_view path) {
    size_t sep = LastSeparator(path);
    size_t start = sep == std::string_view::npos ? 0 : sep + 1;
    size_t dot = path.rfind('.');
    // A dot before the file name belongs to a folder: in "dir.x\file" the dot is at 3 and the name
    // starts at 6, so there is no extension.
    return (dot == std::string_view::npos || dot < start) ? std::string_view::npos : dot;
}

// A drive prefix is enough, so "C:name" counts as absolute too.
bool IsAbsolute(std::string_view p) {
    if (!p.empty() && (p[0] == '\\' || p[0] == '/')) return true;
    return p.size() >= 2 && p[1] == ':';
}

std::vector<std::string> SplitComponents(std::string_view p) {
    std::vector<std::string> parts;
    std::string cur;
    platform::ForEachSjisChar(p, [&](size_t i, size_t n) {
        if (IsSeparatorChar(p, i, n)) {
            // Empty pieces are dropped, so leading, doubled and trailing separators leave no
            // component: "\a\\b\" gives a and b.
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.append(p.substr(i, n));
        }
    });
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Folds "." and ".." as the Windows full-path routine does.
std::vector<std::string> Normalize(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    for (const std::string& s : parts) {
        if (s == ".") continue;
        if (s == "..") {
            // Nothing lies above the root, so a surplus ".." disappears: a, .., .., b folds to b.
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(s);
    }
    return out;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameComponent(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        size_t n = platform::SjisCharLength(a, i);
        // Only single bytes are folded. A trail byte can have the value of an ASCII letter, and
        // folding it would make two different characters equal.
        if (n == 1 ? FoldAscii(a[i]) != FoldAscii(b[i]) : a.compare(i, 2, b, i, 2) != 0) return false;
        i += n;
    }
    return true;
}

// Windows wildcard match ('*' any run, '?' one character), without regard to ASCII case.
bool Matches(std::string_view pat, std::string_view name) {
    if (pat.empty()) return name.empty();
    size_t pn = platform::SjisCharLength(pat, 0);
    if (pn == 1 && pat[0] == '*') {
        // Tries the rest of the pattern at each character boundary, the end of the name included,
        // so '*' can also stand for nothing. "*.txt" against "a.txt" fails at 0 and matches at 1.
        for (size_t i = 0;; i += platform::SjisCharLength(name, i)) {
            if (Matches(pat.substr(1), name.substr(i))) return true;
            if (i >= name.size()) return false;
        }
    }
    if (name.empty()) return false;
    size_t nn = platform::SjisCharLength(name, 0);
    // '?' takes a two-byte character whole, since the name advances by its own character length.
    bool same = (pn == 1 && pat[0] == '?') ||
                (pn == nn && (pn == 1 ? FoldAscii(pat[0]) == FoldAscii(name[0]) : pat.substr(0, 2) == name.substr(0, 2)));
    return same && Matches(pat.substr(pn), name.substr(nn));
}

// The epoch itself gives 116444736000000000; nanoseconds below a full 100 are cut off.
uint64_t ToFileTime(const struct statx_timestamp& t) {
    // Windows file times count 100 ns from 1601-01-01; the Unix epoch is 11644473600 s later.
    return (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + t.tv_nsec / 100;
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) { return Matches(pattern, name); }

// p must point at the start of a character. At a terminating zero the first test fails, so the
// byte after it is not read.
bool IsSJISChar(const char* p) {
    return platform::IsSjisLeadByte(static_cast<uint8_t>(p[0])) && platform::IsSjisTrailByte(static_cast<uint8_t>(p[1]));
}

// A two-byte character counts as one and a line feed as none, but a carriage return counts:
// "a\r\nb" gives 3.
int CountChars(std::string_view text) {
    int n = 0;
    platform::ForEachSjisChar(text, [&](size_t i, size_t len) {
        if (!(len == 1 && text[i] == '\n')) ++n;
    });
    return n;
}

// Follows links, so a link whose target is gone answers false; a folder answers true. Errors also
// give false instead of an exception.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(platform::ToHostPath(path), ec);
}

// Looks at the link itself, so a dangling link still occupies its name, unlike in FileExists.
bool NameTaken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(platform::ToHostPath(path), ec));
}

int SetFileReadOnly(const std::string& path) { return platform::SetReadOnlyFile(platform::ToHostPath(path)) ? 1 : 0; }

int GetFileTimes(const std::string& path, uint64_t* creation, uint64_t* access, uint64_t* write) {
    // Only a regular file: a FIFO is never waited on for a writer, and a folder is no file here, as
    // Windows opens none this way.
    const int fd = platform::OpenRegularFile(platform::ToHostPath(path), O_RDONLY);
    if (fd < 0) return 0;
    struct statx st {};
    // Asks through the open descriptor, so the times belong to the file that was checked, even if
    // its name is replaced meanwhile.
    int r = ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st);
    ::close(fd);
    if (r != 0) return 0;
    // Not every file system keeps a birth time; the last change stands in for it then.
    if (creation) *creation = ToFileTime((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime);
    if (access) *access = ToFileTime(st.stx_atime);
    if (write) *write = ToFileTime(st.stx_mtime);
    return 1;
}

// Works depth first, because rmdir removes only an empty folder. It stops at the first failure
// with 0, and what was deleted before then stays deleted.
int DeleteFolder(const std::string& folder) {
    std::string base = folder;
    // The last separator's position is compared, not the last byte, which could be a trail byte
    // with the value of a backslash.
    if (base.empty() || LastSeparator(base) != base.size() - 1) base += '\\';
    // A link is not the folder it points to: deleting through it would empty a folder elsewhere. A link
    // inside the folder goes like a file; the folder it points to stays as it is.
    struct stat st {};
    if (::lstat(platform::ToHostPath(base).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder(base, entries)) return 0;
    for (const platform::FolderEntry& e : entries) {
        std::string full = base + e.name;
        fs::path host = platform::ToHostPath(full);
        if (::lstat(host.c_str(), &st) != 0) return 0;
        if (S_ISDIR(st.st_mode)) {
            if (!DeleteFolder(full)) return 0;
            continue;
        }
        // Windows refuses to delete a read-only file.
        if (platform::IsReadOnlyFile(host) || ::unlink(host.c_str()) != 0) return 0;
    }
    return ::rmdir(platform::ToHostPath(base).c_str()) == 0 ? 1 : 0;
}

// Matches are appended and earlier entries of the list stay. The extension comes without its dot:
// "txt" also finds "A.TXT". 0 means either no match or a folder that could not be listed.
int FindFiles(std::vector<std::string>& list, std::string folder, const std::string& extension) {
    if (folder.empty() || LastSeparator(folder) != folder.size() - 1) folder += '\\';
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder(folder, entries)) return 0;
    std::string pattern = "*." + extension;
    int found = 0;
    for (const platform::FolderEntry& e : entries) {
        if (e.name == "." || e.name == "..") continue;
        if (!Matches(pattern, e.name)) continue;
        list.push_back(folder + e.name);
        found = 1;
    }
    return found;
}

bool IsNameInsideFolder(const std::string& name) {
    if (IsAbsolute(name)) return false;
    int depth = 0;
    for (const std::string& part : SplitComponents(name)) {
        if (part == ".") continue;
        // The depth is checked after each part, not just at the end: "a\..\b" runs 1, 0, 1 and
        // passes, while "..\a" drops to -1 at once, although it would end at 0.
        depth += part == ".." ? -1 : 1;
        if (depth < 0) return false;
    }
    return true;
}

int MakeFullPath(std::string& path) {
    if (IsAbsolute(path)) return 1;
    std::string cwd = platform::CurrentFolderStored();
    if (cwd.empty()) return 0;
    std::vector<std::string> parts = SplitComponents(cwd);
    for (std::string& s : SplitComponents(path)) parts.push_back(std::move(s));
    std::string out;
    for (const std::string& s : Normalize(parts)) out += "\\" + s;
    path = out.empty() ? std::string("\\") : out;
    return 1;
}

// From \a\b, the path \a\c\d shares one component, so one ".." is followed by the rest: "..\c\d".
// A path below the current folder starts with ".\", which dropDot removes.
int MakeRelativePath(std::string& path, int dropDot) {
    if (!IsAbsolute(path)) return 1;
    std::string cwd = platform::CurrentFolderStored();
    if (cwd.empty()) return 0;
    // Another drive has no relative path; the host folders have no drive.
    if (path.size() >= 2 && path[1] == ':') return 0;
    std::vector<std::string> from = Normalize(SplitComponents(cwd));
    std::vector<std::string> to = Normalize(SplitComponents(path));
    size_t common = 0;
    while (common < from.size() && common < to.size() && SameComponent(from[common], to[common])) ++common;
    std::string out;
    if (common == from.size()) {
        out = ".";
    } else {
        for (size_t i = common; i < from.size(); ++i) out += i == common ? ".." : "\\..";
    }
    for (size_t i = common; i < to.size(); ++i) out += "\\" + to[i];
    // The current folder itself stays ".", as nothing would be left without it.
    if (dropDot && out.size() > 2 && out.compare(0, 2, ".\\") == 0) out.erase(0, 2);
    path = out;
    return 1;
}

void StripFolder(std::string& path) {
    if (path.size() <= 1) return;
    // The limit leaves out a separator at the very end, so a folder path keeps its last name:
    // "a\b\" becomes "b\".
    size_t sep = LastSeparator(path, path.size() - 1);
    if (sep != std::string::npos) path.erase(0, sep + 1);
}

// The separator stays, so a file name can be appended directly; a bare file name becomes empty.
void StripFileName(std::string& path) {
    size_t sep = LastSeparator(path);
    if (sep == std::string::npos) path.clear();
    else path.resize(sep + 1);
}

// Without an extension to replace, out still receives the path, though the answer is 0. For
// "a.txt", a null extension gives "a" and an empty one "a.".
int ReplaceExtension(std::string& out, const std::string& path, const char* extension) {
    size_t dot = ExtensionDot(path);
    out = path;
    if (dot == std::string::npos) return 0;
    out.resize(extension ? dot + 1 : dot);
    if (extension) out += extension;
    return 1;
}

int RemoveExtension(std::string& path) {
    size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return 0;
    path.resize(dot);
    return 1;
}

// A name ending in a dot has an empty extension and answers 1; on 0 out is untouched.
int GetExtension(std::string& out, const std::string& path) {
    size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return 0;
    out = path.substr(dot + 1);
    return 1;
}

// "a.txt" with 2 gives "a (2).txt". A name without an extension is refused and out keeps its
// value.
int NumberFileName(std::string& out, const std::string& path, int n) {
    size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return 0;
    out = StrFormat("%s (%d).%s", path.substr(0, dot).c_str(), n, path.substr(dot + 1).c_str());
    return 1;
}

int FindVersionedFile(std::string& out, const std::string& path, const char* extension) {
    std::string base;
    // The result is not needed: a path without an extension comes back unchanged and serves as the
    // base.
    ReplaceExtension(base, path, extension);
    // Counts down so that the highest number wins and gaps do not matter. The three digits are
    // written separately to keep leading zeros: 42 gives "_042".
    for (int k = 999; k >= 0; --k) {
        std::string name = StrFormat("%s_%d%d%d", base.c_str(), k / 100, k / 10 % 10, k % 10);
        if (FileExists(name)) {
            out = name;
            return 1;
        }
    }
    return 0;
}
