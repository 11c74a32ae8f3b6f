/*
 * Composes numbers and picture distortions out of plain and stretched blits, with only arithmetic
 * on positions and sizes here. The wave, split and burst drawings put their pieces between
 * DDBeginBatch and DDEndBatch, which must stay paired, so the early exits come before the batch is
 * opened. The functions keep no state: an animation moves because the caller passes another phase,
 * shift or distance.
 */
#include "media/graphics/DDShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"

void DDDrawNumber(DDSURFACEDATA* dst, int x, int y, int digitW, int digitH, DDSURFACEDATA* strip, int stripX,
                  int stripY, int flags, int value, int minDigits, int center) {
    // Ten places hold any int, whose largest value has ten digits.
    int digits[10];
    int count = 1;
    // The count starts at 1, so the value 0 still draws one digit.
    for (int rest = value / 10; rest != 0 && count < 10; rest /= 10) ++count;
    int rest = value;
    // Digits come out lowest first and are stored from the end, so the drawing loop can run from
    // left to right.
    for (int k = count - 1; k >= 0; --k) {
        digits[k] = rest % 10;
        rest /= 10;
    }
    // The value 305 in a field of 5 with digits 8 wide starts 16 pixels in, or 8 when centred. A
    // value longer than the field gets no lead and grows to the right.
    int lead = count < minDigits ? (minDigits - count) * digitW : 0;
    if (center) lead /= 2;
    x += lead;
    for (int k = 0; k < count; ++k, x += digitW)
        DDBlt(dst, x, y, digitW, digitH, strip, stripX + digitW * digits[k], stripY, flags);
}

void DDBltWave(DDSURFACEDATA* dst, int x, int y, int w, int h, int frequency, double amplitude, int phase,
               int stripSize, DDSURFACEDATA* src, int sx, int sy, int flags, int vertical) {
    // The step divides a full turn by the size along the strips; an empty picture has no turn.
    if (stripSize <= 0 || w <= 0 || h <= 0) return;
    const int length = vertical ? w : h;
    // Degrees per strip: a length of 100 in strips of 10 gives 36.
    const double step = 360.0 / length * stripSize;
    double s = 0;
    DDBeginBatch(0);
    for (int i = 0; i < length; i += stripSize) {
        // The step is added before use, so the first strip is already moved and, when the length
        // divides evenly, the last one completes the turn.
        s += step;
        const double angle = (phase + s) * frequency * std::numbers::pi / 180.0;
        const int offset = static_cast<int>(amplitude * std::sin(angle));
        // The last strip takes what is left: a length of 10 in strips of 4 gives 4, 4 and 2.
        const int size = std::min(stripSize, length - i);
        if (vertical)
            DDBlt(dst, x + i, y + offset, size, h, src, sx + i, sy, flags);
        else
            DDBlt(dst, x + offset, y + i, w, size, src, sx, sy + i, flags);
    }
    DDEndBatch();
}

int DDBltSplit(DDSURFACEDATA* dst, int x, int y, int w, int h, int stripSize, int shift, DDSURFACEDATA* src, int sx,
               int sy, int flags, int vertical) {
    // Without a strip size the picture is drawn whole, which also keeps the division below from
    // dividing by zero.
    if (stripSize == 0) return DDBlt(dst, x, y, w, h, src, sx, sy, flags);
    // Only whole strips count: a length of 50 in strips of 8 gives 6, and the last 2 rows or
    // columns are not drawn.
    const int count = (vertical ? w : h) / stripSize;
    DDBeginBatch(0);
    auto strip = [&](int k, int move) {
        const int at = k * stripSize;
        if (vertical)
            DDBlt(dst, x + at, y + move, stripSize, h, src, sx + at, sy, flags);
        else
            DDBlt(dst, x + move, y + at, w, stripSize, src, sx, sy + at, flags);
    };
    for (int k = 1; k < count; k += 2) strip(k, -shift);
    for (int k = 0; k < count; k += 2) strip(k, shift);
    DDEndBatch();
    return 1;
}

int DDBltBurst(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int distance,
               int flags) {
    // Halves are rounded down, so an odd width or height leaves out its last column or row.
    const int hw = w >> 1, hh = h >> 1;
    DDBeginBatch(0);
    DDBlt(dst, x - distance, y - distance, hw, hh, src, sx, sy, flags);
    DDBlt(dst, x + hw + distance, y - distance, hw, hh, src, sx + hw, sy, flags);
    DDBlt(dst, x - distance, y + hh + distance, hw, hh, src, sx, sy + hh, flags);
    DDBlt(dst, x + hw + distance, y + hh + distance, hw, hh, src, sx + hw, sy + hh, flags);
    DDEndBatch();
    return 1;
}

int DDBltRotateDepth(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* front, int frontX, int frontY,
                     DDSURFACEDATA* back, int backX, int backY, int srcW, int srcH, int flags, int phase, int mode) {
    if (mode != 0 && mode != 1) return mode - 1;
    const int size = mode == 0 ? w : h;
    const int half = size >> 1;
    // The turn is measured in halves of the picture: a picture narrower than 2 pixels cannot turn.
    if (half <= 0) return 0;
    // The inset on each side rises and falls as the phase runs. For a width of 64, phase 10 gives
    // 10 and a picture 44 wide, phases 31 and 32 both give 31 and a width of 2, and phase 40 gives
    // 23 and a width of 18.
    const int v = (phase / half) % 2 == 0 ? phase % half : half - phase % half - 1;
    // The side changes where the picture is narrowest: at a width of 64, phases 32 to 95 show the
    // back, and the front returns at 96.
    const bool showBack = ((phase + half) / size) % 2 != 0;
    DDSURFACEDATA* src = showBack ? back : front;
    const int sx = showBack ? backX : frontX, sy = showBack ? backY : frontY;
    if (mode == 0) return DDBltStretch(dst, x + v, y, w - 2 * v, h, src, sx, sy, srcW, srcH, flags);
    return DDBltStretch(dst, x, y + v, w, h - 2 * v, src, sx, sy, srcW, srcH, flags);
}
