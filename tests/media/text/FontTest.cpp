#include "FontFixture.h"
#include "FramePng.h"
#include "data/BitmapTable.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/SurfaceTable.h"
#include "platform/text/Sjis.h"
#include "support/Log.h"

using namespace font_testing;

namespace {

const BackEnd kFontBackEnds[] = {{"d3d32", 1, 32}, {"dd8", 0, 8}, {"dd16", 0, 16}, {"dd32", 0, 32}};

class FontLayoutTest : public FontTest, public ::testing::WithParamInterface<BackEnd> {
protected:
    void SetUp() override {
        FontTest::SetUp();
        OpenDisplay(GetParam().direct3D, GetParam().bpp);
    }
};

TEST_P(FontLayoutTest, FixedCellsMeasureCharactersNotBytes) {
    Font font;
    MakeFont(font, 0);
    const struct {
        std::string text;
        int w, h;
    } cases[] = {{"ab\nあ", 32, 32}, {"漢字とabc", 96, 16}, {"a\n\nbcd", 48, 48},
                 // Lines are counted while text remains: an empty text has none, a final break adds none.
                 {"", 0, 0}, {"ab\n", 32, 16}, {"\n", 0, 16}};
    for (const auto& c : cases) {
        int w = -1, h = -1;
        font.MeasureText(c.text, w, h);
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

TEST_P(FontLayoutTest, SpacesAdvanceOneCellAndDrawNothing) {
    for (int cache : {0, 1}) {
        Font font;
        MakeFont(font, cache);
        const auto shifted = Draw([&] { font.TextOut(&BackBuffer, 20, 10, "　漢 A\nB"); });
        const auto alone = Draw([&] {
            font.TextOut(&BackBuffer, 36, 10, "漢");
            font.TextOut(&BackBuffer, 68, 10, "A");
            font.TextOut(&BackBuffer, 20, 26, "B");
        });
        EXPECT_GT(Ink(alone, 36, 10, 16, 16), 10) << "the glyph is drawn at all";
        EXPECT_EQ(Ink(shifted, 0, 0, 36, 26), 0) << "cache " << cache;
        EXPECT_EQ(Differences(shifted, alone), 0) << "cache " << cache;
    }
}

TEST_P(FontLayoutTest, CachedGlyphsMatchTheFontsOwn) {
    // Without the shadow, which an atlas cell cuts off at its edge.
    Font cached, plain;
    cached.Create("ＭＳ ゴシック", 0, 16, 16, 16, kText, 0, &window, 1, kFrame, nullptr, 1);
    plain.Create("ＭＳ ゴシック", 0, 16, 16, 16, kText, 0, &window, 1, kFrame, nullptr, 0);
    ASSERT_TRUE(cached.m_lpFastFont_Half && cached.m_lpFastFont);
    const std::string text = "Score:\xB1\xB2 ０１あア漢\n[x]";
    const auto fromAtlas = Draw([&] { cached.TextOut(&BackBuffer, 8, 8, text); });
    const auto direct = Draw([&] { plain.TextOut(&BackBuffer, 8, 8, text); });
    EXPECT_EQ(Differences(fromAtlas, direct), 0);
    EXPECT_GT(Ink(direct, 8, 8, 16 * 12, 32), 100);

    // Half-width katakana 0xB1 lies in cell (1, 11) of the single-byte atlas.
    const auto cell =
        Draw([&] { DDBlt(&BackBuffer, 40, 40, 16, 16, &cached.m_lpFastFont_Half->m_sdAtlas, 16, 176, BLT_KEYED); });
    const auto glyph = Draw([&] { plain.TextOut(&BackBuffer, 40, 40, "\xB1"); });
    EXPECT_EQ(Differences(cell, glyph), 0);
    EXPECT_GT(Ink(glyph, 40, 40, 16, 16), 5);

    // The fixed set fills the double-byte atlas in order; a new character takes the next cell.
    FastFont& atlas = *cached.m_lpFastFont;
    EXPECT_EQ(std::string(atlas.m_lstChar[0].code, 2), "０");
    EXPECT_EQ(std::string(atlas.m_lstChar[1].code, 2), "１");
    EXPECT_NE(atlas.Find("漢"), nullptr) << "added when it was first drawn";
}

TEST_P(FontLayoutTest, ACentredCharacterFirstDrawnIntoASystemMemorySurfaceIsCentredInItsCell) {
    // A 16-pixel font in cells of 24; the character is not in the fixed set, so the cached font puts it
    // into its atlas when it first draws it, and the plain one draws it with the font each time.
    Font cached, centred, corner;
    MakeFont(cached, 1, false, 24, 16);
    MakeFont(centred, 0, false, 24, 16);
    MakeFont(corner, 0, false, 24, 16);
    cached.m_bCenter = centred.m_bCenter = 1;
    ASSERT_EQ(cached.m_lpFastFont->Find("漢"), nullptr);
    DDSURFACEDATA memory;
    ASSERT_TRUE(DDCreateSurface(&memory, 64, 40, 1, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    auto drawn = [&](Font& font) {
        return Draw([&] {
            DDFillRect(&memory, 0, 0, 64, 40, 0);
            font.TextOut(&memory, 8, 4, "漢");
            DDBlt(&BackBuffer, 100, 100, 64, 40, &memory, 0, 0, BLT_KEYED);
        });
    };
    const auto fromAtlas = drawn(cached);
    EXPECT_NE(cached.m_lpFastFont->Find("漢"), nullptr);
    const auto inCell = drawn(centred);
    const auto atCorner = drawn(corner);
    EXPECT_EQ(Differences(fromAtlas, inCell), 0);
    // The character is 16 wide (its advance) and the font 16 high: centred in a 24 x 24 cell it
    // stands (24 / 2 - 16 / 2, 24 / 2 - 16 / 2) = (4, 4) from where it stands uncentred.
    platform::font::GlyphFont& glyphs = *(lpDTCon ? centred.lpFont : centred.m_hFont);
    ASSERT_EQ(glyphs.LineWidth("漢"), 16);
    ASSERT_EQ(glyphs.Height(), 16);
    EXPECT_GT(Ink(atCorner, 100, 100, 64, 40), 20);
    int moved = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 164; ++x) {
            const bool inside = x - 4 >= 100 && y - 4 >= 100;
            moved += inCell.At(x, y) != (inside ? atCorner.At(x - 4, y - 4) : atCorner.At(0, 0));
        }
    EXPECT_EQ(moved, 0);
    DDReleaseSurface(&memory);
}

// Every glyph of both atlases drawn in the opposite order to the atlases' own layout, the double-byte
// ones forty to a line of text and the single-byte characters (ASCII and half-width katakana) one at a
// time: the frame is the frame the font draws without atlases.
TEST_P(FontLayoutTest, GlyphsDrawnFromTheAtlasesInAnyOrderLandWhereTheFontDrawsThem) {
    Font cached, plain;
    cached.Create("ＭＳ ゴシック", 0, 16, 16, 16, kText, 0, &window, 1, kFrame, nullptr, 1);
    plain.Create("ＭＳ ゴシック", 0, 16, 16, 16, kText, 0, &window, 1, kFrame, nullptr, 0);
    ASSERT_TRUE(cached.m_lpFastFont_Half && cached.m_lpFastFont);
    if (GetParam().direct3D) {
        ASSERT_EQ(cached.m_lpFastFont->m_sdAtlas.lpDT->nMemType, DTMEMORYTYPE_VIDEO_RT);
        ASSERT_FALSE(cached.m_lpFastFont->m_vUndrawn.empty()) << "glyphs wait until they are drawn from";
    }
    std::vector<std::string> full;
    const std::string_view fixed(szFastFontChars);
    platform::ForEachSjisChar(fixed, [&](size_t i, size_t n) {
        if (n == 2) full.emplace_back(fixed.substr(i, n));
    });
    ASSERT_GT(full.size(), 200u);
    const auto drawAll = [&](Font& f) {
        return Draw([&] {
            std::string line;
            int row = 0;
            for (size_t k = full.size(); k-- > 0;) {
                line += full[k];
                if (line.size() == 80 || k == 0) {
                    f.TextOut(&BackBuffer, 0, 16 * row++, line);
                    line.clear();
                }
            }
            int k = 0;
            for (int c = 0xDF; c >= 0x20; --c, ++k) {
                if (c > 0x7E && c < 0xA1) continue;
                f.TextOut(&BackBuffer, 16 * (k % 40), 16 * (row + k / 40), std::string(1, static_cast<char>(c)));
            }
        });
    };
    const auto fromAtlas = drawAll(cached);
    const auto direct = drawAll(plain);
    EXPECT_EQ(Differences(fromAtlas, direct), 0);
    EXPECT_GT(Ink(direct, 0, 0, kWidth, 16 * 7), 200 * 20) << "the double-byte glyphs are drawn";
    EXPECT_GT(Ink(direct, 0, 16 * 7, kWidth, 16 * 6), 150 * 5) << "the single-byte glyphs are drawn";
}

TEST_P(FontLayoutTest, LowercaseStripReplacesTheFontsLetters) {
    Font font;
    MakeFont(font, 0, true);
    ASSERT_EQ(font.m_bSkipLower, 1);
    const auto skipped = Draw([&] { font.TextOut(&BackBuffer, 20, 10, "abc"); });
    const auto both = Draw([&] { font.TextOut(&BackBuffer, 20, 10, "abc", 1); });
    const bool exact = GetParam().bpp != 16;
    for (int k = 0; k < 3; ++k) {
        const int x = 20 + 16 * k;
        if (exact) {
            EXPECT_EQ(skipped.At(x + 3, 11), Colour(kStripFirst + k)) << "strip cell " << k;
        }
        EXPECT_EQ(skipped.At(x, 10), skipped.At(x + 15, 11)) << "the whole top of the cell is strip";
        EXPECT_NE(skipped.At(x, 10), skipped.At(0, 0));
        EXPECT_EQ(Ink(skipped, x, 12, 16, 14), 0) << "no font glyph under the strip, cell " << k;
        EXPECT_GT(Ink(both, x, 12, 16, 14), 3) << "bNoSkip draws the font's " << static_cast<char>('a' + k);
        EXPECT_EQ(both.At(x + 3, 10), skipped.At(x + 3, 10)) << "and the strip over it";
    }
    EXPECT_EQ(Ink(skipped, 68, 10, 40, 16), 0) << "nothing after the third cell";
}

TEST_P(FontLayoutTest, TextWindowFitsThePanelToTheTextAndIndent) {
    Font font;
    MakeFont(font, 1);
    const auto f = Draw([&] { font.TextWindow(&BackBuffer, 40, 30, 0, 0, "ABCD", 8); });
    // 72 x 16 panel from (40, 30), framed one pixel outside.
    const uint32_t frame = f.At(39, 29);
    EXPECT_NE(frame, f.At(0, 0));
    for (const auto& p : {std::pair{39, 40}, {112, 40}, {80, 29}, {80, 46}, {112, 46}})
        EXPECT_EQ(f.At(p.first, p.second), frame) << p.first << "," << p.second;
    EXPECT_EQ(f.At(113, 40), f.At(0, 0)) << "nothing right of the frame";
    EXPECT_EQ(f.At(41, 31), f.At(111, 44)) << "panel inside";
    EXPECT_NE(f.At(41, 31), frame);
    // The text starts after the indent: the panel's first eight columns hold no glyph, and the text
    // is drawn as a panel without indent draws it eight pixels further right.
    int glyphInIndent = 0;
    for (int y = 30; y < 46; ++y)
        for (int x = 40; x < 48; ++x) glyphInIndent += f.At(x, y) != f.At(41, 31);
    EXPECT_EQ(glyphInIndent, 0);
    const auto plain = Draw([&] { font.TextWindow(&BackBuffer, 48, 30, 0, 0, "ABCD", 0); });
    int moved = 0, ink = 0;
    for (int y = 30; y < 46; ++y)
        for (int x = 48; x < 112; ++x) {
            moved += f.At(x, y) != plain.At(x, y);
            ink += plain.At(x, y) != f.At(41, 31);
        }
    EXPECT_EQ(moved, 0);
    EXPECT_GT(ink, 0) << "the text is drawn";
}

TEST_P(FontLayoutTest, FullAtlasDrawsNewCharactersDirectly) {
    if (GetParam().direct3D) GTEST_SKIP() << "1024 cells hold the fixed set and more";
    Font cached, plain;
    MakeFont(cached, 1, false, 40, 30);
    MakeFont(plain, 0, false, 40, 30);
    FastFont& atlas = *cached.m_lpFastFont;
    // Cells of 40 on a 640 x 480 display: 16 x 12, fewer than the fixed set.
    ASSERT_EQ(atlas.m_nMax, 192);
    EXPECT_EQ(atlas.m_nCount, 192);
    for (int round = 0; round < 2; ++round) {
        const auto a = Draw([&] { cached.TextOut(&BackBuffer, 10, 10, "漢字"); });
        const auto b = Draw([&] { plain.TextOut(&BackBuffer, 10, 10, "漢字"); });
        EXPECT_EQ(Differences(a, b), 0);
        EXPECT_GT(Ink(b, 10, 10, 80, 40), 20);
        EXPECT_EQ(atlas.m_nCount, 192);
        EXPECT_EQ(atlas.Find("漢"), nullptr);
    }
}

TEST_P(FontLayoutTest, LongTextsHaveNoLengthLimit) {
    Font font;
    MakeFont(font, 1);
    std::string line;
    for (int i = 0; i < 700; ++i) line += "あ";
    int w = 0, h = 0;
    font.MeasureText(line + "\nabc", w, h);
    EXPECT_EQ(w, 700 * 16);
    EXPECT_EQ(h, 32);
    const auto printed = Draw([&] { font.Printf(&BackBuffer, 0, 0, "%s%s", line.c_str(), "x"); });
    const auto out = Draw([&] { font.TextOut(&BackBuffer, 0, 0, line + "x"); });
    EXPECT_EQ(Differences(printed, out), 0);
    EXPECT_GT(Ink(out, 0, 0, kWidth, 16), 500);
    const auto window = Draw([&] { font.PrintfWindow(&BackBuffer, 0, 40, 0, 0, "%s", line.c_str()); });
    EXPECT_GT(Ink(window, 0, 40, kWidth, 16), 500);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, FontLayoutTest, ::testing::ValuesIn(kFontBackEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontTest, Direct3DColoursComeFromThePaletteEntry) {
    OpenDisplay(1, 32);
    Font font;
    MakeFont(font, 0);
    EXPECT_EQ(font.m_dwColor, 0xFFFF640Au);
    EXPECT_EQ(font.m_dwShadow, 0xFF662804u);
    const auto f = Draw([&] { font.TextOut(&BackBuffer, 10, 10, "漢"); });
    int text = 0, shadow = 0;
    for (int y = 10; y < 28; ++y)
        for (int x = 10; x < 28; ++x) {
            text += f.At(x, y) == 0xFF640A;
            shadow += f.At(x, y) == 0x662804;
        }
    EXPECT_GT(text, 20);
    EXPECT_GT(shadow, 5) << "one pixel down and right";
}

TEST_F(FontTest, FontsTakeSerialsAndJoinTheList) {
    OpenDisplay(0, 32);
    {
        Font a, b;
        MakeFont(a, 0);
        MakeFont(b, 0);
        EXPECT_EQ(a.m_nID, 0);
        EXPECT_EQ(b.m_nID, 1);
        EXPECT_EQ(lstFont, (std::list<Font*>{&a, &b}));
        MakeFont(a, 1);
        EXPECT_EQ(lstFont.size(), 2u) << "made again, listed once";
    }
    EXPECT_TRUE(lstFont.empty()) << "a destroyed font leaves the list";
}

TEST_F(FontTest, CachedFontWithoutCellsWorksWithoutAtlases) {
    OpenDisplay(0, 32);
    Font font;
    font.Create("ＭＳ Ｐゴシック", 0, 16, 0, 16, kText, 0, &window, 1, kFrame, nullptr, 1);
    EXPECT_TRUE(Has(DebugLines(), "※フォントクラスで文字間が未設定！"));
    EXPECT_FALSE(font.m_lpFastFont);
    int w = 0, h = 0;
    font.MeasureText("iii\nWWW", w, h);
    EXPECT_EQ(h, 32);
    EXPECT_GT(w, 3 * 8) << "proportional: the widest line";
    const auto f = Draw([&] { font.TextOut(&BackBuffer, 4, 4, "iii\nWWW"); });
    EXPECT_GT(Ink(f, 4, 20, w, 16), Ink(f, 4, 4, w, 16)) << "W is wider than i";
}

// A Direct3D atlas draws each glyph when it is first drawn from, exactly as laying the whole atlas out
// draws it at once (as an atlas in system memory still does): with the shadow and centring the font
// had when the atlas was laid out, also after a device restore lays it out again.
TEST_F(FontTest, AtlasGlyphsDrawnWhenFirstUsedMatchAWholeLayout) {
    OpenDisplay(1, 32);
    Font lazy, whole;
    MakeFont(lazy, 1);
    d3d::Driver().videoMemoryBytes = 0;
    MakeFont(whole, 1);
    ASSERT_EQ(whole.m_lpFastFont->m_sdAtlas.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
    ASSERT_EQ(lazy.m_lpFastFont->m_sdAtlas.lpDT->nMemType, DTMEMORYTYPE_VIDEO_RT);
    const auto pixels = [](Font& f, bool half) -> const platform::PixelBuffer& {
        return (half ? f.m_lpFastFont_Half : f.m_lpFastFont)->m_sdAtlas.lpDT->lpSurface->Pixels();
    };
    const auto ink = [&](Font& f, bool half, int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += pixels(f, half).Get(i, j) != 0;
        return n;
    };
    // Nothing is drawn before the atlas is used; then only the cell of what is drawn.
    EXPECT_EQ(ink(lazy, false, 0, 0, 512, 144), 0);
    EXPECT_EQ(ink(lazy, true, 0, 0, 256, 256), 0);
    for (Font* f : {&lazy, &whole}) {
        f->m_bShadow = 0;
        f->m_bCenter = 1;
    }
    lazy.TextOut(&BackBuffer, 0, 0, "あ");
    const FASTFONTCHAR* a = lazy.m_lpFastFont->Find("あ");
    const FASTFONTCHAR* i = lazy.m_lpFastFont->Find("い");
    ASSERT_TRUE(a && i);
    EXPECT_GT(ink(lazy, false, a->x, a->y, 16, 16), 20);
    EXPECT_EQ(ink(lazy, false, i->x, i->y, 16, 16), 0);
    EXPECT_EQ(ink(lazy, false, 0, 0, 512, 144), ink(lazy, false, a->x, a->y, 16, 16));

    // Every glyph of both atlases, the single-byte codes one at a time (a lead byte would join the
    // next code).
    const auto drawAll = [&](Font& f) {
        f.TextOut(&BackBuffer, 0, 0, szFastFontChars);
        f.TextOut(&BackBuffer, 0, 0, "漢");
        for (int c = 0x20; c < 0x100; ++c) f.TextOut(&BackBuffer, 0, 0, std::string(1, static_cast<char>(c)));
    };
    // The single-byte grids whole; the double-byte caches cell by cell. The fixed set holds ト twice:
    // text finds its first cell, and the second one is never drawn from, so it waits for ever.
    const auto expectSameAtlases = [&](int cells, const char* when) {
        const auto same = [&](bool half, int x0, int y0, int w, int h) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    if (pixels(lazy, half).Get(x, y) != pixels(whole, half).Get(x, y)) return false;
            return true;
        };
        EXPECT_TRUE(same(true, 0, 0, 256, 256)) << when << ": single-byte atlas";
        const FastFont& atlas = *lazy.m_lpFastFont;
        for (int k = 0; k < cells; ++k) {
            const FASTFONTCHAR& c = atlas.m_lstChar[static_cast<size_t>(k)];
            if (atlas.Find(std::string_view(c.code, 2))->index == k)
                EXPECT_TRUE(same(false, c.x, c.y, 16, 16)) << when << ": cell " << k;
            else
                EXPECT_EQ(ink(lazy, false, c.x, c.y, 16, 16), 0) << when << ": cell " << k;
        }
    };
    drawAll(lazy);
    EXPECT_GT(ink(lazy, false, 0, 0, 512, 144), 258 * 20);
    // A character met later takes the next cell and is drawn there at once, as it always was.
    ASSERT_EQ(lazy.m_lpFastFont->m_nCount, 259);
    expectSameAtlases(256, "laid out at creation");

    drawAll(whole);
    for (Font* f : {&lazy, &whole}) {
        f->m_lpFastFont_Half->m_sdAtlas.bReload = 1;
        f->m_lpFastFont->m_sdAtlas.bReload = 1;
        f->m_bShadow = 1;
        f->Restore();
        f->m_bShadow = 0;
    }
    EXPECT_EQ(ink(lazy, false, 0, 0, 512, 144), 0) << "laid out again, nothing drawn";
    drawAll(lazy);
    expectSameAtlases(259, "laid out again by the restore");
}

TEST(FontFaceNameTest, CutsAtACharacterBoundaryWithinThirtyOneBytes) {
    std::string kana;
    for (int i = 0; i < 20; ++i) kana += "ア";
    const struct {
        std::string face;
        size_t length;
    } cases[] = {{"ＭＳ Ｐゴシック", 15}, {kana, 30}, {"a" + kana, 31}, {std::string(40, 'x'), 31}, {"", 0}};
    for (const auto& c : cases) {
        const std::string name = FontFaceName(c.face);
        EXPECT_EQ(name.size(), c.length) << c.face;
        EXPECT_EQ(c.face.compare(0, name.size(), name), 0);
    }
}

// Japanese and ASCII text in the system's three fonts in their windows, drawn through Direct3D;
// RT_WRITE_GOLDEN=1 writes the picture instead.
TEST_F(FontTest, ThreeFontsMatchTheKeptPicture) {
    OpenDisplay(1, 32);
    Font small, normal, large;
    small.Create("ＭＳ ゴシック", 0, 10, 10, 10, kText, 1, &window, 1, kFrame, nullptr, 1);
    MakeFont(normal, 1);
    large.Create("ＭＳ ゴシック", 0, 30, 32, 32, kText, 1, &window, 1, kFrame, nullptr, 0);
    const auto frame = Draw([&] {
        small.TextWindow(&BackBuffer, 8, 8, 0, 0, "Small 小さい字 0123\nABC xyz ｱｲｳ", 0);
        normal.TextWindow(&BackBuffer, 8, 40, 0, 0, "ステージ1 Clear!\nスコア: 12345", 8);
        large.TextWindow(&BackBuffer, 8, 90, 0, 0, "大きい Font", 0);
    });
    testing_support::ExpectMatchesGolden(frame, "graphics/text_fonts");
}

TEST_F(FontTest, SystemFontsAndTheirDigitStrips) {
    OpenDisplay(1, 32);
    Font fonts[FONT_COUNT];
    FontDesc rows[FONT_COUNT] = {fdFont[0], fdFont[1], fdFont[2]};
    ApplyFontChoice(rows, FONT_COUNT, 0, 1);
    ASSERT_EQ(CreateFonts(fonts, rows, FONT_COUNT), 1);
    EXPECT_EQ(fonts[1].m_lpWindowSD, &sdBitmap[BMP_WINDOW]);
    EXPECT_EQ(fonts[1].m_lpLowerSD, &sdBitmap[BMP_SYMBOL]);
    EXPECT_EQ(fonts[1].m_nFrameColor, 240);
    EXPECT_TRUE(fonts[0].m_lpFastFont && fonts[1].m_lpFastFont);
    EXPECT_FALSE(fonts[2].m_lpFastFont) << "the large font keeps no atlases";
    DDSURFACEDATA digits[FONT_COUNT];
    ASSERT_EQ(CreateDigitSurfaces(digits, bmpDigitDesc, FONT_COUNT, fonts, rows), 1);
    const int sizes[FONT_COUNT][2] = {{100, 10}, {160, 16}, {320, 32}};
    for (int i = 0; i < FONT_COUNT; ++i) {
        EXPECT_EQ(digits[i].nWidth, sizes[i][0]);
        EXPECT_EQ(digits[i].nHeight, sizes[i][1]);
    }
    const auto strip = Draw([&] { DDBlt(&BackBuffer, 20, 20, 160, 16, &digits[1], 0, 0, BLT_KEYED); });
    const auto text = Draw([&] { fonts[1].TextOut(&BackBuffer, 20, 20, "0123456789"); });
    EXPECT_EQ(Differences(strip, text), 0);
    EXPECT_GT(Ink(text, 20, 20, 160, 16), 100);
    for (auto& sd : digits) DDReleaseSurface(&sd);
}

}  // namespace
