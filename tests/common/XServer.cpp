/*
 * Runs Xvfb and the X command-line tools as child processes and reads their answers through pipes.
 * The constructor forks the server and waits for its display number, which Run then hands to each
 * tool as DISPLAY; the window and screen queries parse the text or bytes that Run returns.
 * TakeAllClientSlots goes past the tools and speaks the X protocol on the display's socket,
 * keeping the descriptors in slots_ until ReleaseSlots or the destructor closes them.
 */
#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace testing_support {
namespace {

// Bounds a whole ReadAll call, but in TakeAllClientSlots each single wait for the server's answer.
constexpr int kAnswerTimeoutMs = 30000;

// Reads what the descriptor gives until it closes or, with a stop byte, until that byte came; false
// when nothing more came within the time-out.
bool ReadAll(int fd, std::string& out, int stopByte = -1) {
    // Fixed once, so that output trickling in cannot extend the wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // An interrupted or failed poll also comes back here; the check of the remaining time ends
        // the loop.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read error counts as closed too, so true does not promise that anything was read or
        // that the stop byte came.
        if (n <= 0) return true;
        out.append(buffer, static_cast<size_t>(n));
        if (stopByte >= 0 && out.find(static_cast<char>(stopByte)) != std::string::npos) return true;
    }
}

// For a forked child before its exec. Descriptor 1 is left to the caller, which points it at
// /dev/null or at a pipe.
void QuietStandardStreams() {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 2);
}

}  // namespace

bool XServer::Installed() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/Xvfb").c_str(), X_OK) == 0) return true;
    return false;
}

XServer::XServer(const std::vector<std::string>& extraArgs) {
    int answer[2];
    if (::pipe(answer) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(answer[0]);
        QuietStandardStreams();
        ::dup2(0, 1);
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(answer[1]), "-screen", "0", "800x600x24",
                                         "-nolisten", "tcp"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        // The pointers lead into the strings of args, so args must be complete before this and
        // stay unchanged until the exec.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(answer[1]);
    // With the parent's write end closed, a server that dies early gives end of file instead of a
    // time-out. ReadAll then returns true with no digits, hence the check of the first character.
    // The answer "7\n" becomes ":7".
    std::string number;
    if (pid_ > 0 && ReadAll(answer[0], number, '\n') && !number.empty() && number[0] >= '0' && number[0] <= '9')
        display_ = ":" + std::to_string(std::atoi(number.c_str()));
    ::close(answer[0]);
}

XServer::~XServer() {
    ReleaseSlots();
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child, so no zombie is left and the server has ended when the destructor
    // returns.
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

// The status is the raw value from waitpid, to be read with WIFEXITED and WEXITSTATUS: a tool that
// cannot be executed exits with 127, which arrives as 32512. It is -1 when the fork failed, and
// untouched when the command is empty or no pipe could be made.
std::string XServer::Run(const std::vector<std::string>& command, int* status) const {
    std::string out;
    int pipeFds[2];
    if (command.empty() || ::pipe(pipeFds) != 0) return out;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        QuietStandardStreams();
        ::dup2(pipeFds[1], 1);
        ::setenv("DISPLAY", display_.c_str(), 1);
        std::vector<std::string> args = command;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // Reading comes before waitpid: a tool writing more than the pipe holds would block and never
    // exit.
    if (child > 0) ReadAll(pipeFds[0], out);
    ::close(pipeFds[0]);
    int result = -1;
    if (child > 0) ::waitpid(child, &result, 0);
    if (status) *status = result;
    return out;
}

unsigned long XServer::FindWindow(const std::string& windowClass, bool shownOnly) const {
    std::vector<std::string> command = {"xdotool", "search", "--class", windowClass};
    // Position 2 is just after "search", ahead of "--class" and its value.
    if (shownOnly) command.insert(command.begin() + 2, "--onlyvisible");
    const std::string found = Run(command);
    // The number ends at the first line break, so the first of several ids counts; empty output
    // gives 0.
    return std::strtoul(found.c_str(), nullptr, 10);
}

unsigned long XServer::FindWindowNamed(const std::string& name) const {
    // xwininfo lists every window as `0xID "name": ...`.
    const std::string tree = Run({"xwininfo", "-root", "-tree"});
    // The opening quote and the closing quote with its colon make the whole name match, not a part
    // of a longer one.
    const size_t at = tree.find("\"" + name + "\":");
    if (at == std::string::npos) return 0;
    const size_t line = tree.rfind('\n', at);
    return std::strtoul(tree.c_str() + (line == std::string::npos ? 0 : line + 1), nullptr, 16);
}

std::vector<unsigned char> XServer::ScreenPixels() const {
    const std::string raw = Run({"import", "-window", "root", "-depth", "8", "rgb:-"});
    return std::vector<unsigned char>(raw.begin(), raw.end());
}

// Needs a running server, since substr(1) throws on an empty display name. The count includes
// slots still held from an earlier call.
int XServer::TakeAllClientSlots() {
    // The socket of display N, and the connection set-up of a little-endian client of protocol 11
    // without authorisation; the server's first answer byte is 1 when it took the client.
    const std::string socketPath = "/tmp/.X11-unix/X" + display_.substr(1);
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    for (;;) {
        // Close-on-exec keeps tools started by Run from inheriting the connection, which would
        // hold the slot beyond ReleaseSlots.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        pollfd p{fd, POLLIN, 0};
        unsigned char first = 0;
        const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                              ::write(fd, setup, sizeof setup) == static_cast<ssize_t>(sizeof setup) &&
                              ::poll(&p, 1, kAnswerTimeoutMs) == 1 && ::read(fd, &first, 1) == 1 && first == 1;
        if (!accepted) {
            ::close(fd);
            break;
        }
        slots_.push_back(fd);
    }
    return static_cast<int>(slots_.size());
}

void XServer::ReleaseSlots() {
    for (int fd : slots_) ::close(fd);
    // Emptied so that the destructor does not close the same numbers again, which may belong to
    // other files by then.
    slots_.clear();
}

}  // namespace testing_support
