#pragma once
// Whether an X server answers at a display, and what it says, asked before Xlib is: Xlib waits for as
// long as it takes, for the connection (a host that drops the packets) and for the server's answer to
// the connection's set-up (a server that is stopped, or a listener that takes the connection and never
// answers: the kernel takes connections for a listening socket whose owner does not run). So the
// program asks first, on a connection of its own and against a time limit that also bounds the lookup
// of a named host: it reaches the display the way Xlib does (for a display of this machine its
// abstract socket, then its socket file, then TCP on localhost; for a named host TCP), introduces
// itself as Xlib does (with the display's cookie from the Xauthority file) and reads the server's
// verdict. A server that refuses the cookie says so at once, in words of its own, where Xlib would
// print them at every try and the program would try again for seconds.
#include <chrono>
#include <string>

#include "platform/x11/HeldXConnection.h"

namespace platform {

enum class XServerAnswer {
    // The server took the connection for a client's.
    Accepts,
    // The server turned the connection away for the moment (all its client slots are taken), ended it
    // without a word, or answered what no X server does: SDL's connection may fare otherwise.
    TurnsAway,
    // The server refused the connection for good: the cookie is not its own, or it wants another
    // authorization.
    Refuses,
    // Nobody listens there: each way to the display was refused, or leads nowhere (a socket file that
    // an ended server left behind).
    NoServer,
    // The host's name, the connection or the server's answer did not come within the limit.
    Silent,
    // No way to the display could be tried: a name Xlib does not take for a display, a host name that
    // does not resolve, a network that cannot be reached. Xlib fails there at once too.
    Unreached,
};

struct XServerReply {
    XServerAnswer answer = XServerAnswer::Unreached;
    // Why the server turned the connection away, in its own words (printable ASCII); empty otherwise.
    std::string reason;
    // The connection the server took for a client's (Accepts): while it is held, SDL's connection
    // that follows is not dropped by a reset of a server that had no other client.
    HeldXConnection connection;
};

XServerReply AskXServer(const std::string& display, std::chrono::milliseconds limit);

}  // namespace platform
