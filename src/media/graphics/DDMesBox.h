#pragma once
// Message boxes over the full-screen display: the display switches into its dialog-box mode, in which
// windows of the system show on it, for as long as the box is up.
#include <string>

#include "media/graphics/DDState.h"

// 1 on success; in window mode there is nothing to switch. The calls nest: only the first on and the
// last off switch the display, so a box opened from a dialog leaves the mode as it found it.
int DDSetDialogBoxMode(int on);
// The pressed button (IDOK, IDYES, ...), as the system box answers it; 0 when the display refused the
// dialog-box mode.
int DDMesBox(const std::string& text, const std::string& caption, UINT type);
