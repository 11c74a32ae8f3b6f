#pragma once
// The terminal's requests to end the program: Ctrl-C (SIGINT) and the terminal closed (SIGHUP). Left
// at their default action they would end the process on the spot, in the middle of whatever it does,
// and the run's close with its saves would never come. A signal handler may do next to nothing: it
// hands the signal's number to a thread of the watch's own, which calls `onInterrupt` with it, once
// for each signal that came. A program the process starts gets both at their default action again,
// as an exec always gives a caught signal.
namespace platform {

// Takes SIGINT and SIGHUP over for the rest of the process, but for one it was started ignoring; false when the watch's thread or its pipe
// cannot be had (the signals then keep their default action).
bool WatchInterruptSignals(void (*onInterrupt)(int signal));

}  // namespace platform
