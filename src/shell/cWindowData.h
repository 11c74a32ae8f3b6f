#pragma once
// Where the main window was and how large its client area was, user_data\Window.dat: restored at
// start-up and saved at closing in the two window modes; full screen neither reads nor writes it.
// A record file of one record body: five int32 values, no strings.
#include <climits>
#include <cstdint>

#include "support/DataRecord.h"

// What start-up does with the main window after loading the record.
struct WINDOWRESTORE {
    int x = 0;
    int y = 0;
    // 0: the largest whole scale, centred, in place of the stored size.
    int bUseSize = 0;
    int width = 0;
    int height = 0;
    int bMaximized = 0;
    bool operator==(const WINDOWRESTORE&) const = default;
};

// The smallest client area a free-size window is given back.
constexpr int WINDOW_MIN_CLIENT = 100;

class cWindowData : public cDataRecord {
public:
    cWindowData();
    void RegisterFields(uint32_t version) override;
    // A position off the full-screen area (another monitor layout, a hand-edited file) is brought onto
    // its nearest edge.
    void Load(cLoadFile& file) override;

    void Set(int x, int y, int width, int height, int maximized);
    // The desktop's full-screen client area that loading keeps the position inside; until it is given
    // only negative positions are brought in.
    void SetFullScreenArea(int width, int height);
    // The placement for window mode 1 (whole multiples of 640 x 480 only) or 2 (any size from 100 x 100
    // up), given the largest client area the work area holds beside the window's frame: a size stored
    // on a larger display is shrunk to it in mode 2, and gives way to the largest whole scale in mode 1.
    WINDOWRESTORE GetRestore(int windowMode, int roomWidth, int roomHeight) const;

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bMaximized = 0;

private:
    int m_nFullWidth = INT_MAX;
    int m_nFullHeight = INT_MAX;
};

extern cWindowData recWindow;
