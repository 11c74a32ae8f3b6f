/*
 * Keeps a stack of cursor positions, one level for each open menu, and works out both the chosen
 * index and the pixel position to draw it at. Moves act on the top level through m_pCur, while
 * Push, Pop and Reset change the stack and then renew the pointers. The stack holds at least one
 * level, so m_pCur can be used without a check.
 */
#include "shell/ui/cMenuCursor.h"

#include <algorithm>

#include "media/sound/DSound.h"

namespace {

// Past either end to the other one. A grid without columns (or rows) keeps index 0, which every
// menu's table has, rather than -1.
int Wrap(int index, int count) {
    if (count <= 0) return 0;
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}

}  // namespace

cMenuCursor::cMenuCursor() {
    m_vStack.resize(1);
    m_pCur = &m_vStack.At(0);
}

void cMenuCursor::Relink() {
    const int top = static_cast<int>(m_vStack.size()) - 1;
    m_pCur = &m_vStack.At(top);
    m_pPrev = top >= 1 ? &m_vStack.At(top - 1) : nullptr;
}

void cMenuCursor::Reset() {
    m_vStack.resize(1);
    m_vStack.At(0) = CURSORPOS{};
    Relink();
}

void cMenuCursor::Push(int copy) {
    // A pointer from m_pCur held across this call may dangle, as growth can move the levels.
    m_vStack.emplace_back();
    const int top = static_cast<int>(m_vStack.size()) - 1;
    if (copy == 1 && top >= 1) m_vStack.At(top) = m_vStack.At(top - 1);
    Relink();
}

void cMenuCursor::Pop(int mode) {
    // The bottom level cannot be closed.
    if (m_vStack.size() <= 1) return;
    // Copied out because pop_back ends the life of the level that POP_TAKE hands down.
    const CURSORPOS closing = m_vStack.back();
    m_vStack.pop_back();
    CURSORPOS& below = m_vStack.back();
    if (mode == POP_ZERO) below = CURSORPOS{};
    if (mode == POP_TAKE) below = closing;
    Relink();
}

void cMenuCursor::MoveGrid(int dirs, int x0, int y0, int dx, int dy, int columns, int rows) {
    // A negative count leaves the cursor alone, unlike zero, which puts it at index 0.
    if (columns < 0 || rows < 0) return;
    CURSORPOS& c = *m_pCur;
    if (dirs & DIR_LEFT)
        --c.nCol;
    else if (dirs & DIR_RIGHT)
        ++c.nCol;
    if (dirs & DIR_UP)
        --c.nRow;
    else if (dirs & DIR_DOWN)
        ++c.nRow;
    c.nRow = Wrap(c.nRow, rows);
    c.nCol = Wrap(c.nCol, columns);
    // With x0 10, dx 20 and 3 columns, a step right from column 2 wraps to 0 and gives 10.
    c.nX = x0 + dx * c.nCol;
    c.nY = y0 + dy * c.nRow;
}

void cMenuCursor::MoveList(int dirs, int vertical, int& first, int base, int pitch, int other, int visible, int count,
                           int paging, int wrap) {
    CURSORPOS& c = *m_pCur;
    // The up and down bits step this index in both orientations; vertical chooses only the field
    // and the axis it is drawn along.
    int& index = vertical == 1 ? c.nRow : c.nCol;
    const int last = count - 1;
    const int maxFirst = count - visible;
    if (dirs & DIR_UP) {
        if (index - first < 1) --first;
        --index;
    } else if (dirs & DIR_DOWN) {
        // The cursor stays on the bottom row and the list scrolls under it.
        if (index - first >= visible - 1) ++first;
        ++index;
    }
    if (paging == 1) {
        if (dirs & DIR_RIGHT) {
            if (first == maxFirst) {
                index = last;
            } else {
                // A page is one row less than the view, so one row stays in sight. With 12
                // entries, 5 visible, first 0 and index 2, a page gives first 4 and index 6.
                first += visible - 1;
                index += visible - 1;
            }
        } else if (dirs & DIR_LEFT) {
            if (first != 0) {
                first -= visible - 1;
                index -= visible - 1;
            } else {
                index = 0;
            }
        }
    }
    if (wrap == 1) {
        if (index > last) {
            index = 0;
            first = 0;
        } else if (index < 0) {
            index = last;
            first = maxFirst;
        }
    }
    // The lower bound is applied last, so an empty list, whose last is -1, ends at index 0. A list
    // shorter than the view has a negative maxFirst, which is raised to 0 for the same reason.
    index = std::max(std::min(index, last), 0);
    first = std::min(std::max(first, 0), std::max(maxFirst, 0));
    const int along = base + (index - first) * pitch;
    c.nX = vertical == 1 ? other : along;
    c.nY = vertical == 1 ? along : other;
}

void PlayCursorSound(int dirs, int axes, int slot) {
    // A start without sound has no slots to play.
    if (slot < 0 || slot >= static_cast<int>(vecSound.size())) return;
    if ((axes & cMenuCursor::AXIS_HORIZONTAL) && (dirs & (cMenuCursor::DIR_LEFT | cMenuCursor::DIR_RIGHT)))
        DSPlay(&vecSound[slot], 0);
    if ((axes & cMenuCursor::AXIS_VERTICAL) && (dirs & (cMenuCursor::DIR_UP | cMenuCursor::DIR_DOWN)))
        DSPlay(&vecSound[slot], 0);
}
