#pragma once
// The picture of a message box: where its icon, its text lines and its buttons lie in its client area,
// and its pixels, drawn as the program's dialogs are drawn (the system's classic grey face, black text
// in the dialogs' 12-pixel Japanese face, three-dimensional buttons, a dotted focus rectangle). The
// box's window shows exactly these pixels; laying out and drawing need no display.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/messagebox/MessageBoxContent.h"

namespace platform {

namespace font {
class GlyphFont;
}

struct MessageBoxLayout {
    // Space between the client area's edges and what it holds.
    static constexpr int kMargin = 12;
    // A text line's step; the face is 12 pixels high.
    static constexpr int kLineHeight = 13;
    // A line wider than this is broken: after its last space when it has one, else between characters,
    // as Japanese text may be.
    static constexpr int kMaxTextWidth = 480;

    struct Line {
        POINT at;  // top-left corner of the line
        int width = 0;
        std::string text;  // Shift-JIS
    };
    // The client area: wide enough for the text, the row of buttons, and the caption in the title bar.
    int width = 0, height = 0;
    RECT icon{};  // empty when the style names no icon
    std::vector<Line> lines;
    std::vector<RECT> buttons;  // in the order of the box's buttons
};

// How the buttons look: the one with the focus, and the one held down (-1: none).
struct MessageBoxLook {
    int focus = 0;
    int pushed = -1;
};

// The face of the boxes' texts; null when no font can be opened.
font::GlyphFont* MessageBoxFont();

MessageBoxLayout LayOutMessageBox(const MessageBoxContent& content, font::GlyphFont& font);
// The client area's pixels, 0x00RRGGBB, row by row.
std::vector<uint32_t> DrawMessageBox(const MessageBoxContent& content, const MessageBoxLayout& layout,
                                     const MessageBoxLook& look, font::GlyphFont& font);

}  // namespace platform
