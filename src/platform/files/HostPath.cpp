#include "platform/files/HostPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/text/Sjis.h"
#include "platform/text/TextCodec.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Decodes UTF-8 into code points; malformed bytes pass as themselves.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t b = static_cast<uint8_t>(s[i]);
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + n > s.size()) n = 1;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

// Case folding of the letters that occur in Shift-JIS names: ASCII, full-width Latin, Greek, Cyrillic.
char32_t Fold(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    if (c >= 0x0391 && c <= 0x03A9) return c + 32;
    if (c >= 0x0410 && c <= 0x042F) return c + 32;
    if (c == 0x0401) return 0x0451;
    return c;
}

bool SameName(std::string_view a, std::string_view b) {
    std::u32string x = Decode(a), y = Decode(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (Fold(x[i]) != Fold(y[i])) return false;
    return true;
}

// A host name's character that code page 932 cannot hold travels in the stored form as this byte and
// six hexadecimal digits of its code point.
constexpr uint8_t kEscape = 0xFF;
constexpr size_t kEscapeDigits = 6;
// A byte that is no UTF-8 travels as this base plus the byte: the low surrogates, which no valid
// UTF-8 text holds.
constexpr char32_t kRawByteBase = 0xDC00;

void AppendEscape(std::string& out, char32_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back(static_cast<char>(kEscape));
    for (int shift = 4 * (kEscapeDigits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
}

// The code point of the escape at position i; false when the bytes there are no escape.
bool ReadEscape(std::string_view s, size_t i, char32_t& c) {
    if (static_cast<uint8_t>(s[i]) != kEscape || i + kEscapeDigits >= s.size()) return false;
    c = 0;
    for (size_t k = 1; k <= kEscapeDigits; ++k) {
        const char h = s[i + k];
        const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (v < 0) return false;
        c = (c << 4) | static_cast<char32_t>(v);
    }
    const bool rawByte = c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF;
    return c <= 0x10FFFF && (rawByte || c < 0xD800 || c > 0xDFFF);
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at position i, with its code point; 0 when the byte there
// starts none (a stray continuation byte, a cut or overlong sequence, a surrogate).
size_t Utf8Sequence(std::string_view s, size_t i, char32_t& c) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    size_t n = 0;
    char32_t least = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const uint8_t t = static_cast<uint8_t>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// The stored form of one name the host gave (no separator in it).
std::string NameFromHost(std::string_view name) {
    if (name.find('\\') == std::string_view::npos) {
        std::string whole = Utf8ToSjis(name);
        // Code page 932 converts character by character: when the whole comes back, every character does.
        if (SjisToUtf8(whole) == name) return whole;
    }
    std::string out;
    for (size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const size_t n = Utf8Sequence(name, i, c);
        if (n == 0) {
            AppendEscape(out, kRawByteBase + static_cast<uint8_t>(name[i]));
            ++i;
            continue;
        }
        const std::string_view character = name.substr(i, n);
        const std::string sjis = c == U'\\' ? std::string() : Utf8ToSjis(character);
        if (!sjis.empty() && SjisToUtf8(sjis) == character) {
            out += sjis;
        } else {
            AppendEscape(out, c);
        }
        i += n;
    }
    return out;
}

// The host bytes of one stored name: Shift-JIS converted to UTF-8, escapes turned back into the bytes
// they stand for. 0xFF is never a trail byte, so a plain byte search finds every escape.
std::string NameToHost(std::string_view stored) {
    std::string out;
    size_t start = 0;
    for (size_t i = stored.find(static_cast<char>(kEscape)); i != std::string_view::npos;
         i = stored.find(static_cast<char>(kEscape), i + 1)) {
        char32_t c = 0;
        if (!ReadEscape(stored, i, c)) continue;
        out += SjisToUtf8(stored.substr(start, i - start));
        if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
            out.push_back(static_cast<char>(c - kRawByteBase));
        } else {
            AppendUtf8(out, c);
        }
        start = i + 1 + kEscapeDigits;
        i = start - 1;
    }
    out += SjisToUtf8(stored.substr(start));
    return out;
}

// Splits a stored path at its separators; reports whether it is absolute.
std::vector<std::string> SplitStored(std::string_view stored, bool& absolute) {
    absolute = false;
    if (stored.size() >= 2 && stored[1] == ':' &&
        ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'))) {
        absolute = true;
        stored.remove_prefix(2);
    }
    std::vector<std::string> parts;
    std::string cur;
    bool first = true;
    ForEachSjisChar(stored, [&](size_t i, size_t n) {
        if (n == 1 && (stored[i] == '\\' || stored[i] == '/')) {
            if (first && cur.empty()) absolute = true;
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.append(stored.substr(i, n));
        }
        first = false;
    });
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

}  // namespace

fs::path ToHostPath(std::string_view stored) {
    bool absolute = false;
    std::vector<std::string> parts = SplitStored(stored, absolute);
    fs::path result = absolute ? fs::path("/") : fs::path();
    bool resolving = true;  // once a component is missing, the rest cannot exist either
    for (const std::string& part : parts) {
        std::string name = NameToHost(part);
        if (name == "." || name == "..") {
            result /= name;
            continue;
        }
        fs::path exact = result / name;
        std::error_code ec;
        if (resolving && !fs::exists(exact, ec)) {
            std::string found;
            fs::path dir = result.empty() ? fs::path(".") : result;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                std::string entry = it->path().filename().string();
                if (SameName(entry, name) && (found.empty() || entry < found)) found = entry;
            }
            if (!found.empty()) {
                result /= found;
                continue;
            }
            resolving = false;
        }
        result = exact;
    }
    return result;
}

std::string FromHostPath(const fs::path& host) {
    const std::string path = host.string();
    const std::string_view s = path;
    std::string out;
    for (size_t start = 0;;) {
        const size_t slash = s.find('/', start);
        out += NameFromHost(s.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return out;
        out += '\\';
        start = slash + 1;
    }
}

std::string CurrentFolderStored() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return std::string();
    std::string s = FromHostPath(cwd);
    while (s.size() > 1 && s.back() == '\\') s.pop_back();
    return s;
}

int OpenRegularFile(const fs::path& host, int flags, FileOpen* outcome) {
    auto refuse = [outcome](FileOpen why) {
        if (outcome) *outcome = why;
        return -1;
    };
    if (host.empty()) return refuse(FileOpen::Failed);
    const int fd = ::open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // Something that is there but no regular file: a folder opened for writing, a FIFO or socket
    // that cannot be opened for writing without a reader, O_NOFOLLOW's link, and a link that leads
    // nowhere (to a missing name, or round in a loop).
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool deadLink =
            (error == ENOENT || error == ELOOP) && ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        const bool notRegular = deadLink || error == EISDIR || error == ENXIO;
        return refuse(notRegular ? FileOpen::NotRegular : FileOpen::Failed);
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(stated ? FileOpen::NotRegular : FileOpen::Failed);
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return refuse(FileOpen::Failed);
    }
    if (outcome) *outcome = FileOpen::Opened;
    return fd;
}

FILE* OpenFile(std::string_view stored, const char* mode) {
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m.push_back(*p);
    fs::path host = ToHostPath(stored);
    if (host.empty() || m.empty()) return nullptr;
    if (m[0] != 'r') return std::fopen(host.c_str(), m.c_str());
    const int fd = OpenRegularFile(host, m.find('+') != std::string::npos ? O_RDWR : O_RDONLY);
    if (fd < 0) return nullptr;
    FILE* fp = ::fdopen(fd, m.c_str());
    if (!fp) ::close(fd);
    return fp;
}

bool ReadWholeFile(std::string_view stored, std::vector<uint8_t>& out, size_t limit) {
    FILE* fp = OpenFile(stored, "rb");
    if (!fp) return false;
    struct stat st {};
    bool bad = ::fstat(::fileno(fp), &st) != 0 || static_cast<uint64_t>(st.st_size) > limit;
    out.clear();
    if (!bad) out.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    size_t got = 0;
    // A file that grows while it is read is read no further than the limit.
    while (!bad && (got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) {
        bad = out.size() + got > limit;
        if (!bad) out.insert(out.end(), chunk, chunk + got);
    }
    if (std::ferror(fp)) bad = true;
    std::fclose(fp);
    if (bad) out.clear();
    return !bad;
}

bool IsReadOnlyFile(const fs::path& host) {
    struct stat st {};
    return ::lstat(host.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
}

bool SetReadOnlyFile(const fs::path& host) {
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::chmod(host.c_str(), st.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool SyncFolder(const fs::path& host) {
    const int fd = ::open(host.empty() ? "." : host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool ListFolder(std::string_view stored, std::vector<FolderEntry>& out) {
    out.clear();
    fs::path host = stored.empty() ? fs::path(".") : ToHostPath(stored);
    std::error_code ec;
    fs::directory_iterator it(host, ec);
    if (ec) return false;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        FolderEntry e;
        e.name = NameFromHost(it->path().filename().string());
        std::error_code ec2;
        e.isFolder = it->is_directory(ec2);
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return !ec;
}

}  // namespace platform
