/*
 * Keeps a grid of equal cells on one surface and hands them out in order, left to right and then
 * down. AddChar only books a cell and its lookup key; the caller has to paint the glyph there
 * before DrawChar can blit it. DrawCode skips the lookup and finds the cell from the character
 * code itself.
 */
#include "media/text/FastFont.h"

#include "media/graphics/DDBlt.h"
#include "media/graphics/DDSurface.h"

BOOL FastFont::Create(int mode, int cellW, int cellH, int cols, int rows) {
    Free();
    m_nMode = mode;
    m_nCellW = cellW;
    m_nCellH = cellH;
    m_nCols = cols;
    m_nRows = rows;
    m_nMax = cols * rows;
    return DDCreateSurface(&m_sdAtlas, cellW * cols, cellH * rows, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
}

void FastFont::Free() {
    DDReleaseSurface(&m_sdAtlas);
    m_lstChar.clear();
    m_mapIndex.clear();
    m_vUndrawn.clear();
    m_nCount = 0;
}

int FastFont::Key(std::string_view ch) {
    // The first byte goes high and the second low: 82 A0 gives 0x82A0, a lone 'A' 0x4100.
    return static_cast<uint8_t>(ch.size() > 0 ? ch[0] : 0) << 8 | static_cast<uint8_t>(ch.size() > 1 ? ch[1] : 0);
}

BOOL FastFont::AddChar(std::string_view ch) {
    if (m_nCount >= m_nMax || m_nCols <= 0) return FALSE;
    FASTFONTCHAR c;
    c.code[0] = ch.size() > 0 ? ch[0] : 0;
    c.code[1] = ch.size() > 1 ? ch[1] : 0;
    c.index = m_nCount;
    // With 32 columns and 16-pixel-wide cells, index 33 lands at x 16, one cell height down.
    c.x = (m_nCount % m_nCols) * m_nCellW;
    c.y = (m_nCount / m_nCols) * m_nCellH;
    m_lstChar.push_back(c);
    m_mapIndex.emplace(Key(ch), m_nCount);
    ++m_nCount;
    return TRUE;
}

const FASTFONTCHAR* FastFont::Find(std::string_view ch) const {
    auto it = m_mapIndex.find(Key(ch));
    return it == m_mapIndex.end() ? nullptr : &m_lstChar[static_cast<size_t>(it->second)];
}

void FastFont::DrawCode(DDSURFACEDATA* target, int x, int y, BYTE code, int flags) {
    if (m_nCols <= 0) return;
    DDBlt(target, x, y, m_nCellW, m_nCellH, &m_sdAtlas, (code % m_nCols) * m_nCellW, (code / m_nCols) * m_nCellH,
          flags);
}

BOOL FastFont::DrawChar(DDSURFACEDATA* target, int x, int y, std::string_view ch, int flags) {
    const FASTFONTCHAR* c = Find(ch);
    if (!c) return FALSE;
    DDBlt(target, x, y, m_nCellW, m_nCellH, &m_sdAtlas, c->x, c->y, flags);
    return TRUE;
}
