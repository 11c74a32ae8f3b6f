#pragma once
// A glyph atlas of a fixed-cell font: the 16 x 16 grid of the single-byte codes (mode 0), or a cache
// of double-byte characters that grows by one cell for every new character until it is full (mode 1).
// Text drawn from an atlas is one blit per character.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/graphics/DDState.h"

struct FASTFONTCHAR {
    char code[4] = {};
    int index = 0;
    int x = 0, y = 0;
};

class FastFont {
public:
    // The atlas surface: colour-keyed, in video memory, a render target under Direct3D.
    BOOL Create(int mode, int cellW, int cellH, int cols, int rows);
    void Free();
    // FALSE when the atlas is full; otherwise the character takes the next cell.
    BOOL AddChar(std::string_view ch);
    void DrawCode(DDSURFACEDATA* target, int x, int y, BYTE code, int flags);
    // FALSE when the character is not cached.
    BOOL DrawChar(DDSURFACEDATA* target, int x, int y, std::string_view ch, int flags);
    // The cell of a cached character; null when it is not cached.
    const FASTFONTCHAR* Find(std::string_view ch) const;

    int m_nMode = 0;
    int m_nCellW = 0, m_nCellH = 0;
    int m_nCols = 0, m_nRows = 0;
    int m_nMax = 0;
    DDSURFACEDATA m_sdAtlas;
    std::vector<FASTFONTCHAR> m_lstChar;
    int m_nCount = 0;
    // The glyphs laid out in the atlas but not drawn into it yet, which the font draws where the atlas
    // is first drawn from: the single-byte grid by rows (its text is laid out a row at a time), the
    // double-byte cache by cells. They are drawn with the font's shadow and centring switches of when
    // the atlas was laid out.
    std::vector<uint8_t> m_vUndrawn;
    int m_bLaidShadow = 0, m_bLaidCenter = 0;

private:
    static int Key(std::string_view ch);
    std::unordered_map<int, int> m_mapIndex;
};
