#include "platform/messagebox/MessageBoxPicture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/font/GlyphFont.h"
#include "platform/text/Sjis.h"

namespace platform {
namespace {

constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
// The window manager titles the box in a face of its own, often a bold one wider than the box's: the
// caption is given a quarter more room than the box's face takes, and beside it room for what a title
// bar holds besides (an icon and three buttons, up to 32 pixels each).
constexpr int kCaptionShare = 5;  // in quarters
constexpr int kTitleBarItems = 4 * 32;
// Between the text (or the icon) and the row of buttons.
constexpr int kButtonRowGap = 16;
// The classic button, widened for a longer label.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonPadding = 8;
constexpr int kButtonSpacing = 6;

// The system's classic colours, as the program's own dialogs use them.
constexpr uint32_t kBoxFace = 0xD4D0C8;
constexpr uint32_t kBoxWhite = 0xFFFFFF;
constexpr uint32_t kBoxShadow = 0x808080;
constexpr uint32_t kBoxDark = 0x404040;
constexpr uint32_t kBoxBlack = 0x000000;
// No colour: the pixel is left as it is.
constexpr uint32_t kNoPixel = 0xFFFFFFFF;

int CharWidth(font::GlyphFont& font, std::string_view ch) { return font.Glyph(ch).advance; }

std::string_view TrimTrailingSpaces(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// One line of the text (no line break in it), broken where it passes the widest line.
void WrapParagraph(std::string_view paragraph, font::GlyphFont& font, std::vector<std::string>& lines) {
    std::string line;
    int width = 0;
    // Where the line may be broken after a space (0: nowhere yet).
    size_t afterSpace = 0;
    bool continued = false;
    ForEachSjisChar(paragraph, [&](size_t i, size_t n) {
        const std::string_view ch = paragraph.substr(i, n);
        const int w = CharWidth(font, ch);
        if (!line.empty() && ch != " " && width + w > MessageBoxLayout::kMaxTextWidth) {
            std::string rest;
            if (afterSpace > 0 && afterSpace < line.size()) rest = line.substr(afterSpace);
            if (afterSpace > 0) line.resize(afterSpace);
            lines.emplace_back(TrimTrailingSpaces(line));
            line = rest;
            width = font.LineWidth(line);
            afterSpace = 0;
            continued = true;
        }
        // A broken line does not start with the space it was broken at.
        if (continued && line.empty() && ch == " ") return;
        line += ch;
        width += w;
        if (ch == " ") afterSpace = line.size();
    });
    lines.emplace_back(TrimTrailingSpaces(line));
}

// The text's lines: its own line breaks ("\r\n" or "\n"), then breaks where a line is too wide. Empty
// lines at the end (a text that ends in a line break) take no room.
std::vector<std::string> BoxTextLines(std::string_view text, font::GlyphFont& font) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        WrapParagraph(paragraph, font, lines);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

struct BoxCanvas {
    std::vector<uint32_t>& px;
    int width, height;

    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) px[static_cast<size_t>(y) * width + x] = c;
    }
    void Fill(const RECT& r, uint32_t c) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(x, y, c);
    }
    // The one-pixel outline of a rectangle, each pixel in the colour colourAt(x, y) gives (none when it
    // gives kNoPixel).
    template <typename ColourAt>
    void Outline(const RECT& r, ColourAt colourAt) {
        auto put = [&](int x, int y) {
            if (const uint32_t c = colourAt(x, y); c != kNoPixel) Put(x, y, c);
        };
        for (int x = r.left; x < r.right; ++x) {
            put(x, r.top);
            put(x, r.bottom - 1);
        }
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            put(r.left, y);
            put(r.right - 1, y);
        }
    }
    // Top and left in one colour, bottom and right in another.
    void Frame(const RECT& r, uint32_t topLeft, uint32_t bottomRight) {
        Outline(r, [&](int x, int y) { return x == r.right - 1 || y == r.bottom - 1 ? bottomRight : topLeft; });
    }
    // The focus rectangle: every other pixel of the outline, as a checkerboard would lay them.
    void FocusFrame(const RECT& r) {
        Outline(r, [&](int x, int y) { return (x - r.left + y - r.top) % 2 == 0 ? kBoxBlack : kNoPixel; });
    }
    void Text(int x, int y, std::string_view sjis, font::GlyphFont& font) {
        ForEachSjisChar(sjis, [&](size_t i, size_t n) {
            const font::GlyphImage& g = font.Glyph(sjis.substr(i, n));
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    if (g.mask[static_cast<size_t>(gy) * g.width + gx]) Put(x + g.left + gx, y + g.top + gy, kBoxBlack);
            x += g.advance;
        });
    }
};

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The icons' symbols, drawn pixel by pixel ('#').
const char* const kQuestionMark[] = {
    "..######..", ".########.", "###....###", "##......##", "........##", ".......###", "......###.",
    ".....###..", "....###...", "....##....", "....##....", "..........", "....##....", "....##....",
};
const char* const kExclamationMark[] = {
    "###", "###", "###", "###", "###", "###", "###", ".#.", ".#.", "...", "...", "###", "###",
};
const char* const kInformationMark[] = {
    ".##.", ".##.", "....", "....", "###.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", "####",
};

template <size_t Rows>
void DrawSymbol(BoxCanvas& cv, const RECT& icon, const char* const (&rows)[Rows], uint32_t colour) {
    const int w = static_cast<int>(std::string_view(rows[0]).size()), h = static_cast<int>(Rows);
    const int x0 = icon.left + (kIconSize - w) / 2, y0 = icon.top + (kIconSize - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '#') cv.Put(x0 + x, y0 + y, colour);
}

// A shape of the icon filled, with a one-pixel border where it meets what lies outside it.
template <typename Inside>
void DrawShape(BoxCanvas& cv, const RECT& icon, Inside inside, uint32_t fill, uint32_t border) {
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            cv.Put(icon.left + x, icon.top + y, edge ? border : fill);
        }
}

bool InDisc(int x, int y) {
    const int dx = 2 * x + 1 - kIconSize, dy = 2 * y + 1 - kIconSize;
    return dx * dx + dy * dy <= 30 * 30;
}

bool InTriangle(int x, int y) {
    if (y < 2 || y > 29) return false;
    return std::abs(2 * x + 1 - kIconSize) <= (y - 2) * 30 / 27 + 2;
}

void DrawIcon(BoxCanvas& cv, const RECT& icon, MessageBoxIcon kind) {
    switch (kind) {
        case MessageBoxIcon::Error:
            DrawShape(cv, icon, InDisc, 0xFF0000, 0x800000);
            // A white cross, three pixels thick.
            for (int d = 0; d < 14; ++d)
                for (int t = -1; t <= 1; ++t) {
                    cv.Put(icon.left + 9 + d + t, icon.top + 9 + d, kBoxWhite);
                    cv.Put(icon.left + 22 - d + t, icon.top + 9 + d, kBoxWhite);
                }
            return;
        case MessageBoxIcon::Warning:
            DrawShape(cv, icon, InTriangle, 0xFFFF00, kBoxBlack);
            DrawSymbol(cv, RECT{icon.left, icon.top + 4, icon.right, icon.bottom + 4}, kExclamationMark, kBoxBlack);
            return;
        case MessageBoxIcon::Question:
            DrawShape(cv, icon, InDisc, kBoxWhite, 0x000080);
            DrawSymbol(cv, icon, kQuestionMark, 0x0000FF);
            return;
        case MessageBoxIcon::Information:
            DrawShape(cv, icon, InDisc, kBoxWhite, 0x000080);
            DrawSymbol(cv, icon, kInformationMark, 0x0000FF);
            return;
        case MessageBoxIcon::None: return;
    }
}

// A push button as the system draws it: raised, or flat and sunk while held down; the one with the
// focus is the default button, framed in black, with a dotted rectangle inside.
void DrawButton(BoxCanvas& cv, RECT r, const std::string& label, bool focused, bool pushed, font::GlyphFont& font) {
    cv.Fill(r, kBoxFace);
    if (focused) {
        cv.Frame(r, kBoxBlack, kBoxBlack);
        r = Inset(r, 1);
    }
    if (pushed) {
        cv.Frame(r, kBoxShadow, kBoxShadow);
    } else {
        cv.Frame(r, kBoxFace, kBoxDark);
        cv.Frame(Inset(r, 1), kBoxWhite, kBoxShadow);
    }
    const int shift = pushed ? 1 : 0;
    const int x = (r.left + r.right - font.LineWidth(label)) / 2 + shift;
    const int y = (r.top + r.bottom - font.Height()) / 2 + shift;
    cv.Text(x, y, label, font);
    if (focused) cv.FocusFrame(Inset(r, 3));
}

}  // namespace

font::GlyphFont* MessageBoxFont() {
    static const std::shared_ptr<font::GlyphFont> face = font::GlyphFont::Create("ＭＳ Ｐゴシック", 12, 0);
    return face.get();
}

MessageBoxLayout LayOutMessageBox(const MessageBoxContent& content, font::GlyphFont& font) {
    MessageBoxLayout layout;
    const int margin = MessageBoxLayout::kMargin;
    const bool hasIcon = content.Icon() != MessageBoxIcon::None;
    const std::vector<std::string> texts = BoxTextLines(content.Text(), font);
    const int textLeft = margin + (hasIcon ? kIconSize + kIconGap : 0);
    const int textHeight = static_cast<int>(texts.size()) * MessageBoxLayout::kLineHeight;
    const int contentHeight = std::max(textHeight, hasIcon ? kIconSize : 0);
    // A text lower than the icon stands beside its middle.
    int y = margin + (contentHeight - textHeight) / 2;
    int textWidth = 0;
    for (const std::string& text : texts) {
        const int width = font.LineWidth(text);
        layout.lines.push_back({POINT{textLeft, y}, width, text});
        textWidth = std::max(textWidth, width);
        y += MessageBoxLayout::kLineHeight;
    }
    if (hasIcon) layout.icon = RECT{margin, margin, margin + kIconSize, margin + kIconSize};

    std::vector<int> widths;
    int rowWidth = -kButtonSpacing;
    for (const MessageBoxButton& b : content.Buttons()) {
        widths.push_back(std::max(kButtonWidth, font.LineWidth(b.label) + 2 * kButtonPadding));
        rowWidth += widths.back() + kButtonSpacing;
    }
    const int captionRoom = font.LineWidth(content.Caption()) * kCaptionShare / 4 + kTitleBarItems;
    layout.width = std::max({textLeft + textWidth + margin, rowWidth + 2 * margin, captionRoom});
    const int rowTop = margin + (contentHeight > 0 ? contentHeight + kButtonRowGap : 0);
    layout.height = rowTop + kButtonHeight + margin;
    // The row of buttons is centred under the text.
    int x = (layout.width - rowWidth) / 2;
    for (const int width : widths) {
        layout.buttons.push_back(RECT{x, rowTop, x + width, rowTop + kButtonHeight});
        x += width + kButtonSpacing;
    }
    return layout;
}

std::vector<uint32_t> DrawMessageBox(const MessageBoxContent& content, const MessageBoxLayout& layout,
                                     const MessageBoxLook& look, font::GlyphFont& font) {
    std::vector<uint32_t> pixels(static_cast<size_t>(layout.width) * layout.height, kBoxFace);
    BoxCanvas cv{pixels, layout.width, layout.height};
    DrawIcon(cv, layout.icon, content.Icon());
    for (const MessageBoxLayout::Line& line : layout.lines) cv.Text(line.at.x, line.at.y, line.text, font);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const int index = static_cast<int>(i);
        DrawButton(cv, layout.buttons[i], content.Buttons()[i].label, look.focus == index, look.pushed == index, font);
    }
    return pixels;
}

}  // namespace platform
