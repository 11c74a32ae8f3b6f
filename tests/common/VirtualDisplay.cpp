#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <utility>

#include "ChildProcess.h"
#include "Eventually.h"
#include "TestSupport.h"
#include "XAuthorityFile.h"

// Last: Xlib's macros would break the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace testing_support {

namespace {

// How long the server may take to say its display number: a loaded machine starts it slowly.
constexpr int kServerStartMs = 120000;
// How long an X tool's output or the server's answer to a connection may take.
constexpr int kAnswerMs = 30000;

// Reads what the descriptor gives until it closes or, with a stop byte, until that byte came; false
// when nothing more came within the time-out.
bool ReadUntil(int fd, std::string& out, int timeoutMs, int stopByte = -1) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return true;
        out.append(buffer, static_cast<size_t>(n));
        if (stopByte >= 0 && out.find(static_cast<char>(stopByte)) != std::string::npos) return true;
    }
}

// The test's own connections to its displays. Xlib ends the process whose connection breaks, in its
// handler of a broken connection and then in the connection's exit handler; a server killed under
// the test ends neither the test nor its connections, each later call on which does nothing. Those of
// other clients in the test's process (the program's, SDL's) are left to the handler before.
std::mutex connectionsMutex;
std::vector<Display*> connections;
XIOErrorHandler earlierHandler = nullptr;

bool IsOwn(Display* display) {
    std::lock_guard lock(connectionsMutex);
    return std::find(connections.begin(), connections.end(), display) != connections.end();
}

int OnConnectionBroken(Display* display) {
    if (IsOwn(display)) return 0;
    return earlierHandler ? earlierHandler(display) : 0;
}

void LeaveTheConnection(Display*, void*) {}

// Xlib's connection, showing the cookie when there is one.
Display* Open(const std::string& name, const std::string& cookie) {
    if (name.empty()) return nullptr;
    if (cookie.empty()) return XOpenDisplay(name.c_str());
    // The authorization Xlib shows is the process's, for each connection opened until it is unset.
    static std::mutex authorizing;
    std::lock_guard lock(authorizing);
    std::string protocol = kMitMagicCookie, data = cookie;
    XSetAuthorization(protocol.data(), static_cast<int>(protocol.size()), data.data(), static_cast<int>(data.size()));
    Display* display = XOpenDisplay(name.c_str());
    XSetAuthorization(nullptr, 0, nullptr, 0);
    return display;
}

Display* Connect(const std::string& name, const std::string& cookie) {
    Display* display = Open(name, cookie);
    if (!display) return nullptr;
    static std::once_flag installed;
    std::call_once(installed, [] { earlierHandler = XSetIOErrorHandler(OnConnectionBroken); });
    XSetIOErrorExitHandler(display, LeaveTheConnection, nullptr);
    std::lock_guard lock(connectionsMutex);
    connections.push_back(display);
    return display;
}

// Closing asks the server (a round trip), which may find it gone.
void Disconnect(Display* display) {
    XCloseDisplay(display);
    std::lock_guard lock(connectionsMutex);
    std::erase(connections, display);
}

using Clock = std::chrono::steady_clock;

// How long openbox may take on a loaded machine to take the screen and frame a first window.
constexpr auto kManageTime = std::chrono::seconds(30);
// How long a request that openbox leaves unanswered waits before it is made again.
constexpr auto kAskAgain = std::chrono::milliseconds(25);

// Takes the connection's events until one is `wanted`, doing `meanwhile` each time kAskAgain passes
// without one; false when the limit passes first.
bool AwaitEvent(Display* display, Clock::time_point limit, const std::function<bool(const XEvent&)>& wanted,
                const std::function<void()>& meanwhile) {
    auto next = Clock::now() + kAskAgain;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (wanted(event)) return true;
        }
        const auto now = Clock::now();
        if (now >= limit) return false;
        if (now >= next) {
            meanwhile();
            next = now + kAskAgain;
            continue;
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min(next, limit) - now);
        ::poll(&p, 1, static_cast<int>(wait.count()));
    }
}

bool HasProperty(Display* display, ::Window window, Atom property) {
    int count = 0;
    Atom* properties = XListProperties(display, window, &count);
    const bool has = std::find(properties, properties + count, property) != properties + count;
    if (properties) XFree(properties);
    return has;
}

// Waits until a window manager announces itself on the root window, which it does once it takes
// the requests to show windows.
bool AwaitAnnouncement(Display* display, Clock::time_point limit, const std::function<void()>& meanwhile) {
    const ::Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSelectInput(display, root, PropertyChangeMask);
    const bool announced =
        HasProperty(display, root, check) || AwaitEvent(display, limit, [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.atom == check && e.xproperty.state == PropertyNewValue;
        }, meanwhile);
    XSelectInput(display, root, NoEventMask);
    return announced;
}

// Shows a small window and waits until the window manager takes it into a frame of its own, then
// takes it away again and waits until the frame is gone, so that nothing of it is left on the screen.
// Shown after the announcement, the window is a request to the window manager, which it answers only
// once it answers requests at all (one shown before would be taken in with the windows found at its
// start). Openbox, still starting after it announced itself, may read the request and leave it
// unanswered until some other request reaches it, which a test's window would wait for forever: the
// request is made again until openbox answers it, and from then on it answers every one.
bool FramesAWindow(Display* display, Clock::time_point limit, const std::function<void()>& meanwhile) {
    const ::Window root = DefaultRootWindow(display);
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    ::Window frame = 0;
    const bool framed = AwaitEvent(display, limit, [&](const XEvent& e) {
        if (e.type != ReparentNotify || e.xreparent.window != probe || e.xreparent.parent == root) return false;
        frame = e.xreparent.parent;
        return true;
    }, [&] {
        meanwhile();
        XMapWindow(display, probe);
    });
    if (framed) XSelectInput(display, frame, StructureNotifyMask);
    XDestroyWindow(display, probe);
    return framed && AwaitEvent(display, limit, [&](const XEvent& e) {
        return e.type == DestroyNotify && e.xdestroywindow.window == frame;
    }, [] {});
}

}  // namespace

void EndChild(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

namespace {

// Whether something listens at the TCP port on any address, as /proc/net/tcp and tcp6 list the
// sockets: the local address (hex) ":PORT" and the state 0A.
bool TcpPortListened(int port) {
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream lines(ReadText(table));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            if (!(fields >> slot >> local >> remote >> state)) continue;
            if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0) return true;
        }
    }
    return false;
}

}  // namespace

int FreeDisplayNumber() {
    const std::string sockets = ReadText("/proc/net/unix");
    for (int n = 4000 + ::getpid() % 1000;; ++n) {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        if (::access(name.c_str(), F_OK) != 0 && sockets.find("@" + name + "\n") == std::string::npos &&
            !TcpPortListened(6000 + n))
            return n;
    }
}

bool VirtualDisplay::Installed() { return !FoundOnPath("Xvfb").empty(); }

VirtualDisplay::VirtualDisplay(int width, int height, const std::vector<std::string>& extraArgs,
                               const std::string& cookie)
    : cookie_(cookie) {
    // Both ends close in other children of the test; the server alone keeps the one it writes to.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {"-displayfd", "3",
                                     "-screen",    "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten",  "tcp"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    if (!cookie_.empty()) {
        // One file for both: the server takes the cookies of its -auth file whatever their address.
        static int files = 0;
        authority_ = (std::filesystem::temp_directory_path() /
                      ("rt-xauth-" + std::to_string(::getpid()) + "-" + std::to_string(++files)))
                         .string();
        WriteText(authority_, XAuthorityFile({{XAuthority::kWild, "", "", kMitMagicCookie, cookie_}}));
        args.insert(args.end(), {"-auth", authority_});
    }
    // The server holds no other descriptor of the test's: one that outlives the test's process (a
    // death test's child, which ends without ending its server) would keep the test's pipes open.
    server_ = ChildProcess("Xvfb", std::move(args)).Quiet().Give(3, fds[1]).CloseFrom(4).Start();
    ::close(fds[1]);
    // The server writes its display number once it takes connections; a server that fails closes
    // the pipe.
    std::string number;
    if (server_ > 0 && ReadUntil(fds[0], number, kServerStartMs, '\n') && !number.empty() && number[0] >= '0' &&
        number[0] <= '9')
        name_ = ":" + std::to_string(std::atoi(number.c_str()));
    ::close(fds[0]);
}

VirtualDisplay::~VirtualDisplay() {
    if (client_) Disconnect(client_);
    ReleaseSlots();
    EndChild(windowManager_);
    EndChild(server_);
    if (!authority_.empty()) ::unlink(authority_.c_str());
}

bool VirtualDisplay::StartWindowManager() {
    if (name_.empty()) return false;
    Display* display = Connect(name_, cookie_);
    if (!display) return false;
    ChildProcess openbox("openbox", {"--sm-disable"});
    openbox.Quiet().CloseFrom(3).Set("DISPLAY", name_);
    if (!authority_.empty()) openbox.Set("XAUTHORITY", authority_);
    // On a loaded machine openbox sometimes gives up on its first connection before it takes the
    // screen: one that ended is started again, a few times at most.
    int starts = 0;
    auto keepRunning = [&] {
        if (starts == 0 || (starts < 4 && ::waitpid(windowManager_, nullptr, WNOHANG) == windowManager_)) {
            ++starts;
            windowManager_ = openbox.Start();
        }
    };
    keepRunning();
    // A window manager that ends meanwhile takes its frame along, which is no failure of the test's.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto limit = Clock::now() + kManageTime;
    const bool managed = windowManager_ > 0 && AwaitAnnouncement(display, limit, keepRunning) &&
                         FramesAWindow(display, limit, keepRunning);
    XSync(display, False);
    XSetErrorHandler(before);
    Disconnect(display);
    return managed;
}

void VirtualDisplay::Kill() {
    if (server_ <= 0) return;
    ::kill(server_, SIGKILL);
    ::waitpid(server_, nullptr, 0);
    server_ = -1;
}

std::string VirtualDisplay::Run(const std::vector<std::string>& command, int* status) const {
    std::string out;
    int result = -1;
    int fds[2];
    if (!command.empty() && ::pipe2(fds, O_CLOEXEC) == 0) {
        ChildProcess tool(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
        tool.Quiet().Give(STDOUT_FILENO, fds[1]).CloseFrom(3).Set("DISPLAY", name_);
        if (!authority_.empty()) tool.Set("XAUTHORITY", authority_);
        const pid_t child = tool.Start();
        ::close(fds[1]);
        if (child > 0) {
            ReadUntil(fds[0], out, kAnswerMs);
            ::waitpid(child, &result, 0);
        }
        ::close(fds[0]);
    }
    if (status) *status = result;
    return out;
}

unsigned long VirtualDisplay::FindWindow(const std::string& windowClass, bool shownOnly) const {
    std::vector<std::string> command = {"xdotool", "search", "--class", windowClass};
    if (shownOnly) command.insert(command.begin() + 2, "--onlyvisible");
    const std::string found = Run(command);
    return std::strtoul(found.c_str(), nullptr, 10);
}

unsigned long VirtualDisplay::FindWindowNamed(const std::string& name) const {
    // xwininfo lists every window as `0xID "name": ...`.
    const std::string tree = Run({"xwininfo", "-root", "-tree"});
    const size_t at = tree.find("\"" + name + "\":");
    if (at == std::string::npos) return 0;
    const size_t line = tree.rfind('\n', at);
    return std::strtoul(tree.c_str() + (line == std::string::npos ? 0 : line + 1), nullptr, 16);
}

platform::Frame VirtualDisplay::Screen() const {
    platform::Frame frame;
    Display* display = Connect(name_, cookie_);
    if (!display) return frame;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XImage* image = XGetWindowAttributes(display, root, &attributes)
                        ? XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)
                        : nullptr;
    if (image) {
        // The server's screen is 24-bit true colour, red in the high byte, as the frames hold it.
        frame.width = attributes.width;
        frame.height = attributes.height;
        frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.pixels[static_cast<size_t>(y) * frame.width + x] = XGetPixel(image, x, y) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    Disconnect(display);
    return frame;
}

VirtualDisplay::Placement VirtualDisplay::PlacementOf(unsigned long window) const {
    Placement p;
    Display* display = Connect(name_, cookie_);
    if (!display) return p;
    // A window that is gone answers with an error, which is no failure of the test's.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes{};
    ::Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &p.x, &p.y, &child)) {
        p.found = true;
        p.width = attributes.width;
        p.height = attributes.height;
        p.viewable = attributes.map_state == IsViewable;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && format == 32 && count == 4) {
            const long* sides = reinterpret_cast<const long*>(data);
            p.left = static_cast<int>(sides[0]);
            p.right = static_cast<int>(sides[1]);
            p.top = static_cast<int>(sides[2]);
            p.bottom = static_cast<int>(sides[3]);
        }
        if (data) XFree(data);
    }
    XSync(display, False);
    XSetErrorHandler(before);
    Disconnect(display);
    return p;
}

std::vector<unsigned long> VirtualDisplay::StackingOf(const std::vector<unsigned long>& windows) const {
    std::vector<unsigned long> stacked;
    Display* display = Open(name_, cookie_);
    if (!display) return stacked;
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const ::Window root = DefaultRootWindow(display);
    // The child of the root window that holds the window; 0 when the window is gone.
    auto topLevel = [&](::Window window) -> ::Window {
        for (;;) {
            ::Window rootOf = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &rootOf, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == root) return window;
            window = parent;
        }
    };
    std::vector<std::pair<::Window, unsigned long>> tops;
    for (unsigned long window : windows) tops.emplace_back(topLevel(window), window);
    ::Window rootOf = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootOf, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            for (const auto& [top, window] : tops)
                if (top == children[i]) stacked.push_back(window);
        if (children) XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(before);
    XCloseDisplay(display);
    return stacked;
}

namespace {
constexpr const char* kResetMark = "RT_RESET_MARK";
}  // namespace

bool VirtualDisplay::Mark() {
    Display* display = Connect(name_, cookie_);
    if (!display) return false;
    XSetCloseDownMode(display, RetainPermanent);
    const bool marked = XInternAtom(display, kResetMark, False) != 0;
    Disconnect(display);
    return marked;
}

bool VirtualDisplay::MarkKept() const {
    Display* display = Connect(name_, cookie_);
    if (!display) return false;
    const bool kept = XInternAtom(display, kResetMark, True) != 0;
    Disconnect(display);
    return kept;
}

Display* VirtualDisplay::Client() {
    if (!client_) client_ = Connect(name_, cookie_);
    return client_;
}

unsigned long VirtualDisplay::OpenWindow(const std::string& utf8Title, int width, int height) {
    Display* display = Client();
    if (!display) return 0;
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                                static_cast<unsigned>(height), 0, 0, 0xFFFFFF);
    const auto title = reinterpret_cast<const unsigned char*>(utf8Title.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False),
                    8, PropModeReplace, title, static_cast<int>(utf8Title.size()));
    XStoreName(display, window, utf8Title.c_str());
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

unsigned long VirtualDisplay::OpenDock(Edge edge, int thickness) {
    Display* display = Client();
    if (!display) return 0;
    const int screenW = DisplayWidth(display, DefaultScreen(display));
    const int screenH = DisplayHeight(display, DefaultScreen(display));
    const bool top = edge == Edge::Top;
    const int width = top ? screenW : thickness;
    const int height = top ? thickness : screenH;
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                                static_cast<unsigned>(height), 0, 0, 0x336699);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom; then the first and last pixel each of them spans: left_start_y,
    // left_end_y, right_start_y, right_end_y, top_start_x, top_end_x, bottom_start_x, bottom_end_x.
    long strut[12] = {};
    if (top) {
        strut[2] = thickness;
        strut[9] = screenW - 1;
    } else {
        strut[0] = thickness;
        strut[5] = screenH - 1;
    }
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

bool VirtualDisplay::AnnounceWorkArea(int x, int y, int width, int height) {
    Display* display = Client();
    if (!display) return false;
    const long area[4] = {x, y, width, height};
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    XSync(display, False);
    return true;
}

VirtualDisplay::Area VirtualDisplay::WorkArea() const {
    Area area;
    Display* display = Connect(name_, cookie_);
    if (!display) return area;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 4) {
        const long* values = reinterpret_cast<const long*>(data);
        area = Area{true, static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                    static_cast<int>(values[3])};
    }
    if (data) XFree(data);
    Disconnect(display);
    return area;
}

int VirtualDisplay::TakeAllClientSlots() {
    // The socket of display N, and the connection set-up of a little-endian client of protocol 11
    // without authorisation; the server's first answer byte is 1 when it took the client.
    if (name_.empty()) return 0;
    const std::string socketPath = "/tmp/.X11-unix/X" + name_.substr(1);
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        pollfd p{fd, POLLIN, 0};
        unsigned char first = 0;
        const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                              ::write(fd, setup, sizeof setup) == static_cast<ssize_t>(sizeof setup) &&
                              ::poll(&p, 1, kAnswerMs) == 1 && ::read(fd, &first, 1) == 1 && first == 1;
        if (!accepted) {
            ::close(fd);
            break;
        }
        slots_.push_back(fd);
    }
    return static_cast<int>(slots_.size());
}

void VirtualDisplay::ReleaseSlots() {
    for (int fd : slots_) ::close(fd);
    slots_.clear();
}

}  // namespace testing_support
