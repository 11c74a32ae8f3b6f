#include "platform/system/StandardError.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// How long the rest of a line cut short may wait for its reader to make room. A line that has begun is
// finished if the reader is reading at all, so that its half does not run into the next line; a reader
// that has stopped costs no more than this, once a line. On a pipe, lines up to its atomic size (all of
// the program's own, the deadline's included) never wait: a pipe takes them whole or not at all.
constexpr int kRestOfLineMs = 200;

// A descriptor of the standard streams that the program was started without takes /dev/null (or, where
// the system has none, the root folder, to which nothing can be written): only a stream that is there
// keeps its number from the next file the program opens.
void FillIfClosed(int fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return;
    int filler = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (filler < 0) filler = ::open("/", O_RDONLY | O_DIRECTORY);
    // The lowest free number is the one just found closed, unless a lower one is closed as well; the
    // streams are filled from the lowest, so this one is always it.
    if (filler >= 0 && filler != fd) {
        ::dup2(filler, fd);
        ::close(filler);
    }
}

// Standard error opened anew, non-blocking, for this process alone. O_NONBLOCK belongs to an open file
// description, which a descriptor the program was given shares with its starter (the shell, the
// launcher, the terminal's other programs): set there, it would change their file under them, and set
// and cleared around each write, it would race with theirs. A pipe and a terminal can be opened again
// through /proc, which gives a description of the program's own on the same pipe or terminal. A regular
// file is left as it is: it never waits, and its offset must stay the one it shares (`2>>log`). A socket
// cannot be opened again; the writer below sends to it without waiting, a library's write to it may
// still wait. A pipe whose reader has already gone cannot be opened either: every write to it fails.
void MakeStandardErrorNonBlocking() {
    struct stat stream {};
    if (::fstat(STDERR_FILENO, &stream) != 0) return;
    if (!S_ISFIFO(stream.st_mode) && !(S_ISCHR(stream.st_mode) && ::isatty(STDERR_FILENO))) return;
    const int given = ::fcntl(STDERR_FILENO, F_GETFL);
    if (given < 0 || (given & O_NONBLOCK)) return;
    const int own = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own < 0) return;
    // Standard error stays inheritable as it was given.
    const int inherited = ::fcntl(STDERR_FILENO, F_GETFD);
    ::dup3(own, STDERR_FILENO, inherited >= 0 && (inherited & FD_CLOEXEC) ? O_CLOEXEC : 0);
    ::close(own);
}

long long NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes what it can of the parts without waiting for room: a socket is sent to without waiting and
// without SIGPIPE, whatever its description says; anything else is written as its description is.
ssize_t WriteWithoutWaiting(const iovec* parts, int count) {
    msghdr message{};
    message.msg_iov = const_cast<iovec*>(parts);
    message.msg_iovlen = static_cast<size_t>(count);
    const ssize_t sent = ::sendmsg(STDERR_FILENO, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0 || errno != ENOTSOCK) return sent;
    return ::writev(STDERR_FILENO, parts, count);
}

// Whether standard error has room now, or by `untilMs` on the monotonic clock (none: -1). It is asked
// before every write, for a description that blocks as well (one that could not be opened anew): a pipe
// that says it has room takes a line of up to a page without waiting.
bool HasRoom(long long untilMs) {
    pollfd stream{STDERR_FILENO, POLLOUT, 0};
    for (;;) {
        const long long waitMs = untilMs < 0 ? 0 : untilMs - NowMs();
        if (waitMs < 0) return false;
        const int ready = ::poll(&stream, 1, static_cast<int>(waitMs));
        if (ready < 0 && errno == EINTR) continue;
        // A reader gone (POLLERR), a stream closed (POLLNVAL): the line has nowhere to go.
        return ready == 1 && (stream.revents & POLLOUT) && !(stream.revents & (POLLERR | POLLNVAL));
    }
}

}  // namespace

void TakeStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) FillIfClosed(fd);
    MakeStandardErrorNonBlocking();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void WriteStderrLine(std::string_view line) {
    static const char kEnd = '\n';
    const int kept = errno;
    iovec parts[2] = {{const_cast<char*>(line.data()), line.size()}, {const_cast<char*>(&kEnd), 1}};
    iovec* part = parts;
    int left = 2;
    long long restUntil = -1;  // set once the line has begun
    while (left > 0 && HasRoom(restUntil)) {
        const ssize_t written = WriteWithoutWaiting(part, left);
        if (written < 0 && (errno == EINTR || (errno == EAGAIN && restUntil >= 0))) continue;
        // Nobody to tell that standard error cannot be written to.
        if (written <= 0) break;
        if (restUntil < 0) restUntil = NowMs() + kRestOfLineMs;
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
