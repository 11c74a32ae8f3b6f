#include "ChildProcess.h"

#include <fcntl.h>
#include <linux/sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace testing_support {

std::string FoundOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        struct stat file {};
        if (::stat(candidate.c_str(), &file) == 0 && S_ISREG(file.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

ChildProcess::ChildProcess(std::string program, std::vector<std::string> arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

ChildProcess& ChildProcess::Unset(const std::string& name) {
    std::erase_if(variables_, [&](const auto& variable) { return variable.first == name; });
    variables_.emplace_back(name, std::nullopt);
    return *this;
}

ChildProcess& ChildProcess::Set(const std::string& name, const std::string& value) {
    std::erase_if(variables_, [&](const auto& variable) { return variable.first == name; });
    variables_.emplace_back(name, value);
    return *this;
}

ChildProcess& ChildProcess::Open(int fd, const std::string& path, int flags) {
    descriptors_.push_back({Descriptor::Kind::Open, fd, -1, flags, path});
    return *this;
}

ChildProcess& ChildProcess::Give(int fd, int from) {
    descriptors_.push_back({Descriptor::Kind::Give, fd, from, 0, {}});
    return *this;
}

ChildProcess& ChildProcess::Close(int fd) {
    descriptors_.push_back({Descriptor::Kind::Close, fd, -1, 0, {}});
    return *this;
}

ChildProcess& ChildProcess::CloseFrom(int fd) {
    descriptors_.push_back({Descriptor::Kind::CloseFrom, fd, -1, 0, {}});
    return *this;
}

ChildProcess& ChildProcess::Quiet() {
    return Open(STDIN_FILENO, "/dev/null", O_RDONLY)
        .Open(STDOUT_FILENO, "/dev/null", O_WRONLY)
        .Open(STDERR_FILENO, "/dev/null", O_WRONLY);
}

ChildProcess& ChildProcess::Ignore(int signal) {
    ignored_.push_back(signal);
    return *this;
}

ChildProcess& ChildProcess::Cores(const cpu_set_t& cores) {
    cores_ = cores;
    return *this;
}

ChildProcess& ChildProcess::FileSizeLimit(rlim_t bytes) {
    fileSizeLimit_ = bytes;
    return *this;
}

ChildProcess& ChildProcess::Folder(const std::string& path) {
    folder_ = path;
    return *this;
}

ChildProcess& ChildProcess::Id(pid_t pid, pid_t outer) {
    id_ = pid;
    outerId_ = outer;
    return *this;
}

ChildProcess& ChildProcess::AsUser(uid_t uid, gid_t gid) {
    user_ = {uid, gid};
    return *this;
}

std::vector<std::string> ChildProcess::EnvironmentEntries() const {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = text.substr(0, text.find('='));
        if (std::none_of(variables_.begin(), variables_.end(), [&](const auto& v) { return v.first == name; }))
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : variables_)
        if (value) entries.push_back(name + "=" + *value);
    return entries;
}

namespace {

// The pointers an exec takes: the strings' own, then the null that ends them.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, before anything else: every signal at its default action, then none blocked. The
// test's mask and what it ignores would outlive the exec, and a handler of the test's would run test
// code in this copy of its process; a signal that was pending while blocked meets the default action.
// The kernel's own call sets them all: the C library's refuses the few signals it keeps for itself,
// which a test run from a shell that ignored them would hand on ignored.
struct KernelSignalAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

void ResetSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) continue;
        const KernelSignalAction fresh{SIG_DFL, 0, nullptr, 0};
        ::syscall(SYS_rt_sigaction, signal, &fresh, nullptr, sizeof fresh.mask);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// fork(2) that gives the child the id `pid`, and `outer` in the namespace around the child's when
// that is not 0 (clone3 with set_tid, the innermost namespace's id first); -1 when it cannot. Like
// fork's child, this one runs on a copy of the forking thread only.
pid_t ForkWithId(pid_t pid, pid_t outer) {
    pid_t ids[] = {pid, outer};
    clone_args args{};
    args.exit_signal = SIGCHLD;
    args.set_tid = reinterpret_cast<uintptr_t>(ids);
    args.set_tid_size = outer != 0 ? 2 : 1;
    return static_cast<pid_t>(::syscall(SYS_clone3, &args, sizeof args));
}

}  // namespace

pid_t ChildProcess::Start() const {
    const std::string path = FoundOnPath(program_);
    std::vector<std::string> arguments{program_};
    arguments.insert(arguments.end(), arguments_.begin(), arguments_.end());
    std::vector<std::string> environment = EnvironmentEntries();
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);

    const pid_t child = id_ ? ForkWithId(*id_, outerId_) : ::fork();
    if (child == 0) Exec(path, argv.data(), envp.data());
    return child;
}

void ChildProcess::Exec(const std::string& path, char* const* argv, char* const* envp) const {
    ResetSignals();
    for (const int signal : ignored_) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        if (::sigaction(signal, &ignore, nullptr) != 0) ::_exit(127);
    }
    const rlimit limit{fileSizeLimit_.value_or(0), fileSizeLimit_.value_or(0)};
    if (fileSizeLimit_ && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    if (cores_ && ::sched_setaffinity(0, sizeof *cores_, &*cores_) != 0) ::_exit(127);
    if (!folder_.empty() && ::chdir(folder_.c_str()) != 0) ::_exit(127);
    for (const Descriptor& d : descriptors_)
        if (!Make(d)) ::_exit(127);
    // The kernel's own calls: the C library's take the lock of its list of threads first, to change
    // every thread of the process.
    if (user_) {
        const auto [uid, gid] = *user_;
        if (::syscall(SYS_setgroups, 0, nullptr) != 0 || ::syscall(SYS_setresgid, gid, gid, gid) != 0 ||
            ::syscall(SYS_setresuid, uid, uid, uid) != 0)
            ::_exit(127);
    }
    if (!path.empty()) ::execve(path.c_str(), argv, envp);
    ::_exit(127);
}

bool ChildProcess::Make(const Descriptor& d) {
    switch (d.kind) {
    case Descriptor::Kind::Open: {
        const int opened = ::open(d.path.c_str(), d.flags | O_CLOEXEC, 0644);
        if (opened < 0) return false;
        // A descriptor opened close-on-exec on its own number is made to stay open instead.
        if (opened == d.fd) return ::fcntl(d.fd, F_SETFD, 0) == 0;
        const bool made = ::dup2(opened, d.fd) == d.fd;
        ::close(opened);
        return made;
    }
    case Descriptor::Kind::Give:
        if (d.from == d.fd) return ::fcntl(d.fd, F_SETFD, 0) == 0;
        return ::dup2(d.from, d.fd) == d.fd;
    case Descriptor::Kind::Close:
        return ::close(d.fd) == 0 || errno == EBADF;
    case Descriptor::Kind::CloseFrom:
        return ::close_range(static_cast<unsigned>(d.fd), ~0U, 0) == 0;
    }
    return false;
}

}  // namespace testing_support
