#pragma once
// Streams that a program may be given as standard error and that take no more: made by a test, which
// keeps the reading end and never reads it.
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// What filled a stream: whatever follows it in the stream was written after.
constexpr char kStreamFiller = 'f';

// Writes filler to `fd` until it takes no more, as a reader that stopped reading long ago leaves it. The
// descriptor is the test's own: it blocks again afterwards, as a stream a program is given does.
inline void FillUp(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string chunk(512, kStreamFiller);
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// A pipe of one page (close-on-exec, blocking): a line of more than a page cannot go in one write.
// False when the system gives none.
inline bool OnePagePipe(int& reader, int& writer) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    reader = ends[0];
    writer = ends[1];
    return true;
}

}  // namespace testing_support
