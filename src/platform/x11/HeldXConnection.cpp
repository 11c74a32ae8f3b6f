/*
 * Passes a held descriptor from owner to owner, so that one alone closes it.
 */
#include "platform/x11/HeldXConnection.h"

#include <unistd.h>

namespace platform {

HeldXConnection& HeldXConnection::operator=(HeldXConnection&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void HeldXConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    // A later call, such as the destructor's, then closes nothing.
    fd_ = -1;
}

}  // namespace platform
