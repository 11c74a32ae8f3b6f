#include "platform/system/VideoStart.h"

#include "platform/system/Headless.h"
#include "platform/system/SdlLibrary.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/system/DisplayLoss.h"

namespace platform {
namespace {

// The drivers SDL has for running without a display.
bool ShowsNothing(const std::string& driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver.c_str(), name) == 0) return true;
    return false;
}

// The waits before each new try at an X server that turned the program away: 7 s in all.
constexpr Uint32 RETRY_WAITS_MS[] = {50, 100, 200, 400, 800, 1600, 2000, 2000};

bool InitVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Whether a server may be listening at the local socket (abstract when `abstract`) of that name.
bool Answers(const std::string& name, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (name.size() + offset >= sizeof address.sun_path) return true;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    const int error = errno;
    ::close(fd);
    // Nobody listens where there is no such name, or only a socket file an ended server left behind.
    // Any other failure (a full backlog) is a server that is there.
    return connected || (error != ENOENT && error != ECONNREFUSED);
}

enum class XServerPresence { There, Missing, Unknown };

XServerPresence LocalXServer(const std::string& display) {
    // A display of this machine: ":N", ":N.S" or "unix:N"; any other host is reached over the network,
    // where no socket can be looked at.
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return XServerPresence::Unknown;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix") return XServerPresence::Unknown;
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return XServerPresence::Unknown;
    // Xlib tries the abstract socket first, then the socket file.
    const std::string name = "/tmp/.X11-unix/X" + number;
    return Answers(name, true) || Answers(name, false) ? XServerPresence::There : XServerPresence::Missing;
}

VideoStart Start() {
    VideoStart start;
    const bool asked = Environment("SDL_VIDEODRIVER") != nullptr;
    const char* display = asked ? nullptr : Environment("DISPLAY");
    if (display) start.display = display;
    if (!SdlLoaded()) {
        start.sdlError = SdlLoadError();
        return start;
    }
    // SIGTERM keeps its default action: a second copy ends the running one with it, as Windows ends
    // a process, and the program writes its files through a temporary file, so none is left
    // half-written. SDL's own quit on the last window's close would report the close button twice.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // As on Windows, the click that activates the window reaches it too: SDL would drop a click that
    // comes with the focus, as one pressed while the program starts up does.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Before SDL opens a connection to an X server (the one DISPLAY names, also when SDL_VIDEODRIVER
    // asks for a driver): a connection lost at any moment from then on ends the program the one way
    // it can end then.
    if (Environment("DISPLAY")) ExpectXConnections();
    bool up = false;
    if (display) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // Only a server that is there may turn the program away for a moment: where none listens,
        // asking again would only keep the player waiting.
        auto serverThere = [&] {
            start.noServer = LocalXServer(start.display) == XServerPresence::Missing;
            return !start.noServer;
        };
        up = serverThere() && InitVideo();
        for (const Uint32 wait : RETRY_WAITS_MS) {
            if (up || start.noServer) break;
            SDL_Delay(wait);
            up = serverThere() && InitVideo();
        }
    } else {
        up = InitVideo();
    }
    if (!up) return start;
    start.driver = SDL_GetCurrentVideoDriver();
    // Only the headless names may start a driver that shows nothing (tests open windows on them);
    // asked for by another name (evdev), SDL would play unseen.
    if (ShowsNothing(start.driver) && !NamesHeadlessDriver(Environment("SDL_VIDEODRIVER"))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return start;
    }
    start.started = true;
    return start;
}

}  // namespace

const VideoStart& StartVideo() {
    static const VideoStart start = Start();
    return start;
}

}  // namespace platform
