#pragma once
// Two colour services of the scenes. In 8-bit DirectDraw mode the player's colour option picks one of
// 24 variants of the project palette, each with its own blend table. Every frame the blinking colours
// move on: in 8-bit mode eight groups of four palette entries rotate, under Direct3D nine colour
// values pulse, which characters may take as their blinking overlay colour.
#include "platform/Types.h"

struct BLINKCOLOR {
    DWORD dwColor;  // ARGB
    int nBlend;     // blend kind
};

// Indexed by blinking colour number; entry 0 is not used.
extern BLINKCOLOR tblBlinkColor[10];

// n is the option's colour (0 to 23). 1 on success and outside 8-bit DirectDraw mode.
int ApplyColorOption(int n);
// One frame of the blinking colours.
void AnimateUiColors();
// One step of a value bouncing between low and high; 1 on the step on which it turns at the low end.
int StepPulse(int& value, int& dir, int step, int low, int high);
// Back to the first frame: every pulse at 0 rising, the palette count at 0 (a fresh start, tests).
void ResetUiColors();
