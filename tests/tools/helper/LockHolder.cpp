// A process of another program that holds the running copy's lock, for the tests of a second copy:
//   lock_holder <lock file> <id | self | -> <ready file> [undumpable]
// It takes the exclusive flock on the lock file, writes the id into it (its own with "self", nothing
// with "-", which leaves what is there), with "undumpable" makes itself non-dumpable as key agents do
// (no other process of its user may look into it then), makes the ready file, and waits until it is
// killed. SIGTERM is blocked: one sent to it stays pending, where /proc/<pid>/status shows it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &term, nullptr) != 0) return 1;
    const int lock = open(argv[1], O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) return 1;
    const std::string id = std::strcmp(argv[2], "self") == 0 ? std::to_string(getpid()) : argv[2];
    if (id != "-") {
        const std::string line = id + "\n";
        if (ftruncate(lock, 0) != 0 || pwrite(lock, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()))
            return 1;
    }
    if (argc > 4 && std::strcmp(argv[4], "undumpable") == 0 && prctl(PR_SET_DUMPABLE, 0) != 0) return 1;
    const int ready = open(argv[3], O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (ready < 0) return 1;
    close(ready);
    for (;;) pause();
}
