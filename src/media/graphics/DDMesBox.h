#pragma once
// Message boxes over the full-screen display: the display switches into its dialog-box mode, in which
// windows of the system show on it, for as long as the box is up.
#include <string>

#include "media/graphics/DDState.h"

// 1 on success; in window mode there is nothing to switch.
int DDSetDialogBoxMode(int on);
// 1 after the box was shown (the pressed button is not passed on), 0 when the display refused the
// dialog-box mode.
int DDMesBox(const std::string& text, const std::string& caption, UINT type);
