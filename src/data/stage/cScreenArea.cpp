/*
 * Keeps one removal area's edge switches and block margins, read and written through the
 * registered fields, and tests an object's edges against the view widened by those margins.
 */
#include "data/stage/cScreenArea.h"

namespace {

constexpr int BLOCK_SIZE = 32;

}  // namespace

cScreenArea::cScreenArea() {
    Register(dwDataVersion);
    Clear();
}

void cScreenArea::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bLeft, 1);
    if (version >= 125) {
        AddField4(&m_bRight, 1);
        AddField4(&m_bTop, 1);
        AddField4(&m_bBottom, 1);
    }
    AddField4(&m_nLeft, 1);
    AddField4(&m_nRight, 1);
    AddField4(&m_nTop, 1);
    AddField4(&m_nBottom, 1);
}

void cScreenArea::Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeft, int32_t nRight,
                      int32_t nTop, int32_t nBottom) {
    m_bLeft = bLeft;
    m_bRight = bRight;
    m_bTop = bTop;
    m_bBottom = bBottom;
    m_nLeft = nLeft;
    m_nRight = nRight;
    m_nTop = nTop;
    m_nBottom = nBottom;
}

bool cScreenArea::IsOutside(double scrollX, double scrollY, double left, double top, double right, double bottom,
                            int extentX, int extentY) const {
    // Each bound is taken whole and compared with the object's exact edges.
    auto bound = [](double value) { return static_cast<int64_t>(value); };
    // With a margin of 10 and the view at 1000, the left bound is 1000 - 320 = 680: an object
    // whose right edge is at 680 or less is outside, one at 681 is not.
    if (m_bLeft && bound(scrollX - m_nLeft * double(BLOCK_SIZE)) >= right) return true;
    if (m_bRight && bound(scrollX + m_nRight * double(BLOCK_SIZE) + VIEW_WIDTH) <= left) return true;
    if (m_bBottom && bound(scrollY + m_nBottom * double(BLOCK_SIZE) + VIEW_HEIGHT) <= top) return true;
    if (m_bTop && bound(scrollY - m_nTop * double(BLOCK_SIZE)) >= bottom) return true;
    // This border test runs even with every switch off, so an area set to all zeros still reports
    // objects that touch the extents.
    return left <= 0 || right >= extentX - 1.0 || top <= 0 || bottom >= extentY - 1.0;
}
