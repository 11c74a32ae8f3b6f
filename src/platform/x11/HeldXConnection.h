#pragma once
// A connection that an X server took for a client's, kept open for as long as its owner holds it: an
// X server whose last client leaves resets itself, and drops a connection that comes meanwhile. The
// program's question to the server (XServerProbe.h) is such a client until SDL's own connection is
// made.
namespace platform {

class HeldXConnection {
public:
    HeldXConnection() = default;
    explicit HeldXConnection(int fd) : fd_(fd) {}
    ~HeldXConnection() { Close(); }
    HeldXConnection(HeldXConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HeldXConnection& operator=(HeldXConnection&& other) noexcept;
    HeldXConnection(const HeldXConnection&) = delete;
    HeldXConnection& operator=(const HeldXConnection&) = delete;

    // Lets the server go: it may reset itself now, when this was its last client.
    void Close();

private:
    int fd_ = -1;
};

}  // namespace platform
