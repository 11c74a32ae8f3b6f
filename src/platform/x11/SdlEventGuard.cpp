#include "platform/x11/SdlEventGuard.h"

#include <SDL.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>

#include "platform/system/DisplayLoss.h"
#include "platform/system/SdlLibrary.h"

namespace platform {
namespace {

// The innermost guarded reading of this thread, where a fault after the loss goes on.
thread_local sigjmp_buf* reading = nullptr;
struct sigaction earlierAction;
std::once_flag installed;

void OnMemoryFault(int signal, siginfo_t* info, void*) {
    sigjmp_buf* const jump = reading;
    if (jump && NotedDisplayLoss() == DisplayLoss::Display) siglongjmp(*jump, 1);
    // Not SDL's fault on a lost connection: the action that was there before takes it, when the
    // faulting instruction runs again (or at once, for a signal that was sent rather than caused).
    sigaction(signal, &earlierAction, nullptr);
    if (info->si_code <= 0) raise(signal);
}

void InstallFaultHandler() {
    struct sigaction action = {};
    action.sa_sigaction = OnMemoryFault;
    sigemptyset(&action.sa_mask);
    // Left by a jump, the handler leaves the signal unblocked: the jump does not restore the mask.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGSEGV, &action, &earlierAction);
}

}  // namespace

bool RunSdlEventReading(void (*read)(void* context), void* context) {
    std::call_once(installed, InstallFaultHandler);
    sigjmp_buf jump;
    sigjmp_buf* const outer = reading;
    // The signal mask is not saved: a call to the kernel on every reading is not needed, see above.
    if (sigsetjmp(jump, 0) != 0) {
        reading = outer;
        static const char said[] = "SDL's reading of events faulted on the lost X connection: the reading ends.\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, said, sizeof said - 1);
        return false;
    }
    reading = &jump;
    read(context);
    reading = outer;
    return true;
}

bool PollSdlEvent(SDL_Event* e) {
    struct Poll {
        SDL_Event* e;
        int taken = 0;
    } poll{e};
    const bool read = RunSdlEventReading([](void* p) {
        auto* q = static_cast<Poll*>(p);
        q->taken = SDL_PollEvent(q->e);
    }, &poll);
    return read && poll.taken == 1;
}

void PumpSdlEvents() {
    RunSdlEventReading([](void*) { SDL_PumpEvents(); }, nullptr);
}

}  // namespace platform
