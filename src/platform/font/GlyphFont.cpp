/*
 * Turns a Shift-JIS face name into a font file and its characters into one-byte-per-pixel masks.
 * Create resolves the file through fontconfig, opens it with FreeType and fixes the size and
 * baseline once. After that Glyph answers from a per-font cache and calls Render only for a
 * character it has not met, and LineWidth adds up the advances Glyph returns. Two locks divide the
 * work: libraryMutex covers opening and closing faces in the shared library, and a font's mutex_
 * covers its cache and the drawing with its face.
 */
#include "platform/font/GlyphFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>

#include "platform/text/Sjis.h"
#include "platform/text/TextCodec.h"

namespace platform::font {
namespace {

// The Japanese faces of Windows and the IPA face with the same metrics: fixed-pitch faces become
// IPAGothic, proportional ones IPAPGothic.
struct FaceAlias {
    const char* windowsFace;
    const char* installedFace;
};
const FaceAlias kFaceAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},  {"MS Gothic", "IPAGothic"},      {"ＭＳ 明朝", "IPAGothic"},
    {"MS Mincho", "IPAGothic"},      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
    {"ＭＳ Ｐ明朝", "IPAPGothic"},   {"MS PMincho", "IPAPGothic"},    {"MS UI Gothic", "IPAPGothic"},
    {"メイリオ", "IPAPGothic"},      {"Meiryo", "IPAPGothic"},        {"Meiryo UI", "IPAPGothic"},
};

// FreeType's library is shared by every font; faces are used under their font's lock.
std::mutex libraryMutex;
// Create calls this with libraryMutex held. A failed initialisation is kept as null, so later
// calls do not try again and Create keeps returning null.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

// Decodes the first character only; an empty string gives 0, and bytes past the end read as 0. For
// example E3 81 82 gives 0x3000 | 0x40 | 0x02 = U+3042.
char32_t DecodeUtf8(const std::string& s) {
    if (s.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<uint8_t>(i < s.size() ? s[i] : 0); };
    const uint8_t c = b(0);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0) return (c & 0x1Fu) << 6 | (b(1) & 0x3Fu);
    if ((c & 0xF0) == 0xE0) return (c & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    return (c & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
}

}  // namespace

struct GlyphFont::Face {
    FT_Face face = nullptr;
    // Takes libraryMutex itself, so a Face must not be destroyed by a thread that already holds
    // it.
    ~Face() {
        std::lock_guard<std::mutex> lock(libraryMutex);
        if (face) FT_Done_Face(face);
    }
};

std::string ResolveFaceFile(std::string_view sjisFace) {
    // The table's names are Shift-JIS, as this file's literals are.
    std::string name = SjisToUtf8(sjisFace);
    // A name outside the table goes to fontconfig as it is, converted to UTF-8.
    for (const FaceAlias& a : kFaceAliases)
        if (sjisFace == a.windowsFace) name = a.installedFace;
    static std::mutex fcMutex;
    std::lock_guard<std::mutex> lock(fcMutex);
    static const bool ready = [] {
        if (!FcInit()) return false;
        // fontconfig keeps its configuration until it is told to let it go.
        std::atexit(FcFini);
        return true;
    }();
    if (!ready) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Whatever the name, the program's text is Japanese.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the matched pattern, so it is copied into the string before the pattern
    // is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

std::shared_ptr<GlyphFont> GlyphFont::Create(std::string_view sjisFace, int height, int width) {
    const std::string file = ResolveFaceFile(sjisFace);
    if (file.empty() || height <= 0) return nullptr;
    // Declared outside the locked block on purpose: on an early return the lock is released first,
    // and only then does the font's Face take the same mutex to close itself.
    std::shared_ptr<GlyphFont> font(new GlyphFont);
    font->face_ = std::make_unique<Face>();
    {
        std::lock_guard<std::mutex> lock(libraryMutex);
        if (!Library() || FT_New_Face(Library(), file.c_str(), 0, &font->face_->face) != 0) return nullptr;
        // GDI's width is the average character width: half the em of a Japanese face.
        if (FT_Set_Pixel_Sizes(font->face_->face, static_cast<FT_UInt>(std::max(width, 0) * 2),
                               static_cast<FT_UInt>(height)) != 0)
            return nullptr;
    }
    font->file_ = file;
    font->height_ = height;
    const FT_Size_Metrics& m = font->face_->face->size->metrics;
    // Size metrics are in 64ths of a pixel, so adding 32 before the shift rounds to the nearest
    // pixel. The descender is negative below the baseline, hence the sign change.
    const int ascent = static_cast<int>((m.ascender + 32) >> 6), descent = static_cast<int>((-m.descender + 32) >> 6);
    // The cell is ascent + descent high; a face whose lines are taller keeps its baseline in the cell.
    font->ascent_ = ascent + descent > height ? ascent - (ascent + descent - height + 1) / 2 : ascent;
    return font;
}

GlyphFont::~GlyphFont() = default;

// Runs under mutex_, taken by Glyph, because loading a character overwrites the face's single
// glyph slot. Control characters and failed loads give an empty image with advance 0.
GlyphImage GlyphFont::Render(std::string_view sjisChar) {
    GlyphImage g;
    const char32_t code = DecodeUtf8(SjisToUtf8(sjisChar));
    if (code < 0x20 || code == 0x7F) return g;
    FT_Face face = face_->face;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    g.left = slot->bitmap_left;
    // FreeType measures bitmap_top upwards from the baseline, while the image counts down from the
    // top of the line: ascent 14 and bitmap_top 12 give top 2.
    g.top = ascent_ - slot->bitmap_top;
    g.width = static_cast<int>(bmp.width);
    g.height = static_cast<int>(bmp.rows);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.mask.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = bmp.buffer + static_cast<ptrdiff_t>(y) * bmp.pitch;
        for (int x = 0; x < g.width; ++x) {
            // One-bit rows hold the leftmost pixel in the highest bit: x = 10 is bit 5 of byte 1.
            // Other bitmaps are read as one byte per pixel and cut at half intensity.
            const bool on = bmp.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
            g.mask[static_cast<size_t>(y) * g.width + x] = on ? 1 : 0;
        }
    }
    return g;
}

const GlyphImage& GlyphFont::Glyph(std::string_view sjisChar) {
    // Bytes 82 A0 become key 0x82A0, and a single byte stays below 0x100. The casts to uint8_t
    // stop a signed char of 0x80 or more from spreading its sign into the key.
    const uint16_t key = sjisChar.size() >= 2
                             ? static_cast<uint16_t>(static_cast<uint8_t>(sjisChar[0]) << 8 | static_cast<uint8_t>(sjisChar[1]))
                             : static_cast<uint8_t>(sjisChar.empty() ? 0 : sjisChar[0]);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // Empty images are cached too, so a failed character is not tried again. Growing an
    // unordered_map does not move its elements, which keeps references handed out earlier valid.
    return glyphs_.emplace(key, Render(sjisChar.substr(0, std::min<size_t>(sjisChar.size(), 2)))).first->second;
}

int GlyphFont::LineWidth(std::string_view sjisLine) {
    int width = 0;
    // Glyph locks mutex_ for each character; holding it around this loop would deadlock.
    ForEachSjisChar(sjisLine, [&](size_t i, size_t n) { width += Glyph(sjisLine.substr(i, n)).advance; });
    return width;
}

}  // namespace platform::font
