// The program asks an X server whether it answers before Xlib waits on it without a limit: at the
// places Xlib reaches a display, with the request Xlib opens a connection with.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeXServer.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "platform/x11/XServerProbe.h"

// Xlib's connection, declared here rather than by its header, whose macros (None, Bool, Status) would
// break the names of the sources batched with this one.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
int XSetCloseDownMode(_XDisplay* display, int mode);
unsigned long XInternAtom(_XDisplay* display, const char* name, int onlyIfExists);
}

namespace {

using platform::AskXServer;
using platform::XServerAnswer;
using testing_support::FakeXServer;
using Place = FakeXServer::Place;
using Conduct = FakeXServer::Conduct;
using namespace std::chrono_literals;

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
        case XServerAnswer::Answers: return "Answers";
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
    std::thread asking([&] { answer.set_value(AskXServer(display, limit)); });
    const bool came = answered.wait_for(limit + kComeBackMargin) == std::future_status::ready;
    if (!came) release();
    asking.join();
    return came ? AnswerName(answered.get()) : "no answer well past the limit";
}

// The server is asked where Xlib would look for it, for a display of this machine its abstract socket,
// its socket file and then its TCP port on localhost, for a named host its TCP port; it answers
// whatever it says and also by ending the connection, and is silent where the connection or its first
// byte does not come within the limit (it is taken and never answered, or it waits in the queue of a
// server that takes no connections).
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
         XServerAnswer::Answers},
        {"at the abstract socket", Place::AbstractSocket, Conduct::Answers, [](int n) { return Named(":", n); },
         XServerAnswer::Answers},
        {"with a screen", Place::SocketFile, Conduct::Answers, [](int n) { return Named(":", n, ".0"); },
         XServerAnswer::Answers},
        {"named unix", Place::SocketFile, Conduct::Answers, [](int n) { return Named("unix:", n); },
         XServerAnswer::Answers},
        {"by the protocol unix", Place::SocketFile, Conduct::Answers, [](int n) { return Named("unix/:", n); },
         XServerAnswer::Answers},
        {"ending the connection", Place::SocketFile, Conduct::Closes, [](int n) { return Named(":", n); },
         XServerAnswer::Answers},
        {"taking the connection and keeping silent", Place::SocketFile, Conduct::Silent,
         [](int n) { return Named(":", n); }, XServerAnswer::Silent},
        {"taking no connection", Place::SocketFile, Conduct::NeverAccepts, [](int n) { return Named(":", n); },
         XServerAnswer::Silent},
        {"silent at the abstract socket", Place::AbstractSocket, Conduct::NeverAccepts,
         [](int n) { return Named(":", n); }, XServerAnswer::Silent},
        {"over TCP", Place::Tcp, Conduct::Answers, [](int n) { return Named("localhost:", n); },
         XServerAnswer::Answers},
        {"over TCP at an address", Place::Tcp, Conduct::Answers, [](int n) { return Named("127.0.0.1:", n); },
         XServerAnswer::Answers},
        {"by the protocol tcp", Place::Tcp, Conduct::Answers, [](int n) { return Named("tcp/localhost:", n); },
         XServerAnswer::Answers},
        {"over TCP for a display of this machine without a socket", Place::Tcp, Conduct::Answers,
         [](int n) { return Named(":", n); }, XServerAnswer::Answers},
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
        EXPECT_STREQ(AnswerName(AskXServer(c.display, kAnswerLimit)), AnswerName(c.answer)) << "\"" << c.display << "\"";
    ASSERT_TRUE(left.Bound());
    EXPECT_STREQ(AnswerName(AskXServer(Named(":", leftNumber), kAnswerLimit)), "NoServer") << "a socket file left behind";
}

// A real X server stopped (SIGSTOP) takes connections into its socket's queue and answers none of
// them, at its socket and at its TCP port; running again, it answers.
TEST(XServerProbeTest, AStoppedXServerIsSilentAndAnswersOnceItRunsAgain) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::VirtualDisplay server(320, 240, {"-listen", "tcp"});
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    const std::vector<std::string> displays = {server.Name(), "localhost" + server.Name()};
    for (const std::string& display : displays)
        EXPECT_STREQ(AnswerName(AskXServer(display, kAnswerLimit)), "Answers") << display;
    ASSERT_EQ(::kill(server.Server(), SIGSTOP), 0);
    struct Resume {
        pid_t server;
        ~Resume() { ::kill(server, SIGCONT); }
    } resume{server.Server()};
    for (const std::string& display : displays)
        EXPECT_EQ(AnswerWithin(display, kSilenceLimit, [&] { ::kill(server.Server(), SIGCONT); }), "Silent") << display;
    ASSERT_EQ(::kill(server.Server(), SIGCONT), 0);
    for (const std::string& display : displays)
        EXPECT_STREQ(AnswerName(AskXServer(display, kAnswerLimit)), "Answers") << display;
}

// An X server whose last client's connection ends resets itself (and drops a connection that comes
// meanwhile: SDL's, right after the question). The question is no client of the server's: the server
// refuses the version it asks for, so that one with no client left does not reset. What a reset
// clears shows it: an atom made by a client whose resources the server keeps after it ended.
TEST(XServerProbeTest, TheQuestionLeavesAServerWithoutClientsAsItWas) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::VirtualDisplay server(320, 240);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    constexpr int kRetainPermanent = 1;
    constexpr const char* kMark = "RT_QUESTION_MARK";
    _XDisplay* marking = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(marking, nullptr);
    XSetCloseDownMode(marking, kRetainPermanent);
    ASSERT_NE(XInternAtom(marking, kMark, 0), 0u);
    XCloseDisplay(marking);

    EXPECT_STREQ(AnswerName(AskXServer(server.Name(), kAnswerLimit)), "Answers");

    _XDisplay* looking = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(looking, nullptr) << "the connection after the question was dropped";
    EXPECT_NE(XInternAtom(looking, kMark, 1), 0u) << "the server reset itself";
    XCloseDisplay(looking);
}

// An entry of an Xauthority file.
struct XAuthority {
    uint16_t family;
    std::string address, number, name, data;
};
constexpr uint16_t kLocal = 256, kInternet = 0, kWild = 65535;
const std::string kMit = "MIT-MAGIC-COOKIE-1";

std::string XAuthorityFile(const std::vector<XAuthority>& entries) {
    std::string file;
    auto put16 = [&](size_t n) {
        file += static_cast<char>(n >> 8);
        file += static_cast<char>(n & 0xFF);
    };
    for (const XAuthority& e : entries) {
        put16(e.family);
        for (const std::string* text : {&e.address, &e.number, &e.name, &e.data}) {
            put16(text->size());
            file += *text;
        }
    }
    return file;
}

std::string HostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// The set-up request of a little-endian client of the protocol's version major.0, with the cookie when
// there is one: twelve bytes, then the protocol's name and the cookie, each padded to four bytes.
std::string SetupRequest(const std::string& cookie, char major) {
    std::string request = {'l', 0, major, 0, 0, 0, 0, 0, 0, 0, 0, 0};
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
// So ssh's forwarding of a remote display hands it on, where one given no cookie or the wrong one
// says so on the player's terminal. It asks for the protocol's version 0 where Xlib asks for 11.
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
        if (!entries.empty()) testing_support::WriteText("Xauthority", XAuthorityFile(entries));
        testing_support::ScopedVariable authority("XAUTHORITY", (folder.Path() / "Xauthority").string());
        FakeXServer server(c.place, Conduct::Closes, number, c.address);
        ASSERT_TRUE(server.Listening());
        const std::string display = c.display(number);

        EXPECT_STREQ(AnswerName(AskXServer(display, kAnswerLimit)), "Answers");
        _XDisplay* xlib = XOpenDisplay(display.c_str());
        EXPECT_EQ(xlib, nullptr) << "the fake server ends every connection";
        if (xlib) XCloseDisplay(xlib);

        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0], SetupRequest(c.cookie, 0)) << "the program's";
        EXPECT_EQ(requests[1], SetupRequest(c.cookie, 11)) << "Xlib's";
    }
}

}  // namespace
