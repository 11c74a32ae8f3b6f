#pragma once
// The system message box in a window of the program's own, drawn with the program's glyphs: a small
// window that cannot be resized, titled with the caption, centred on the main window while that is
// shown (else on the desktop), kept above it, and answered with the keys and the mouse as a Windows
// box is (MessageBoxControl). It is modal: its loop takes the box's own events; the program's other
// input is dropped (MainWindow's DropInputDuringBox), and a click on the main window brings the box
// back to the front; every other event (the main window's close, the quit event) is held back, in its
// order, for the window thread to take after the box, while the main window keeps showing its picture.
// While nothing comes, the loop waits on the X connection and asks the server only a few times a
// second whether the box's and the main window's windows are still there. A box closed from outside,
// or whose main window the window system took away, is answered as its close button answers it.
#include <optional>

#include "platform/messagebox/MessageBoxContent.h"

namespace platform {

// Window thread only. The answer; nothing when no window can be shown (no display, a display that
// went away before, no font) or the display went away before the box was answered.
std::optional<int> RunMessageBoxWindow(const MessageBoxContent& content);

}  // namespace platform
