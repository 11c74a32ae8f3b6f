#pragma once
// Xlib's handler of a lost connection to the X server: the program's end of a lost display
// (platform/x11/DisplayLoss.h) for every connection the process opens, SDL's and the program's own.
namespace platform {

// Before SDL opens its first connection to an X server: loads Xlib through the program's one table of
// it (XlibLibrary.h) and makes the program's handler Xlib's handler of a lost connection, one for the
// whole process. False when Xlib cannot be loaded (SDL cannot reach an X server then either).
bool InstallXConnectionLossHandler();

}  // namespace platform
