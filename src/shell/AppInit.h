#pragma once
// The start-up sequence: the project's data, the settings, the display, the fonts, the input, the sound
// and the player's files in a fixed order, the choice of colour depth and presentation, and the direct
// start of a stage. Runs on the window thread before the game thread exists.
#include <string>

// The display is a window.
extern int bWindowed;
// The colour depth chosen: 8, 16 or 32.
extern int nColorDepth;
// DirectDraw full screen copies the back buffer instead of flipping.
extern int bBltPresent;

// The common sound-effect volume of each volume option 0 to 10, in hundredths of a decibel.
extern const long tblSeVolume[11];

// The music player as start-up makes it: one channel over the menu and stage file tables, MIDI as the
// settings say. 0 when it cannot play (it then stays uninitialised).
int StartBgmPlayer();

// The drawing mode asked of the settings file and the project, and what start-up makes of it.
struct DISPLAYREQUEST {
    int nDirect3D = 0;
    int nWindowMode = 0;
    int nBpp = 0;
    int nVSync = 0;
    int bFullColor = 0;  // the project's bitmaps are 24-bit, without a palette
    int nD3DDepth = 0;   // full-screen depth when none is asked: 1 16 bits, else 32
    int nDDDepth = 0;    // the same under DirectDraw: 1 16, 2 8 for a palette project, else 32
    int nDesktopBpp = 32;
};
struct DISPLAYCHOICE {
    int bWindowed = 0;
    int nVSync = 0;
    int nBpp = 0;
    // Empty when the combination works; otherwise the message that ends start-up.
    std::string strError;
};
DISPLAYCHOICE ChooseDisplayMode(const DISPLAYREQUEST& request);

// When the settings leave the drawing mode open (Direct3D 2 or more): the answer stored in
// user_data\Boot.dat, or the drawing-mode question unless Boot.dat says not to ask; Direct3D then
// becomes 1 or 0. 0 when the question was cancelled.
int ChooseDrawingMode();

// 1 when everything is up; 0 after the failing step has told the player or the logs.
int AppInit(const std::string& commandLine, int showState);
// Writes to the report, once, the lines the start holds back until the report has described the
// display (the first start's files left out of the copy of default\): the start does as the display
// opens or the start ends, the end of a run whose display went away before that does too.
void WriteHeldReportLines();
