#pragma once
// Nearest-neighbour scaling of the finished 32-bit frame into a rectangle of a 32-bit picture in
// memory: what the window shows when its renderer would draw in software. Each destination pixel
// takes the source pixel under its centre, reckoned as SDL's software renderer reckons it (16.16
// fixed point: step = (source << 16) / destination rounded down, pixel i at (step / 2 + i * step) >> 16),
// so a window shows the same picture on either way of presenting at every size. At a whole factor
// that is simply every source pixel repeated. A destination row that takes the same source row as
// the one above it is a copy of that row.
#include <cstdint>
#include <vector>

namespace platform {

// The source index that destination index i of a span of destSize takes from one of sourceSize.
int NearestSourceIndex(int i, int sourceSize, int destSize);

// Rows from top to bottom - 1.
struct RowSpan {
    int top = 0;
    int bottom = 0;
};

class FrameScaler {
public:
    // Scales the picture (width x height, `pitch` pixels a row) onto the rectangle (x, y, w, h) of
    // `out`, whose rows lie `outPitch` bytes apart; the rectangle lies wholly inside `out`. Only the
    // rectangle's rows that show the picture's rows `from` are drawn; they are returned (counted from
    // the rectangle's top).
    RowSpan Scale(const uint32_t* pixels, int width, int height, int pitch, uint8_t* out, int outPitch, int x, int y,
                  int w, int h, RowSpan from);

private:
    void ScaleRow(const uint32_t* in, uint32_t* out, int width, int w) const;

    // The source column of each destination column, for the spans below.
    std::vector<int> columns_;
    int columnsSource_ = 0;
    int columnsDest_ = 0;
};

}  // namespace platform
