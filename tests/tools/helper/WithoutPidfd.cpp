// Runs a program where the system gives no process handles, as under a container's system-call
// filter or on a kernel before 5.3:
//   without_pidfd <ENOSYS | EPERM | EACCES> <program> [arguments...]
// A seccomp filter, kept across the exec, answers pidfd_open with that error; every other call goes
// through.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "PidfdRefusal.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const unsigned error = strcmp(argv[1], "EPERM") == 0    ? EPERM
                           : strcmp(argv[1], "EACCES") == 0 ? EACCES
                                                            : ENOSYS;
    if (!testing_support::RefusePidfdOpen(error)) {
        perror("without_pidfd");
        return 126;
    }
    execv(argv[2], argv + 2);
    perror("without_pidfd");
    return 127;
}
