// The program held in its very last step, the end of the process where a close that left a thread
// running ends it (_Exit, which closes every file at once): preloaded into the program by a test
// (LD_PRELOAD), it makes a file that says the program has got there and holds the end until a file
// of the test's appears. RT_HOLD_END="<arrived file>:<release file>" (paths relative to the program's
// folder). Without the variable the end goes through at once.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// The C library declares it noreturn and noexcept; the definition keeps both (clang refuses a second
// noreturn, and the real function below never returns).
extern "C" void _Exit(int status) noexcept {
    using ExitFunction = void (*)(int);
    static const auto real = reinterpret_cast<ExitFunction>(dlsym(RTLD_NEXT, "_Exit"));
    const char* setting = std::getenv("RT_HOLD_END");
    const char* colon = setting ? std::strchr(setting, ':') : nullptr;
    char arrived[4096];
    if (colon && static_cast<size_t>(colon - setting) < sizeof arrived) {
        std::memcpy(arrived, setting, static_cast<size_t>(colon - setting));
        arrived[colon - setting] = '\0';
        const int made = ::open(arrived, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (made >= 0) ::close(made);
        while (::access(colon + 1, F_OK) != 0) ::usleep(10000);
    }
    real(status);
    __builtin_unreachable();
}
