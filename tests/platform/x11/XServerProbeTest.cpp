// The program asks an X server whether it answers before Xlib waits on it without a limit: at the
// places Xlib reaches a display, with the request Xlib opens a connection with.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "FakeXServer.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "XAuthorityFile.h"
#include "platform/x11/XServerProbe.h"

// Xlib's connection, declared here rather than by its header, whose macros (None, Bool, Status) would
// break the names of the sources batched with this one.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
}

namespace {

using platform::AskXServer;
using platform::XServerAnswer;
using platform::XServerReply;
using testing_support::FakeXServer;
using testing_support::XAuthority;
using Place = FakeXServer::Place;
using Conduct = FakeXServer::Conduct;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Long enough for any server that answers, on a loaded machine.
constexpr auto kAnswerLimit = 30s;
constexpr auto kSilenceLimit = 300ms;
// How long past its limit a question may take to come back on a loaded machine.
constexpr auto kComeBackMargin = 10s;

std::string Named(const std::string& before, int number, const std::string& after = "") {
    return before + std::to_string(number) + after;
}

const char* AnswerName(XServerAnswer answer) {
    switch (answer) {
        case XServerAnswer::Accepts: return "Accepts";
        case XServerAnswer::TurnsAway: return "TurnsAway";
        case XServerAnswer::Refuses: return "Refuses";
        case XServerAnswer::NoServer: return "NoServer";
        case XServerAnswer::Silent: return "Silent";
        case XServerAnswer::Unreached: return "Unreached";
    }
    return "?";
}

// The answer to the question, asked on a thread of its own. A question that has not come back well
// past its limit is reported as such, and `release` (which ends the server's silence) lets it come
// back: a question without a bound would otherwise hold the test for as long as the server is silent.
std::string AnswerWithin(const std::string& display, std::chrono::milliseconds limit,
                         const std::function<void()>& release) {
    std::promise<XServerAnswer> answer;
    std::future<XServerAnswer> answered = answer.get_future();
    std::thread asking([&] { answer.set_value(AskXServer(display, limit).answer); });
    const bool came = answered.wait_for(limit + kComeBackMargin) == std::future_status::ready;
    if (!came) release();
    asking.join();
    return came ? AnswerName(answered.get()) : "no answer well past the limit";
}

// The server is asked where Xlib would look for it, for a display of this machine its abstract socket,
// its socket file and then its TCP port on localhost, for a named host its TCP port; it takes the
// client or turns it away (also by ending the connection), and is silent where the connection or its
// first byte does not come within the limit (it is taken and never answered, or it waits in the
// queue of a server that takes no connections).
TEST(XServerProbeTest, AServerIsAskedWhereXlibLooksForItAndIsSilentWhenItsAnswerDoesNotCome) {
    struct Case {
        const char* what;
        Place place;
        Conduct conduct;
        std::string (*display)(int number);
        XServerAnswer answer;
    };
    const Case cases[] = {
        {"at the socket file", Place::SocketFile, Conduct::Answers, [](int n) { return Named(":", n); },
         XServerAnswer::Accepts},
        {"at the abstract socket", Place::AbstractSocket, Conduct::Answers, [](int n) { return Named(":", n); },
         XServerAnswer::Accepts},
        {"with a screen", Place::SocketFile, Conduct::Answers, [](int n) { return Named(":", n, ".0"); },
         XServerAnswer::Accepts},
        {"named unix", Place::SocketFile, Conduct::Answers, [](int n) { return Named("unix:", n); },
         XServerAnswer::Accepts},
        {"by the protocol unix", Place::SocketFile, Conduct::Answers, [](int n) { return Named("unix/:", n); },
         XServerAnswer::Accepts},
        {"ending the connection", Place::SocketFile, Conduct::Closes, [](int n) { return Named(":", n); },
         XServerAnswer::TurnsAway},
        {"taking the connection and keeping silent", Place::SocketFile, Conduct::Silent,
         [](int n) { return Named(":", n); }, XServerAnswer::Silent},
        {"taking no connection", Place::SocketFile, Conduct::NeverAccepts, [](int n) { return Named(":", n); },
         XServerAnswer::Silent},
        {"silent at the abstract socket", Place::AbstractSocket, Conduct::NeverAccepts,
         [](int n) { return Named(":", n); }, XServerAnswer::Silent},
        {"over TCP", Place::Tcp, Conduct::Answers, [](int n) { return Named("localhost:", n); },
         XServerAnswer::Accepts},
        {"over TCP at an address", Place::Tcp, Conduct::Answers, [](int n) { return Named("127.0.0.1:", n); },
         XServerAnswer::Accepts},
        {"by the protocol tcp", Place::Tcp, Conduct::Answers, [](int n) { return Named("tcp/localhost:", n); },
         XServerAnswer::Accepts},
        {"over TCP for a display of this machine without a socket", Place::Tcp, Conduct::Answers,
         [](int n) { return Named(":", n); }, XServerAnswer::Accepts},
        {"silent over TCP", Place::Tcp, Conduct::Silent, [](int n) { return Named("localhost:", n); },
         XServerAnswer::Silent},
        {"taking no connection over TCP", Place::Tcp, Conduct::NeverAccepts,
         [](int n) { return Named("localhost:", n); }, XServerAnswer::Silent},
        // Xlib does not look for a display named unix at its TCP port.
        {"over TCP only, for unix", Place::Tcp, Conduct::Answers, [](int n) { return Named("unix:", n); },
         XServerAnswer::NoServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int number = testing_support::FreeDisplayNumber();
        auto server = std::make_unique<FakeXServer>(c.place, c.conduct, number);
        ASSERT_TRUE(server->Listening());
        const std::string display = c.display(number);
        const auto limit = c.answer == XServerAnswer::Silent ? kSilenceLimit : kAnswerLimit;
        EXPECT_EQ(AnswerWithin(display, limit, [&] { server.reset(); }), AnswerName(c.answer)) << display;
    }
}

// Where the display of this machine has both sockets, the abstract one is asked first, as XCB asks
// it: a socket file that takes no connection (a server's that is stopped, or another's left in the
// way) is not asked while the abstract socket answers.
TEST(XServerProbeTest, TheAbstractSocketIsAskedBeforeTheSocketFile) {
    const int number = testing_support::FreeDisplayNumber();
    auto file = std::make_unique<FakeXServer>(Place::SocketFile, Conduct::NeverAccepts, number);
    FakeXServer abstract(Place::AbstractSocket, Conduct::Answers, number);
    ASSERT_TRUE(file->Listening());
    ASSERT_TRUE(abstract.Listening());
    EXPECT_EQ(AnswerWithin(Named(":", number), kAnswerLimit, [&] { file.reset(); }), "Accepts");
}

// A set-up answer: its first byte, the reason's length (a failure's), then six bytes (the protocol's
// version and the length of what follows in units of four bytes, little-endian), then what follows.
std::string SetupAnswer(char first, const std::string& reason, const std::string& padding) {
    const size_t units = (reason.size() + padding.size()) / 4;
    const char head[] = {first, first == 0 ? static_cast<char>(reason.size()) : '\0', 11, 0, 0, 0,
                         static_cast<char>(units & 0xFF), static_cast<char>(units >> 8)};
    return std::string(head, sizeof head) + reason + padding;
}

// The server's verdict on the cookie comes back with the reason it gave, as Xlib would print it: a
// refusal (a failure, or a demand for another authorization) for good, a full server's for the
// moment. A reason that is no printable ASCII comes back printable.
TEST(XServerProbeTest, TheServersVerdictComesBackWithItsReason) {
    const std::string cookie = "Invalid MIT-MAGIC-COOKIE-1 key";
    struct Case {
        const char* what;
        std::string answer;
        XServerAnswer verdict;
        std::string reason;
    };
    const Case cases[] = {
        {"a failure", SetupAnswer(0, cookie, "\0\0"s), XServerAnswer::Refuses, cookie},
        {"a demand for authentication", SetupAnswer(2, "Kerberos ticket expired", "\0"s), XServerAnswer::Refuses,
         "Kerberos ticket expired"},
        {"a reason with a line break", SetupAnswer(0, "No protocol specified\n", "\0\0"s), XServerAnswer::Refuses,
         "No protocol specified"},
        {"a reason of other bytes", SetupAnswer(0, "bad\tkey \x82\xA0\x7F.", ""), XServerAnswer::Refuses,
         "bad?key ???."},
        {"a full server", SetupAnswer(0, "Maximum number of clients reached", "\0\0\0"s), XServerAnswer::TurnsAway,
         "Maximum number of clients reached"},
        {"a head cut short", std::string("\0\x1e\x0b\0"s), XServerAnswer::Refuses, ""},
        {"a reason cut short", SetupAnswer(0, cookie, "").substr(0, 20), XServerAnswer::Refuses, "Invalid MIT-"},
        {"a success", std::string("\1\0\x0b\0\0\0\x20\0"s), XServerAnswer::Accepts, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int number = testing_support::FreeDisplayNumber();
        FakeXServer server(Place::AbstractSocket, Conduct::Answers, number);
        ASSERT_TRUE(server.Listening());
        server.AnswerWith(c.answer);
        const XServerReply reply = AskXServer(Named(":", number), kAnswerLimit);
        EXPECT_STREQ(AnswerName(reply.answer), AnswerName(c.verdict));
        EXPECT_EQ(reply.reason, c.reason);
    }
}

// How many threads the test process runs.
int ThreadsRunning() {
    std::istringstream status(testing_support::ReadText("/proc/self/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return -1;
}

// Answers each query waiting at the name server: no such name.
void AnswerNoSuchName(int nameServer) {
    char query[512];
    sockaddr_storage from{};
    socklen_t size = sizeof from;
    for (ssize_t n; (n = ::recvfrom(nameServer, query, sizeof query, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                    &size)) >= 12;
         size = sizeof from) {
        // The header's flags: an answer, recursion available, the name does not exist.
        query[2] = static_cast<char>(query[2] | 0x80);
        query[3] = static_cast<char>(0x80 | 3);
        ::sendto(nameServer, query, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&from), size);
    }
}

// A name server that never answers holds the lookup of a named host for as long as the system's
// resolver waits (here 30 s): the question's limit bounds it. The test's own resolver configuration,
// which names a name server of the test's, is seen by a thread of the test's alone, in a mount
// namespace of its own. The lookup answered late then ends by itself.
TEST(XServerProbeTest, ANameServerThatDoesNotAnswerIsSilentWithinTheLimit) {
    if (::geteuid() != 0) GTEST_SKIP() << "the test does not run as root: it may not mount a resolver's file";
    const int threads = ThreadsRunning();
    testing_support::TempFolder folder;
    const std::filesystem::path conf = folder.Path() / "resolv.conf";
    testing_support::WriteText(conf, "nameserver 127.0.83.1\noptions timeout:30 attempts:1\n");
    const int nameServer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    ::inet_pton(AF_INET, "127.0.83.1", &address.sin_addr);
    if (nameServer < 0 || ::bind(nameServer, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (nameServer >= 0) ::close(nameServer);
        GTEST_SKIP() << "no name server of the test's at 127.0.83.1:53: " << std::strerror(error);
    }
    std::string refused, answer;
    std::thread asking([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
            refused = std::string("a mount namespace with the test's resolver was refused: ") + std::strerror(errno);
            return;
        }
        answer = AnswerWithin("rt-silent-name-server.test:0", kSilenceLimit, [&] { AnswerNoSuchName(nameServer); });
    });
    asking.join();
    const bool lookupEnded =
        testing_support::Eventually([&] { return ThreadsRunning() <= threads; }, [&] { AnswerNoSuchName(nameServer); });
    ::close(nameServer);
    if (!refused.empty()) GTEST_SKIP() << refused;
    EXPECT_EQ(answer, "Silent");
    EXPECT_TRUE(lookupEnded) << "the lookup answered late did not end";
}

// A socket file that an X server which ended left behind, bound and listened on by nobody.
class LeftSocketFile {
public:
    explicit LeftSocketFile(int number) : path_(Named("/tmp/.X11-unix/X", number)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        bound_ = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
    }
    ~LeftSocketFile() { ::unlink(path_.c_str()); }
    bool Bound() const { return bound_; }

private:
    std::string path_;
    bool bound_ = false;
};

// Where nobody listens, at any of the places, there is no server; a name that is no display's, or
// one that names a way Xlib has not, is reached nowhere.
TEST(XServerProbeTest, NoServerListensWhereEveryWayIsRefusedAndANameThatIsNoDisplaysIsReachedNowhere) {
    const int leftNumber = testing_support::FreeDisplayNumber();
    LeftSocketFile left(leftNumber);
    const int number = testing_support::FreeDisplayNumber();
    struct Case {
        std::string display;
        XServerAnswer answer;
    };
    const Case cases[] = {
        {Named(":", number), XServerAnswer::NoServer},
        {Named("unix:", number), XServerAnswer::NoServer},
        {Named("localhost:", number), XServerAnswer::NoServer},
        {Named("127.0.0.1:", number, ".0"), XServerAnswer::NoServer},
        {"", XServerAnswer::Unreached},
        {"nonsense", XServerAnswer::Unreached},
        {":", XServerAnswer::Unreached},
        {":x", XServerAnswer::Unreached},
        {Named(":", number, "."), XServerAnswer::Unreached},
        {Named(":", number, ".x"), XServerAnswer::Unreached},
        {Named(":", number, "x"), XServerAnswer::Unreached},
        {Named("ftp/:", number), XServerAnswer::Unreached},
        {Named("ftp/localhost:", number), XServerAnswer::Unreached},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(AnswerName(AskXServer(c.display, kAnswerLimit).answer), AnswerName(c.answer))
            << "\"" << c.display << "\"";
    ASSERT_TRUE(left.Bound());
    EXPECT_STREQ(AnswerName(AskXServer(Named(":", leftNumber), kAnswerLimit).answer), "NoServer")
        << "a socket file left behind";
}

// A real X server stopped (SIGSTOP) takes connections into its socket's queue and answers none of
// them, at its socket and at its TCP port; running again, it answers. (The questions it took for
// clients are held to the end: a server whose last client leaves resets itself, and drops a question
// that comes meanwhile.)
TEST(XServerProbeTest, AStoppedXServerIsSilentAndAnswersOnceItRunsAgain) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::VirtualDisplay server(320, 240, {"-listen", "tcp"});
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    const std::vector<std::string> displays = {server.Name(), "localhost" + server.Name()};
    std::vector<XServerReply> held;
    auto expectAccepted = [&](const std::string& display) {
        held.push_back(AskXServer(display, kAnswerLimit));
        EXPECT_STREQ(AnswerName(held.back().answer), "Accepts") << display;
    };
    for (const std::string& display : displays) expectAccepted(display);
    ASSERT_EQ(::kill(server.Server(), SIGSTOP), 0);
    struct Resume {
        pid_t server;
        ~Resume() { ::kill(server, SIGCONT); }
    } resume{server.Server()};
    for (const std::string& display : displays)
        EXPECT_EQ(AnswerWithin(display, kSilenceLimit, [&] { ::kill(server.Server(), SIGCONT); }), "Silent") << display;
    ASSERT_EQ(::kill(server.Server(), SIGCONT), 0);
    for (const std::string& display : displays) expectAccepted(display);
}

// An X server whose last client's connection ends resets itself, and drops a connection that comes
// meanwhile: SDL's, right after the question. The server takes the question for a client when it
// accepts the cookie, and the question's connection is held until the next client is there.
TEST(XServerProbeTest, TheQuestionTakenForAClientLeavesAServerWithoutClientsAsItWas) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::VirtualDisplay server(320, 240);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(server.Mark());
    const XServerReply question = AskXServer(server.Name(), kAnswerLimit);
    EXPECT_STREQ(AnswerName(question.answer), "Accepts");
    EXPECT_TRUE(server.MarkKept()) << "the server reset itself";
}

constexpr uint16_t kLocal = XAuthority::kLocal, kInternet = XAuthority::kInternet, kWild = XAuthority::kWild;
const std::string& kMit = testing_support::kMitMagicCookie;

std::string HostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// The set-up request of a little-endian client of the protocol's version 11.0, with the cookie when
// there is one: twelve bytes, then the protocol's name and the cookie, each padded to four bytes.
std::string SetupRequest(const std::string& cookie) {
    std::string request = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (cookie.empty()) return request;
    request[6] = static_cast<char>(kMit.size());
    request[8] = static_cast<char>(cookie.size());
    return request + kMit + std::string(2, '\0') + cookie;
}

const std::string kCookie = std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xFE\xDC\xBA\x98\x76\x00\x32\x10", 16);
const std::string kOtherCookie = "0123456789abcdef";
const std::string kLoopback = std::string("\x7F\x00\x00\x01", 4);

// The connection introduces itself as Xlib's does, with the cookie Xlib finds for the display in the
// Xauthority file: the one for this machine's name (also over TCP to 127.0.0.1), or for the address a
// TCP connection reaches, or for any address; for the display's number or for any; the first such.
// So ssh's forwarding of a remote display hands it on, and a server that checks the cookie gives its
// verdict on the very cookie Xlib would show it.
TEST(XServerProbeTest, TheConnectionIntroducesItselfAsXlibDoes) {
    const std::string host = HostName();
    ASSERT_FALSE(host.empty());
    using Entries = std::vector<XAuthority> (*)(const std::string& host, const std::string& number);
    struct Case {
        const char* what;
        Place place;
        const char* address;
        std::string (*display)(int number);
        Entries entries;
        std::string cookie;  // none where empty
    };
    auto local = [](int n) { return Named(":", n); };
    const Case cases[] = {
        {"no file", Place::SocketFile, "", local, [](const std::string&, const std::string&) { return std::vector<XAuthority>{}; }, ""},
        {"this machine's display", Place::SocketFile, "", local,
         [](const std::string& h, const std::string& n) {
             return std::vector<XAuthority>{{kLocal, h, n + "0", kMit, "another display.."},
                                            {kLocal, "elsewhere", n, kMit, "another machine.."},
                                            {kLocal, h, n, kMit, kCookie},
                                            {kLocal, h, n, kMit, kOtherCookie}};
         },
         kCookie},
        {"any display of this machine", Place::AbstractSocket, "", local,
         [](const std::string& h, const std::string&) {
             return std::vector<XAuthority>{{kLocal, h, "", kMit, kOtherCookie}};
         },
         kOtherCookie},
        {"any address", Place::SocketFile, "", local,
         [](const std::string&, const std::string& n) {
             return std::vector<XAuthority>{{kLocal, "elsewhere", n, kMit, "another machine.."},
                                            {kWild, "", n, kMit, kOtherCookie}};
         },
         kOtherCookie},
        {"none for the display", Place::SocketFile, "", local,
         [](const std::string& h, const std::string& n) {
             return std::vector<XAuthority>{{kLocal, h, n + "0", kMit, "another display.."}};
         },
         ""},
        {"localhost over TCP", Place::Tcp, "127.0.0.1", [](int n) { return Named("localhost:", n); },
         [](const std::string& h, const std::string& n) {
             return std::vector<XAuthority>{{kInternet, kLoopback, n, kMit, "the loopback....."},
                                            {kLocal, h, n, kMit, kCookie}};
         },
         kCookie},
        {"another address over TCP", Place::Tcp, "127.0.0.2", [](int n) { return Named("127.0.0.2:", n); },
         [](const std::string& h, const std::string& n) {
             return std::vector<XAuthority>{{kLocal, h, n, kMit, "this machine....."},
                                            {kInternet, std::string("\x7F\x00\x00\x02", 4), n, kMit, kOtherCookie}};
         },
         kOtherCookie},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int number = testing_support::FreeDisplayNumber();
        testing_support::TempFolder folder;
        const std::vector<XAuthority> entries = c.entries(host, std::to_string(number));
        if (!entries.empty()) testing_support::WriteText("Xauthority", testing_support::XAuthorityFile(entries));
        testing_support::ScopedVariable authority("XAUTHORITY", (folder.Path() / "Xauthority").string());
        FakeXServer server(c.place, Conduct::Answers, number, c.address);
        ASSERT_TRUE(server.Listening());
        const std::string display = c.display(number);

        EXPECT_STREQ(AnswerName(AskXServer(display, kAnswerLimit).answer), "Accepts");
        _XDisplay* xlib = XOpenDisplay(display.c_str());
        EXPECT_EQ(xlib, nullptr) << "the fake server ends every connection";
        if (xlib) XCloseDisplay(xlib);

        EXPECT_EQ(server.Requests(), (std::vector<std::string>{SetupRequest(c.cookie), SetupRequest(c.cookie)}))
            << "the program's and Xlib's";
    }
}

}  // namespace
