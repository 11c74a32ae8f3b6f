// The platform's writer of standard error: each line whole, with its end, exactly as given, where the
// stream has room; where it has none (full, its reader gone, closed) the line is lost and the writer,
// and whoever else writes to standard error in the process, goes on at once and lives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "Eventually.h"
#include "FullStreams.h"
#include "TestSupport.h"
#include "platform/system/StandardError.h"

namespace {

TEST(StandardErrorTest, EachLineIsWrittenAsGivenWithItsEnd) {
    const std::string lines[] = {
        "RT_FRAME_NOTICE_FD=3 refused: no descriptor the program was given",
        "",
        // UTF-8, and a line with a character a C string would end at.
        "[message box] \xE7\xA2\xBA\xE8\xAA\x8D: a -> Yes",
        std::string("a\0b", 3),
        std::string(100000, 'x'),
    };
    std::string expected;
    testing::internal::CaptureStderr();
    for (const std::string& line : lines) {
        errno = EDOM;
        platform::WriteStderrLine(line);
        EXPECT_EQ(errno, EDOM) << "the caller's errno is kept";
        expected += line + "\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

// The streams a program may be given as standard error, made by the test, which keeps the other end.
struct Stream {
    int given = -1;   // what the child gets as its standard error
    int reader = -1;  // the test's end, -1 when the reader has gone
};

using testing_support::kStreamFiller;

Stream SmallPipe() {
    Stream pipe;
    testing_support::OnePagePipe(pipe.reader, pipe.given);
    return pipe;
}

Stream FullPipe() {
    const Stream pipe = SmallPipe();
    testing_support::FillUp(pipe.given);
    return pipe;
}

Stream PipeWithoutReader() {
    Stream pipe = SmallPipe();
    ::close(pipe.reader);
    pipe.reader = -1;
    return pipe;
}

// A terminal whose screen has stopped taking output (a terminal program that hangs, a stopped one).
Stream FullTerminal() {
    const int screen = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (screen < 0 || ::grantpt(screen) != 0 || ::unlockpt(screen) != 0) return {};
    const int terminal = ::open(::ptsname(screen), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    testing_support::FillUp(terminal);
    return {terminal, screen};
}

// A socket (a journal's) with room for part of a long line only: it says it has room.
Stream SocketWithLittleRoom() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
    testing_support::FillUp(ends[0]);
    char taken[4096];
    pollfd room{ends[0], POLLOUT, 0};
    while (::poll(&room, 1, 0) == 0 && ::read(ends[1], taken, sizeof taken) > 0) {
    }
    return {ends[0], ends[1]};
}

// Who writes to standard error in the child: the platform's writer, a library on its own (stdio's
// stderr, SDL's and FluidSynth's logs, Xlib's messages), which writes the descriptor as it is, or a
// program the process forks, which writes all of it however long the reader takes.
enum class Writer { Platform, Library, ForkedChild };
// What the test reads from the stream after the child: the line whole; its beginning at most (after
// what filled the stream); nothing of it; or, from a terminal, whatever its line discipline made of it.
enum class Arrives { Whole, Beginning, FillerOnly, Anything };

struct StreamCase {
    const char* name;
    Stream (*make)();
    bool taken;  // TakeStandardStreams() ran before the write, as the program's start runs it
    Writer writer;
    size_t length;  // of the line
    bool drained;  // the test reads the stream while the child writes
    Arrives arrives;

    friend void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }
};

class StandardErrorStreamTest : public ::testing::TestWithParam<StreamCase> {};

// What the stream holds now, after what was read of it before.
std::string Drain(int reader, std::string arrived = {}) {
    if (reader < 0) return arrived;
    ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) | O_NONBLOCK);
    char bytes[4096];
    for (ssize_t n; (n = ::read(reader, bytes, sizeof bytes)) > 0;) arrived.append(bytes, static_cast<size_t>(n));
    return arrived;
}

// In the child: 0 when a child it forks has written all of `text` to standard error, waiting for room.
int WriteAllInAForkedChild(const std::string& text) {
    const pid_t child = ::fork();
    if (child == 0) {
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(1);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST_P(StandardErrorStreamTest, TheWriteGoesOnAndTheProcessLives) {
    const StreamCase& c = GetParam();
    Stream stream = c.make();
    ASSERT_GE(stream.given, 0) << std::strerror(errno);
    const std::string line(c.length, 'L');
    const std::string withEnd = line + "\n";

    // The child makes system calls only: the test process may have threads.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        if (::dup2(stream.given, STDERR_FILENO) != STDERR_FILENO) ::_exit(127);
        if (c.taken) platform::TakeStandardStreams();
        // A reader that drains gets the whole line, however late the machine runs it.
        if (c.drained) platform::SetRestOfLineWait(20000);
        if (c.writer == Writer::Platform) {
            platform::WriteStderrLine(line);
        } else if (c.writer == Writer::Library) {
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, withEnd.data(), withEnd.size());
        } else {
            ::_exit(WriteAllInAForkedChild(withEnd));
        }
        ::_exit(0);
    }
    std::string arrived;
    int status = 0;
    const bool ended = testing_support::Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, [&] {
        if (c.drained) arrived = Drain(stream.reader, arrived);
    });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the write waited for the stream";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status)) : std::to_string(status));
    // The description the process was given is its starter's too: it is left blocking, as it came.
    EXPECT_EQ(::fcntl(stream.given, F_GETFL) & O_NONBLOCK, 0) << "the given stream was made non-blocking";

    arrived = Drain(stream.reader, arrived);
    const std::string after = arrived.substr(std::min(arrived.size(), arrived.find_first_not_of(kStreamFiller)));
    switch (c.arrives) {
    case Arrives::Whole:
        EXPECT_EQ(arrived.size(), withEnd.size());
        EXPECT_TRUE(arrived == withEnd) << "not the line as it was given";
        break;
    case Arrives::Beginning: EXPECT_TRUE(withEnd.starts_with(after)) << after; break;
    case Arrives::FillerOnly: EXPECT_EQ(after, "") << "the line went into a full stream"; break;
    case Arrives::Anything: break;
    }
    ::close(stream.given);
    if (stream.reader >= 0) ::close(stream.reader);
}

const StreamCase kStreamCases[] = {
    {"APipeWithRoom", SmallPipe, true, Writer::Platform, 80, false, Arrives::Whole},
    // A line of three and a half pages through a pipe of one: each piece waits for the reader.
    {"ALongLineThroughAPipeItsReaderDrains", SmallPipe, true, Writer::Platform, 14000, true, Arrives::Whole},
    // A program the process forks writes to the stream the process was given, which waits for its reader.
    {"AForkedChildThroughAPipeItsReaderDrains", SmallPipe, true, Writer::ForkedChild, 300000, true, Arrives::Whole},
    // The line begins in the pipe's room; the rest gives up waiting for a reader that never reads.
    {"ALongLineIntoAPipeNobodyReads", SmallPipe, true, Writer::Platform, 14000, false, Arrives::Beginning},
    {"APipeWhoseReaderHasGone", PipeWithoutReader, true, Writer::Platform, 80, false, Arrives::Anything},
    {"APipeWhoseReaderHasGoneToALibrary", PipeWithoutReader, true, Writer::Library, 80, false, Arrives::Anything},
    {"AFullPipe", FullPipe, true, Writer::Platform, 80, false, Arrives::FillerOnly},
    {"AFullPipeToALibrary", FullPipe, true, Writer::Library, 80, false, Arrives::FillerOnly},
    // Where the stream could not be opened anew (no /proc): the writer alone still goes on.
    {"AFullPipeNotTaken", FullPipe, false, Writer::Platform, 80, false, Arrives::FillerOnly},
    {"APipeWhoseReaderHasGoneNotTaken", PipeWithoutReader, false, Writer::Platform, 80, false, Arrives::Anything},
    {"AFullTerminal", FullTerminal, true, Writer::Platform, 80, false, Arrives::Anything},
    {"AFullTerminalToALibrary", FullTerminal, true, Writer::Library, 80, false, Arrives::Anything},
    // A socket is never opened anew; it says it has room, but not for the whole line.
    {"ALongLineIntoASocketWithLittleRoom", SocketWithLittleRoom, false, Writer::Platform, 1 << 20, false,
     Arrives::Beginning},
};

INSTANTIATE_TEST_SUITE_P(Streams, StandardErrorStreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// A socket (a journal's) that says it has room and takes part of the first piece of a long line of
// three-byte characters, cut inside a character: the kernel takes a socket's writes in buffers of its
// own size, which the test looks for with sockets made alike.
Stream SocketTakingPartOfACharacter() {
    const std::string piece(PIPE_BUF / 3 * 3, 'p');  // the writer's first piece of such a line
    const auto make = [](int buffer, size_t filler) -> Stream {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
        ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        const std::string filled(filler, kStreamFiller);
        if (filler > 0 && ::send(ends[0], filled.data(), filler, MSG_DONTWAIT) != static_cast<ssize_t>(filler)) {
            ::close(ends[0]);
            ::close(ends[1]);
            return {};
        }
        return {ends[0], ends[1]};
    };
    for (int buffer = 2048; buffer <= 8192; buffer += 256)
        for (size_t filler = 0; filler <= 2048; filler += 64) {
            const Stream probe = make(buffer, filler);
            if (probe.given < 0) continue;
            pollfd room{probe.given, POLLOUT, 0};
            const bool says = ::poll(&room, 1, 0) == 1;
            const ssize_t taken = ::send(probe.given, piece.data(), piece.size(), MSG_DONTWAIT);
            ::close(probe.given);
            ::close(probe.reader);
            const bool partly = taken > 0 && static_cast<size_t>(taken) < piece.size() && taken % 3 != 0;
            if (says && partly) return make(buffer, filler);
        }
    return {};
}

bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A long line that the stream stops taking part way; then its reader reads again, and the next line
// is written.
struct CutCase {
    const char* name;
    Stream (*make)();
    std::string line;
    bool cutInACharacter;  // what the stream took of the line before ends inside a character

    friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
};

class StandardErrorCutLineTest : public ::testing::TestWithParam<CutCase> {};

// The cut line ends where a character ends (the rest of one that the stream took part of is written),
// with its line end, and the next line begins on a line of its own.
TEST_P(StandardErrorCutLineTest, TheNextLineBeginsOnItsOwn) {
    const CutCase& c = GetParam();
    Stream stream = c.make();
    ASSERT_GE(stream.given, 0) << "no such stream: " << std::strerror(errno);
    const std::string next = "RT_FRAME_NOTICE_FD=3 refused: no descriptor the program was given";
    int cut[2], resume[2];
    ASSERT_EQ(::pipe2(cut, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(resume, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::dup2(stream.given, STDERR_FILENO) != STDERR_FILENO) ::_exit(127);
        platform::TakeStandardStreams();
        platform::WriteStderrLine(c.line);
        char go = 'c';
        if (::write(cut[1], &go, 1) != 1 || ::read(resume[0], &go, 1) != 1) ::_exit(126);
        platform::WriteStderrLine(next);
        ::_exit(0);
    }
    ::close(cut[1]);
    ::close(resume[0]);
    // A writer that waited for the stream would keep the test waiting no longer than this.
    pollfd cutNotice{cut[0], POLLIN, 0};
    char go = 0;
    const bool given = ::poll(&cutNotice, 1, 30000) == 1 && ::read(cut[0], &go, 1) == 1;
    std::string before = Drain(stream.reader);
    before.erase(0, std::min(before.size(), before.find_first_not_of(kStreamFiller)));
    [[maybe_unused]] const ssize_t resumed = ::write(resume[1], &go, 1);
    int status = 0;
    const bool ended = testing_support::Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    const std::string arrived = Drain(stream.reader, before);
    for (const int fd : {cut[0], resume[1], stream.given, stream.reader}) ::close(fd);

    ASSERT_TRUE(given) << "the line was not given up on";
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(c.line.starts_with(before) && before.size() < c.line.size()) << "the line was not cut";
    EXPECT_EQ(Continues(c.line[before.size()]), c.cutInACharacter) << "cut after " << before.size() << " bytes";
    size_t end = before.size();
    while (end < c.line.size() && Continues(c.line[end])) ++end;
    const std::string expected = c.line.substr(0, end) + "\n" + next + "\n";
    EXPECT_EQ(arrived.size(), expected.size());
    EXPECT_TRUE(arrived == expected) << "the cut line and the next ran into each other after "
                                     << arrived.find_first_of('\n') << " bytes (expected " << end << ")";
}

// "あ" in UTF-8: the line of a pipe is of a size and an offset that put the end of its first page inside
// one.
const std::string kThreeBytes = "\xE3\x81\x82";
const CutCase kCutCases[] = {
    // A pipe of one page: its reader stops reading after the first.
    {"APipe", SmallPipe, "ab" + Repeated(kThreeBytes, 2000), false},
    {"ASocketTakingPartOfACharacter", SocketTakingPartOfACharacter, Repeated(kThreeBytes, 2000), true},
};

INSTANTIATE_TEST_SUITE_P(Streams, StandardErrorCutLineTest, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// A process started without standard error (`2>&-`): the next file it opens would get the number, and
// with it every line meant for standard error. The lowest free numbers are filled instead.
TEST(StandardErrorTest, AFileOfTheProgramsOwnNeverTakesAMissingStreamsNumber) {
    testing_support::TempFolder folder;
    const std::string line = "RT_EDITOR_NOTICE_FILE=x refused: not a regular file";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::close(fd);
        platform::TakeStandardStreams();
        const int own = ::open("game.lock", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        platform::WriteStderrLine(line);
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, "out\n", 4);
        ::_exit(own > STDERR_FILENO ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the file got a standard stream's number";
    EXPECT_EQ(testing_support::ReadText("game.lock"), "");
}

}  // namespace
