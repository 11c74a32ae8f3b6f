/*
 * Holds the main window's placement as a record and turns it into what start-up can use. Load
 * pulls the position inside the full-screen area, so SetFullScreenArea must come first; the size
 * is checked only in GetRestore.
 */
#include "shell/cWindowData.h"

#include <algorithm>

cWindowData recWindow;

cWindowData::cWindowData() {
    Register(dwDataVersion);
    Clear();
}

void cWindowData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nX, 1);
    AddField4(&m_nY, 1);
    AddField4(&m_nWidth, 1);
    AddField4(&m_nHeight, 1);
    AddField4(&m_bMaximized, 1);
}

void cWindowData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    m_nX = std::clamp(m_nX, 0, m_nFullWidth);
    m_nY = std::clamp(m_nY, 0, m_nFullHeight);
}

void cWindowData::Set(int x, int y, int width, int height, int maximized) {
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    m_bMaximized = maximized;
}

void cWindowData::SetFullScreenArea(int width, int height) {
    // A negative bound would put the upper limit of Load's clamp below 0, which is undefined.
    m_nFullWidth = std::max(width, 0);
    m_nFullHeight = std::max(height, 0);
}

WINDOWRESTORE cWindowData::GetRestore(int windowMode, int roomWidth, int roomHeight) const {
    WINDOWRESTORE r;
    r.x = m_nX;
    r.y = m_nY;
    r.bMaximized = m_bMaximized;
    if (windowMode == 2) {
        // The stored size may come from a larger display, or from a damaged file.
        r.bUseSize = 1;
        // The inner max keeps the limits in order: a room of 80 still gives 100.
        r.width = std::clamp(m_nWidth, WINDOW_MIN_CLIENT, std::max(roomWidth, WINDOW_MIN_CLIENT));
        r.height = std::clamp(m_nHeight, WINDOW_MIN_CLIENT, std::max(roomHeight, WINDOW_MIN_CLIENT));
    } else if (m_nWidth > 0 && m_nHeight > 0 && m_nWidth % 640 == 0 && m_nHeight % 480 == 0 && m_nWidth <= roomWidth &&
               m_nHeight <= roomHeight) {
        // 1280 x 960 is kept in a 1300 x 1000 room; in 1200 x 1000 bUseSize stays 0.
        r.bUseSize = 1;
        r.width = m_nWidth;
        r.height = m_nHeight;
    }
    return r;
}
