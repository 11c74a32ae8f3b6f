#pragma once
// The settings file System.ini in the program's folder: display, font caches, the frame-rate display,
// a stage to start directly, the language of the program's own dialogs, the MIDI mode and overrides
// of the replay options. The names and defaults of the first eleven keys come from the project's
// system data, so the authoring tool owns them; the replay keys have fixed names. Nothing writes it.
#include <string>

#include "data/system/SystemIniKey.h"
#include "support/cVector.h"

// The replay keys, in the order of SYSTEMINIDATA::replay.
enum { INI_REPLAY_ON, INI_REPLAY_AUTOSAVE, INI_REPLAY_ORDER, INI_REPLAY_MSGWAIT, INI_REPLAY_COUNT };

// One replay override: the key was given with a value of 0 or more.
struct INIOVERRIDE {
    int bSet = 0;
    int nValue = 0;
    bool operator==(const INIOVERRIDE&) const = default;
};

struct SYSTEMINIDATA {
    int nDirect3D = 0;         // 0 DirectDraw, 1 Direct3D, 2 or more: ask at start-up
    int nWindowMode = 0;       // 0 full screen, 1 window in whole multiples of 640 x 480, 2 free size
    int nBpp = 0;              // 0 automatic, 8, 16 or 32
    int nVSync = 0;            // 0 off, 1 on, 2 automatic
    int nD3D_FontCache = 0;
    int nDD_FontCache = 0;
    int nDD_VideoStretch = 0;
    int nShowFps = 0;          // 0 off, 2 plain text, anything else a text panel
    int nEnglish = 0;
    int nMidi_DirectMusic = 0;
    std::string szFreeStage;   // the stage file started directly; empty for none
    INIOVERRIDE replay[INI_REPLAY_COUNT];
    bool operator==(const SYSTEMINIDATA&) const = default;
};

// Texts of the replay keys, ended by an empty string.
extern const char* const tblReplayIniKey[INI_REPLAY_COUNT + 1];

// The longest key and the longest value the reader takes; a line with a longer one is ignored.
constexpr size_t INI_TEXT_MAX = 2047;
// The longest FreeStage value that is taken.
constexpr size_t INI_FREESTAGE_MAX = 259;
// The reader stops after this many lines as if it had found "Exit".
constexpr int INI_LINE_MAX = 10000;

extern SYSTEMINIDATA iniSystem;

// Every setting from its row of the key table; the replay overrides off.
void SetSystemIniDefaults(SYSTEMINIDATA& out, cVector<cSystemIniKey>& keys);
// 1 when the file was read to its line "Exit" (or a zero byte, or the line limit); 0 when it cannot
// be opened or ends before that. Values read before an early end stay in `out`.
int LoadSystemIni(const std::string& path, SYSTEMINIDATA& out, cVector<cSystemIniKey>& keys);
