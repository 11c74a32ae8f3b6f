/*
 * Draws Shift-JIS text by filling runs of glyph mask pixels, or by blitting cells that were
 * painted that way into an atlas. TextOut sends the text straight to a Direct3D render target or
 * else through m_sdWork, and both ways go on to DrawLines. Create must run first, as it sets up
 * the colours, glyphs, work surface and atlases. The clip state, the atlas-build flag and the
 * cache, shadow and centring switches are members shared by nested drawing calls, so painting an
 * atlas saves the switches it changes and puts them back.
 */
#include "media/text/Font.h"

#include <algorithm>
#include <cstdarg>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDFrame.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDSurface.h"
#include "platform/text/Sjis.h"
#include "support/FileUtil.h"
#include "support/Log.h"

// Never destroyed: fonts of other parts of the program leave it in their destructors at exit.
std::list<Font*>& lstFont = *new std::list<Font*>;

// ０ takes cell 0, １ cell 1 and so on, until the atlas has no cell left.
const char* const szFastFontChars =
    "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹ"
    "Ｚａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむ"
    "めもやゆよらりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょアイウエオカキクケコサシ"
    "スセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポ"
    "ァィゥェォッャュョ□■☆★％＆＜＞：";

namespace {

// In the proportional Gothic face these glyphs sit at the left of their cell; fixed layouts move them
// a quarter cell right.
bool IsShiftedBracket(std::string_view ch) {
    static const std::string_view brackets[] = {"(", ")", "{", "}", "（", "）", "｛", "｝"};
    return std::find(std::begin(brackets), std::end(brackets), ch) != std::end(brackets);
}

// A surface is backed by lpDT under Direct3D and by lpDDS otherwise; a descriptor without that
// backing counts as no surface.
bool HasSurface(const DDSURFACEDATA* sd) { return sd && (lpDTCon ? sd->lpDT != nullptr : sd->lpDDS != nullptr); }

// Glyphs drawn into an atlas must be there before the atlas is drawn from.
void FlushFills() {
    // Closing the batch pushes the queued fills out, and reopening it leaves the caller with an
    // open batch as before.
    if (!bFillBatch) return;
    DDEndFillBatch();
    DDBeginFillBatch();
}

// The text of row j of the single-byte grid. Row 0 stays empty: its codes are control characters,
// and code 0 would end the text.
std::string HalfAtlasRow(const FastFont& atlas, int j) {
    std::string row;
    if (j > 0)
        for (int k = 0; k < atlas.m_nCols; ++k) row += static_cast<char>(j * atlas.m_nCols + k);
    // With 16 columns, row 4 holds the codes 64 to 79, '@' to 'O'.
    return row;
}

// The text of cell k of the double-byte cache.
std::string FullAtlasCell(const FastFont& atlas, size_t k) { return std::string(atlas.m_lstChar[k].code, 2); }

// Passes each line without its '\n', empty ones included: "a\n" gives "a" and then "", and an
// empty text gives one empty line. The callers decide whether a last empty line counts.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

std::string FontFaceName(std::string_view face) {
    size_t end = 0;
    platform::ForEachSjisChar(face, [&](size_t i, size_t n) {
        // end == i holds only while every character so far was taken, so the first one that does
        // not fit, or a zero byte, ends the name for good. After 30 bytes a double-byte character
        // would make 32, so the name stays at 30 even if a single byte follows.
        if (end == i && i + n <= 31 && face[i] != '\0') end = i + n;
    });
    return std::string(face.substr(0, end));
}

// Runs a second time when the destructor follows an explicit call; the resets and the list removal
// then find nothing left to do.
void Font::Release() {
    lpFont.reset();
    m_hFont.reset();
    FreeAtlases();
    DDReleaseSurface(&m_sdWork);
    lstFont.remove(this);
}

// May be called again on a live font: the glyphs and atlases are replaced, an existing work
// surface is kept, and the font stays in lstFont once.
void Font::Create(const std::string& face, int width, int height, int cellW, int cellH, int colorNum, int shadow,
                  DDSURFACEDATA* windowSD, int frame, int frameColor, DDSURFACEDATA* lowerSD, int cache) {
    m_lpszFace = face;
    m_nWidth = width;
    m_nHeight = height;
    m_nCellW = cellW;
    m_nCellH = cellH;
    m_nColorNum = colorNum;
    m_lpWindowSD = windowSD;
    m_nFrame = frame;
    m_nFrameColor = frameColor;
    m_lpLowerSD = lowerSD;
    // Giving a letter strip leaves a-z out of the text pass; DrawLowerOverlay puts them in
    // afterwards.
    m_bSkipLower = lowerSD != nullptr;
    // The colour number comes from the font rows; one beyond the palette takes entry 0.
    const PALETTEENTRY& e = palCur[colorNum >= 0 && colorNum < 256 ? colorNum : 0];
    const std::string faceName = FontFaceName(face);
    if (lpDTCon) {
        m_dwColor = 0xFF000000u | DWORD{e.peRed} << 16 | DWORD{e.peGreen} << 8 | e.peBlue;
        // The shadow is the text colour at 40 percent per channel, cut to a whole number: 255
        // gives 102 and 101 gives 40.
        m_dwShadow = 0xFF000000u | static_cast<DWORD>(e.peRed * 0.4) << 16 | static_cast<DWORD>(e.peGreen * 0.4) << 8 |
                     static_cast<DWORD>(e.peBlue * 0.4);
        m_bShadow = shadow;
        lpFont = platform::font::GlyphFont::Create(faceName, height, width);
        if (!m_sdWork.lpDT)
            DDCreateSurface(&m_sdWork, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    } else {
        // Red sits in the low byte here, the reverse of the Direct3D branch; GlyphColor swaps it
        // where a display needs that.
        m_dwColor = DWORD{e.peRed} | DWORD{e.peGreen} << 8 | DWORD{e.peBlue} << 16;
        m_hFont = platform::font::GlyphFont::Create(faceName, height, width);
        if (!m_sdWork.lpDDS &&
            !DDCreateSurface(&m_sdWork, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0)) {
            WriteDebugLog("DDCreateSurface Font::Work");
            FatalStop(hMainWnd, "フォントの作業用画面を作成できないため終了します。");
            return;
        }
    }
    int& serial = lpDTCon ? lpDTCon->nFontSerial : lpDDCon ? lpDDCon->nFontSerial : m_nID;
    m_nID = serial++;
    if (std::find(lstFont.begin(), lstFont.end(), this) == lstFont.end()) lstFont.push_back(this);
    m_bCache = cache;

    // The old atlases go before the returns below. With the cache on but a cell size of 0 both
    // pointers stay null, and text is then drawn glyph by glyph. The zero check also guards the
    // divisions further down.
    FreeAtlases();
    if (!cache) return;
    if (!cellW || !cellH) {
        WriteDebugLog("※フォントクラスで文字間が未設定！");
        return;
    }
    m_lpFastFont_Half = std::make_unique<FastFont>();
    if (!m_lpFastFont_Half->Create(0, cellW, cellH, 16, 16)) {
        WriteDebugLog("m_lpFastFont_Half Err");
        FreeAtlases();
        FatalStop(hMainWnd, "フォントの文字表を作成できないため終了します。");
        return;
    }
    // Under Direct3D a 16 x 16 cell would allow 64 each way and is capped at 32 x 32, or 1024
    // characters; a cell 40 wide gives 25 columns.
    const int cols = std::min((lpDTCon ? 1024 : BackBuffer.nWidth) / cellW, 32);
    const int rows = std::min((lpDTCon ? 1024 : BackBuffer.nHeight) / cellH, lpDTCon ? 32 : 30);
    m_lpFastFont = std::make_unique<FastFont>();
    if (!m_lpFastFont->Create(1, cellW, cellH, cols, rows)) {
        FreeAtlases();
        FatalStop(hMainWnd, "フォントの文字表を作成できないため終了します。");
        return;
    }
    // The atlases come last because building them may draw with this font's own glyphs, colours
    // and work surface.
    BuildHalfAtlas();
    BuildFullAtlas(false);
}

void Font::FreeAtlases() {
    m_lpFastFont_Half.reset();
    m_lpFastFont.reset();
}

// Null before Create and after Release, so the callers test it.
platform::font::GlyphFont* Font::Glyphs() const { return lpDTCon ? lpFont.get() : m_hFont.get(); }

DWORD Font::GlyphColor(bool shadow) const {
    if (lpDTCon) return shadow ? m_dwShadow : m_dwColor;
    // DirectDraw draws the palette entry itself: its number on an 8-bit display, its channels (held in
    // the display's precision) at 16 bits.
    switch (nBpp) {
    case 8: return static_cast<DWORD>(m_nColorNum);
    case 16: return PalNumToRGB(static_cast<DWORD>(m_nColorNum));
    // m_dwColor has red in the low byte here, and exchanging the outer bytes puts it on top:
    // 0x0000FF becomes 0xFF0000.
    default: return (m_dwColor & 0xFF) << 16 | (m_dwColor & 0xFF00) | (m_dwColor >> 16 & 0xFF);
    }
}

// One line as the font sets it, pen moving by each glyph's advance, nothing clipped but the surface.
void Font::PaintGlyphs(DDSURFACEDATA* sd, int x, int y, std::string_view line, DWORD color) {
    platform::font::GlyphFont* glyphs = Glyphs();
    if (!glyphs) return;
    int pen = x;
    platform::ForEachSjisChar(line, [&](size_t i, size_t n) {
        const platform::font::GlyphImage& g = glyphs->Glyph(line.substr(i, n));
        for (int row = 0; row < g.height; ++row) {
            const uint8_t* mask = g.mask.data() + static_cast<size_t>(row) * g.width;
            // Each run of set mask pixels becomes one fill a pixel high: 0 1 1 1 0 1 gives a fill
            // three wide at 1 and one a single pixel wide at 5.
            for (int c = 0; c < g.width;) {
                if (!mask[c]) {
                    ++c;
                    continue;
                }
                int start = c;
                while (c < g.width && mask[c]) ++c;
                int left = pen + g.left + start, right = pen + g.left + c;
                const int top = y + g.top + row;
                // c already stands past the run, so a continue here goes on to the next run. The
                // right and bottom edges are exclusive: a run from 30 to 36 against a right edge
                // of 32 fills 30 and 31.
                if (m_bClip) {
                    if (top < m_rcClip.top || top >= m_rcClip.bottom) continue;
                    left = std::max(left, static_cast<int>(m_rcClip.left));
                    right = std::min(right, static_cast<int>(m_rcClip.right));
                    if (left >= right) continue;
                }
                DDFillRectColor(sd, left, top, right - left, 1, color);
            }
        }
        pen += g.advance;
    });
}

void Font::DrawShadowed(DDSURFACEDATA* sd, int x, int y, std::string_view line) {
    // The shadow goes down first so that the glyph covers it where they overlap. Its offset is a
    // sixteenth of the cell height but at least 1: 24 gives 1 and 32 gives 2.
    if (lpDTCon && m_bShadow) {
        const int s = std::max(m_nCellH / 16, 1);
        PaintGlyphs(sd, x + s, y + s, line, GlyphColor(true));
    }
    PaintGlyphs(sd, x, y, line, GlyphColor(false));
}

void Font::GlyphStep(DDSURFACEDATA* sd, int px, int py, std::string_view ch) {
    if (!m_bCenter) {
        // Without centring a single-byte glyph is nudged inside its cell: a 16 x 16 cell moves it
        // 2 right and 0 down, a cell 32 high moves it 1 down, and one 12 high moves it 1 up.
        if (ch.size() == 1)
            DrawShadowed(sd, px + m_nCellW / 8, py + m_nCellH / 16 - 1, ch);
        else
            DrawShadowed(sd, px, py, ch);
        return;
    }
    platform::font::GlyphFont* glyphs = Glyphs();
    // A glyph wider than its cell starts left of it: 20 wide in a cell of 16 starts at 8 - 10 =
    // -2.
    const int w = glyphs ? glyphs->LineWidth(ch) : 0, h = glyphs ? glyphs->Height() : 0;
    DrawShadowed(sd, px + m_nCellW / 2 - w / 2, py + m_nCellH / 2 - h / 2, ch);
}

// Tries the cached cell, then a new cell, and draws the glyph directly only when the cache is off
// or the atlas is full.
void Font::DrawFullChar(DDSURFACEDATA* sd, int px, int py, std::string_view ch, bool renderTarget) {
    if (m_bCache && m_lpFastFont) {
        FastFont& atlas = *m_lpFastFont;
        if (const FASTFONTCHAR* cached = atlas.Find(ch)) {
            // The cell may still be waiting from a deferred layout, so it is painted before the
            // blit reads it.
            DrawUndrawn(atlas, static_cast<size_t>(cached->index));
            atlas.DrawChar(sd, px, py, ch, 1);
            return;
        }
        if (atlas.AddChar(ch)) {
            // No flag in m_vUndrawn waits for a newly added cell, so its glyph has to be painted
            // right here.
            const FASTFONTCHAR& cell = atlas.m_lstChar.back();
            const bool clip = m_bClip;
            // Only the flag is put back afterwards, not the rectangle, because DrawLines sets the
            // rectangle anew for each character.
            m_bClip = true;
            m_rcClip = RECT{cell.x, cell.y, cell.x + m_nCellW, cell.y + m_nCellH};
            // Text drawn straight onto a render target puts the character at the cell's corner.
            if (renderTarget)
                DrawShadowed(&atlas.m_sdAtlas, cell.x, cell.y, ch);
            else
                GlyphStep(&atlas.m_sdAtlas, cell.x, cell.y, ch);
            m_bClip = clip;
            FlushFills();
            atlas.DrawChar(sd, px, py, ch, 1);
            return;
        }
    }
    GlyphStep(sd, px, py, ch);
}

// The text drawer: blits from the atlases go through one sorting batch, glyph pixels through the
// fill batch.
void Font::DrawLines(DDSURFACEDATA* sd, int x, int y, const std::string& text, bool skipLower, bool renderTarget) {
    DDBeginBatch(1);
    // DrawUndrawn calls this in the middle of another text, whose fill batch is then already open.
    // Only the call that opened the batch closes it.
    const bool ownFills = !bFillBatch;
    if (ownFills) DDBeginFillBatch();
    if (m_nCellW == 0) {
        int ly = y;
        ForEachLine(text, [&](std::string_view line) {
            DrawShadowed(sd, x, ly, line);
            ly += m_nCellH;
        });
    } else {
        // Lowercase letters are left out only if the strip has a surface to take them from;
        // otherwise the font draws them itself.
        const bool strip = skipLower && HasSurface(m_lpLowerSD);
        const bool shiftBrackets = !m_bCenter && m_lpszFace == "ＭＳ Ｐゴシック";
        int col = 0, row = 0;
        platform::ForEachSjisChar(text, [&](size_t i, size_t n) {
            const std::string_view ch(text.data() + i, n);
            if (ch == "\n") {
                col = 0;
                ++row;
                return;
            }
            const int cellX = x + col * m_nCellW, py = y + row * m_nCellH;
            // The shift moves the glyph but not its cell: in a cell 16 wide at x 100 the bracket
            // is drawn at 104, while the clip rectangle still starts at 100.
            const int px = cellX + (shiftBrackets && IsShiftedBracket(ch) ? m_nCellW / 4 : 0);
            // Counted before the returns below, so that spaces and left-out letters still take up
            // their cell.
            ++col;
            // Glyphs are cut at the cell edge only while an atlas is being painted; ordinary text
            // may reach past its cells.
            m_bClip = m_bAtlasBuild;
            m_rcClip = RECT{cellX, py, cellX + m_nCellW, py + m_nCellH};
            if (n == 2) {
                if (ch != "　") DrawFullChar(sd, px, py, ch, renderTarget);
                return;
            }
            const auto c = static_cast<uint8_t>(ch[0]);
            if (c == ' ' || (strip && c >= 'a' && c <= 'z')) return;
            if (m_bCache && m_lpFastFont_Half) {
                // The grid waits by rows, so the code is divided by the columns: 'A' is 65, which
                // is row 4 of a 16-column grid.
                DrawUndrawn(*m_lpFastFont_Half, c / static_cast<size_t>(std::max(m_lpFastFont_Half->m_nCols, 1)));
                m_lpFastFont_Half->DrawCode(sd, px, py, c, 1);
            } else
                GlyphStep(sd, px, py, ch);
        });
    }
    m_bClip = false;
    if (ownFills) DDEndFillBatch();
    DDEndBatch();
}

// Counts columns and rows just as DrawLines does, so that the letters fall into the cells it left
// empty.
void Font::DrawLowerOverlay(DDSURFACEDATA* target, int x, int y, const std::string& text) {
    if (!m_bSkipLower || !HasSurface(m_lpLowerSD) || m_nCellW == 0) return;
    DDBeginBatch(1);
    int col = 0, row = 0;
    platform::ForEachSjisChar(text, [&](size_t i, size_t n) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (n == 1 && c == '\n') {
            col = 0;
            ++row;
            return;
        }
        // The letters lie side by side in the strip: with cells 16 wide, 'd' is read from x 48.
        if (n == 1 && c >= 'a' && c <= 'z')
            DDBlt(target, x + col * m_nCellW, y + row * m_nCellH, m_nCellW, m_nCellH, m_lpLowerSD,
                  (c - 'a') * m_nCellW, 0, BLT_KEYED);
        ++col;
    });
    DDEndBatch();
}

// Text for a surface the font cannot draw on directly goes through the work surface.
void Font::DrawViaWork(DDSURFACEDATA* target, int x, int y, const std::string& text, bool skipLower) {
    int w = 0, h = 0;
    MeasureText(text, w, h);
    // The work surface may still hold an earlier text, so the area about to be used is cleared
    // first.
    DDFillRect(&m_sdWork, 0, 0, w, h, 0);
    // The target is no render target (a system-memory texture, or any DirectDraw surface): a new
    // character goes into the atlas by the glyph step, centred in its cell when the font centres.
    DrawLines(&m_sdWork, 0, 0, text, skipLower, false);
    // Only the measured rectangle is copied, so any part of a glyph that reaches past it does not
    // get to the target.
    DDBlt(target, x, y, w, h, &m_sdWork, 0, 0, BLT_KEYED);
    DrawLowerOverlay(target, x, y, text);
}

// Returns 0 only when there is no surface to draw on, and 1 otherwise.
int Font::TextOut(DDSURFACEDATA* target, int x, int y, const std::string& text, int bNoSkip) {
    if (!target) return 0;
    const bool skipLower = m_bSkipLower && !bNoSkip;
    if (lpDTCon) {
        DDResolveAlias(target);
        DDRedirectBackBuffer(target);
        if (!target->lpDT) return 0;
        // Only a render target in video memory takes the glyph fills directly.
        if (target->lpDT->nMemType != DTMEMORYTYPE_VIDEO_RT || !target->lpDT->bRenderTarget) {
            DrawViaWork(target, x, y, text, skipLower);
            return 1;
        }
        DrawLines(target, x, y, text, skipLower, true);
        DrawLowerOverlay(target, x, y, text);
        return 1;
    }
    DrawViaWork(target, x, y, text, skipLower);
    return 1;
}

int Font::Printf(DDSURFACEDATA* target, int x, int y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = StrFormatV(format, args);
    va_end(args);
    return TextOut(target, x, y, text);
}

void Font::DrawWindow(DDSURFACEDATA* target, int x, int y, int w, int h) {
    if (m_lpWindowSD) {
        // A panel bitmap 640 wide and w 200 give x 320 - 100 = 220.
        if (x == 10000) x = m_lpWindowSD->nWidth / 2 - w / 2;
        if (y == 10000) y = m_lpWindowSD->nHeight / 2 - h / 2;
    }
    DDBltFramed(target, x, y, w, h, m_lpWindowSD, m_nFrame, m_nFrameColor);
}

int Font::TextWindow(DDSURFACEDATA* target, int x, int y, int w, int h, const std::string& text, int indent) {
    // The size has to be settled before the centring below uses it. Text 100 wide with an indent
    // of 8 gives w 108.
    if (w == 0 || h == 0) {
        int tw = 0, th = 0;
        MeasureText(text, tw, th);
        if (w == 0) w = indent + tw;
        if (h == 0) h = th;
    }
    const int panelW = m_lpWindowSD ? m_lpWindowSD->nWidth : 0, panelH = m_lpWindowSD ? m_lpWindowSD->nHeight : 0;
    if (x == 10000) x = panelW / 2 - w / 2;
    if (y == 10000) y = panelH / 2 - h / 2;
    if (m_lpWindowSD) DDBlt(target, x, y, w, h, m_lpWindowSD, 0, 0, BLT_KEYED);
    TextOut(target, x + indent, y, text);
    // The frame lies outside the panel: a frame of 2 around 100 x 50 at (10, 10) covers 104 x 54
    // from (8, 8). Drawn last, it covers text that runs into it.
    DDDrawFrame(target, x - m_nFrame, y - m_nFrame, w + 2 * m_nFrame, h + 2 * m_nFrame, m_nFrame, m_nFrameColor);
    return 1;
}

int Font::PrintfWindow(DDSURFACEDATA* target, int x, int y, int w, int h, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = StrFormatV(format, args);
    va_end(args);
    return TextWindow(target, x, y, w, h, text, 0);
}

void Font::MeasureText(const std::string& text, int& width, int& height) {
    int lines = 0, widest = 0;
    platform::font::GlyphFont* glyphs = Glyphs();
    const std::string_view all(text);
    // Comparing with the end of the text singles out the empty piece after a final break: "a\n"
    // counts one line, while "a\n\nb" counts three, its empty middle line included.
    ForEachLine(all, [&](std::string_view line) {
        // The text is measured line by line while text remains: nothing follows a final line break.
        if (line.empty() && line.data() == all.data() + all.size()) return;
        ++lines;
        const int w = m_nCellW ? CountChars(line) * m_nCellW : glyphs ? glyphs->LineWidth(line) : 0;
        widest = std::max(widest, w);
    });
    width = widest;
    height = lines * m_nCellH;
}

// Here "a\n" is two font heights tall, where MeasureText gives one cell height, and the cell width
// plays no part even for a fixed-cell font.
void Font::MeasureTextExtent(const std::string& text, int& width, int& height) {
    int widest = 0;
    height = 0;
    platform::font::GlyphFont* glyphs = Glyphs();
    ForEachLine(text, [&](std::string_view line) {
        height += m_nHeight;
        widest = std::max(widest, glyphs ? glyphs->LineWidth(line) : 0);
    });
    width = widest;
}

void Font::DrawAtlasText(FastFont& atlas, const std::string& text) {
    DDClearSurface(&atlas.m_sdAtlas, 0);
    const int skipLower = m_bSkipLower, cache = m_bCache;
    // With the cache left on, the atlas would be drawn from its own cells, and with the skip left
    // on it would lack a-z.
    m_bSkipLower = m_bCache = 0;
    m_bAtlasBuild = true;
    TextOut(&atlas.m_sdAtlas, 0, 0, text);
    m_bAtlasBuild = false;
    m_bSkipLower = skipLower;
    m_bCache = cache;
}

bool Font::CanDeferGlyphs(const FastFont& atlas) const {
    const DDSURFACEDATA& sd = atlas.m_sdAtlas;
    return lpDTCon && sd.lpDT && sd.lpDT->bRenderTarget && sd.lpDT->nMemType == DTMEMORYTYPE_VIDEO_RT;
}

void Font::DeferGlyphs(FastFont& atlas, size_t parts) {
    DDClearSurface(&atlas.m_sdAtlas, 0);
    // There is a flag for every cell, but only the first `parts` are set: 16 of 256 for the
    // single-byte grid, one per cached character for the other atlas. Cells added later read 0, as
    // DrawFullChar paints those itself.
    atlas.m_vUndrawn.assign(static_cast<size_t>(std::max(atlas.m_nMax, 0)), 0);
    std::fill(atlas.m_vUndrawn.begin(), atlas.m_vUndrawn.begin() + static_cast<std::ptrdiff_t>(parts), 1);
    atlas.m_bLaidShadow = m_bShadow;
    atlas.m_bLaidCenter = m_bCenter;
}

void Font::DrawUndrawn(FastFont& atlas, size_t part) {
    if (part >= atlas.m_vUndrawn.size() || !atlas.m_vUndrawn[part]) return;
    atlas.m_vUndrawn[part] = 0;
    const bool half = &atlas == m_lpFastFont_Half.get();
    const std::string text = half ? HalfAtlasRow(atlas, static_cast<int>(part)) : FullAtlasCell(atlas, part);
    // A part is a whole row of the grid or a single cell of the cache: row 4 with cells 16 high
    // starts at (0, 64).
    const int x = half ? 0 : atlas.m_lstChar[part].x;
    const int y = half ? static_cast<int>(part) * atlas.m_nCellH : atlas.m_lstChar[part].y;
    // The switches of the text being drawn give way to those the atlas was laid out with.
    const int skipLower = m_bSkipLower, cache = m_bCache, shadow = m_bShadow, center = m_bCenter;
    // The text being drawn still needs its clip state afterwards, and the nested DrawLines
    // overwrites the rectangle and clears the flag.
    const bool clip = m_bClip;
    const RECT clipRect = m_rcClip;
    m_bSkipLower = m_bCache = 0;
    m_bShadow = atlas.m_bLaidShadow;
    m_bCenter = atlas.m_bLaidCenter;
    m_bAtlasBuild = true;
    DrawLines(&atlas.m_sdAtlas, x, y, text, false, true);
    m_bAtlasBuild = false;
    m_bSkipLower = skipLower;
    m_bCache = cache;
    m_bShadow = shadow;
    m_bCenter = center;
    m_bClip = clip;
    m_rcClip = clipRect;
    // When an outer text holds the fill batch open, DrawLines leaves its fills queued; they must
    // go out before the caller blits from this part.
    FlushFills();
}

void Font::BuildHalfAtlas() {
    FastFont& atlas = *m_lpFastFont_Half;
    if (CanDeferGlyphs(atlas)) {
        DeferGlyphs(atlas, static_cast<size_t>(atlas.m_nRows));
        return;
    }
    std::string text;
    for (int j = 0; j < atlas.m_nRows; ++j) {
        // The empty row 0 still gets its line break, which keeps row j at j cell heights, where
        // DrawCode looks for it.
        text += HalfAtlasRow(atlas, j);
        if (j + 1 < atlas.m_nRows) text += '\n';
    }
    DrawAtlasText(atlas, text);
}

void Font::BuildFullAtlas(bool rebuild) {
    FastFont& atlas = *m_lpFastFont;
    // On a rebuild the characters keep their cells, including those added while text was drawn,
    // and only the pixels are made again. Adding them once more would use up further cells.
    if (!rebuild) {
        const std::string_view fixed(szFastFontChars);
        bool full = false;
        platform::ForEachSjisChar(fixed, [&](size_t i, size_t n) {
            if (!full && n == 2) full = !atlas.AddChar(fixed.substr(i, n));
        });
    }
    if (CanDeferGlyphs(atlas)) {
        DeferGlyphs(atlas, atlas.m_lstChar.size());
        return;
    }
    std::string text;
    for (size_t k = 0; k < atlas.m_lstChar.size(); ++k) {
        // Breaking after every m_nCols characters makes the text fall on the cells AddChar
        // assigned: with 32 columns, cell 32 opens the second line.
        if (k > 0 && k % static_cast<size_t>(atlas.m_nCols) == 0) text += '\n';
        text += FullAtlasCell(atlas, k);
    }
    DrawAtlasText(atlas, text);
}

// Under Direct3D only an atlas marked with bReload is rebuilt, and the mark is then dropped. On
// DirectDraw each atlas that has a surface is drawn again on every call, lost or not.
void Font::Restore() {
    if (lpDTCon) {
        if (m_lpFastFont_Half && m_lpFastFont_Half->m_sdAtlas.bReload) {
            BuildHalfAtlas();
            m_lpFastFont_Half->m_sdAtlas.bReload = 0;
        }
        if (m_lpFastFont && m_lpFastFont->m_sdAtlas.bReload) {
            BuildFullAtlas(true);
            m_lpFastFont->m_sdAtlas.bReload = 0;
        }
        return;
    }
    auto restoreLost = [](DDSURFACEDATA& sd) {
        if (sd.lpDDS && sd.lpDDS->lpDDSurface && sd.lpDDS->lpDDSurface->IsLost() == DDERR_SURFACELOST)
            sd.lpDDS->lpDDSurface->Restore();
    };
    // The work surface comes back first, because DirectDraw atlases are drawn through it.
    restoreLost(m_sdWork);
    if (m_lpFastFont_Half && m_lpFastFont_Half->m_sdAtlas.lpDDS) {
        restoreLost(m_lpFastFont_Half->m_sdAtlas);
        // Restoring a DirectDraw surface brings back its memory but not its picture, so the glyphs
        // have to be drawn again.
        BuildHalfAtlas();
    }
    if (m_lpFastFont && m_lpFastFont->m_sdAtlas.lpDDS) {
        restoreLost(m_lpFastFont->m_sdAtlas);
        BuildFullAtlas(true);
    }
}
