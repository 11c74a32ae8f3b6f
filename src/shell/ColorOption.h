#pragma once
// Two colour services of the scenes. In 8-bit DirectDraw mode the player's colour option picks one of
// 24 variants of the project palette, each with its own blend table. Every frame the blinking colours
// move on: in 8-bit mode eight groups of four palette entries rotate, under Direct3D nine colour
// values pulse, which characters may take as their blinking overlay colour.
#include "media/graphics/DDBlt.h"
#include "platform/Types.h"

// Indexed by blinking colour number; entry 0 is not used. Each entry is the colour pair a blinking
// character is drawn with: an ARGB colour and the colour operation that mixes it into the picture.
extern DDCOLORPAIR tblBlinkColor[10];

// In 8-bit DirectDraw mode with the project's palette blinking, the palette entries 208 to 239 change
// by themselves: what is drawn in them blinks without changing its colour number.
bool PaletteBlinks();
// A colour of the blinking groups (208 + 4c) as it is drawn at a count of 0-31: unchanged while the
// palette blinks by itself, otherwise one step further in its group of four every 8 counts.
DWORD BlinkGroupColour(DWORD colour, int count);
// Turns the project palette (256 entries, as loaded from its bitmap) into the variant of colour option
// n (0 to 23): options 1 to 11 rotate the twelve colour blocks from entry 16, options 12 to 23 repeat
// one of them over all twelve.
void ColorOptionPalette(int n, PALETTEENTRY* palette);
// n is the option's colour (0 to 23). 1 on success and outside 8-bit DirectDraw mode.
int ApplyColorOption(int n);
// One frame of the blinking colours.
void AnimateUiColors();
// One step of a value bouncing between low and high; 1 on the step on which it turns at the low end.
int StepPulse(int& value, int& dir, int step, int low, int high);
// Back to the first frame: every pulse at 0 rising, the palette count at 0 (a fresh start, tests).
void ResetUiColors();
