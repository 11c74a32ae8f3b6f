#pragma once
// A removal area of a stage: for one group of objects of play, which edges of the view an object may
// leave before it is removed, and by how many blocks.
#include <cstdint>

#include "support/DataRecord.h"

// The view of play in pixels.
constexpr int VIEW_WIDTH = 640;
constexpr int VIEW_HEIGHT = 480;

class cScreenArea : public cDataRecord {
public:
    cScreenArea();
    // Files before version 125 hold the left switch and the four margins only; the other three
    // switches keep their values.
    void RegisterFields(uint32_t version) override;
    // The eight values in file order.
    void Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeft, int32_t nRight, int32_t nTop,
             int32_t nBottom);

    // Whether an object with the given edges (pixels) is outside this area while the view is at
    // (scrollX, scrollY): beyond a switched-on edge by more than its margin, or, whatever the
    // switches, touching the border of the scroll extents. Objects that play exempts never face it.
    bool IsOutside(double scrollX, double scrollY, double left, double top, double right, double bottom, int extentX,
                   int extentY) const;

    int32_t m_bLeft = 0;
    int32_t m_bRight = 0;
    int32_t m_bTop = 0;
    int32_t m_bBottom = 0;
    // Blocks beyond each edge.
    int32_t m_nLeft = 0;
    int32_t m_nRight = 0;
    int32_t m_nTop = 0;
    int32_t m_nBottom = 0;
};
