// Every effect blitter and shape at a few settings, drawn through each back end from the same 8-bit
// bitmaps and palette and compared pixel for pixel with the pictures kept in tests/fixtures/graphics
// (RT_WRITE_GOLDEN=1 writes them). Under Direct3D the second row draws the mixing effects and the
// rotation from a system-memory copy of the picture, which takes their software ways.
#include <cstdlib>
#include <fstream>

#include "FramePng.h"
#include "GraphicsFixture.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDDistort.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDFrame.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDShapes.h"
#include "media/graphics/DDSoftBlit.h"
#include "media/graphics/DDSurface.h"

using testing_support::BmpSpec;
using testing_support::WriteBmp;

namespace {

constexpr int kSheetW = 320, kSheetH = 120;

// Entry 0 is the transparent magenta; then black, white, a dark blue, red, green, blue, yellow; the
// rest a spread of colours.
std::vector<uint32_t> Colours() {
    const uint32_t named[] = {0xFF00FF, 0x000000, 0xFFFFFF, 0x203060, 0xFF4040, 0x40C840, 0x4060FF, 0xFFDC00};
    std::vector<uint32_t> c;
    for (uint32_t i = 0; i < 256; ++i)
        c.push_back(i < 8 ? named[i] : (i * 37 & 0xFF) << 16 | (i * 91 & 0xFF) << 8 | (255 - i));
    return c;
}

BmpSpec SheetPaletteBitmap() {
    BmpSpec s{16, 24, 8, {}, Colours()};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) s.pixels.push_back(y < 8 ? 0 : (y - 8) * 16 + x);
    return s;
}

// A 24 x 24 picture: a red ball with a white highlight on transparent corners, a green bar along its
// bottom; next to it, from x 24, ten 4 x 6 digit cells (digit d lights its first 2d + 1 pixels).
BmpSpec Pictures() {
    BmpSpec s{64, 24, 8, {}, Colours()};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t v = 0;
            if (x < 24) {
                const double r2 = (x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5);
                v = y >= 20 ? 5 : r2 < 9 ? 2 : r2 < 100 ? 4 : r2 < 132 ? 1 : 0;
                if (x % 6 == 0 && y < 20 && r2 < 100) v = 7;
            } else if (y < 6) {
                const int d = (x - 24) / 4, cell = (x - 24) % 4;
                v = y * 4 + cell < 2 * d + 1 ? 2 : 1;
            }
            s.pixels.push_back(v);
        }
    return s;
}

// The table a colour option would ship: the entry nearest to the even mix of two colours.
void WriteBlendTable(const std::vector<uint32_t>& c) {
    std::string table(kBlendTableSize, '\0');
    for (int a = 0; a < 256; ++a)
        for (int b = a; b < 256; ++b) {
            auto ch = [&](int i, int shift) { return static_cast<int>(c[i] >> shift & 0xFF); };
            const int r = (ch(a, 16) + ch(b, 16)) / 2, g = (ch(a, 8) + ch(b, 8)) / 2, bl = (ch(a, 0) + ch(b, 0)) / 2;
            int best = 1, bestD = 1 << 30;
            for (int k = 1; k < 256; ++k) {
                const int d = (ch(k, 16) - r) * (ch(k, 16) - r) + (ch(k, 8) - g) * (ch(k, 8) - g) +
                              (ch(k, 0) - bl) * (ch(k, 0) - bl);
                if (d < bestD) bestD = d, best = k;
            }
            table[a * 256 + b] = table[b * 256 + a] = static_cast<char>(best);
        }
    std::filesystem::create_directories("bmp/hbt");
    std::ofstream("bmp/hbt/hbt00.dat", std::ios::binary) << table;
}

const BackEnd kBackEnds[] = {
    {"d3d32", 1, 32, 0}, {"d3d16", 1, 16, 0}, {"dd8", 0, 8, 0}, {"dd16", 0, 16, 0}, {"dd32", 0, 32, 0}};

class EffectSheetTest : public GraphicsTest, public ::testing::WithParamInterface<BackEnd> {
protected:
    void OpenSheet() {
        const BackEnd& b = GetParam();
        ASSERT_TRUE(DDInit(b.direct3D, nullptr, kSheetW, kSheetH, b.bpp, 0, b.windowMode, 1, 60, 0, nullptr, nullptr,
                           0));
        WriteBmp("bmp\\plt\\Palette.bmp", SheetPaletteBitmap());
        WriteBmp("bmp\\Pictures.bmp", Pictures());
        WriteBlendTable(Colours());
        ASSERT_TRUE(DDLoadPaletteFromFile(palCur, "bmp\\plt\\Palette.bmp"));
        std::copy(std::begin(palCur), std::end(palCur), std::begin(palBase));
        ASSERT_EQ(DDSetTransmit("bmp\\plt\\Palette.bmp"), 1);
        ASSERT_TRUE(DDLoadBlendTable(byBlendTable, "bmp\\hbt\\hbt00.dat"));
        ASSERT_EQ(DDCreateSurfaceFromFile(&pic, "bmp\\Pictures.bmp", 1, b.bpp, 0, 0, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&sys, "bmp\\Pictures.bmp", 1, b.bpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0),
                  0);
    }

    // The mixing effects and the rotation, one 24 x 24 panel every 30 pixels.
    void MixingRow(DDSURFACEDATA* src, int y) {
        const DDCOLORPAIR add{0xFF006040, D3DTOP_ADD};
        int x = 4;
        auto next = [&x] { return x += 30, x - 30; };
        DDBltTranslucent(&BackBuffer, next(), y, 24, 24, src, 0, 0, 1, byBlendTable);
        DDBltAlpha(&BackBuffer, next(), y, 24, 24, src, 0, 0, 0, byBlendTable, 200);
        DDBltColorChange(&BackBuffer, next(), y, 24, 24, src, 0, 0, 1, palBase, byBlendTable, 6, 1, nullptr);
        DDBltColorChange(&BackBuffer, next(), y, 24, 24, src, 0, 0, 1, palBase, byBlendTable, 7, 3, &add);
        DDBltRotate(&BackBuffer, next() + 12, y + 12, 24, 24, 12, 12, 30, src, 0, 0, 1);
        DDBltRotate(&BackBuffer, next() + 12, y + 12, 24, 24, 12, 12, 135, src, 0, 0, 1);
    }

    void DrawSheet() {
        DDClearSurface(&BackBuffer, 3);
        for (int i = 0; i < 8; ++i) DDFillRect(&BackBuffer, i * 40, 0, 20, kSheetH, 8 + i * 29);
        MixingRow(&pic, 4);
        MixingRow(&sys, 34);
        // The filters, from the video-memory picture.
        const DDCOLORPAIR add{0xFF400000, D3DTOP_ADD};
        DDBltBlur(&BackBuffer, 184, 4, 24, 24, 1, 1, &pic, 0, 0, 1, nullptr);
        DDBltBlur(&BackBuffer, 214, 4, 24, 24, 3, 2, &pic, 0, 0, 0, &add);
        DDBltMosaic(&BackBuffer, 244, 4, 24, 24, 4, &pic, 0, 0, 1, nullptr);
        DDBltMosaic(&BackBuffer, 274, 4, 24, 24, 7, &pic, 0, 0, 0, &add);
        DDBltLens(&BackBuffer, 196, 46, 10, 10, &pic, 12, 12, 1, 0, nullptr);
        DDBltLens(&BackBuffer, 226, 46, 11, 4, &pic, 12, 12, 1, 1, nullptr);
        DDBltCircle(&BackBuffer, 256, 46, 12, 12, 10, 1, &pic, 12, 12, 1);
        DDBltCircle(&BackBuffer, 286, 46, 12, 9, 11, 3, &pic, 12, 12, 1);
        // The shapes.
        DDDrawNumber(&BackBuffer, 4, 66, 4, 6, &pic, 24, 0, 1, 2147, 6, 1);
        DDDrawNumber(&BackBuffer, 4, 74, 4, 6, &pic, 24, 0, 0, 90, 3, 0);
        DDBltWave(&BackBuffer, 34, 64, 24, 24, 1, 3.0, 0, 1, &pic, 0, 0, 1, 0);
        DDBltWave(&BackBuffer, 64, 64, 24, 24, 2, 2.5, 45, 3, &pic, 0, 0, 1, 1);
        DDBltSplit(&BackBuffer, 94, 64, 24, 24, 4, 2, &pic, 0, 0, 1, 1);
        DDBltSplit(&BackBuffer, 124, 64, 24, 24, 3, 3, &pic, 0, 0, 1, 0);
        DDBltBurst(&BackBuffer, 157, 67, 24, 24, &pic, 0, 0, 3, 1);
        DDBltRotateDepth(&BackBuffer, 190, 64, 24, 24, &pic, 0, 0, &pic, 24, 0, 24, 24, 1, 5, 0);
        DDBltRotateDepth(&BackBuffer, 220, 64, 24, 24, &pic, 0, 0, &pic, 24, 0, 24, 24, 1, 18, 1);
        DDBltFramed(&BackBuffer, 254, 68, 24, 24, &pic, 2, 2);
        DDDrawFrame(&BackBuffer, 284, 66, 30, 30, 3, 7);
    }

    void TearDown() override {
        DDReleaseSurface(&pic);
        DDReleaseSurface(&sys);
        GraphicsTest::TearDown();
    }

    DDSURFACEDATA pic, sys;
};

TEST_P(EffectSheetTest, MatchesTheKeptPicture) {
    OpenSheet();
    DrawSheet();
    const platform::Frame frame = PresentFrame();
    ASSERT_EQ(frame.width, kSheetW);
    testing_support::ExpectMatchesGolden(frame, std::string("graphics/effects_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, EffectSheetTest, ::testing::ValuesIn(kBackEnds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
