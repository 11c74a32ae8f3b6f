#pragma once
// Glyphs of the GDI and extension-library fonts the program asks for by face name: fontconfig picks
// the installed font (the Japanese Windows faces become the metric-compatible IPA Gothic faces) and
// FreeType renders each character in one colour, without smoothing, as GDI draws small Japanese text.
// Text stays Shift-JIS; a character is turned into a code point only to find its glyph.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::font {

// One rendered character. The picture's top-left corner lies at (left, top) from the pen, whose y is
// the top of the line; mask holds width x height bytes, 1 where the glyph is drawn.
struct GlyphImage {
    int left = 0, top = 0;
    int width = 0, height = 0;
    int advance = 0;
    std::vector<uint8_t> mask;
};

// The font file a face name (Shift-JIS) resolves to; empty when fontconfig finds none.
std::string ResolveFaceFile(std::string_view sjisFace);

class GlyphFont {
public:
    // height: the character cell height in pixels; width: the average character width, 0 for the
    // face's own proportions. Null when no font file can be opened.
    static std::shared_ptr<GlyphFont> Create(std::string_view sjisFace, int height, int width);
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    // The glyph of one Shift-JIS character of one or two bytes. The reference stays valid as long as
    // the font.
    const GlyphImage& Glyph(std::string_view sjisChar);
    // The width of a line of text: the sum of its characters' advances.
    int LineWidth(std::string_view sjisLine);
    int Height() const { return height_; }
    const std::string& File() const { return file_; }

private:
    GlyphFont() = default;
    GlyphImage Render(std::string_view sjisChar);

    struct Face;
    std::unique_ptr<Face> face_;
    std::string file_;
    int height_ = 0;
    int ascent_ = 0;
    std::mutex mutex_;
    std::unordered_map<uint16_t, GlyphImage> glyphs_;
};

}  // namespace platform::font
