/*
 * Checks the blits that mix pixels in software, for translucency, alpha and tinting, in the
 * layouts that the two back ends use. Surfaces are filled with raw pixel values, blitted once and
 * compared with results worked out by hand, because rounding, transparent pixels and the fourth
 * byte differ between layouts. At 8 bits the mix comes from a blend table, so those tests supply
 * one whose entries reveal their index. Two tests cover Direct3D render targets, where the mixing
 * is done by drawing, and the last one compares many random blits with a simple pixel loop.
 */
#include <fstream>

#include "EffectFixture.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDPaletteEffect.h"
#include "media/graphics/DDSoftBlit.h"

using testing_support::BmpSpec;
using testing_support::WriteBmp;
using V = std::vector<uint32_t>;

namespace {

// Not a real mix, but every entry different enough to show which one was taken.
void FillTable(BYTE* table) {
    // The destination index picks the row and the source index the column: destination 4 with
    // source 7 gives 4 * 7 + 7 = 35. Sums above 255 wrap to a byte.
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) table[d * 256 + s] = static_cast<BYTE>(d * 7 + s);
}

// windowMode matters for the back buffer's 16-bit layout. Only as many pixels as expect holds are
// compared.
struct MixCase {
    const char* name;
    int bpp, windowMode;
    bool backBuffer;
    V src, dst, expect;
};

// Channels are added and halved, rounding down: red 31 over none gives 15, and 255 gives 127. In
// the third A1R5G5B5 pixel, bit 13 is a red of 8, so it becomes 4 and the result is 0x900F. On the
// back buffer a source green of 31 counts as 62, and (62 + 63) >> 1 = 62 gives 0x07C0.
const MixCase kMixCases[] = {
    // Opaque red over blue; a transparent pixel (bits 15 and 13 clear); bit 13 alone counts as opaque.
    {"A1R5G5B5", 16, 1, false, {0xFC00, 0x1234, 0x2000}, {0x801F, 0x801F, 0x801F}, {0xBC0F, 0x801F, 0x900F}},
    // The full-screen back buffer is R5G6B5: green adds the doubled 5-bit source green.
    {"R5G6B5 back buffer", 16, 0, true, {0xFC00, 0x83E0}, {0x001F, 0x07E0}, {0x780F, 0x07C0}},
    {"A8R8G8B8", 32, 1, false, {0xFFFF0000, 0x00FFFFFF}, {0x000000FF, 0xFF123456}, {0xFF7F007F, 0xFF123456}},
};

class TranslucentSoftwareTest : public EffectTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(TranslucentSoftwareTest, MixesSourceAndDestinationEvenly) {
    const MixCase& c = GetParam();
    ASSERT_TRUE(Open(1, c.bpp, c.windowMode));
    DDSURFACEDATA src, dst;
    Make(src, static_cast<int>(c.src.size()), 1);
    SetRow(src, 0, c.src);
    DDSURFACEDATA* target = &BackBuffer;
    if (!c.backBuffer) {
        Make(dst, static_cast<int>(c.dst.size()), 1);
        target = &dst;
    }
    SetRow(*target, 0, c.dst);
    // The width of 8 is more than any source here holds, so the blit also has to stop at the end
    // of the source.
    EXPECT_TRUE(DDBltTranslucent(target, 0, 0, 8, 1, &src, 0, 0, 1, byBlendTable));
    V got = Row(*target, 0);
    // The back buffer's row is far longer than the case, so only the front part is compared.
    got.resize(c.expect.size());
    EXPECT_EQ(got, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TranslucentSoftwareTest, ::testing::ValuesIn(kMixCases), [](const auto& info) {
    std::string n = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in the names of parameterised tests.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(EffectTest, TranslucentOntoARenderTargetDrawsAQuadAtAlpha127) {
    ASSERT_TRUE(Open(1, 32, 1));
    WriteBmp("red.bmp", BmpSpec{4, 4, 24, V(16, 0xFF0000), {}});
    DDSURFACEDATA src;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "red.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    for (int x = 0; x < 4; ++x) PixelsOf(BackBuffer).Set(x, 0, 0xFF0000FF);
    // Recording starts after the set-up, so the single draw counted below is the blit itself.
    lpDevice->RecordDraws(true);
    DDBltTranslucent(&BackBuffer, 0, 0, 4, 4, &src, 0, 0, 1, byBlendTable);
    ASSERT_EQ(lpDevice->Draws().size(), 1u);
    // The alpha of 127 stands in the vertex colour; white leaves the texture's colours unchanged.
    // Blue keeps 255 - 127 = 128 parts, which is the 0x80 in the next check.
    EXPECT_EQ(lpDevice->Draws()[0].vertices.at(0).diffuse, 0x7FFFFFFFu);
    EXPECT_EQ(TexelOf(BackBuffer, 1, 0) & 0xFFFFFF, 0x7F0080u) << "red at 127 / 255 over blue";
}

TEST_F(EffectTest, AlphaIsClippedToBothSurfacesPixelByPixel) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA src, dst;
    Make(src, 4, 1, 0xFFFE0000);
    Make(dst, 4, 1, 0xFF000000);
    // Source column 2 falls on destination -1 and is cut off, which leaves one overlapping pixel.
    // Its red is (0xFE + 0) >> 1 = 0x7F.
    DDBltAlpha(&dst, -1, 0, 4, 1, &src, 2, 0, 0, byBlendTable, 0);
    EXPECT_EQ(Row(dst, 0), (V{0xFF7F0000, 0xFF000000, 0xFF000000, 0xFF000000}))
        << "only destination 0 from source 3: source 4 and on do not exist";
}

TEST_F(EffectTest, EightBitAlphaLooksUpTheBlendTable) {
    ASSERT_TRUE(Open(0, 8, 0));
    BYTE table[kBlendTableSize];
    FillTable(table);
    DDSURFACEDATA src, dst;
    Make(src, 4, 1);
    Make(dst, 4, 1);
    SetRow(src, 0, {0, 5, 7, 0});
    SetRow(dst, 0, {9, 0, 4, 0});
    DDBltAlpha(&dst, 0, 0, 4, 1, &src, 0, 0, 1, table, 200);
    EXPECT_EQ(Row(dst, 0), (V{9, 5, BYTE(4 * 7 + 7), 0})) << "index 0 skipped, destination 0 takes the source";
    // The first call skipped this pixel, so it still holds 9, and source 0 now looks up row 9,
    // column 0. The level of 200 has no part in either result.
    DDBltAlpha(&dst, 0, 0, 1, 1, &src, 0, 0, 0, table, 200);
    EXPECT_EQ(Row(dst, 0)[0], BYTE(9 * 7)) << "without flags source index 0 is mixed in";
}

TEST_F(EffectTest, DirectDrawAlphaMixesOnTheByteScale) {
    ASSERT_TRUE(Open(0, 16, 0));
    DDSetTransmit(255, 0, 255);
    ASSERT_EQ(dwTransmit, 0xF81Fu);
    DDSURFACEDATA src, dst;
    Make(src, 3, 1);
    Make(dst, 3, 1);
    SetRow(src, 0, {0xF800, 0xF81F, 0xF800});
    SetRow(dst, 0, {0x001F, 0x001F, 0xF81F});
    DDBltAlpha(&dst, 0, 0, 3, 1, &src, 0, 0, 1, byBlendTable, 0);
    EXPECT_EQ(Row(dst, 0), (V{0x780F, 0x001F, 0xF800})) << "(255 + 0) >> 1 = 127 -> 15; key skipped; key replaced";
    // The surfaces belong to the 16-bit display and have to go before it is closed; the same two
    // variables are then made again at 32 bits.
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
    DDRelease();

    ASSERT_TRUE(Open(0, 32, 0));
    Make(src, 1, 1, 0x00FF0000);
    Make(dst, 1, 1, 0xAB0000FF);
    DDBltAlpha(&dst, 0, 0, 1, 1, &src, 0, 0, 0, byBlendTable, 0);
    EXPECT_EQ(Row(dst, 0)[0], 0xAB7F007Fu) << "the fourth byte stays";
}

// level says how far the colour moves toward the tint, and add is an extra colour that counts only
// with D3DTOP_ADD.
struct TintCase {
    const char* name;
    int level;
    DDCOLORPAIR add;
    uint32_t expect;
};

// Each level halves the distance to the tint (200, 100, 0). Red goes from 32 to 116, 158, 179 and
// 189 = 0xBD at level 4. One more halving would give 194, so level 5 is a case of its own that
// takes the tint exactly. The add colour joins before the halving: (32 + 64 + 200) / 2 = 148 =
// 0x94.
const TintCase kTintCases[] = {
    {"level 1 half way", 1, {}, 0xFF745230},
    {"level 4 almost the tint", 4, {}, 0xFFBD6106},
    {"level 5 the tint", 5, {}, 0xFFC86400},
    {"level 0 nothing", 0, {}, 0xFF204060},
    {"add colour", 1, {0xFF400000, D3DTOP_ADD}, 0xFF945230},
    {"other operations ignored", 1, {0xFF400000, D3DTOP_MODULATE}, 0xFF745230},
};

class TintTest : public EffectTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintTest, Direct3DSoftwareMovesTowardThePaletteEntry) {
    const TintCase& c = GetParam();
    ASSERT_TRUE(Open(1, 32, 1));
    PALETTEENTRY palette[256] = {};
    palette[3] = {200, 100, 0, 0};
    DDSURFACEDATA src, dst;
    Make(src, 1, 1, 0xFF204060);
    Make(dst, 1, 1, 0xFF204060);
    DDBltColorChange(&dst, 0, 0, 1, 1, &src, 0, 0, 1, palette, byBlendTable, 3, c.level, &c.add);
    EXPECT_EQ(Row(dst, 0)[0], c.expect);
}

INSTANTIATE_TEST_SUITE_P(Levels, TintTest, ::testing::ValuesIn(kTintCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST_F(EffectTest, TintOfSixteenBitTexturesAndBackBuffer) {
    ASSERT_TRUE(Open(1, 16, 0));
    PALETTEENTRY palette[256] = {};
    palette[3] = {255, 255, 0, 0};
    DDSURFACEDATA src, dst;
    Make(src, 2, 1);
    Make(dst, 2, 1, 0x1234);
    // 0x8000 is opaque black. 0x0001 has bits 15 and 13 clear, so it is transparent and its
    // destination pixel must stay 0x1234.
    SetRow(src, 0, {0x8000, 0x0001});
    // 0x40 of 255 counts as 7 of 31. Blue has no tint, so it ends at (0 + 7 + 0) >> 1 = 3.
    const DDCOLORPAIR add{0xFF404040, D3DTOP_ADD};
    DDBltColorChange(&dst, 0, 0, 2, 1, &src, 0, 0, 1, palette, byBlendTable, 3, 1, &add);
    EXPECT_EQ(Row(dst, 0), (V{0x8000 | 19 << 10 | 19 << 5 | 3, 0x1234})) << "(0 + 7 + 31) >> 1 per channel";
    // Without an add colour the pointer may be null. The back buffer has 6 bits of green, hence 62
    // instead of 31.
    DDBltColorChange(&BackBuffer, 0, 0, 1, 1, &src, 0, 0, 1, palette, byBlendTable, 3, 5, nullptr);
    EXPECT_EQ(TexelOf(BackBuffer, 0, 0), 31u << 11 | 62u << 5) << "the pure tint, green doubled";
}

TEST_F(EffectTest, DirectDrawTintAveragesLevelTimes) {
    ASSERT_TRUE(Open(0, 8, 0));
    BYTE table[kBlendTableSize];
    FillTable(table);
    DDSURFACEDATA src, dst;
    Make(src, 3, 1);
    Make(dst, 3, 1, 1);
    SetRow(src, 0, {5, 0, 9});
    DDBltColorChange(&dst, 0, 0, 3, 1, &src, 0, 0, 1, palBase, table, 3, 2, nullptr);
    // The pixel picks the row and the tint the column, and the result is looked up again for the
    // second level: 5 gives 5 * 7 + 3 = 38, then 38 * 7 + 3 = 269, which wraps to 13. Source index
    // 0 is transparent and leaves the 1.
    EXPECT_EQ(Row(dst, 0), (V{table[table[5 * 256 + 3] * 256 + 3], 1, table[table[9 * 256 + 3] * 256 + 3]}));
    DDBltColorChange(&dst, 0, 0, 3, 1, &src, 0, 0, 1, palBase, table, 3, -1, nullptr);
    EXPECT_EQ(Row(dst, 0), (V{5, 1, 9})) << "a negative level copies";
    // The copy has just overwritten the row, so it is set back to 1s to show that level 0 draws
    // nothing.
    SetRow(dst, 0, {1, 1, 1});
    DDBltColorChange(&dst, 0, 0, 3, 1, &src, 0, 0, 1, palBase, table, 3, 0, nullptr);
    EXPECT_EQ(Row(dst, 0), (V{1, 1, 1}));
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
    DDRelease();

    ASSERT_TRUE(Open(0, 16, 0));
    PALETTEENTRY palette[256] = {};
    palette[3] = {31, 63, 0, 0};  // 16-bit DirectDraw palettes hold the surface's precision
    Make(src, 1, 1, 0x0000);
    Make(dst, 1, 1);
    // The key must differ from the source's 0x0000, or flag 1 would skip the only pixel.
    dwTransmit = 0xF81F;
    DDBltColorChange(&dst, 0, 0, 1, 1, &src, 0, 0, 1, palette, table, 3, 1, nullptr);
    EXPECT_EQ(Row(dst, 0)[0], 15u << 11 | 31u << 5) << "127 on the byte scale";
    // The second average gives (127 + 255) >> 1 = 191, stored as 191 >> 3 = 23 in red and 191 >> 2
    // = 47 in green. It starts again from the source, not from the result of the call before.
    DDBltColorChange(&dst, 0, 0, 1, 1, &src, 0, 0, 1, palette, table, 3, 2, nullptr);
    EXPECT_EQ(Row(dst, 0)[0], 23u << 11 | 47u << 5) << "191 on the byte scale";
}

TEST_F(EffectTest, BlendTableIsReadWholeOrLeftAlone) {
    ASSERT_TRUE(Open(0, 8, 0));
    BYTE table[kBlendTableSize];
    FillTable(table);
    EXPECT_FALSE(DDLoadBlendTable(table, "bmp\\hbt\\hbt00.dat"));
    // Entry 300 is row 1, column 44, still as FillTable wrote it: a missing file returns false and
    // changes nothing.
    EXPECT_EQ(table[300], BYTE(1 * 7 + 44));
    std::filesystem::create_directories("bmp/hbt");
    std::ofstream("bmp/hbt/hbt01.dat", std::ios::binary) << std::string(1000, '\x05');
    // A file of only 1000 bytes still counts as success. Entry 1000, the first one not covered, is
    // row 3, column 232.
    EXPECT_TRUE(DDLoadBlendTable(table, "bmp\\hbt\\hbt01.dat"));
    EXPECT_EQ(table[999], 5);
    EXPECT_EQ(table[1000], BYTE(3 * 7 + 232)) << "a short file leaves the rest";
    std::ofstream("bmp/hbt/hbt02.dat", std::ios::binary) << std::string(kBlendTableSize, '\x09');
    EXPECT_TRUE(DDLoadBlendTable(table, "bmp\\hbt\\hbt02.dat"));
    EXPECT_EQ(table[kBlendTableSize - 1], 9);
    DDRelease();

    ASSERT_TRUE(Open(1, 32, 1));
    FillTable(table);
    // The file exists and is full of 9s, so an entry of 5 shows that it was not read although the
    // call returns true.
    EXPECT_TRUE(DDLoadBlendTable(table, "bmp\\hbt\\hbt02.dat"));
    EXPECT_EQ(table[5], 5) << "Direct3D reads nothing";
}

TEST_F(EffectTest, ChangeColorFromWhiteIsTheHardwareAlphaOfTheColour) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA tinted, mixed, white, colour;
    for (DDSURFACEDATA* sd : {&tinted, &mixed, &white, &colour})
        ASSERT_TRUE(DDCreateSurface(sd, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDClearSurfaceColor(&white, 0xFFFFFFFF);
    DDClearSurfaceColor(&colour, 0xFF30C060);
    for (int level : {0, 100, 255}) {
        // Both pictures are painted anew for each level, since the calls below draw over them. The
        // upper half is opaque and the lower has alpha 0x80, and the loop below samples one pixel
        // of each.
        for (DDSURFACEDATA* sd : {&tinted, &mixed}) {
            DDFillRectColor(sd, 0, 0, 8, 4, 0xFF2040FF);
            DDFillRectColor(sd, 0, 4, 8, 4, 0x80FF8000);
        }
        DDChangeColor(&tinted, 0, 0, 8, 8, &white, level, 0x30, 0xC0, 0x60);
        DDBltAlpha(&mixed, 0, 0, 8, 8, &colour, 0, 0, 1, byBlendTable, level);
        for (int y = 0; y < 8; y += 4) EXPECT_EQ(TexelOf(tinted, 3, y), TexelOf(mixed, 3, y)) << level << " row " << y;
    }
    // This relies on 255 being the last level in the list, as tinted still holds the result of
    // that pass.
    EXPECT_EQ(TexelOf(tinted, 0, 0), 0xFF2040FFu) << "level 255 leaves the picture";
}

// DirectDraw's 32-bit translucent blit takes rows eight pixels at a time: random pictures with the
// transparent colour on both sides (and fourth bytes that must survive), with and without the
// source key, partly off both surfaces, against the mean of every pixel worked out here.
TEST_F(EffectTest, DirectDrawTranslucentRowsMixEveryPixel) {
    ASSERT_TRUE(Open(0, 32, 1));
    DDSURFACEDATA src, dst;
    const int sw = 45, sh = 20, dw = 60, dh = 30;
    Make(src, sw, sh);
    // A fixed seed repeats the same pictures and positions in every run, so a failing round can be
    // reproduced. The low bits of such a generator repeat quickly, and the small remainders taken
    // below depend on them, so higher bits are mixed in.
    uint32_t seed = 5;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return seed ^ seed >> 15;
    };
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) PixelsOf(src).Set(x, y, next() % 5 == 0 ? (next() & 0xFF000000u) | dwTransmit : next());
    for (int round = 0; round < 200; ++round) {
        Make(dst, dw, dh);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                PixelsOf(dst).Set(x, y, next() % 6 == 0 ? (next() & 0xFF000000u) | dwTransmit : next());
        // The blit writes into dst, so the expected values have to come from the picture as it was
        // before.
        const platform::PixelBuffer before = PixelsOf(dst);
        // x runs from -10 to 59 and sx from -5 to 44, with y and sy alike, so rectangles cross the
        // edges of both surfaces. Widths from 0 to 49 include empty blits, which must still return
        // true, and rows that are no multiple of eight.
        const int x = static_cast<int>(next() % 70) - 10, y = static_cast<int>(next() % 40) - 10;
        const int w = static_cast<int>(next() % 50), h = static_cast<int>(next() % 25);
        const int sx = static_cast<int>(next() % 50) - 5, sy = static_cast<int>(next() % 25) - 5;
        const int flags = static_cast<int>(next() % 2);
        ASSERT_TRUE(DDBltTranslucent(&dst, x, y, w, h, &src, sx, sy, flags, nullptr));
        for (int ty = 0; ty < dh; ++ty)
            for (int tx = 0; tx < dw; ++tx) {
                // Pixels outside the clipped rectangle keep this value, so writing past an edge
                // fails as well.
                uint32_t expect = before.Get(tx, ty);
                const int i = tx - x, j = ty - y;
                if (i >= 0 && j >= 0 && i < w && j < h && sx + i >= 0 && sy + j >= 0 && sx + i < sw && sy + j < sh) {
                    const uint32_t s = PixelsOf(src).Get(sx + i, sy + j), d = expect;
                    // The source key is tested first and leaves the destination as it is. With
                    // flags 0 a key-coloured source counts as an ordinary colour.
                    if (flags == 1 && (s & 0xFFFFFF) == dwTransmit) {
                    } else if ((d & 0xFFFFFF) == dwTransmit) {
                        // A destination in the key colour takes the source whole, fourth byte
                        // included, whereas a mixed pixel keeps the destination's fourth byte.
                        expect = s;
                    } else {
                        expect = d & 0xFF000000u;
                        for (int shift = 0; shift < 24; shift += 8)
                            expect |= (((s >> shift & 0xFF) + (d >> shift & 0xFF)) >> 1) << shift;
                    }
                }
                ASSERT_EQ(PixelsOf(dst).Get(tx, ty), expect) << "round " << round << " at " << tx << "," << ty;
            }
        DDReleaseSurface(&dst);
    }
}

}  // namespace
