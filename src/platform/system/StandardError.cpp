#include "platform/system/StandardError.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// How long the rest of a line cut short may wait for its reader to make room. A line that has begun is
// finished if the reader is reading at all, so that its half does not run into the next line; a reader
// that has stopped costs no more than this, once a line. On a pipe, lines up to its atomic size (all of
// the program's own, the deadline's included) never wait: a pipe takes them whole or not at all.
constexpr int kRestOfLineMs = 200;
std::atomic<int> restOfLineMs{kRestOfLineMs};

// The standard error the program was given, where fd 2 has been opened anew; otherwise fd 2 itself.
int givenStream = STDERR_FILENO;

// What a line cut short still owes the stream: the rest of the character it was cut in (where a socket or
// a terminal took part of one) and its line end. The next line, whichever thread writes it, pays it
// first, so that it begins on a line of its own. Up to 7 bytes, packed with their count in the low byte
// into one word that the next writer takes with one exchange: no lock, as a signal handler needs.
std::atomic<uint64_t> owedTail{0};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

struct Tail {
    char bytes[7] = {};
    size_t size = 0;
};

uint64_t Pack(const Tail& tail) {
    uint64_t word = tail.size;
    for (size_t i = 0; i < tail.size; ++i)
        word |= static_cast<uint64_t>(static_cast<unsigned char>(tail.bytes[i])) << (8 * (i + 1));
    return word;
}

Tail Unpack(uint64_t word) {
    Tail tail;
    tail.size = word & 0xFF;
    for (size_t i = 0; i < tail.size; ++i) tail.bytes[i] = static_cast<char>(word >> (8 * (i + 1)));
    return tail;
}

// A byte that continues a UTF-8 character: a piece never begins with one unless the stream cut the
// character before it.
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
// The most bytes of a character after its first.
constexpr size_t kLongestRest = 3;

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

// In a child the process forks, between the fork and its exec: standard error is the stream the program
// was given again, as the program it runs expects it (one that waits for its reader).
void GiveTheChildTheGivenStream() { ::dup2(givenStream, STDERR_FILENO); }

// Standard error opened anew, non-blocking, for this process alone. O_NONBLOCK belongs to an open file
// description, which a descriptor the program was given shares with its starter (the shell, the
// launcher, the terminal's other programs): set there, it would change their file under them, and set
// and cleared around each write, it would race with theirs. A pipe and a terminal can be opened again
// through /proc, which gives a description of the program's own on the same pipe or terminal. A regular
// file is left as it is: it never waits, and its offset must stay the one it shares (`2>>log`). A socket
// cannot be opened again; the writer below sends to it without waiting, a library's write to it may
// still wait. A pipe whose reader has already gone cannot be opened either: every write to it fails.
//
// The given stream is kept, close-on-exec, for the programs the process starts: a program that finds its
// standard error non-blocking loses what it writes when the reader is slow. fd 2 itself stays
// inheritable all the same: a program started without it would give its first file that number and
// with it every line meant for standard error. So each way a child comes to be here gives it the given
// stream in place of the program's own: the spawn of the file manager (FileManager) and fork().
void MakeStandardErrorNonBlocking() {
    struct stat stream {};
    if (::fstat(STDERR_FILENO, &stream) != 0) return;
    if (!S_ISFIFO(stream.st_mode) && !(S_ISCHR(stream.st_mode) && ::isatty(STDERR_FILENO))) return;
    const int given = ::fcntl(STDERR_FILENO, F_GETFL);
    if (given < 0 || (given & O_NONBLOCK)) return;
    const int own = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own < 0) return;
    const int kept = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (kept < 0) {
        ::close(own);
        return;
    }
    // Standard error stays inheritable as it was given.
    const int inherited = ::fcntl(STDERR_FILENO, F_GETFD);
    ::dup3(own, STDERR_FILENO, inherited >= 0 && (inherited & FD_CLOEXEC) ? O_CLOEXEC : 0);
    ::close(own);
    givenStream = kept;
    ::pthread_atfork(nullptr, nullptr, GiveTheChildTheGivenStream);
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
// that says it has room takes a piece of up to its atomic size without waiting.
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

// What one line writes: the tail a line before it owes, the line, and its end, of which the stream has
// taken `done` bytes.
struct LineOutput {
    const Tail& owed;
    std::string_view line;
    size_t done = 0;

    size_t Size() const { return owed.size + line.size() + 1; }

    // The next piece: at most a pipe's atomic size, so that a pipe takes it whole or not at all, and
    // ending where a character ends (the line's end at the latest), so that a piece the time runs out
    // after leaves no character cut. Its parts: the count.
    int NextPiece(iovec (&parts)[3]) const {
        static const char kEnd = '\n';
        int count = 0;
        size_t room = PIPE_BUF;
        if (done < owed.size) {
            parts[count++] = {const_cast<char*>(owed.bytes + done), owed.size - done};
            room -= owed.size - done;
        }
        const size_t from = done > owed.size ? done - owed.size : 0;
        if (from < line.size()) {
            size_t to = line.size();
            if (to - from + 1 > room) {
                // The end goes with a later piece.
                to = std::min(to, from + room);
                if (to < line.size()) {
                    size_t back = to;
                    while (back > from && to - back < kLongestRest && Continues(line[back])) --back;
                    // Bytes that are no UTF-8 are cut where the room ends.
                    if (back > from && !Continues(line[back])) to = back;
                }
                parts[count++] = {const_cast<char*>(line.data() + from), to - from};
                return count;
            }
            parts[count++] = {const_cast<char*>(line.data() + from), to - from};
        }
        parts[count++] = {const_cast<char*>(&kEnd), 1};
        return count;
    }

    // What is still owed once the writing has stopped: the part of the tail not taken when the line
    // has not begun (the line is dropped), the rest of the character the line was cut in and its end
    // when it has.
    Tail Owed() const {
        Tail tail;
        if (done >= Size() || done == owed.size) return tail;
        if (done < owed.size) {
            for (size_t i = done; i < owed.size; ++i) tail.bytes[tail.size++] = owed.bytes[i];
            return tail;
        }
        for (size_t at = done - owed.size; at < line.size() && tail.size < kLongestRest && Continues(line[at]); ++at)
            tail.bytes[tail.size++] = line[at];
        tail.bytes[tail.size++] = '\n';
        return tail;
    }
};

}  // namespace

void TakeStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) FillIfClosed(fd);
    MakeStandardErrorNonBlocking();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

int GivenStandardError() { return givenStream; }

void SetRestOfLineWait(int ms) { restOfLineMs = ms; }

void WriteStderrLine(std::string_view line) {
    const int kept = errno;
    const Tail owed = Unpack(owedTail.exchange(0));
    LineOutput output{owed, line};
    long long restUntil = -1;  // set once the line has begun
    while (output.done < output.Size() && HasRoom(restUntil)) {
        iovec parts[3];
        const ssize_t written = WriteWithoutWaiting(parts, output.NextPiece(parts));
        if (written < 0 && (errno == EINTR || (errno == EAGAIN && restUntil >= 0))) continue;
        // Nobody to tell that standard error cannot be written to.
        if (written <= 0) break;
        if (restUntil < 0) restUntil = NowMs() + restOfLineMs.load();
        output.done += static_cast<size_t>(written);
    }
    const Tail still = output.Owed();
    // A tail owed by a line another thread cut meanwhile is as good as this one.
    uint64_t none = 0;
    if (still.size > 0) owedTail.compare_exchange_strong(none, Pack(still));
    errno = kept;
}

}  // namespace platform
