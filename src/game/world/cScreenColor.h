#pragma once
// The screen colour of the play scene: the picture is tinted toward a colour, the tint is faded back,
// or the colour flashes a number of times. Under Direct3D the tint is drawn over every frame; under
// DirectDraw it exists only on a palette display, where the display palette is blended toward it.
#include <cstdint>

class cScreenColor {
public:
    // The command's eight values: colour, strength in percent, mode (0 changes to the colour, any other
    // returns from the tint now on screen), time in tenths of a second, flash and the flash count. A
    // return when nothing is tinted is ignored.
    void Change(int red, int green, int blue, int strength, int mode, int time, int flash, int repeat);

    int32_t m_bTinted = 0;
    uint8_t m_byRed = 0, m_byGreen = 0, m_byBlue = 0;
    int32_t m_nStrength = 0;
    int32_t m_nMode = 0;
    int32_t m_nTime = 0;  // frames
    int32_t m_bFlash = 0;
    int32_t m_nRepeat = 0;
    int32_t m_bActive = 0;
    int32_t m_nCounter = 0;
    int32_t m_nFlashes = 0;
    // The level last drawn: 255 the plain picture, 0 the full colour.
    int32_t m_nAlpha = 255;
    uint8_t m_byPrevRed = 0, m_byPrevGreen = 0, m_byPrevBlue = 0;
    int32_t m_nPrevStrength = 0;
    int32_t m_nPrevAlpha = 0;
};
