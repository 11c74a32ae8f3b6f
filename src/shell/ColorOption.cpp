/*
 * Animates the interface colours and applies the colour option. One call of AnimateUiColors
 * advances the animation by a frame: with lpDDCon it rotates small groups of palette entries, with
 * lpDTCon it computes pulsing colours into tblBlinkColor. Progress is kept in file-level counters,
 * which ResetUiColors returns to the start. The colour option acts in 8-bit palette mode only and
 * rebuilds palBase, the same palette that the rotation turns in place.
 */
#include "shell/ColorOption.h"

#include <algorithm>

#include "data/BitmapTable.h"
#include "data/system/SystemData.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDPaletteEffect.h"
#include "media/graphics/DDState.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/StrFormat.h"

// Until the first frame of the blinking colours every entry adds nothing to a picture drawn with it.
DDCOLORPAIR tblBlinkColor[10] = {{0, D3DTOP_ADD}, {0, D3DTOP_ADD}, {0, D3DTOP_ADD}, {0, D3DTOP_ADD}, {0, D3DTOP_ADD},
                                 {0, D3DTOP_ADD}, {0, D3DTOP_ADD}, {0, D3DTOP_ADD}, {0, D3DTOP_ADD}, {0, D3DTOP_ADD}};

namespace {

constexpr int PULSES = 9;
constexpr int CYCLE_FIRST = 208;
constexpr int CYCLE_GROUPS = 8;
constexpr int CYCLE_FRAMES = 6;
// The palette part the colour options move: twelve blocks of sixteen entries from entry 16.
constexpr int OPTION_FIRST = 16;
constexpr int OPTION_LAST = 207;
constexpr int OPTION_BLOCK = 16;
constexpr int OPTION_BLOCKS = 12;

int nPulse[PULSES] = {};
int nPulseDir[PULSES] = {};
int nPulseCycle = 0;
int nCycleFrame = 0;

DWORD Argb(int r, int g, int b) {
    return 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
}

bool IsPaletteMode() { return lpDDCon && nBpp == 8; }

void RotatePaletteGroups() {
    if (!PaletteBlinks()) return;
    // Five calls in six only count; the sixth turns the eight groups of four entries, 208-211 up
    // to 236-239.
    if (++nCycleFrame < CYCLE_FRAMES) return;
    nCycleFrame = 0;
    for (int g = 0; g < CYCLE_GROUPS; ++g) {
        const int first = CYCLE_FIRST + 4 * g;
        DDCyclePalette(palBase, first, first + 3, 1, 1, palBase);
    }
    if (lpDDPal) lpDDPal->SetEntries(0, CYCLE_FIRST, 4 * CYCLE_GROUPS, &palBase[CYCLE_FIRST]);
}

void PulseColours() {
    int p[PULSES];
    // The colours below use the levels from before this frame's step.
    std::copy(std::begin(nPulse), std::end(nPulse), p);
    const int step = recSystem.m_nColourCycleSpeed;
    for (int i = 0; i < PULSES; ++i) {
        const int turned = StepPulse(nPulse[i], nPulseDir[i], step, 0, 255);
        if (i == PULSES - 1 && turned) nPulseCycle = (nPulseCycle + 1) % 4;
    }
    // Every colour brightens the picture but the second, which darkens it.
    const DDCOLORPAIR entries[10] = {
        {0, 0},
        {Argb(p[0], p[0], p[0]), D3DTOP_ADD},
        {Argb(p[1], p[1], p[1]), D3DTOP_SUBTRACT},
        {Argb(p[2], 0, 0), D3DTOP_ADD},
        {Argb(0, p[3], 0), D3DTOP_ADD},
        {Argb(0, 0, p[4]), D3DTOP_ADD},
        {Argb(p[5], p[5], 0), D3DTOP_ADD},
        {Argb(p[6], 0, p[6] / 4), D3DTOP_ADD},
        {Argb(p[7] / 4, 0, p[7]), D3DTOP_ADD},
        {0, D3DTOP_ADD},
    };
    std::copy(std::begin(entries), std::end(entries), tblBlinkColor);
    const int v = p[8];
    const DWORD cycle[4] = {Argb(v, 0, 0), Argb(0, v, 0), Argb(0, 0, v), Argb(v, v, 0)};
    // Entry 9 runs through red, green, blue and yellow, moving on when the last pulse turns at its
    // low end, so the hue changes at its dimmest.
    tblBlinkColor[9].dwColor = cycle[nPulseCycle];
}

}  // namespace

bool PaletteBlinks() { return lpDDCon && nBpp == 8 && recSystem.m_bColourCycle; }

// While the palette itself blinks the index must stay put; otherwise it moves up one for every 8
// counts (count 17 adds 2). The sum is not wrapped here.
DWORD BlinkGroupColour(DWORD colour, int count) { return PaletteBlinks() ? colour : colour + (count >> 3); }

// Options 1 to 11 shift entries 16-207 by n whole blocks; 0 leaves them alone. From 12 on, one
// block fills all twelve: 12 takes entries 16-31, 23 takes 192-207.
void ColorOptionPalette(int n, PALETTEENTRY* palette) {
    if (n <= 11) {
        if (n > 0) DDCyclePalette(palette, OPTION_FIRST, OPTION_LAST, OPTION_BLOCK * n, 1, palette);
        return;
    }
    PALETTEENTRY block[OPTION_BLOCK];
    const int source = OPTION_BLOCK * (n - 11);
    std::copy(palette + source, palette + source + OPTION_BLOCK, block);
    for (int b = 0; b < OPTION_BLOCKS; ++b) std::copy(block, block + OPTION_BLOCK, palette + OPTION_FIRST + OPTION_BLOCK * b);
}

int ApplyColorOption(int n) {
    if (!IsPaletteMode()) return 1;
    const std::string file = StrFormat("bmp\\hbt\\hbt%s.dat", StrFormat("%02d", n).c_str());
    if (!DDLoadBlendTable(byBlendTable, file)) {
        WriteReportErrorF("%s の読み込みに失敗！", file.c_str());
        return 0;
    }
    // Starting again from the file keeps a new option from being applied on top of the previous
    // one.
    if (!DDLoadPaletteFromFile(palCur, bmpDesc[0].szPath)) {
        WriteReportErrorF("DDLoadPaletteFromFile失敗");
        return 0;
    }
    ColorOptionPalette(n, palCur);
    std::copy(palCur, palCur + 256, palBase);
    // Entry 255 keeps what the display set.
    if (lpDDPal) lpDDPal->SetEntries(0, 0, 255, palBase);
    return 1;
}

void AnimateUiColors() {
    if (lpDDCon)
        RotatePaletteGroups();
    else if (lpDTCon)
        PulseColours();
}

// Returns 1 only on the call that turns upward again. A turning call holds the value, so neither
// limit is reached by a step: from 0 with step 100 and limits 0 and 255 it gives 100, 200, 200,
// 100, 100.
int StepPulse(int& value, int& dir, int step, int low, int high) {
    if (dir == 0) {
        if (value + step >= high)
            dir = 1;
        else
            value += step;
        return 0;
    }
    if (value - step > low) {
        value -= step;
        return 0;
    }
    dir = 0;
    return 1;
}

// Entries of palBase already rotated stay as they are; only the counters and the blink table start
// afresh.
void ResetUiColors() {
    std::fill(std::begin(nPulse), std::end(nPulse), 0);
    std::fill(std::begin(nPulseDir), std::end(nPulseDir), 0);
    nPulseCycle = 0;
    nCycleFrame = 0;
    std::fill(std::begin(tblBlinkColor), std::end(tblBlinkColor), DDCOLORPAIR{0, D3DTOP_ADD});
}
