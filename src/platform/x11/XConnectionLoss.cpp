// The way from a lost X connection to the end of the process, one step a file:
//   platform/x11/XConnectionLoss.cpp  OnXConnectionLost, Xlib's handler: called on the thread that met
//                                     the loss, inside whatever call met it (SDL's, Mesa's, the
//                                     program's own), to which it never returns.
//   platform/x11/DisplayLoss.cpp      EndOnLostDisplay: notes the loss and starts the run's end once,
//                                     on a thread of its own, which ends the process with _exit and
//                                     the status the end answers; the thread that met the loss waits,
//                                     and past the deadline ends the process with the late status.
//   shell/end/RunEnd.cpp              EndAfterDisplayLoss, the end PrepareRunEnd gave SetDisplayLostEnd:
//                                     before play began the status of the start's step, once it began
//   shell/end/RunClose.cpp            CloseTheRunWithoutDisplay: the run's one close, without the window.
#include "platform/x11/XConnectionLoss.h"

#include "platform/x11/DisplayLoss.h"
#include "platform/x11/XlibLibrary.h"

namespace platform {
namespace {

int OnXConnectionLost(Display*) { EndOnLostDisplay(); }

}  // namespace

bool InstallXConnectionLossHandler() {
    const XlibLibrary* x = LoadXlib();
    if (!x) return false;
    x->XSetIOErrorHandler(OnXConnectionLost);
    return true;
}

}  // namespace platform
