#include "platform/system/InterruptSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// The pipe's end the handler writes to. The handler's write never waits: a pipe full of signals not yet
// taken already holds the request.
int signalPipe = -1;

void HandOn(int signal) {
    const int kept = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &number, 1);
    errno = kept;
}

}  // namespace

bool WatchInterruptSignals(void (*onInterrupt)(int signal)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    try {
        std::thread([reader = ends[0], onInterrupt] {
            for (;;) {
                unsigned char number = 0;
                const ssize_t n = ::read(reader, &number, 1);
                if (n == 1) onInterrupt(number);
                if (n == 0 || (n < 0 && errno != EINTR)) return;
            }
        }).detach();
    } catch (const std::system_error&) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    signalPipe = ends[1];
    struct sigaction take {};
    take.sa_handler = HandOn;
    take.sa_flags = SA_RESTART;
    ::sigemptyset(&take.sa_mask);
    for (const int signal : {SIGINT, SIGHUP}) {
        // A signal the program was started ignoring stays ignored: `nohup` and a shell's background job
        // ask that the terminal's end, or its Ctrl-C, not reach the program.
        struct sigaction given {};
        if (::sigaction(signal, nullptr, &given) == 0 && given.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &take, nullptr);
    }
    return true;
}

}  // namespace platform
