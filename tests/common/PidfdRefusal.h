#pragma once
// A system-call filter that answers pidfd_open with an error, as a container's filter does (EPERM,
// EACCES) or a kernel before 5.3 (ENOSYS). It holds for the thread that sets it and for what that
// thread starts from then on, across an exec too; the process's other threads go on without it.
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace testing_support {

// False, errno telling why, where it cannot be set: ENOTSUP on a machine whose system calls it does
// not know.
inline bool RefusePidfdOpen(unsigned error) {
#if defined(__x86_64__)
    constexpr unsigned kNativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kNativeArch = AUDIT_ARCH_AARCH64;
#else
    constexpr unsigned kNativeArch = 0;
#endif
    if (kNativeArch == 0) {
        errno = ENOTSUP;
        return false;
    }
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kNativeArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace testing_support
