// One small scene (fills, keyed and opaque blits over the edges, stretched and cell-mirrored pictures,
// a circle, a fill batch, bitmap text, a sorting batch and a translucent blit) drawn through each back
// end from the same 8-bit bitmaps and palette, as the program starts up, and compared pixel for pixel
// with the picture kept in tests/fixtures/graphics. RT_WRITE_GOLDEN=1 writes the pictures instead.
#include <cmath>

#include "FramePng.h"
#include "GraphicsFixture.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDBmpText.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDPlot.h"
#include "media/graphics/DDSurface.h"

using testing_support::BmpSpec;
using testing_support::WriteBmp;

namespace {

constexpr int kSceneW = 160, kSceneH = 120;

// Entry 0 is the transparent magenta; then black, white, the background blue, red, green, blue,
// yellow, orange, cyan; the rest a spread.
BmpSpec ScenePaletteBitmap() {
    const uint32_t named[] = {0xFF00FF, 0x000000, 0xFFFFFF, 0x203060, 0xFF4040,
                              0x40C840, 0x4060FF, 0xFFDC00, 0xFF8000, 0x00C8C8};
    BmpSpec s{16, 24, 8, {}, {}};
    for (uint32_t i = 0; i < 256; ++i)
        s.colors.push_back(i < 10 ? named[i] : i << 16 | (255 - i) << 8 | ((i * 7) & 0xFF));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) s.pixels.push_back(y < 8 ? 0 : (y - 8) * 16 + x);
    return s;
}

// Four 16 x 16 cells in a row: a red ball with a black rim, a green right triangle, a white and blue
// checkerboard without transparency, a yellow "F".
BmpSpec SpriteSheet() {
    BmpSpec s{64, 16, 8, {}, ScenePaletteBitmap().colors};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            int c = x / 16, cx = x % 16;
            double r2 = (cx - 7.5) * (cx - 7.5) + (y - 7.5) * (y - 7.5);
            uint32_t v = 0;
            if (c == 0) v = r2 < 36 ? 4 : r2 < 56 ? 1 : 0;
            if (c == 1) v = cx == 0 ? 1 : cx < y ? 5 : 0;
            if (c == 2) v = (cx / 4 + y / 4) % 2 ? 6 : 2;
            if (c == 3) v = (cx >= 3 && cx < 6 && y >= 2 && y < 14) || (y >= 2 && y < 5 && cx < 13) ||
                                    (y >= 7 && y < 9 && cx < 10)
                                ? 7
                                : 0;
            s.pixels.push_back(v);
        }
    return s;
}

// A character sheet of 16 x 16 cells of 4 x 6: each cell shows its own byte in binary (white dots,
// two rows of four bits) under an orange bar.
BmpSpec CharacterSheet() {
    BmpSpec s{64, 96, 8, {}, ScenePaletteBitmap().colors};
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x) {
            int code = (y / 6) * 16 + x / 4, cx = x % 4, cy = y % 6;
            uint32_t v = 0;
            if (cy == 0) v = 8;
            if (cy == 2 || cy == 4) v = code >> ((cy == 2 ? 4 : 0) + 3 - cx) & 1 ? 2 : 0;
            s.pixels.push_back(v);
        }
    return s;
}

const BackEnd kSceneBackEnds[] = {{"d3d32", 1, 32}, {"dd8", 0, 8}, {"dd16", 0, 16}, {"dd32", 0, 32}};

class SceneTest : public GraphicsTest, public ::testing::WithParamInterface<BackEnd> {
protected:
    // Start-up as the application does it: display, palette, transparent colour, then the pictures.
    void OpenScene() {
        const BackEnd& b = GetParam();
        ASSERT_TRUE(DDInit(b.direct3D, nullptr, kSceneW, kSceneH, b.bpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
        WriteBmp("bmp\\plt\\Palette.bmp", ScenePaletteBitmap());
        WriteBmp("bmp\\Sprites.bmp", SpriteSheet());
        WriteBmp("bmp\\Font.bmp", CharacterSheet());
        ASSERT_TRUE(DDLoadPaletteFromFile(palCur, "bmp\\plt\\Palette.bmp"));
        std::copy(std::begin(palCur), std::end(palCur), std::begin(palBase));
        ASSERT_EQ(DDSetTransmit("bmp\\plt\\Palette.bmp"), 1);
        ASSERT_EQ(DDCreateSurfaceFromFile(&sprites, "bmp\\Sprites.bmp", 1, b.bpp, 0, 0, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&mirrored, "bmp\\Sprites.bmp", 1, b.bpp, 0, 0, 0, 0, 16, 0, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&font, "bmp\\Font.bmp", 1, b.bpp, 0, 0, 0, 0, 0, 0, 0), 0);
    }

    void DrawScene() {
        DDClearSurface(&BackBuffer, 3);
        DDFillRect(&BackBuffer, -10, 100, 60, 30, 9);
        auto cell = [&](int c, int x, int y, int flags = 1) { DDBlt(&BackBuffer, x, y, 16, 16, &sprites, c * 16, 0, flags); };
        cell(0, 4, 4);
        cell(1, 24, 4);
        cell(1, 44, 4, 0);
        cell(3, -6, 30);
        cell(0, 150, 110);
        DDBltStretch(&BackBuffer, 64, 4, 32, 32, &sprites, 32, 0, 16, 16, BLT_KEYED);
        DDBltStretch(&BackBuffer, 100, 4, 24, 24, &sprites, 48, 0, 16, 16, BLT_KEYED);
        DDBlt(&BackBuffer, 4, 50, 64, 16, &mirrored, 0, 0, BLT_KEYED);
        DDDrawCircle(&BackBuffer, 60, 85, 12, 7);
        DDPutPixel(&BackBuffer, 60, 85, 2);
        DDBeginFillBatch();
        for (int i = 0; i < 8; ++i) DDFillRect(&BackBuffer, 130 + i * 3, 40, 3, 12, 10 + i * 20);
        DDEndFillBatch();
        DDBmpTextOut(&BackBuffer, 4, 72, 4, 6, &font, "AB12\n\xB1\xC0");
        // Two balls of one picture with a mirrored triangle of another between them.
        DDBeginBatch(1);
        cell(0, 100, 60);
        DDBlt(&BackBuffer, 106, 60, 16, 16, &mirrored, 16, 0, BLT_KEYED);
        cell(0, 112, 60);
        DDEndBatch();
        DDSetColor(0x80FFFFFF);
        DDSetAlphaOp(D3DTOP_MODULATE);
        cell(2, 100, 84);
        DDResetColor();
        DDResetAlphaOp();
    }

    DDSURFACEDATA sprites, mirrored, font;
};

uint32_t SceneColour(int entry) { return ScenePaletteBitmap().colors[entry]; }

TEST_P(SceneTest, MatchesTheKeptPicture) {
    OpenScene();
    DrawScene();
    const platform::Frame frame = PresentFrame();
    ASSERT_EQ(frame.width, kSceneW);
    ASSERT_EQ(frame.height, kSceneH);
    const BackEnd& b = GetParam();

    // What the arithmetic says, whatever the kept picture holds. Colours that 16 bits cannot hold
    // exactly are only checked at the depths that can.
    const bool exact = b.bpp != 16;
    if (exact) {
        EXPECT_EQ(frame.At(0, 119), SceneColour(9)) << "the fill over the left and bottom edges";
        EXPECT_EQ(frame.At(50, 119), SceneColour(3)) << "the fill ends at x 49";
        EXPECT_EQ(frame.At(4 + 7, 4 + 7), SceneColour(4)) << "the ball";
        EXPECT_EQ(frame.At(4, 4), SceneColour(3)) << "keyed corner";
        EXPECT_EQ(frame.At(44 + 15, 4), SceneColour(0)) << "opaque blit shows the transparent colour";
        EXPECT_EQ(frame.At(0, 30 + 2), SceneColour(7)) << "the F cut at the left edge: its column 6 at 0";
        EXPECT_EQ(frame.At(64 + 9, 4 + 1), SceneColour(6)) << "doubled checkerboard: source (4, 0)";
        EXPECT_EQ(frame.At(4 + 16 + 15, 50 + 8), SceneColour(1)) << "mirrored cell: the triangle's black edge on the right";
        EXPECT_EQ(frame.At(60, 85 - 12), SceneColour(7)) << "circle top";
        EXPECT_EQ(frame.At(60, 85), SceneColour(2));
        EXPECT_EQ(frame.At(131, 45), palCur[10].peRed << 16 | palCur[10].peGreen << 8 | palCur[10].peBlue);
        EXPECT_EQ(frame.At(4, 72), SceneColour(8)) << "the bar of the first character";
    }
    // Inside the sorting batch both balls are drawn before the triangle under Direct3D; DirectDraw
    // draws in submission order.
    if (b.direct3D) {
        EXPECT_EQ(frame.At(106 + 15, 60 + 8), SceneColour(1)) << "the triangle's edge over the second ball";
        EXPECT_EQ(frame.At(112 + 2, 60 + 10), SceneColour(5));
        // Half of the white checker square over the blue background: (255 * 128 + 0x20 * 127 + 127) / 255.
        const uint32_t half = (255 * 128 + 0x20 * 127 + 127) / 255 << 16 | (255 * 128 + 0x30 * 127 + 127) / 255 << 8 |
                              (255 * 128 + 0x60 * 127 + 127) / 255;
        EXPECT_EQ(frame.At(100, 84), half);
    } else if (exact) {
        EXPECT_EQ(frame.At(106 + 15, 60 + 8), SceneColour(4)) << "the second ball over the triangle";
        EXPECT_EQ(frame.At(112 + 2, 60 + 10), SceneColour(1));
        EXPECT_EQ(frame.At(100, 84), SceneColour(2)) << "no translucency under DirectDraw";
    }

    testing_support::ExpectMatchesGolden(frame, std::string("graphics/scene_") + b.name);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, SceneTest, ::testing::ValuesIn(kSceneBackEnds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
