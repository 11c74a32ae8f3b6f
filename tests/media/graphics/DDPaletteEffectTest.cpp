/*
 * Checks palette blending, palette cycling, frame-by-frame fades and the tinting of surfaces, by
 * comparing palette entries and pixels with values worked out by hand. The first test works on
 * plain arrays; the others open a Direct3D or DirectDraw display first, because the same call can
 * blend a palette, blend pixels or only log a message depending on back end and depth. A fade
 * keeps its angle between calls, so the order and number of calls within a test are part of what
 * is checked. Tests that switch back ends release the first display before opening the next. The
 * last part runs one tint test over several display modes and uses a second drawing routine as its
 * reference.
 */
#include <cmath>

#include "GraphicsFixture.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDPaletteEffect.h"
#include "media/graphics/DDSoftBlit.h"
#include "media/graphics/DDSurface.h"

namespace {

// Turns an entry into a vector in the order red, green, blue, flags, so that one EXPECT_EQ
// compares all four and prints them on failure.
std::vector<int> Entry(const PALETTEENTRY& e) { return {e.peRed, e.peGreen, e.peBlue, e.peFlags}; }

// Gives each index its own colour, so a misplaced entry shows up: entry 200 is (200, 55, 100). The
// flags value 7 differs from PC_RESERVED, which reveals whether a call rewrote the flags.
void Spread(PALETTEENTRY* palette) {
    for (int i = 0; i < 256; ++i)
        palette[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 7};
}

// The pixel at (x, y) of a 32-bit DirectDraw surface.
uint32_t At(DDSURFACEDATA& sd, int x, int y) { return PixelOf(sd, x, y); }

TEST_F(GraphicsTest, BlendPaletteMixesTheRangeWithTheColour) {
    PALETTEENTRY source[256], out[256];
    Spread(source);
    Spread(out);
    // Marks the neighbours just outside the range 10 to 12; both ends of the range are inclusive,
    // so these two must survive.
    out[9] = out[13] = PALETTEENTRY{1, 2, 3, 4};
    DDBlendPalette(out, 10, 12, 256, 0, 0, 0, source);
    EXPECT_EQ(Entry(out[10]), (std::vector<int>{10, 245, 5, PC_RESERVED})) << "level 256 keeps the source";
    EXPECT_EQ(Entry(out[9]), (std::vector<int>{1, 2, 3, 4})) << "outside the range";
    EXPECT_EQ(Entry(out[13]), (std::vector<int>{1, 2, 3, 4}));
    DDBlendPalette(out, 10, 12, 0, 40, 50, 60, source);
    EXPECT_EQ(Entry(out[12]), (std::vector<int>{40, 50, 60, PC_RESERVED})) << "level 0 gives the colour";
    source[20] = PALETTEENTRY{255, 255, 255, 0};
    // The blend rounds down: 255 * 128 / 256 is 127.5, and 127 is expected.
    DDBlendPalette(out, 20, 20, 128, 0, 0, 0, source);
    EXPECT_EQ(Entry(out[20]), (std::vector<int>{127, 127, 127, PC_RESERVED})) << "white half way to black";
}

// Rotates the inclusive range 208 to 211 by one place. Direction 1 moves entries down, the first
// wrapping to the end (a, b, c, d becomes b, c, d, a); direction 0 moves them up, and 2 leaves
// them alone.
TEST_F(GraphicsTest, CyclePaletteRotatesTheRangeEitherWay) {
    ASSERT_TRUE(Open(0, 8, 0));
    PALETTEENTRY palette[256];
    Spread(palette);
    const PALETTEENTRY a = palette[208], b = palette[209], c = palette[210], d = palette[211];
    const struct {
        int direction;
        PALETTEENTRY expect[4];
    } cases[] = {{1, {b, c, d, a}}, {0, {d, a, b, c}}, {2, {a, b, c, d}}};
    for (const auto& k : cases) {
        PALETTEENTRY out[256];
        Spread(out);
        // The same array is source and destination, so the wrapped entry must be saved before it
        // is overwritten. The neighbours 207 and 212 are checked afterwards for a range that is
        // one too wide.
        DDCyclePalette(out, 208, 211, 1, k.direction, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Entry(out[208 + i]), Entry(k.expect[i])) << "direction " << k.direction << " entry " << i;
        EXPECT_EQ(Entry(out[207]), Entry(palette[207]));
        EXPECT_EQ(Entry(out[212]), Entry(palette[212]));
    }
}

// The brightness follows the sine of an angle that starts at 90 degrees and drops by the step
// after each call. With step 10 the calls draw at 90, 80 and so on; the tenth draws at 0, returns
// true and rewinds the angle, so the eleventh shows the source colours again.
TEST_F(GraphicsTest, FadeOutTakesTenFramesOfStepTenThenStartsAgain) {
    ASSERT_TRUE(Open(0, 8, 0));
    PALETTEENTRY source[256], out[256];
    Spread(source);
    Spread(out);
    for (int call = 1; call <= 9; ++call) EXPECT_FALSE(DDFadeOut(out, 0, 255, 0, 0, 0, 10, source, 0)) << call;
    EXPECT_TRUE(DDFadeOut(out, 0, 255, 0, 0, 0, 10, source, 0));
    EXPECT_EQ(Entry(out[200]), (std::vector<int>{0, 0, 0, PC_RESERVED})) << "the tenth frame is fully faded";
    EXPECT_EQ(Entry(lpDDPal->Entries()[200]), Entry(out[200])) << "handed to the display";
    EXPECT_FALSE(DDFadeOut(out, 0, 255, 0, 0, 0, 10, source, 0)) << "a new fade";
    EXPECT_EQ(Entry(out[200]), (std::vector<int>{200, 55, 100, PC_RESERVED})) << "drawn at 90 degrees";

    // A fade-in runs on its own angle; finish draws the visible picture and ends it.
    EXPECT_FALSE(DDFadeIn(out, 0, 255, 0, 0, 0, 100, source, 0));
    EXPECT_EQ(Entry(out[200]), (std::vector<int>{0, 0, 0, PC_RESERVED}));
    // The first call drew at angle 0, which is black; adding 100 passes 90 degrees, so the second
    // call is the last.
    EXPECT_TRUE(DDFadeIn(out, 0, 255, 0, 0, 0, 100, source, 0)) << "step 100 ends on the second call";
    // The fade-out begun above has drawn only its first frame. A last argument of 1 takes it
    // straight to its end, which for a fade-out is the target colour, and reports it finished.
    EXPECT_TRUE(DDFadeOut(out, 0, 255, 0, 0, 0, 10, source, 1));
    EXPECT_EQ(Entry(out[200]), (std::vector<int>{0, 0, 0, PC_RESERVED}));
}

// Step 30 gives four frames, at 90, 60, 30 and 0 degrees. The colour passed is (9, 9, 9), yet the
// last frame must be pure black: on this path the veil ignores the colour.
TEST_F(GraphicsTest, Direct3DFadeVeilsTheBackBufferInBlack) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDClearSurfaceColor(&BackBuffer, 0xFFC8C8C8);
    PALETTEENTRY palette[256];
    EXPECT_FALSE(DDFadeOut(palette, 0, 255, 9, 9, 9, 30, palette, 0));
    EXPECT_EQ(TexelOf(BackBuffer, 5, 5) & 0xFFFFFF, 0xC8C8C8u) << "alpha 0 at 90 degrees";
    EXPECT_FALSE(DDFadeOut(palette, 0, 255, 9, 9, 9, 30, palette, 0));
    // At 60 degrees 255 * 0.866 truncates to 220, so the veil's alpha is 35. A channel of 200 then
    // becomes (200 * 220 + 127) / 255 = 173, the 127 rounding to nearest.
    const int alpha = 255 - static_cast<int>(255 * std::sin(60 * 3.14159265358979323846 / 180));
    const uint32_t expect = (0xC8 * (255 - alpha) + 127) / 255;
    EXPECT_EQ(TexelOf(BackBuffer, 5, 5) & 0xFF, expect);
    EXPECT_FALSE(DDFadeOut(palette, 0, 255, 9, 9, 9, 30, palette, 0));
    EXPECT_TRUE(DDFadeOut(palette, 0, 255, 9, 9, 9, 30, palette, 0));
    EXPECT_EQ(TexelOf(BackBuffer, 600, 400) & 0xFFFFFF, 0u) << "the last frame is black";
}

TEST_F(GraphicsTest, DirectDrawFadeBlendsTheFrozenPicture) {
    ASSERT_TRUE(Open(0, 32, 0));
    DDClearSurfaceColor(&BackBuffer, 0x00C86432);
    PALETTEENTRY palette[256];
    EXPECT_FALSE(DDFadeOut(palette, 0, 255, 0, 0, 0, 30, palette, 0));
    // Painting the back buffer white between frames proves that the second frame is computed from
    // the saved picture: had it read the buffer again, the result would be a grey instead of the
    // dimmed first colour.
    DDClearSurfaceColor(&BackBuffer, 0x00FFFFFF);
    EXPECT_FALSE(DDFadeOut(palette, 0, 255, 0, 0, 0, 30, palette, 0));
    // 60 degrees: level 221 of the picture frozen at the first frame.
    const int level = static_cast<int>(256 * std::sin(60 * 3.14159265358979323846 / 180));
    // With level 221 the channels 200, 100 and 50 become 172, 86 and 43. Each product is shifted
    // down by 8 before being moved to its place, so no fraction spills into the channel below.
    EXPECT_EQ(At(BackBuffer, 3, 3) & 0xFFFFFF,
              static_cast<uint32_t>((0xC8 * level) >> 8 << 16 | (0x64 * level) >> 8 << 8 | (0x32 * level) >> 8));
}

TEST_F(GraphicsTest, FadeUnPalBlendsEveryPixelAtSixteenAndThirtyTwoBits) {
    ASSERT_TRUE(Open(0, 16, 0));
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 4, 2, 0, 1, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 4, 2, 0, 1, 0, 0, 0));
    DDClearSurfaceColor(&src, 0xFFFF);
    EXPECT_EQ(DDFade_UnPal(&dst, 256, 0, 0, 0, &src), 1);
    EXPECT_EQ(PixelOf(dst, 3, 1), 0xFFFFu) << "the maximum survives the round trip";
    // The pixel is (10, 20, 30) in 5:6:5. Even level 256 returns (9, 19, 29), so at 16 bits a
    // full-level blend is not an exact copy.
    DDClearSurfaceColor(&src, 10 << 11 | 20 << 5 | 30);
    EXPECT_EQ(DDFade_UnPal(&dst, 256, 0, 0, 0, &src), 1);
    EXPECT_EQ(PixelOf(dst, 0, 0), static_cast<uint32_t>(9 << 11 | 19 << 5 | 29)) << "one step lower";
    EXPECT_EQ(DDFade_UnPal(&dst, 0, 255, 0, 0, &src), 1);
    EXPECT_EQ(PixelOf(dst, 0, 0), static_cast<uint32_t>(31 << 11)) << "level 0 is the colour";
    // A surface that was never created must make the call return 0.
    DDSURFACEDATA none;
    EXPECT_EQ(DDFade_UnPal(&dst, 0, 255, 0, 0, &none), 0);
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
    DDRelease();

    ASSERT_TRUE(Open(0, 32, 0));
    ASSERT_TRUE(DDCreateSurface(&src, 4, 2, 0, 1, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 4, 2, 0, 1, 0, 0, 0));
    // Source and destination get different fourth bytes, 0x11 and 0x77, so the result shows which
    // one is kept: the destination's.
    DDClearSurfaceColor(&src, 0x11804020);
    DDClearSurfaceColor(&dst, 0x77000000);
    EXPECT_EQ(DDFade_UnPal(&dst, 128, 0, 0, 255, &src), 1);
    // Half of 0x80 is 0x40 and half of 0x40 is 0x20. Blue mixes 255 with 0x20: 36736 >> 8 = 143,
    // giving 0x7740208F in all.
    EXPECT_EQ(PixelOf(dst, 2, 1), 0x77402000u | ((255 * 128 + 128 * 0x20) >> 8)) << "fourth byte kept";
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
}

// Entries are taken to hold channel values already in display precision: the low 5, 6 and 5 bits
// are packed without scaling, so (1, 2, 3) stays 1, 2, 3 and 255 is cut to the channel's maximum.
// Under Direct3D the call returns 0 and logs a message.
TEST_F(GraphicsTest, PalToRGB16MasksEachChannel) {
    ASSERT_TRUE(Open(0, 16, 0));
    ASSERT_EQ(cmSurface.nMaxG, 63) << "5:6:5 display";
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{31, 63, 31, 0}), 0xFFFF);
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{255, 255, 255, 0}), 0xFFFF);
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{1, 2, 3, 0}), 1 << 11 | 2 << 5 | 3);
    DDRelease();
    ASSERT_TRUE(Open(1, 32, 1));
    EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{31, 63, 31, 0}), 0);
    EXPECT_TRUE(Has(DebugLines(), "DDPalToRGB16はDirect3Dでは未対応"));
}

// A texture tinted in place reads a copy of itself; inside an open sprite batch as well, where the
// copy must not wait for the batch to end.
TEST_F(GraphicsTest, ChangeColorMultipliesTheSurfaceByTheColour) {
    ASSERT_TRUE(Open(1, 32, 1));
    for (bool batch : {false, true}) {
        DDSURFACEDATA sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
        DDClearSurfaceColor(&sd, 0xFFC86432);
        if (batch) DDBeginBatch(0);
        EXPECT_EQ(DDChangeColor(&sd, 0, 0, 8, 8, 255, 0, 0, 0), 1);
        EXPECT_EQ(TexelOf(sd, 4, 4), 0xFFC86432u) << "alpha 255 leaves it; batch " << batch;
        EXPECT_EQ(DDChangeColor(&sd, 0, 0, 8, 8, 0, 255, 128, 0), 1);
        // Green is 100 * 128 / 255 rounded to nearest, which is 50; red is multiplied by 255 and
        // stays, blue by 0 and vanishes.
        const uint32_t g = (0x64 * 128 + 127) / 255;
        // Read before the batch is closed, so the tint must already be in the texture at this
        // point. Were it drawn a second time by DDEndBatch, green would fall from 50 to 25.
        EXPECT_EQ(TexelOf(sd, 4, 4) & 0xFFFFFF, 0xC80000u | g << 8) << "fully multiplied; batch " << batch;
        if (batch) {
            DDEndBatch();
            EXPECT_EQ(TexelOf(sd, 4, 4) & 0xFFFFFF, 0xC80000u | g << 8) << "the batch drew nothing more";
        }
        DDReleaseSurface(&sd);
    }
    DDRelease();

    ASSERT_TRUE(Open(0, 32, 0));
    // DirectDraw draws no tint but still returns 1, so a caller cannot tell from the result; only
    // the debug line shows it.
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 8, 8, 0, 1, 2, 3), 1);
    EXPECT_TRUE(Has(DebugLines(), "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,"
                                  "int nAlpha,BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応"));
}

// A palette bitmap smaller than the 16 x 16 block: only the entries its pixels cover change; under
// Direct3D transparent pixels leave their entries too.
TEST_F(GraphicsTest, PaletteFromPixelsLeavesEntriesTheBitmapDoesNotCover) {
    // Entry n is read from column n % 16 of row 8 + n / 16. This bitmap has 4 columns and 10 rows,
    // so only entries 0 to 3 and 16 to 19 have a pixel. The pixel for entry 1, at column 1 of row
    // 8, is (0x20, 0, 8).
    testing_support::BmpSpec small{4, 10, 24, {}, {}};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 4; ++x) small.pixels.push_back(y < 8 ? 0xFF00FF : static_cast<uint32_t>(0x10 * (x + 1) << 16 | y));
    testing_support::WriteBmp("bmp\\Small.bmp", small);
    for (int direct3D : {0, 1}) {
        ASSERT_TRUE(Open(direct3D, 32, direct3D));
        // lpDTCon is set only while Direct3D is open. The key chosen is exactly the colour of
        // column 2 in row 8, so entry 2 is the one that must be skipped.
        if (lpDTCon) DDSetTransmit(0x30, 0, 8);
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Small.bmp", 1, 32, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0), 0);
        PALETTEENTRY palette[256];
        // The filler (9, 9, 9, 9) matches no colour in the bitmap, so an entry still holding it
        // was not written.
        std::fill(std::begin(palette), std::end(palette), PALETTEENTRY{9, 9, 9, 9});
        EXPECT_EQ(DDSetPalette_UnPal(palette, &sd), 1);
        EXPECT_EQ(Entry(palette[1]), (std::vector<int>{0x20, 0, 8, direct3D ? 255 : 0})) << direct3D;
        EXPECT_EQ(Entry(palette[4]), (std::vector<int>{9, 9, 9, 9})) << "column 4 is outside";
        EXPECT_EQ(Entry(palette[32]), (std::vector<int>{9, 9, 9, 9})) << "row 10 is outside";
        // (0x30, 0, 8) is the transparent colour under Direct3D.
        EXPECT_EQ(Entry(palette[2]), direct3D ? (std::vector<int>{9, 9, 9, 9}) : (std::vector<int>{0x30, 0, 8, 0}));
        DDSURFACEDATA none;
        EXPECT_EQ(DDSetPalette_UnPal(palette, &none), 0);
        DDReleaseSurface(&sd);
        DDRelease();
    }
}

// The screen colour of stage play: the whole back buffer tinted in place.
struct ScreenTintCase {
    // Becomes the ending of the generated test's name.
    const char* name;
    int direct3D, bpp, windowMode;
};

// Direct3D runs in both depths and, at 16 bits, both windowed and full screen. The DirectDraw rows
// are there to show that the picture stays untouched at each depth.
const ScreenTintCase kScreenTintCases[] = {
    {"d3d32", 1, 32, 1}, {"d3d16", 1, 16, 1}, {"d3d16full", 1, 16, 0},
    {"dd32", 0, 32, 0},  {"dd16", 0, 16, 0},  {"dd8", 0, 8, 0},
};

// The tint (0x84, 0x29, 0xFF): 16-bit textures hold it exactly (0x84 is 16 of 31, 0x29 is 5 of 31), so
// the picture filled with it shows the colour itself on every display.
constexpr BYTE kRed = 0x84, kGreen = 0x29, kBlue = 0xFF;

// Opens the display mode of the current parameter and offers helpers that paint, tint and read
// back the whole back buffer. The helpers are static and work on the global BackBuffer, so they
// may be called only while that display is open.
class ScreenTintTest : public GraphicsTest, public ::testing::WithParamInterface<ScreenTintCase> {
protected:
    // The base set-up runs before the display is opened. If opening fails, the fatal assertion
    // keeps the test body from running.
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(Open(GetParam().direct3D, GetParam().bpp, GetParam().windowMode));
    }
    // The pixel store hangs off a different member for each back end; lpDTCon tells which one is
    // open.
    static platform::PixelBuffer& Back() {
        return lpDTCon ? BackBuffer.lpDT->lpSurface->Pixels() : BackBuffer.lpDDS->lpDDSurface->Pixels();
    }
    // Every pixel of the back buffer a different value of its depth.
    static void Paint() {
        // 32 bits needs its own case because shifting a 32-bit value by 32 is undefined; its mask
        // also leaves the fourth byte 0. The pattern depends only on x and y, so painting again
        // restores exactly the same picture.
        const uint32_t mask = nBpp == 32 ? 0xFFFFFFu : (1u << nBpp) - 1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) Back().Set(x, y, static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) & mask);
    }
    // Copies the pixels row by row, so the pixel (x, y) is at index 640 * y + x.
    static std::vector<uint32_t> Picture() {
        std::vector<uint32_t> out;
        out.reserve(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) out.push_back(Back().Get(x, y));
        return out;
    }
    // The painted picture tinted at the level, with or without a sprite batch open around the call.
    static std::vector<uint32_t> Tinted(int level, bool batch) {
        // The tint changes the buffer in place, so each run must start from a fresh picture;
        // otherwise the levels would pile up on one another.
        Paint();
        if (batch) DDBeginBatch(1);
        EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 640, 480, level, kRed, kGreen, kBlue), 1);
        // The batch is closed before the picture is read, so anything it drew late would show up
        // in the comparison.
        if (batch) DDEndBatch();
        return Picture();
    }
};

// On the back buffer the tint mixes towards the colour, unlike the multiplication expected of an
// ordinary surface above: level 0 gives the plain colour whatever was there. The reference is a
// surface filled with the colour and laid over the same picture by DDBltAlpha, and the two results
// must agree in every pixel.
TEST_P(ScreenTintTest, BackBufferTintIsTheColourLaidOverThePicture) {
    Paint();
    const std::vector<uint32_t> painted = Picture();
    DDSURFACEDATA filled;
    // The filled surface exists only under Direct3D. The DirectDraw runs leave the loop body early
    // and return before the release at the end, so they never touch it.
    if (lpDTCon) {
        ASSERT_TRUE(DDCreateSurface(&filled, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
        DDClearSurfaceColor(&filled, 0xFF000000u | kRed << 16 | kGreen << 8 | kBlue);
    }
    for (int level : {255, 0, 100, 200}) {
        for (bool batch : {false, true}) {
            const std::vector<uint32_t> tinted = Tinted(level, batch);
            if (!lpDTCon) {
                EXPECT_TRUE(tinted == painted) << "DirectDraw has no tint: level " << level;
                continue;
            }
            // Restores the picture that the tint has just changed, so that the reference blend
            // starts from the same pixels.
            Paint();
            DDBltAlpha(&BackBuffer, 0, 0, 640, 480, &filled, 0, 0, 0, byBlendTable, level);
            EXPECT_TRUE(tinted == Picture()) << "DDBltAlpha of the colour at level " << level << "; batch " << batch;
            if (level == 255) {
                EXPECT_TRUE(tinted == painted) << "level 255 leaves the picture; batch " << batch;
            }
        }
    }
    if (!lpDTCon) {
        EXPECT_TRUE(Has(DebugLines(), "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,"
                                      "int nHeight,int nAlpha,BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応"));
        return;
    }
    // The exact figures are checked at 32 bits only, where the channels are stored at full
    // precision.
    if (nBpp == 32) {
        // Each channel is (colour x (255 - level) + picture x level + 127) / 255: level 0 is the colour,
        // and at level 100 a black pixel becomes 155/255 of it: red (0x84 x 155 + 127) / 255 = 80,
        // green (0x29 x 155 + 127) / 255 = 25, blue (0xFF x 155 + 127) / 255 = 155.
        EXPECT_EQ(Tinted(0, false)[640 * 7 + 9], 0x8429FFu);
        // The preceding call left the whole buffer in the tint colour; one pixel is set to black
        // so that the level 100 result there comes from the colour's share alone.
        Back().Set(3, 2, 0);
        DDChangeColor(&BackBuffer, 0, 0, 640, 480, 100, kRed, kGreen, kBlue);
        EXPECT_EQ(Back().Get(3, 2), 80u << 16 | 25u << 8 | 155u);
    }
    DDReleaseSurface(&filled);
}

// Names each run after its case instead of its index; GoogleTest requires these names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(BackEnds, ScreenTintTest, ::testing::ValuesIn(kScreenTintCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
