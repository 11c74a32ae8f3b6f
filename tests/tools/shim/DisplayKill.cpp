// An X server that dies at a chosen moment of the program, as a crashed server or one killed by the
// system dies: preloaded into the program by a test (LD_PRELOAD), it kills the server (SIGKILL) on the
// n-th call of a chosen function, waits until the server's socket refuses connections, and then lets
// the call go on, into a connection that is gone. A sleep in the test cannot hit the middle of the
// window's making; this hits it every time.
//
//   RT_KILL_DISPLAY_AT="<function>[:<n>]"  the function (below), and which of its calls (the first by
//                                          default)
//   RT_KILL_DISPLAY_PID=<pid>              the X server's process
//
// On the kill it says so on standard error ("display_kill: ..."), so that a test sees that the moment
// came. Without the variables every call goes straight through.
//
// The program takes every SDL function through dlsym: those are handed out wrapped. SDL calls Xlib
// through its links, which resolve to the functions of the same name defined here; the calls counted
// are those of SDL and of the libraries it loads, not the program's own, which it looks up in Xlib
// itself.
#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using Lookup = void* (*)(void*, const char*);

// The system's dlsym: the one of the current interface, or the one older programs link.
Lookup SystemDlsym() {
    static std::atomic<Lookup> found{nullptr};
    Lookup lookup = found.load();
    if (!lookup) {
        lookup = reinterpret_cast<Lookup>(::dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
        if (!lookup) lookup = reinterpret_cast<Lookup>(::dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5"));
        found = lookup;
    }
    return lookup;
}

// The functions at whose call the server may be killed.
enum Hook {
    kCreateWindow,
    kGetWindowSurface,
    kShowWindow,
    kHideWindow,
    kDestroyWindow,
    kXInternAtom,
    kXCreateColormap,
    kXCreateGC,
    kHookCount
};

struct Hooked {
    const char* name;
    bool xlib;  // linked by SDL, rather than looked up
    std::atomic<void*> real;
    std::atomic<int> calls;
};

Hooked hooked[kHookCount] = {
    {"SDL_CreateWindow", false, {}, {}}, {"SDL_GetWindowSurface", false, {}, {}}, {"SDL_ShowWindow", false, {}, {}},
    {"SDL_HideWindow", false, {}, {}},   {"SDL_DestroyWindow", false, {}, {}},    {"XInternAtom", true, {}, {}},
    {"XCreateColormap", true, {}, {}},   {"XCreateGC", true, {}, {}},
};

// The display's socket as Xlib reaches it: the abstract one first, then the file.
bool Refused(const char* path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    const size_t length = std::strlen(path);
    if (length + offset >= sizeof address.sun_path) return true;
    std::memcpy(address.sun_path + offset, path, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length)) == 0;
    const int error = errno;
    ::close(fd);
    return !connected && (error == ECONNREFUSED || error == ENOENT);
}

// Waits up to 10 s until nobody listens at the display's socket any more: false when somebody still does.
bool WaitUntilRefused() {
    const char* display = std::getenv("DISPLAY");
    const char* colon = display ? std::strrchr(display, ':') : nullptr;
    if (!colon) return true;
    char path[64];
    std::snprintf(path, sizeof path, "/tmp/.X11-unix/X%d", std::atoi(colon + 1));
    for (int waited = 0; waited < 10000; ++waited) {
        if (Refused(path, true) && Refused(path, false)) return true;
        const timespec millisecond{0, 1000000};
        ::nanosleep(&millisecond, nullptr);
    }
    return false;
}

void Say(const char* text) {
    const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

// Counts the call; on the chosen one the server goes before the call is made.
void Before(Hook hook) {
    const int call = ++hooked[hook].calls;
    const char* at = std::getenv("RT_KILL_DISPLAY_AT");
    const char* pid = std::getenv("RT_KILL_DISPLAY_PID");
    if (!at || !pid) return;
    const char* colon = std::strchr(at, ':');
    const size_t nameLength = colon ? static_cast<size_t>(colon - at) : std::strlen(at);
    const int chosenCall = colon ? std::atoi(colon + 1) : 1;
    const char* name = hooked[hook].name;
    if (call != chosenCall || std::strlen(name) != nameLength || std::strncmp(at, name, nameLength) != 0) return;
    const int server = std::atoi(pid);
    char line[160];
    if (server <= 0 || ::kill(server, SIGKILL) != 0) {
        std::snprintf(line, sizeof line, "display_kill: the X server (process %s) could not be killed at %s call %d\n",
                      pid, name, call);
    } else if (!WaitUntilRefused()) {
        std::snprintf(line, sizeof line,
                      "display_kill: the X server (process %d) still answers after the kill at %s call %d\n", server,
                      name, call);
    } else {
        std::snprintf(line, sizeof line, "display_kill: killed the X server (process %d) at %s call %d\n", server,
                      name, call);
    }
    Say(line);
}

// The real function: the one looked up, or Xlib's of that name.
void* Real(Hook hook) {
    void* real = hooked[hook].real.load();
    if (!real && hooked[hook].xlib) {
        if (void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
            real = SystemDlsym()(xlib, hooked[hook].name);
            ::dlclose(xlib);
        }
        hooked[hook].real = real;
    }
    return real;
}

template <Hook H, class R, class... A>
R Call(A... arguments) {
    Before(H);
    return reinterpret_cast<R (*)(A...)>(Real(H))(arguments...);
}

// The types stand in for SDL's and Xlib's own: pointers to their objects, their 32-bit flags and XIDs.
void* CreateWindow(const char* title, int x, int y, int w, int h, uint32_t flags) {
    return Call<kCreateWindow, void*>(title, x, y, w, h, flags);
}
void* GetWindowSurface(void* window) { return Call<kGetWindowSurface, void*>(window); }
void ShowWindow(void* window) { Call<kShowWindow, void>(window); }
void HideWindow(void* window) { Call<kHideWindow, void>(window); }
void DestroyWindow(void* window) { Call<kDestroyWindow, void>(window); }

void* WrapperOf(Hook hook) {
    switch (hook) {
        case kCreateWindow: return reinterpret_cast<void*>(&CreateWindow);
        case kGetWindowSurface: return reinterpret_cast<void*>(&GetWindowSurface);
        case kShowWindow: return reinterpret_cast<void*>(&ShowWindow);
        case kHideWindow: return reinterpret_cast<void*>(&HideWindow);
        case kDestroyWindow: return reinterpret_cast<void*>(&DestroyWindow);
        default: return nullptr;  // Xlib's: their own names are the wrappers
    }
}

// The wrapper for a function of that name found at `real`; `real` itself for any other.
void* Wrapped(const char* name, void* real) {
    if (!real || !name) return real;
    for (int i = 0; i < kHookCount; ++i) {
        const Hook hook = static_cast<Hook>(i);
        if (hooked[i].xlib || std::strcmp(hooked[i].name, name) != 0) continue;
        hooked[i].real = real;
        return WrapperOf(hook);
    }
    return real;
}

}  // namespace

// A lookup in a library's handle: what it finds, wrapped where it is one of the hooked functions. The
// special handles never get here (see dlsym below).
extern "C" __attribute__((visibility("hidden"), used)) void* DisplayKillLookup(void* handle, const char* name) {
    return Wrapped(name, SystemDlsym()(handle, name));
}

extern "C" __attribute__((visibility("hidden"), used)) void* DisplayKillSystemDlsym() {
    return reinterpret_cast<void*>(SystemDlsym());
}

// dlsym itself. Where RTLD_DEFAULT and RTLD_NEXT look depends on who calls (the return address): the
// sanitizers' runtimes find the functions they stand in front of with RTLD_NEXT. Those calls jump on to
// the system's dlsym with the caller's return address still in place, which no call from C++ would
// keep.
#if defined(__x86_64__)
asm(R"(
    .text
    .globl dlsym
    .type dlsym, @function
dlsym:
    cmpq $-1, %rdi
    je 1f
    testq %rdi, %rdi
    je 1f
    jmp DisplayKillLookup
1:
    pushq %rdi
    pushq %rsi
    subq $8, %rsp
    call DisplayKillSystemDlsym
    addq $8, %rsp
    popq %rsi
    popq %rdi
    jmp *%rax
    .size dlsym, .-dlsym
)");
#else
// Elsewhere the special handles look from this library's place instead of the caller's, which serves
// a program without the sanitizers.
extern "C" void* dlsym(void* handle, const char* name) {
    if (handle == RTLD_DEFAULT || handle == RTLD_NEXT) return SystemDlsym()(handle, name);
    return DisplayKillLookup(handle, name);
}
#endif

// Xlib's functions, which SDL links: the server may go at their call.
extern "C" unsigned long XInternAtom(void* display, const char* name, int onlyIfExists) {
    return Call<kXInternAtom, unsigned long>(display, name, onlyIfExists);
}
extern "C" unsigned long XCreateColormap(void* display, unsigned long window, void* visual, int alloc) {
    return Call<kXCreateColormap, unsigned long>(display, window, visual, alloc);
}
extern "C" void* XCreateGC(void* display, unsigned long drawable, unsigned long mask, void* values) {
    return Call<kXCreateGC, void*>(display, drawable, mask, values);
}
