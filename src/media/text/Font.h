#pragma once
// Shift-JIS text drawn onto surfaces in one of the system's fonts. Fixed-cell fonts lay text out in
// cells (a double-byte character takes one cell) and may draw from glyph atlases; proportional fonts
// (cell width 0) draw each line as the font sets it. A font also draws the program's window panel
// and can take the lowercase letters from a bitmap strip.
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "media/graphics/DDState.h"
#include "media/text/FastFont.h"
#include "platform/font/GlyphFont.h"
#include "support/StrFormat.h"

class Font {
public:
    Font() = default;
    ~Font() { Release(); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Create(const std::string& face, int width, int height, int cellW, int cellH, int colorNum, int shadow,
                DDSURFACEDATA* windowSD, int frame, int frameColor, DDSURFACEDATA* lowerSD, int cache);
    // Text of one or more lines; bNoSkip draws a-z with the font even when m_bSkipLower is set.
    int TextOut(DDSURFACEDATA* target, int x, int y, const std::string& text, int bNoSkip = 0);
    int Printf(DDSURFACEDATA* target, int x, int y, const char* format, ...) RT_PRINTF(5, 6);
    // x or y 10000 centres the panel on the panel bitmap.
    void DrawWindow(DDSURFACEDATA* target, int x, int y, int w, int h);
    // A panel with the text in it; w or h 0 fits the panel to the text (w with the indent).
    int TextWindow(DDSURFACEDATA* target, int x, int y, int w, int h, const std::string& text, int indent);
    int PrintfWindow(DDSURFACEDATA* target, int x, int y, int w, int h, const char* format, ...) RT_PRINTF(7, 8);
    // The size of a text as the glyph cache lays it out: the widest line (characters x cell width, or
    // the glyphs' advances for a proportional font) and one cell height per line; an empty last line,
    // and so an empty text, counts no line.
    void MeasureText(const std::string& text, int& width, int& height);
    // The size as the system's text extents give it: the widest line by the glyphs' advances, and the
    // font's height for every line, an empty last line (and an empty text) included.
    void MeasureTextExtent(const std::string& text, int& width, int& height);
    // Redraws the atlases after surface or device loss.
    void Restore();
    // What destruction does, for the program-wide fonts at shutdown: the glyphs, both atlases and the
    // work surface are let go, and the font leaves lstFont.
    void Release();

    int m_nID = 0;
    // The glyphs the font draws with: DirectDraw's GDI font and Direct3D's extension-library font.
    std::shared_ptr<platform::font::GlyphFont> m_hFont;
    std::shared_ptr<platform::font::GlyphFont> lpFont;
    std::string m_lpszFace;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nCellW = 0, m_nCellH = 0;
    int m_nColorNum = 0;
    DWORD m_dwColor = 0;
    int m_bShadow = 0;
    DWORD m_dwShadow = 0;
    int m_bCenter = 0;
    DDSURFACEDATA m_sdWork;
    DDSURFACEDATA* m_lpWindowSD = nullptr;
    int m_nFrame = 0;
    int m_nFrameColor = 0;
    DDSURFACEDATA* m_lpLowerSD = nullptr;
    int m_bSkipLower = 0;
    int m_bCache = 0;
    std::unique_ptr<FastFont> m_lpFastFont_Half;
    std::unique_ptr<FastFont> m_lpFastFont;

private:
    platform::font::GlyphFont* Glyphs() const;
    DWORD GlyphColor(bool shadow) const;
    void PaintGlyphs(DDSURFACEDATA* sd, int x, int y, std::string_view line, DWORD color);
    void DrawShadowed(DDSURFACEDATA* sd, int x, int y, std::string_view line);
    void GlyphStep(DDSURFACEDATA* sd, int px, int py, std::string_view ch);
    void DrawFullChar(DDSURFACEDATA* sd, int px, int py, std::string_view ch, bool renderTarget);
    void DrawLines(DDSURFACEDATA* sd, int x, int y, const std::string& text, bool skipLower, bool renderTarget);
    void DrawLowerOverlay(DDSURFACEDATA* target, int x, int y, const std::string& text);
    void DrawViaWork(DDSURFACEDATA* target, int x, int y, const std::string& text, bool skipLower);
    void FreeAtlases();
    void BuildHalfAtlas();
    void BuildFullAtlas(bool rebuild);
    void DrawAtlasText(FastFont& atlas, const std::string& text);
    // An atlas whose glyphs can wait until they are drawn from: a Direct3D render target, which the
    // text drawer draws on directly (the others go through the work surface that the text being
    // drawn may be using).
    bool CanDeferGlyphs(const FastFont& atlas) const;
    // Lays the atlas out with no glyph drawn, every part of it waiting in m_vUndrawn.
    void DeferGlyphs(FastFont& atlas, size_t parts);
    // Draws part `part` of the atlas (a row or a cell) as laying the whole atlas out draws it, when it
    // is still waiting.
    void DrawUndrawn(FastFont& atlas, size_t part);

    // While atlases are drawn, each glyph is kept inside its own cell: a glyph of the installed face
    // may reach past the cell, where it would show in its neighbours' cells.
    bool m_bAtlasBuild = false;
    bool m_bClip = false;
    RECT m_rcClip{};
};

// Every font created, in creation order; the device restore walks it.
extern std::list<Font*>& lstFont;

// A face name as the font creation takes it: at most 31 bytes, never ending inside a double-byte
// character.
std::string FontFaceName(std::string_view face);
// The double-byte characters first put into every double-byte atlas, in order.
extern const char* const szFastFontChars;
