// Runs a program where the system gives no process handles, as under a container's system-call
// filter or on a kernel before 5.3:
//   without_pidfd <ENOSYS | EPERM | EACCES> <program> [arguments...]
// A seccomp filter, kept across the exec, answers pidfd_open with that error; every other call goes
// through.
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__)
#define NATIVE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define NATIVE_ARCH AUDIT_ARCH_AARCH64
#endif

int main(int argc, char** argv) {
#ifdef NATIVE_ARCH
    if (argc < 3) return 2;
    const unsigned error = strcmp(argv[1], "EPERM") == 0    ? EPERM
                           : strcmp(argv[1], "EACCES") == 0 ? EACCES
                                                            : ENOSYS;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        perror("without_pidfd");
        return 126;
    }
    execv(argv[2], argv + 2);
    perror("without_pidfd");
    return 127;
#else
    (void)argc;
    (void)argv;
    fputs("without_pidfd: no filter for this machine's system calls\n", stderr);
    return 125;
#endif
}
