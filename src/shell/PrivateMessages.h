#pragma once
// The requests the game threads send or post to the main window, served on the window thread.
#include "platform/Types.h"

constexpr UINT WM_NAMEENTRY = WM_USER + 1;
constexpr UINT WM_OPENSTAGE = WM_USER + 2;
constexpr UINT WM_OPENREPLAY = WM_USER + 3;
constexpr UINT WM_SAVEREPLAYAS = WM_USER + 4;
constexpr UINT WM_PLAYSE = WM_USER + 5;
constexpr UINT WM_PLAYBGM = WM_USER + 6;
// The music slot of WM_PLAYBGM that plays the stage's own music.
constexpr int BGM_STAGE_SLOT = 6;
// The music option changed: release or start the music player (it belongs to the window thread).
constexpr UINT WM_UPDATEBGM = WM_USER + 7;
constexpr UINT WM_SAVEREPLAY = WM_USER + 9;
constexpr UINT WM_RESTOREDEVICE = WM_USER + 100;
