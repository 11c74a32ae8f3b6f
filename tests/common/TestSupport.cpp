#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/messagebox/MessageBox.h"
#include "platform/sdl/Headless.h"
#include "platform/window/MainWindow.h"
#include "platform/window/WindowMessages.h"
#include "shell/end/RunClose.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/cHook.h"
#include "support/Log.h"

namespace fs = std::filesystem;

namespace testing_support {

TempFolder::TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "rt-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    // Without a folder of its own the clean-up would remove the whole temporary folder.
    if (!made) {
        std::perror("TempFolder: mkdtemp");
        std::abort();
    }
    path_ = fs::path(made);
    previous_ = fs::current_path();
    fs::current_path(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    // Read-only files left by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& p, const std::string& text) {
    WriteBytes(p, std::vector<uint8_t>(text.begin(), text.end()));
}

void ResetProgramState() {
    bForceQuit.store(0);
    // A close a test served leaves the run closing, and no scene steps while it is; the next test's
    // close runs whole.
    ResetRunClose();
    hMainWnd.store(nullptr);
    SetDebugLog(0, "");
    bDebugLogStarted.store(0);
    szReportPath.clear();
    platform::SetHeadless(true);
    platform::ClearMessageBoxAnswers();
    platform::ClearShownMessageBoxes();
    platform::SetMessageBoxEnglish(false);
    platform::ResetWindowMessages();
    platform::ResetWindowSystemState();
    ui::ClearDialogScripts();
    UnhookKeyboard();
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoft_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

// The kernel merges an event into the one queued before it when the two are alike, the rename's
// cookie aside: two saves of one file in a row would count as one. The making of the next save's
// temporary file and its moving away, which come between, are watched too.
FilesMovedIn::FilesMovedIn(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FilesMovedIn::~FilesMovedIn() {
    if (fd_ >= 0) ::close(fd_);
}

const std::map<std::string, int>& FilesMovedIn::Counts() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; fd_ >= 0 && (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_MOVED_TO) && event->len > 0) ++counts_[event->name];
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return counts_;
}

namespace {

// ThreadSanitizer runs a thread of its own once the process has made one; it never reads the
// environment.
#if defined(__SANITIZE_THREAD__)
constexpr size_t kSanitizerThreads = 1;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr size_t kSanitizerThreads = 1;
#else
constexpr size_t kSanitizerThreads = 0;
#endif
#else
constexpr size_t kSanitizerThreads = 0;
#endif

// How many threads the test process runs, its own included.
size_t ThreadsOfTheProcess() {
    size_t threads = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++threads;
    return threads;
}

// Sets or unsets the variable, unless another thread might be reading the environment.
void ChangeVariable(const std::string& name, const std::optional<std::string>& value) {
    const size_t threads = ThreadsOfTheProcess();
    if (threads > 1 + kSanitizerThreads) {
        ADD_FAILURE() << name << " not changed: the test process runs " << threads << " threads";
        return;
    }
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

}  // namespace

ScopedVariable::ScopedVariable(const std::string& name, const std::string& value) : name_(name) {
    if (const char* previous = std::getenv(name.c_str())) previous_ = previous;
    ChangeVariable(name_, value);
}

ScopedVariable::~ScopedVariable() { ChangeVariable(name_, previous_); }

}  // namespace testing_support
