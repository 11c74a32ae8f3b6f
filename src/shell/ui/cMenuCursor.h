#pragma once
// The cursor every menu moves. A sub-menu opens a level of its own and, when it closes, hands the
// level below back unchanged, zeroed or with the sub-menu's last position.
#include "media/input/InputDevice.h"
#include "support/CursorPos.h"
#include "support/cVector.h"

class cMenuCursor {
public:
    // Direction bits as the input devices give them after auto-repeat.
    enum {
        DIR_LEFT = cInputDevice::kLeft,
        DIR_RIGHT = cInputDevice::kRight,
        DIR_UP = cInputDevice::kUp,
        DIR_DOWN = cInputDevice::kDown,
    };
    // Which axes a menu moves on, for PlayCursorSound.
    enum { AXIS_HORIZONTAL = 1, AXIS_VERTICAL = 2 };
    // What Pop leaves in the level below.
    enum { POP_ZERO = 0, POP_KEEP = 1, POP_TAKE = 2 };

    cMenuCursor();
    // The pointers point into the cursor's own stack.
    cMenuCursor(const cMenuCursor&) = delete;
    cMenuCursor& operator=(const cMenuCursor&) = delete;

    void Reset();
    // copy 1: the new level starts where the level below is.
    void Push(int copy);
    void Pop(int mode);
    void MoveGrid(int dirs, int x0, int y0, int dx, int dy, int columns, int rows);
    // `first` is the caller's first visible row: read and updated.
    void MoveList(int dirs, int vertical, int& first, int base, int pitch, int other, int visible, int count,
                  int paging, int wrap);

    CURSORPOS* m_pCur = nullptr;
    CURSORPOS* m_pPrev = nullptr;
    cVector<CURSORPOS> m_vStack;

private:
    // The stack's storage moves as it grows, so both pointers are taken again after every change.
    void Relink();
};

extern cMenuCursor csrMenu;

// Plays sound-effect slot `slot` when the input moved on an axis the menu uses (once per axis).
void PlayCursorSound(int dirs, int axes, int slot);
