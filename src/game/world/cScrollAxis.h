#pragma once
// One scroll axis of play: where the view lies along it in map pixels, the limits it may move between,
// the map's extent along it (cells and pixels, with the 10-cell border of the block map) and the
// automatic scroll. The horizontal axis also carries the block map's row shift and stride.
#include <cstdint>

class cScrollAxis {
public:
    // Keeps the view inside [m_nMin, m_nMax) and notes whether it is held at a limit.
    void Clamp();
    // One movement sub-step of the automatic scroll.
    void Advance();
    // `speed` in tenths of a pixel per frame, as the stage gives it. Answers 0.
    int SetAutoScroll(int on, int speed);
    // Cells are the stage's own, without the border.
    void SetRange(int minCell, int maxCell, int limitMin, int limitMax);
    // The scroll moves objects that follow it: it runs and is not held at a limit.
    bool IsAutoScrolling() const { return m_dAutoSpeed != 0 && !m_bAtEdge; }

    double m_dPos = 0;
    int32_t m_bAtEdge = 0;
    int32_t m_nAxis = 0;  // 0 horizontal, 1 vertical
    int32_t m_nView = 0;  // 640 or 480
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    int32_t m_nAreaMin = 0;
    int32_t m_nAreaMax = 0;
    int32_t m_nCellOffset = 0;
    int32_t m_nPixelSize = 0;
    int32_t m_nCells = 0;
    int32_t m_nStride = 0;
    int32_t m_nShift = 0;
    double m_dAutoSpeed = 0;
    int32_t m_bAuto = 0;
};
