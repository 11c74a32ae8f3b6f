#include "support/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files/FileOwner.h"
#include "platform/files/HostPath.h"
#include "platform/system/StandardError.h"
#include "platform/text/TextCodec.h"
#include "platform/window/WindowMessages.h"
#include "platform/x11/X11Watch.h"
#include "support/MesBox.h"

int bDebugMode = 0;
std::string szDebugLogPath;
std::atomic<int> bDebugLogStarted{0};
std::string szReportPath;
std::atomic<int> bForceQuit{0};
std::atomic<HWND> hMainWnd{nullptr};

namespace {

void PutLine(FILE* f, const std::string& text) { PutText(f, text + '\n'); }

// The report is the program's own file: a link put in its place is never followed (its target would
// be overwritten with the report) and a FIFO there is never waited on.
constexpr int kReportFlags = O_NOFOLLOW;

// The file this run made its report: a line goes to it alone, never to another file put under its
// name meanwhile.
struct MadeReport {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const MadeReport&) const = default;
};
MadeReport madeReport;

// Set once a line of this run's report could not be written: a full disk leaves the report empty or
// cut short, and the terminal hears of it once, not at every line that follows.
std::atomic<int> bReportUnwritten{0};

// Writes the line and closes the file; false when the line did not reach the disk whole.
bool PutReportLine(FILE* f, const std::string& text) {
    PutLine(f, text);
    int error = std::fflush(f) != 0 || std::ferror(f) ? errno : 0;
    if (std::fclose(f) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    if (!bReportUnwritten.exchange(1))
        WriteStderr(StrFormat("%s に書き込めません！（%s）", szReportPath.c_str(),
                       std::generic_category().message(error).c_str()));
    return false;
}

// Appends one line to the report; the report is only ever appended to, never created here.
int AppendReportLine(const std::string& text, bool copyToLog, bool showBox) {
    if (showBox) WriteStderr(text);
    FILE* f = OpenReport();
    if (!f) return 0;
    const bool written = PutReportLine(f, text);
    if (copyToLog) WriteDebugLog(text);
    // After the close: a box that cannot be shown writes its own line, which must follow this one.
    if (showBox) ErrorBox(text);
    return written ? 1 : 0;
}

// An X request of the program's own that the server refused is a fault the program survives: the
// debug log keeps it.
void LogX11Error(std::string_view line) { WriteDebugLog(std::string(line)); }
const bool x11ErrorsLogged = (platform::SetX11ErrorLog(LogX11Error), true);

}  // namespace

void PutText(FILE* f, std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    char previous = 0;
    for (char c : text) {
        if (c == '\n' && previous != '\r') out += '\r';
        out += c;
        previous = c;
    }
    std::fwrite(out.data(), 1, out.size(), f);
}

void WriteStderr(const std::string& text) { platform::WriteStderrLine(platform::SjisToUtf8(text)); }

void SetDebugLog(int enable, const std::string& path) {
    bDebugMode = enable;
    szDebugLogPath = path;
}

void WriteDebugLog(const std::string& text) {
    if (!bDebugMode) return;
    // The first write of a run truncates the log; later writes append, even when that first open failed.
    bool first = bDebugLogStarted.exchange(1) == 0;
    FILE* f = platform::OpenFile(szDebugLogPath, first ? "wt" : "at");
    if (!f) return;
    std::fseek(f, 0, SEEK_END);
    PutLine(f, text);
    std::fclose(f);
}

void WriteErrorLog(const std::string& text) { WriteDebugLog(text); }

void WriteDebugLogF(const char* format, ...) {
    if (!bDebugMode) return;
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    WriteDebugLog(text);
}

void FatalStop(HWND hwnd, const std::string& reason, StopBox box) {
    // The debug log is off in normal runs: the report keeps every stop, and the terminal learns the one
    // that ends the program (a checked access in a loop stops again at every turn). The quit flag
    // follows the box: the full-screen box is drawn by the graphics library, which draws nothing once
    // the flag is set.
    if (!bForceQuit.load()) WriteStderr(reason);
    WriteDebugLog(reason);
    AppendReportLine(reason, false, false);
    if (box == StopBox::Shown) ErrorBox(reason);
    bForceQuit.store(1);
    platform::PostWindowMessage(hwnd, WM_CLOSE, 0, 0);
}

void FatalErrorF(HWND hwnd, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    FatalStop(hwnd, text);
}

platform::FileOpen CheckReport(const std::string& path, int* error) {
    auto answer = [error](platform::FileOpen outcome, int why) {
        if (error) *error = why;
        return outcome;
    };
    const std::filesystem::path host = platform::ToHostPath(path);
    if (host.empty()) return answer(platform::FileOpen::Failed, ENOENT);
    // Asked, not tried: an open would make a missing report, and a report that is there may be one
    // this process cannot write to (another user's, left by a run under sudo) although CreateReport
    // replaces it all the same. What decides is the folder, which CreateReport takes the name from.
    struct stat st {};
    if (::lstat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return answer(platform::FileOpen::NotRegular, 0);
    if (const int refused = platform::NewFileRefusal(host); refused != 0)
        return answer(platform::FileOpen::Failed, refused);
    return answer(platform::FileOpen::Opened, 0);
}

int CreateReport(const std::string& path, int* error) {
    auto refuse = [error](int why) {
        if (error) *error = why;
        return 0;
    };
    const std::filesystem::path host = platform::ToHostPath(path);
    if (host.empty()) return refuse(ENOENT);
    // The report of the run before goes with its name only: its file may have other names (a hard
    // link to a project file), which keep it as it is. A link or anything but a regular file under
    // the name is left alone (CheckReport has refused it already).
    struct stat st {};
    if (::lstat(host.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return refuse(0);
        if (::unlink(host.c_str()) != 0) return refuse(errno);
    } else if (errno != ENOENT) {
        return refuse(errno);
    }
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | kReportFlags, 0666);
    if (fd < 0) return refuse(errno);
    const int unstated = ::fstat(fd, &st) == 0 ? 0 : errno;
    ::close(fd);
    if (unstated != 0) return refuse(unstated);
    szReportPath = path;
    madeReport = {st.st_dev, st.st_ino};
    bReportUnwritten = 0;
    if (error) *error = 0;
    return 1;
}

FILE* OpenReport() {
    if (szReportPath.empty()) return nullptr;
    const int fd = platform::OpenRegularFile(platform::ToHostPath(szReportPath), O_WRONLY | O_APPEND | kReportFlags);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || MadeReport{st.st_dev, st.st_ino} != madeReport) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "ab");
    if (!f) ::close(fd);
    return f;
}

int WriteReport(const std::string& text) { return AppendReportLine(text, false, false); }

int WriteReportF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    return AppendReportLine(text, false, false);
}

int WriteReportLogF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    return AppendReportLine(text, true, false);
}

int WriteReportErrorF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    return AppendReportLine(text, true, true);
}

int WriteReportStderrF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StrFormatV(format, args);
    va_end(args);
    WriteStderr(text);
    return AppendReportLine(text, false, false);
}
