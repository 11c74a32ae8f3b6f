#include "platform/system/StandardError.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void WriteStderrLine(std::string_view line) {
    static const char kEnd = '\n';
    const int kept = errno;
    iovec parts[2] = {{const_cast<char*>(line.data()), line.size()}, {const_cast<char*>(&kEnd), 1}};
    iovec* part = parts;
    int left = 2;
    while (left > 0) {
        const ssize_t written = ::writev(STDERR_FILENO, part, left);
        if (written < 0 && errno == EINTR) continue;
        // Nobody to tell that standard error cannot be written to.
        if (written <= 0) break;
        // A signal may cut a long line short: the rest follows.
        size_t done = static_cast<size_t>(written);
        for (; left > 0 && done >= part->iov_len; ++part, --left) done -= part->iov_len;
        if (left > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    errno = kept;
}

}  // namespace platform
