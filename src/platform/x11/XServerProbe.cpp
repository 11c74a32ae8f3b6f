#include "platform/x11/XServerProbe.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

using ProbeClock = std::chrono::steady_clock;

// A display's name as Xlib (through XCB) reads it: [protocol/][host]:number[.screen].
struct XDisplayName {
    bool hasProtocol = false;
    std::string protocol;
    std::string host;
    unsigned long number = 0;
};

bool AllDigits(const char* from, const char* to) {
    return from != to && std::all_of(from, to, [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseXDisplay(const std::string& display, XDisplayName& out) {
    std::string name = display;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        out.hasProtocol = true;
        out.protocol = name.substr(0, slash);
        name.erase(0, slash + 1);
    }
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) return false;
    out.host = name.substr(0, colon);
    const char* digits = name.c_str() + colon + 1;
    const char* end = digits;
    while (*end >= '0' && *end <= '9') ++end;
    if (!AllDigits(digits, end)) return false;
    out.number = std::strtoul(digits, nullptr, 10);
    if (*end == '\0') return true;
    const char* screen = end + 1;
    return *end == '.' && AllDigits(screen, screen + std::strlen(screen));
}

// How far a connection got by the deadline.
enum class Reach { Connected, Refused, Late, Failed };

// Waits until the socket is ready for `events`: 1 when it is, 0 at the deadline, -1 on an error.
int WaitUntilReady(int fd, short events, ProbeClock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ProbeClock::now()).count();
        if (left <= 0) return 0;
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready > 0) return 1;
        if (ready < 0 && errno != EINTR) return -1;
    }
}

// Connects a socket that never blocks to the address by the deadline; `connected` is its descriptor
// when it did.
Reach ConnectBefore(int family, const sockaddr* address, socklen_t length, ProbeClock::time_point deadline,
                    int& connected) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Reach::Failed;
    Reach reach = Reach::Failed;
    for (;;) {
        if (::connect(fd, address, length) == 0) {
            reach = Reach::Connected;
            break;
        }
        const int error = errno;
        if (error == EAGAIN) {
            // A local socket whose queue of connections is full: its server takes none now (a stopped
            // server never does again). Xlib's connect would wait for room.
            if (ProbeClock::now() >= deadline) {
                reach = Reach::Late;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (error == EINPROGRESS) {
            const int ready = WaitUntilReady(fd, POLLOUT, deadline);
            int result = 0;
            socklen_t size = sizeof result;
            if (ready == 0)
                reach = Reach::Late;
            else if (ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) == 0)
                reach = result == 0 ? Reach::Connected : result == ECONNREFUSED ? Reach::Refused : Reach::Failed;
            break;
        }
        // No socket of that name, or one nobody listens on (left behind by a server that ended).
        reach = error == ECONNREFUSED || error == ENOENT ? Reach::Refused : Reach::Failed;
        break;
    }
    if (reach == Reach::Connected)
        connected = fd;
    else
        ::close(fd);
    return reach;
}

Reach ConnectLocal(const std::string& path, bool abstract, ProbeClock::time_point deadline, int& fd) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return Reach::Failed;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name is as long as it is; a file's name ends with its zero.
    const size_t length = offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1);
    return ConnectBefore(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), static_cast<socklen_t>(length),
                         deadline, fd);
}

// A lookup of a host's addresses that its asker may stop waiting for. The system's resolver waits
// for a silent name server as long as its own time-outs say (tens of seconds), and cannot be called
// off: the lookup runs on a thread of its own, which is left to end by itself, and to free what it
// found, when nobody waits for it any more.
struct HostLookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    addrinfo* addresses = nullptr;
};

// The host's addresses by the deadline, for the caller to free; none when the host has none, or when
// the resolver did not answer by then (`late`).
addrinfo* LookUpBefore(const std::string& host, const std::string& port, const addrinfo& hints,
                       ProbeClock::time_point deadline, bool& late) {
    auto lookup = std::make_shared<HostLookup>();
    std::thread looking;
    try {
        looking = std::thread([lookup, host, port, hints] {
            addrinfo* found = nullptr;
            const int status = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
            std::lock_guard lock(lookup->mutex);
            if (lookup->abandoned) {
                if (status == 0) ::freeaddrinfo(found);
                return;
            }
            lookup->addresses = status == 0 ? found : nullptr;
            lookup->finished = true;
            lookup->done.notify_one();
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock lock(lookup->mutex);
    late = !lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; });
    lookup->abandoned = late;
    addrinfo* const addresses = lookup->addresses;
    lock.unlock();
    // A lookup that answered in time is at its end: it is not left running beside the program.
    if (late)
        looking.detach();
    else
        looking.join();
    return addresses;
}

// Each address of the host in turn, as XCB tries them, at the display's port.
Reach ConnectTcp(const XDisplayName& name, ProbeClock::time_point deadline, int& fd) {
    if (name.hasProtocol && name.protocol != "tcp" && name.protocol != "inet" && name.protocol != "inet6")
        return Reach::Failed;
    std::string host = name.host.empty() ? std::string("localhost") : name.host;
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICSERV;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        hints.ai_flags |= AI_NUMERICHOST;
        hints.ai_family = AF_INET6;
    }
    // XCB reckons the port in 16 bits.
    const std::string port = std::to_string(static_cast<uint16_t>(6000 + name.number));
    bool late = false;
    addrinfo* const addresses = LookUpBefore(host, port, hints, deadline, late);
    if (!addresses) return late ? Reach::Late : Reach::Failed;
    Reach reach = Reach::Failed;
    bool refused = false;
    for (const addrinfo* a = addresses; a; a = a->ai_next) {
        reach = ConnectBefore(a->ai_family, a->ai_addr, a->ai_addrlen, deadline, fd);
        if (reach == Reach::Connected || reach == Reach::Late) break;
        refused = refused || reach == Reach::Refused;
    }
    ::freeaddrinfo(addresses);
    // A host that refused the connection at one of its addresses has no server at the port.
    return reach == Reach::Failed && refused ? Reach::Refused : reach;
}

// The display's socket as XCB opens it: a named host (but "unix") over TCP; this machine's display
// at its abstract socket, then at its socket file, then, without a protocol named, over TCP.
Reach ConnectToDisplay(const XDisplayName& name, ProbeClock::time_point deadline, int& fd) {
    const bool unixNamed = name.hasProtocol && name.protocol == "unix";
    if (!unixNamed && !name.host.empty() && name.host != "unix") return ConnectTcp(name, deadline, fd);
    if (name.hasProtocol && !unixNamed) return Reach::Failed;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(name.number);
    Reach reach = ConnectLocal(path, true, deadline, fd);
    if (reach != Reach::Refused) return reach;
    reach = ConnectLocal(path, false, deadline, fd);
    if (reach != Reach::Refused && reach != Reach::Failed) return reach;
    if (name.hasProtocol || !name.host.empty()) return reach;
    const Reach tcp = ConnectTcp(name, deadline, fd);
    // Nothing at the local socket and nobody at the port: no server.
    return tcp == Reach::Failed && reach == Reach::Refused ? Reach::Refused : tcp;
}

// The Xauthority file's address families (Xauth.h).
constexpr uint16_t kFamilyInternet = 0;
constexpr uint16_t kFamilyInternet6 = 6;
constexpr uint16_t kFamilyLocal = 256;
constexpr uint16_t kFamilyWild = 65535;
constexpr std::string_view kMitCookie = "MIT-MAGIC-COOKIE-1";

// Who the connection's peer is to the Xauthority file, as XCB names it: a local socket, or the
// loopback address, is this machine by its host name; any other address is itself.
bool AuthAddressOf(int fd, uint16_t& family, std::string& address) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    family = kFamilyLocal;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0) {
        const unsigned char* ipv4 = nullptr;
        if (peer.ss_family == AF_INET6) {
            const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
            if (IN6_IS_ADDR_V4MAPPED(&a)) {
                ipv4 = a.s6_addr + 12;
            } else if (!IN6_IS_ADDR_LOOPBACK(&a)) {
                family = kFamilyInternet6;
                address.assign(reinterpret_cast<const char*>(a.s6_addr), 16);
                return true;
            }
        } else if (peer.ss_family == AF_INET) {
            ipv4 = reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in&>(peer).sin_addr);
        }
        // 127.0.0.1 alone counts as this machine.
        constexpr unsigned char kLoopback[4] = {127, 0, 0, 1};
        if (ipv4 && std::memcmp(ipv4, kLoopback, 4) != 0) {
            family = kFamilyInternet;
            address.assign(reinterpret_cast<const char*>(ipv4), 4);
            return true;
        }
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return false;
    address = host;
    return true;
}

// The file Xlib takes the cookies from.
std::string XAuthorityFile() {
    if (const char* file = std::getenv("XAUTHORITY")) return file;
    const char* home = std::getenv("HOME");
    return home ? std::string(home) + "/.Xauthority" : std::string();
}

// The first MIT-MAGIC-COOKIE-1 in the Xauthority file for the address and display number, matched
// as Xlib matches them: a wild entry, or one of the same family and address; an entry without a
// number, or with the same number. Empty when there is none.
std::string FindCookie(uint16_t family, const std::string& address, const std::string& number) {
    const std::string file = XAuthorityFile();
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    auto readShort = [&](uint16_t& value) {
        unsigned char bytes[2];
        if (!in.read(reinterpret_cast<char*>(bytes), 2)) return false;
        value = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
        return true;
    };
    auto readCounted = [&](std::string& text) {
        uint16_t size = 0;
        if (!readShort(size)) return false;
        text.resize(size);
        return size == 0 || static_cast<bool>(in.read(text.data(), size));
    };
    for (;;) {
        uint16_t entryFamily = 0;
        std::string entryAddress, entryNumber, name, data;
        if (!readShort(entryFamily) || !readCounted(entryAddress) || !readCounted(entryNumber) ||
            !readCounted(name) || !readCounted(data))
            return {};
        const bool addressMatches =
            entryFamily == kFamilyWild || (entryFamily == family && entryAddress == address);
        const bool numberMatches = entryNumber.empty() || entryNumber == number;
        if (addressMatches && numberMatches && name == kMitCookie) return data;
    }
}

void AppendPadded(std::string& out, std::string_view bytes) {
    out.append(bytes);
    out.append((4 - bytes.size() % 4) % 4, '\0');
}

// The connection's set-up request as Xlib sends it: this machine's byte order, the protocol's version
// 11.0 and the display's cookie when there is one. Only for the version it speaks does a server look at
// the cookie and give its verdict; ssh's forwarding of a remote display, too, hands the request on
// only with its own cookie.
std::string SetupRequest(int fd, unsigned long number) {
    uint16_t family = kFamilyLocal;
    std::string address;
    const std::string cookie = AuthAddressOf(fd, family, address) ? FindCookie(family, address, std::to_string(number))
                                                                 : std::string();
    const std::string_view name = cookie.empty() ? std::string_view() : kMitCookie;
    const uint16_t fields[] = {11, 0, static_cast<uint16_t>(name.size()), static_cast<uint16_t>(cookie.size()), 0};
    std::string request(1, std::endian::native == std::endian::little ? 'l' : 'B');
    request += '\0';
    request.append(reinterpret_cast<const char*>(fields), sizeof fields);
    AppendPadded(request, name);
    AppendPadded(request, cookie);
    return request;
}

// How a read of the answer ended.
enum class Received { Whole, Ended, Late };

// Reads from the connection until `into` holds `size` bytes, the connection ends or the deadline
// passes.
Received ReceiveBefore(int fd, std::string& into, size_t size, ProbeClock::time_point deadline) {
    char buffer[512];
    while (into.size() < size) {
        if (WaitUntilReady(fd, POLLIN, deadline) == 0) return Received::Late;
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, size - into.size()), 0);
        if (n > 0)
            into.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return Received::Ended;
    }
    return Received::Whole;
}

// The first byte of the server's answer to the set-up.
constexpr char kSetupFailed = 0;
constexpr char kSetupSuccess = 1;
constexpr char kSetupAuthenticate = 2;
// What an X server says when all its client slots are taken: a refusal for the moment only.
constexpr std::string_view kNoRoom = "Maximum number of clients reached";

// The reason as a line can carry it: a server pads it with zeros and may end it with a line break,
// which go; any other byte that is no printable ASCII shows as '?'.
std::string PrintableReason(std::string reason) {
    while (!reason.empty() && static_cast<unsigned char>(reason.back()) <= ' ') reason.pop_back();
    for (char& c : reason)
        if (c < 0x20 || c > 0x7E) c = '?';
    return reason;
}

// The reason of a refusal: after the answer's 8 bytes of head, as many bytes as a failure's second
// byte gives, or as its length field gives (in units of four bytes, in the request's byte order)
// for a demand of further authentication. What came of it by the deadline.
std::string RefusalReason(int fd, char first, ProbeClock::time_point deadline) {
    std::string answer(1, first);
    if (ReceiveBefore(fd, answer, 8, deadline) != Received::Whole) return {};
    uint16_t units = 0;
    std::memcpy(&units, answer.data() + 6, sizeof units);
    const size_t length = answer[0] == kSetupFailed ? static_cast<unsigned char>(answer[1]) : size_t{units} * 4;
    ReceiveBefore(fd, answer, 8 + length, deadline);
    return PrintableReason(answer.substr(8));
}

// Sends the set-up request and reads the server's verdict; the connection is the caller's to close,
// or to hold when the server took it for a client's.
XServerReply Introduce(int fd, unsigned long number, ProbeClock::time_point deadline) {
    XServerReply reply;
    const std::string request = SetupRequest(fd, number);
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (errno == EAGAIN) {
            if (WaitUntilReady(fd, POLLOUT, deadline) == 0) {
                reply.answer = XServerAnswer::Silent;
                return reply;
            }
        } else if (errno != EINTR) {
            // The server ended the connection before it took the request.
            reply.answer = XServerAnswer::TurnsAway;
            return reply;
        }
    }
    std::string first;
    switch (ReceiveBefore(fd, first, 1, deadline)) {
        case Received::Whole: break;
        case Received::Ended: reply.answer = XServerAnswer::TurnsAway; return reply;
        case Received::Late: reply.answer = XServerAnswer::Silent; return reply;
    }
    if (first[0] == kSetupSuccess) {
        reply.answer = XServerAnswer::Accepts;
    } else if (first[0] == kSetupFailed || first[0] == kSetupAuthenticate) {
        reply.reason = RefusalReason(fd, first[0], deadline);
        reply.answer = reply.reason == kNoRoom ? XServerAnswer::TurnsAway : XServerAnswer::Refuses;
    } else {
        reply.answer = XServerAnswer::TurnsAway;
    }
    return reply;
}

}  // namespace

XServerReply AskXServer(const std::string& display, std::chrono::milliseconds limit) {
    XServerReply reply;
    XDisplayName name;
    if (!ParseXDisplay(display, name)) return reply;
    const ProbeClock::time_point deadline = ProbeClock::now() + limit;
    int fd = -1;
    switch (ConnectToDisplay(name, deadline, fd)) {
        case Reach::Connected: break;
        case Reach::Refused: reply.answer = XServerAnswer::NoServer; return reply;
        case Reach::Late: reply.answer = XServerAnswer::Silent; return reply;
        case Reach::Failed: reply.answer = XServerAnswer::Unreached; return reply;
    }
    reply = Introduce(fd, name.number, deadline);
    if (reply.answer == XServerAnswer::Accepts)
        reply.connection = HeldXConnection(fd);
    else
        ::close(fd);
    return reply;
}

}  // namespace platform
