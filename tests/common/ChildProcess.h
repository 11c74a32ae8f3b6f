#pragma once
// A program that a test (or a benchmark) starts as a child process, described whole before it
// starts: its arguments, its environment (the test's own with names taken out and set), what each of
// its descriptors is, the signals it ignores, the cores it runs on, the largest file it may write and
// the folder it starts in. A test process has threads (the program's own, a box's, SDL's); a thread
// may hold the allocator's lock or the environment's at the moment of the fork, and the child, which
// has only the forking thread, would wait for it forever. So everything the child is given is made in
// the test before the fork, and between the fork and the exec the child makes system calls only.
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The path of the program of that name on PATH (a name with a slash is a path already); empty when
// there is none.
std::string FoundOnPath(const std::string& program);

class ChildProcess {
public:
    // The program (a path, or a name found on PATH) and the arguments that follow its name.
    explicit ChildProcess(std::string program, std::vector<std::string> arguments = {});

    // The child's environment is the test's as it is at Start(), without `name`, or with `name` set
    // to `value`; a later change of a name replaces an earlier one.
    ChildProcess& Unset(const std::string& name);
    ChildProcess& Set(const std::string& name, const std::string& value);

    // What the child's descriptors are, made in the order given. Descriptor `fd` is the file `path`
    // opened with `flags` (a file it creates gets mode 0644; a relative path lies in the folder the
    // child starts in); a copy of the test's descriptor `from` (which may be `fd` itself: the test's
    // close-on-exec descriptor is then kept open for the child); none (a program started without it,
    // as `2>&-` starts one); every descriptor from `fd` up is closed. Anything else the test has open
    // without close-on-exec the child inherits as well.
    ChildProcess& Open(int fd, const std::string& path, int flags);
    ChildProcess& Give(int fd, int from);
    ChildProcess& Close(int fd);
    ChildProcess& CloseFrom(int fd);
    // Standard input, output and error on /dev/null: what a helper program says would only clutter
    // the test's output.
    ChildProcess& Quiet();

    // The child ignores `signal` (the program can still take it over for itself). Every other signal
    // starts at its default action and none blocked, whatever the test process blocks, ignores or
    // catches (an exec would keep the test's mask and what it ignores: SIGXFSZ under FileSizeLimit).
    ChildProcess& Ignore(int signal);
    // The child and every thread it makes run on these cores only.
    ChildProcess& Cores(const cpu_set_t& cores);
    // No file the child writes grows past `bytes`, as on a disk that is full from there on.
    ChildProcess& FileSizeLimit(rlim_t bytes);
    // The child starts in this folder instead of the test's working folder.
    ChildProcess& Folder(const std::string& path);
    // The child gets this process id, which must be free: the id of a process that has ended and been
    // reaped can be given to another. A child started in a pid namespace of its own (the test's
    // process made one for its children) has an id in the namespace around it too: `outer` chooses that
    // one. Choosing ids takes the privilege to (CAP_SYS_ADMIN); without it, or with an id taken, there
    // is no child.
    ChildProcess& Id(pid_t pid, pid_t outer = 0);

    // The child runs as this user, with this group and no other, as that user's own shell starts
    // it; its folder and its descriptors are made before, with the test's rights. Changing the user
    // takes the privilege to (root); without it the child ends with status 127.
    ChildProcess& AsUser(uid_t uid, gid_t gid);

    // Starts the child: its process id, -1 when there could be no child. A child that cannot be
    // given what it is described with, or whose program does not run, ends with status 127.
    pid_t Start() const;

private:
    struct Descriptor {
        enum class Kind { Open, Give, Close, CloseFrom } kind;
        int fd;
        int from;  // Give
        int flags;  // Open
        std::string path;  // Open
    };
    std::vector<std::string> EnvironmentEntries() const;
    // In the child, between the fork and the exec: gives it what it is described with and runs the
    // program at `path`; only system calls on what the test made before the fork.
    [[noreturn]] void Exec(const std::string& path, char* const* argv, char* const* envp) const;
    // Makes the descriptor; false when it cannot.
    static bool Make(const Descriptor& d);

    std::string program_;
    std::vector<std::string> arguments_;
    std::vector<std::pair<std::string, std::optional<std::string>>> variables_;
    std::vector<Descriptor> descriptors_;
    std::vector<int> ignored_;
    std::optional<cpu_set_t> cores_;
    std::optional<rlim_t> fileSizeLimit_;
    std::string folder_;
    std::optional<pid_t> id_;
    pid_t outerId_ = 0;
    std::optional<std::pair<uid_t, gid_t>> user_;
};

}  // namespace testing_support
