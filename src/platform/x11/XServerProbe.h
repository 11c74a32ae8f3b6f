#pragma once
// Whether an X server answers at a display, asked before Xlib is: Xlib waits for as long as it takes,
// for the connection (a host that drops the packets) and for the server's answer to the connection's
// set-up (a server that is stopped, or a listener that takes the connection and never answers: the
// kernel takes connections for a listening socket whose owner does not run). So the program asks
// first, on a connection of its own and against a time limit: it reaches the display the way Xlib
// does (for a display of this machine its abstract socket, then its socket file, then TCP on
// localhost; for a named host TCP), introduces itself as Xlib does (with the display's cookie from
// the Xauthority file, so that ssh's forwarding of a remote display hands it on) but asks for a
// version of the protocol that no server speaks, which a server refuses at once without taking the
// connection for a client, and waits for the first byte of the answer.
#include <chrono>
#include <string>

namespace platform {

enum class XServerAnswer {
    // The server answered, whatever it said (a full server turns the connection away), or it ended
    // the connection.
    Answers,
    // Nobody listens there: each way to the display was refused, or leads nowhere (a socket file that
    // an ended server left behind).
    NoServer,
    // The connection or the first byte of its answer did not come within the limit.
    Silent,
    // No way to the display could be tried: a name Xlib does not take for a display, a host name that
    // does not resolve, a network that cannot be reached. Xlib fails there at once too.
    Unreached,
};

XServerAnswer AskXServer(const std::string& display, std::chrono::milliseconds limit);

}  // namespace platform
