// The dialogs' look: raised frames, a blue caption, three-dimensional buttons and sunken fields in
// the system's classic colours, text in the dialogs' 9-point face, drawn into the game's picture.
#include <algorithm>
#include <memory>

#include "platform/font/GlyphFont.h"
#include "platform/text/Sjis.h"
#include "platform/window/MainWindow.h"
#include "shell/ui/DialogWindows.h"

namespace ui::detail {
namespace {

constexpr int W = 640;
constexpr int H = 480;
// The pitch of a text line in pixels. Wrapping, centring, the caret and the selection bar all
// count with it, so it has to suit the size DialogFont asks for.
constexpr int LINE = 13;

constexpr uint32_t FACE = 0xD4D0C8;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t SHADOW = 0x808080;
constexpr uint32_t DARK = 0x404040;
constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t CAPTION_BLUE = 0x0A246A;
constexpr uint32_t SELECTION = 0x0A246A;
constexpr uint32_t SELECTION_IDLE = 0xC0C0C0;

// Made on the first call and kept until the program ends. The result can be null, so Text then
// draws nothing and TextWidth answers 0.
platform::font::GlyphFont* DialogFont() {
    static const std::shared_ptr<platform::font::GlyphFont> font =
        platform::font::GlyphFont::Create("ＭＳ Ｐゴシック", 12, 0);
    return font.get();
}

// Draws into a picture of W × H pixels whose rows follow each other without a gap. The clip is the
// only bounds check before px is written, so it must never reach outside the picture. Right and
// bottom edges are exclusive throughout.
struct Canvas {
    uint32_t* px;
    RECT clip{0, 0, W, H};

    void Plot(int x, int y, uint32_t c) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) px[y * W + x] = c;
    }
    // The clip narrows the loop bounds themselves, so a rectangle that is empty, reversed or
    // wholly outside draws nothing.
    void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = std::max<int>(y0, clip.top); y < std::min<int>(y1, clip.bottom); ++y)
            for (int x = std::max<int>(x0, clip.left); x < std::min<int>(x1, clip.right); ++x) px[y * W + x] = c;
    }
    void HLine(int x0, int x1, int y, uint32_t c) { Fill(x0, y, x1, y + 1, c); }
    void VLine(int x, int y0, int y1, uint32_t c) { Fill(x, y0, x + 1, y1, c); }
    // Two-pixel edges: raised (light top-left) or sunken (dark top-left).
    void Edge(const RECT& r, bool raised) {
        // The light falls from the top left. A raised edge is white inside its top left and dark
        // outside its bottom right; a sunken one turns the shading round.
        const uint32_t outerTL = raised ? FACE : SHADOW, outerBR = raised ? DARK : WHITE;
        const uint32_t innerTL = raised ? WHITE : DARK, innerBR = raised ? SHADOW : FACE;
        Box(r.left, r.top, r.right, r.bottom, outerTL, outerBR);
        Box(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, innerTL, innerBR);
    }
    // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
    // corners to the bottom-right colour. In a box 10 wide, tl covers columns 0 to 8 of the top
    // row and br has column 9.
    void Box(int x0, int y0, int x1, int y1, uint32_t tl, uint32_t br) {
        HLine(x0, x1 - 1, y0, tl);
        VLine(x0, y0, y1 - 1, tl);
        HLine(x0, x1, y1 - 1, br);
        VLine(x1 - 1, y0, y1, br);
    }
    void Dotted(const RECT& r) {
        for (int x = r.left; x < r.right; x += 2) {
            Plot(x, r.top, BLACK);
            Plot(x, r.bottom - 1, BLACK);
        }
        for (int y = r.top; y < r.bottom; y += 2) {
            Plot(r.left, y, BLACK);
            Plot(r.right - 1, y, BLACK);
        }
    }
    // One line of text from its top-left corner; the x after it.
    int Text(int x, int y, std::string_view sjis, uint32_t c) {
        platform::font::GlyphFont* font = DialogFont();
        if (!font) return x;
        platform::ForEachSjisChar(sjis, [&](size_t i, size_t n) {
            // Control characters, line breaks among them, neither draw nor move the pen; callers
            // that want several lines split the text with WrapLines first.
            if (n == 1 && static_cast<uint8_t>(sjis[i]) < 0x20) return;
            const auto& g = font->Glyph(sjis.substr(i, n));
            // The mask holds the glyph row by row, and left and top shift it from the pen
            // position. Only set pixels are written, so the background shows through the rest.
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    if (g.mask[static_cast<size_t>(gy * g.width + gx)]) Plot(x + g.left + gx, y + g.top + gy, c);
            x += g.advance;
        });
        return x;
    }
};

RECT Offset(const RECT& r, POINT o) { return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y}; }

// Rectangles that don't meet give a reversed result, which Plot and Fill treat as empty, so no
// caller has to test for it.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The text's lines: its own line breaks, then breaks wherever a line would pass the width.
std::vector<std::string> WrapLines(std::string_view text, int width) {
    // Starting with one empty line keeps back() valid and makes an empty text one line high.
    std::vector<std::string> lines(1);
    platform::ForEachSjisChar(text, [&](size_t i, size_t n) {
        const std::string_view ch = text.substr(i, n);
        // Dropping the carriage return makes a CR LF pair a single break.
        if (ch == "\r") return;
        if (ch == "\n") {
            lines.emplace_back();
            return;
        }
        // The line is measured with the new character already on it. A character wider than the
        // whole width still goes on an empty line; without that test a blank line would come
        // before it. Breaks fall between any two characters, not just at spaces.
        if (!lines.back().empty() && TextWidth(lines.back() + std::string(ch)) > width) lines.emplace_back();
        lines.back() += ch;
    });
    return lines;
}

uint32_t TextColour(const Wnd& c) { return c.enabled ? BLACK : SHADOW; }

void PaintStatic(Canvas& cv, const Wnd& c, const RECT& r) {
    const DWORD type = c.style & SS_TYPEMASK;
    // Picture controls keep their place in the layout, but nothing is painted for them here.
    if (type == SS_BITMAP || type == SS_ICON) return;
    int y = r.top;
    for (const std::string& line : WrapLines(c.text, r.right - r.left)) {
        cv.Text(r.left, y, line, TextColour(c));
        y += LINE;
    }
}

void PaintButtonText(Canvas& cv, const Wnd& c, const RECT& r, int shift) {
    const bool multi = (c.style & BS_MULTILINE) != 0;
    // Without BS_MULTILINE the width is so large that only the text's own line breaks split it.
    // With it, 4 pixels stay free on each side.
    const std::vector<std::string> lines = WrapLines(c.text, multi ? r.right - r.left - 8 : 100000);
    // Centres the whole block of lines: two lines in a button from 0 to 54 start at 27 - 13 = 14.
    int y = (r.top + r.bottom) / 2 - static_cast<int>(lines.size()) * LINE / 2 + shift;
    for (const std::string& line : lines) {
        const int x = (r.left + r.right) / 2 - TextWidth(line) / 2 + shift;
        // The white copy, one pixel down and right, must come before the grey text, which then
        // covers it and looks engraved.
        if (!c.enabled) cv.Text(x + 1, y + 1, line, WHITE);
        cv.Text(x, y, line, TextColour(c));
        y += LINE;
    }
}

void PaintPushButton(Canvas& cv, const Wnd& c, RECT r, bool focused) {
    const bool isDefault = focused || (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    cv.Fill(r.left, r.top, r.right, r.bottom, FACE);
    if (isDefault && c.enabled) {
        cv.Box(r.left, r.top, r.right, r.bottom, BLACK, BLACK);
        // The rectangle shrinks by the black outline, so the edge, the text and the focus dots all
        // lie inside it.
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    // A pressed button has a flat grey line in place of its raised edge, and its text moves one
    // pixel down and right.
    if (c.pushed) {
        cv.Box(r.left, r.top, r.right, r.bottom, SHADOW, SHADOW);
    } else {
        cv.Edge(r, true);
    }
    PaintButtonText(cv, c, r, c.pushed ? 1 : 0);
    if (focused) cv.Dotted(RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

void PaintCheckOrRadio(Canvas& cv, const Wnd& c, const RECT& r, bool focused, bool radio) {
    const int size = 13;
    const int bx = r.left;
    const int by = (r.top + r.bottom - size) / 2;
    if (radio) {
        // A ring of the sunken colours round a white disc, with a dot when checked.
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Distances are doubled so that radii of half pixels stay whole numbers. With size
                // 13 the disc ends at 13 (6.5 pixels), the ring lies beyond 9 (4.5 pixels) and the
                // dot reaches 5 (2.5 pixels). The corner pixel has 144 + 144 = 288, more than 169,
                // and keeps the background.
                const int dx = 2 * x - (size - 1), dy = 2 * y - (size - 1);
                const int d2 = dx * dx + dy * dy;
                if (d2 > size * size) continue;
                uint32_t colour = WHITE;
                if (d2 > (size - 4) * (size - 4)) colour = (dx + dy < 0) ? SHADOW : FACE;
                if (c.check && d2 <= 5 * 5) colour = BLACK;
                cv.Plot(bx + x, by + y, colour);
            }
        }
    } else {
        cv.Fill(bx, by, bx + size, by + size, c.enabled ? WHITE : FACE);
        cv.Edge(RECT{bx, by, bx + size, by + size}, false);
        if (c.check) {
            for (int i = 0; i < 7; ++i) {
                // The tick falls through rows 6, 7, 8 and then climbs through 7, 6, 5, 4, one
                // column a step; each column is three pixels high.
                const int y = i < 3 ? 6 + i : 8 - (i - 2);
                cv.VLine(bx + 3 + i, by + y - 1, by + y + 2, BLACK);
            }
        }
    }
    const int tx = bx + size + 4;
    const int ty = (r.top + r.bottom) / 2 - LINE / 2;
    const int end = cv.Text(tx, ty, c.text, TextColour(c));
    // The dots surround the text, not the box, and use the end position that Text returned.
    if (focused) cv.Dotted(RECT{tx - 1, ty - 1, end + 1, ty + LINE + 1});
}

void PaintGroupBox(Canvas& cv, const Wnd& c, const RECT& r) {
    // The frame starts half a text line down, so that its top line runs through the middle of the
    // caption.
    const int top = r.top + LINE / 2;
    cv.Box(r.left, top, r.right, r.bottom, SHADOW, SHADOW);
    // White lines one pixel right and below the grey ones make the frame look cut into the face.
    cv.Box(r.left + 1, top + 1, r.right + 1, r.bottom + 1, WHITE, WHITE);
    const int width = TextWidth(c.text);
    // Cuts the frame's top line behind the caption, with 2 pixels to spare on each side, so it has
    // to follow both boxes. The inside of the group isn't filled, which leaves controls already
    // painted there intact.
    cv.Fill(r.left + 6, r.top, r.left + 10 + width, r.top + LINE, FACE);
    cv.Text(r.left + 8, r.top, c.text, TextColour(c));
}

// Keeps the caret (and the composition after it) inside the field.
void ScrollToCaret(Wnd& e, int inner, int compositionWidth) {
    // The caret is a byte offset into the Shift-JIS text, so its place in pixels is the width of
    // the text before it.
    const int caretX = TextWidth(std::string_view(e.text).substr(0, static_cast<size_t>(e.caret)));
    if (caretX - e.scroll < 0) e.scroll = caretX;
    if (caretX + compositionWidth - e.scroll > inner - 1) e.scroll = caretX + compositionWidth - inner + 1;
    e.scroll = std::max(0, e.scroll);
}

// The control isn't const because painting brings its scroll position up to date, and that is kept
// for the next frame.
void PaintEdit(Canvas& cv, Wnd& e, const RECT& r, bool focused) {
    cv.Fill(r.left, r.top, r.right, r.bottom, e.enabled ? WHITE : FACE);
    cv.Edge(r, false);
    const RECT inner{r.left + BORDER, r.top + BORDER, r.right - BORDER, r.bottom - BORDER};
    const std::string composition = focused ? platform::GetCompositionString() : std::string();
    ScrollToCaret(e, inner.right - inner.left, TextWidth(composition));
    const RECT saved = cv.clip;
    // Scrolled text would otherwise run over the border. The canvas is shared with the controls
    // painted later, so the old clip must be put back at the end.
    cv.clip = Intersect(saved, inner);
    const int x0 = inner.left + 1 - e.scroll;
    const int y = (inner.top + inner.bottom) / 2 - LINE / 2;
    const std::string_view text = e.text;
    // Both caret and anchor must lie within the text, since substr throws for a start past the
    // end.
    const size_t caret = static_cast<size_t>(e.caret);
    // The anchor can lie on either side of the caret: anchor 6 and caret 2 select bytes 2 to 6.
    const int lo = std::min(e.anchor, e.caret), hi = std::max(e.anchor, e.caret);
    // The text before the caret, the composition in progress (underlined), the text after it.
    int x = cv.Text(x0, y, text.substr(0, caret), TextColour(e));
    const int compStart = x;
    x = cv.Text(x, y, composition, TextColour(e));
    if (!composition.empty()) cv.HLine(compStart, x, y + LINE, BLACK);
    cv.Text(x, y, text.substr(caret), TextColour(e));
    // The selection is painted over text already drawn. Its ends are measured without the
    // composition, which would push the text after the caret aside, so it is left out while one is
    // in progress.
    if (focused && lo != hi && composition.empty()) {
        const int sx = x0 + TextWidth(text.substr(0, static_cast<size_t>(lo)));
        const int ex = x0 + TextWidth(text.substr(0, static_cast<size_t>(hi)));
        cv.Fill(sx, y, ex, y + LINE, SELECTION);
        cv.Text(sx, y, text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo)), WHITE);
    }
    if (focused) {
        // During a composition the caret follows the input method's cursor inside it instead of
        // standing at its start.
        const int cx = compStart + TextWidth(composition.substr(0, static_cast<size_t>(platform::GetCompositionCursor())));
        cv.VLine(composition.empty() ? compStart : cx, y, y + LINE, BLACK);
    }
    cv.clip = saved;
}

void PaintList(Canvas& cv, const Wnd& l, const RECT& r, bool focused) {
    cv.Fill(r.left, r.top, r.right, r.bottom, WHITE);
    cv.Edge(r, false);
    const RECT inner{r.left + BORDER, r.top + BORDER, r.right - BORDER, r.bottom - BORDER};
    const RECT saved = cv.clip;
    cv.clip = Intersect(saved, inner);
    // Only whole rows are counted, but at least one, even in a very low list.
    const int rows = std::max(1, static_cast<int>(inner.bottom - inner.top) / LIST_ROW);
    for (int i = 0; i < rows && l.top + i < static_cast<int>(l.items.size()); ++i) {
        const int index = l.top + i;
        const int y = inner.top + i * LIST_ROW;
        uint32_t colour = BLACK;
        if (index == l.cur) {
            // The selected row stays marked in grey while another control has the focus.
            cv.Fill(inner.left, y, inner.right, y + LIST_ROW, focused ? SELECTION : SELECTION_IDLE);
            colour = focused ? WHITE : BLACK;
        }
        cv.Text(inner.left + 2, y + 1, l.items[static_cast<size_t>(index)], colour);
    }
    // Where the shown rows lie in the whole list.
    const int count = static_cast<int>(l.items.size());
    if (count > rows) {
        const int track = inner.bottom - inner.top;
        // A bar 4 pixels wide, drawn over the rows. With 40 items, 10 rows, top 20 and a track of
        // 160 pixels it runs from 80 to 120. In a long list it is kept at least 4 pixels high.
        const int y0 = inner.top + track * l.top / count;
        const int y1 = inner.top + track * std::min(count, l.top + rows) / count;
        cv.Fill(inner.right - 4, y0, inner.right, std::max(y1, y0 + 4), SHADOW);
    }
    cv.clip = saved;
}

void PaintControl(Canvas& cv, Wnd& c, POINT origin, bool focused) {
    if (!(c.style & WS_VISIBLE)) return;
    const RECT r = Offset(c.rect, origin);
    switch (c.cls) {
        case CtrlClass::Static: PaintStatic(cv, c, r); return;
        case CtrlClass::Edit: PaintEdit(cv, c, r, focused); return;
        case CtrlClass::ListBox: PaintList(cv, c, r, focused); return;
        case CtrlClass::Button: break;
    }
    // Whatever kind of button matches none of the three tests is painted as a push button, the
    // default button included.
    if (IsButtonKind(c, BS_GROUPBOX))
        PaintGroupBox(cv, c, r);
    else if (IsButtonKind(c, BS_AUTOCHECKBOX))
        PaintCheckOrRadio(cv, c, r, focused, false);
    else if (IsButtonKind(c, BS_AUTORADIOBUTTON))
        PaintCheckOrRadio(cv, c, r, focused, true);
    else
        PaintPushButton(cv, c, r, focused);
}

void PaintDialog(Canvas& cv, Wnd& d, bool active) {
    const RECT r = PictureRect(d);
    cv.Fill(r.left, r.top, r.right, r.bottom, FACE);
    if (FrameX(d.style)) cv.Edge(r, true);
    const int frame = FrameX(d.style);
    if (d.style & platform::WS_CAPTION) {
        const int top = r.top + frame;
        cv.Fill(r.left + frame, top, r.right - frame, top + 18, active ? CAPTION_BLUE : SHADOW);
        cv.Text(r.left + frame + 4, top + 3, d.text, WHITE);
        if (d.style & platform::WS_SYSMENU) {
            const RECT box{r.right - frame - 18, top + 2, r.right - frame - 2, top + 16};
            cv.Fill(box.left, box.top, box.right, box.bottom, FACE);
            cv.Edge(box, true);
            for (int i = 0; i < 7; ++i) {
                // Two strokes, each two pixels wide, cross in the box of 16 × 14 pixels: they
                // start at columns 4 and 10, meet at column 7 in the fourth row and end with their
                // sides exchanged.
                cv.Fill(box.left + 4 + i, box.top + 3 + i, box.left + 6 + i, box.top + 4 + i, BLACK);
                cv.Fill(box.right - 6 - i, box.top + 3 + i, box.right - 4 - i, box.top + 4 + i, BLACK);
            }
        }
    }
    const POINT origin = ClientOriginInPicture(d);
    // From here on controls can't paint over the frame or caption, nor outside the picture when
    // the dialog lies partly beyond it. The full clip has to come back afterwards for the next
    // dialog's frame.
    cv.clip = Intersect(RECT{0, 0, W, H}, RECT{origin.x, origin.y, origin.x + ClientWidth(d), origin.y + ClientHeight(d)});
    // Focus shows only in the active dialog, so the caret and the composition appear in one field
    // at most.
    for (Wnd* c : d.controls) PaintControl(cv, *c, origin, active && c == d.focus);
    cv.clip = RECT{0, 0, W, H};
}

}  // namespace

// Measures with the face that Canvas::Text draws with; wrapping, centring, scrolling and the
// selection depend on the two agreeing.
int TextWidth(std::string_view sjis) {
    platform::font::GlyphFont* font = DialogFont();
    return font ? font->LineWidth(sjis) : 0;
}

// The buffer must hold W × H pixels. Dialogs are painted in the order of the running list, so a
// later one covers those before it, and the last counts as active. Nothing beneath them is saved.
void PaintDialogs(uint32_t* pixels) {
    Canvas cv{pixels};
    const std::vector<Wnd*>& dialogs = RunningDialogs();
    for (Wnd* d : dialogs) {
        if (!(d->style & WS_VISIBLE)) continue;
        PaintDialog(cv, *d, d == dialogs.back());
    }
}

}  // namespace ui::detail
