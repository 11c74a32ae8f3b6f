/*
 * The constructor binds and listens, then starts one thread that serves connections one after
 * another: read the request, record it, then act as the conduct says. The request list and the
 * answer are shared with the test's thread under a mutex. The thread polls in short waits so that
 * it notices the stop flag, which the destructor sets before it joins.
 */
#include "FakeXServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace testing_support {
namespace {

// How long a client may take to send its whole set-up request.
constexpr auto kRequestTime = std::chrono::seconds(10);

// The request is whole once its fixed part and the two padded strings its lengths give are there.
size_t RequestSize(const std::string& request) {
    // The lengths lie in bytes 6 to 9, so the fixed part is asked for first. Lengths 18 and 16
    // then give 12 + 20 + 16 = 48 bytes.
    if (request.size() < 12) return 12;
    auto field = [&](size_t at) {
        const auto lo = static_cast<uint8_t>(request[at]), hi = static_cast<uint8_t>(request[at + 1]);
        // The client states its byte order in byte 0: 'B' puts the high byte first.
        return request[0] == 'B' ? size_t{hi} | size_t{lo} << 8 : size_t{lo} | size_t{hi} << 8;
    };
    auto padded = [](size_t n) { return (n + 3) / 4 * 4; };
    return 12 + padded(field(6)) + padded(field(8));
}

std::string ReadRequest(int fd) {
    std::string request;
    const auto limit = std::chrono::steady_clock::now() + kRequestTime;
    while (request.size() < RequestSize(request) && std::chrono::steady_clock::now() < limit) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        char buffer[256];
        // Takes no more than the request still lacks, 12 bytes at first and then the strings, so
        // nothing the client sends after it is consumed.
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, RequestSize(request) - request.size()), 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    return request;
}

}  // namespace

FakeXServer::FakeXServer(Place place, Conduct conduct, int number, const std::string& address) : conduct_(conduct) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (place == Place::Tcp) {
        auto& in = reinterpret_cast<sockaddr_in&>(storage);
        in.sin_family = AF_INET;
        in.sin_port = htons(static_cast<uint16_t>(6000 + number));
        ::inet_pton(AF_INET, address.c_str(), &in.sin_addr);
        length = sizeof in;
    } else {
        auto& un = reinterpret_cast<sockaddr_un&>(storage);
        un.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // An abstract name starts with a zero byte, so the path moves up by one. The length counts
        // exactly the bytes used, as trailing zeros would belong to an abstract name and make it a
        // different one.
        const size_t offset = place == Place::AbstractSocket ? 1 : 0;
        std::memcpy(un.sun_path + offset, path.data(), path.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        if (place == Place::SocketFile) {
            ::mkdir("/tmp/.X11-unix", 01777);
            file_ = path;
        }
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0 && place == Place::Tcp) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0) ::close(fd);
        if (!file_.empty()) ::unlink(file_.c_str());
        file_.clear();
        return;
    }
    // Set only after bind and listen have succeeded, which is what Listening() reports.
    listener_ = fd;
    if (conduct_ != Conduct::NeverAccepts) thread_ = std::thread([this] { Serve(); });
}

FakeXServer::~FakeXServer() {
    // The thread uses the listener and the held descriptors without a lock, so it must have ended
    // before they are closed.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
    if (!file_.empty()) ::unlink(file_.c_str());
}

void FakeXServer::AnswerWith(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    answer_ = bytes;
}

std::vector<std::string> FakeXServer::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeXServer::Serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const std::string request = ReadRequest(fd);
        std::string answer;
        {
            // The request is recorded before the answer goes out, so a client that has its answer
            // finds its request in the list.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            answer = answer_;
        }
        if (conduct_ == Conduct::Silent) {
            held_.push_back(fd);
            continue;
        }
        // Without MSG_NOSIGNAL, a client that has already gone would raise SIGPIPE in the test
        // process.
        if (conduct_ == Conduct::Answers) ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
}

}  // namespace testing_support
