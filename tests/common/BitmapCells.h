#pragma once
// A cell of a loaded bitmap compared with where a presented frame should show it.
#include "platform/graphics/BmpReader.h"
#include "platform/window/Presenter.h"

namespace testing_support {

// The opaque pixels (colour index other than 0) of the w x h cell at (sx, sy) of the bitmap that do
// not show at (x, y) of the frame.
inline int WrongCellPixels(const platform::Frame& frame, const platform::Bitmap& bitmap, int sx, int sy, int w, int h,
                           int x, int y) {
    int wrong = 0;
    for (int dy = 0; dy < h; ++dy) {
        for (int dx = 0; dx < w; ++dx) {
            if (bitmap.Index(sx + dx, sy + dy) == 0) continue;
            wrong += frame.At(x + dx, y + dy) != bitmap.Pixel(sx + dx, sy + dy);
        }
    }
    return wrong;
}

}  // namespace testing_support
