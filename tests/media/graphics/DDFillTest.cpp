/*
 * Checks palette lookups, fills and plotted pixels by reading surfaces back or by looking at the
 * draws the device recorded. A test that needs another back end or depth calls DDRelease before
 * the next Open and sets its palette entry again. Under Direct3D, fills made between
 * DDBeginFillBatch and DDEndFillBatch gather in vecFillBatch and reach the device at the end, so
 * the list can be examined before anything is drawn.
 */
#include <set>
#include <utility>

#include "GraphicsFixture.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDPlot.h"
#include "media/graphics/DDSurface.h"

namespace {

// One lookup: the back end and depth to open, the palette number and the value PalNumToRGB must
// return. The form of that value depends on both settings: an opaque ARGB colour, a packed 5:6:5
// word, or the index itself.
struct PalCase {
    int direct3D, bpp;
    DWORD number;
    DWORD expect;
    bool complains;  // writes the debug line of a number beyond the palette
};

// Entry 5 is (255, 128, 0).
const PalCase kPalCases[] = {
    {1, 32, 0, 0, false},          // the transparent colour: transparent black
    {1, 32, 5, 0xFFFF8000, false},
    {1, 32, 256, 0, true},
    {0, 16, 5, 0xF800, false},     // 5:6:5, each channel masked: red 31, green 128 & 63 = 0, blue 0
    {0, 8, 5, 5, false},
    {0, 8, 300, 0, true},
    {0, 32, 5, 0xFF8000, false},
    {0, 32, 256, 0, true},
};

}  // namespace

TEST_F(GraphicsTest, PaletteNumbersBecomeTheColoursOfEachBackEndAndDepth) {
    for (const PalCase& c : kPalCases) {
        ASSERT_TRUE(Open(c.direct3D, c.bpp, c.direct3D));
        palCur[5] = PALETTEENTRY{255, 128, 0, 0};
        EXPECT_EQ(PalNumToRGB(c.number), c.expect) << c.direct3D << " " << c.bpp << " " << c.number;
        const std::string line = "PalNumToRGB(DWORD dwPalNum) Err dwPalNum = " + std::to_string(c.number);
        EXPECT_EQ(Has(DebugLines(), line), c.complains) << c.bpp << " " << c.number;
        DDRelease();
        // Empties the debug text for the next case. Number 256 is tried under both back ends, and
        // a line left by the first would satisfy the check of the second.
        testing_support::WriteText("RU_Didu.txt", "");
    }
}

TEST_F(GraphicsTest, DirectDrawFillsAreCutToTheSurface) {
    ASSERT_TRUE(Open(0, 32, 0));
    palCur[5] = PALETTEENTRY{255, 128, 0, 0};
    EXPECT_EQ(DDFillRect(&BackBuffer, -10, 5, 700, 2, 5), 1);
    EXPECT_EQ(PixelOf(BackBuffer, 0, 5), 0xFF8000u);
    EXPECT_EQ(PixelOf(BackBuffer, 639, 6), 0xFF8000u);
    EXPECT_EQ(PixelOf(BackBuffer, 0, 4), 0u);
    EXPECT_EQ(PixelOf(BackBuffer, 0, 7), 0u);
    EXPECT_EQ(DDFillRect(&BackBuffer, 640, 0, 10, 10, 5), 0) << "nothing left";
    DDRelease();
    ASSERT_TRUE(Open(0, 8, 0));
    DDFillRect(&BackBuffer, 0, 0, 4, 1, 7);
    // The low byte of 300 is 44, so a lookup that merely masked the number would paint 44 here and
    // not 0.
    DDFillRect(&BackBuffer, 0, 0, 2, 1, 300);
    EXPECT_EQ(PixelOf(BackBuffer, 1, 0), 0u) << "a number beyond the palette fills with 0, not its low byte";
    EXPECT_EQ(PixelOf(BackBuffer, 2, 0), 7u);
}

TEST_F(GraphicsTest, Direct3DFillsBlendClearOrWritePixels) {
    ASSERT_TRUE(Open(1, 32, 1));
    palCur[5] = PALETTEENTRY{255, 128, 0, 0};
    DDSURFACEDATA rt, keyed, sys;
    ASSERT_TRUE(DDCreateSurface(&rt, 16, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&keyed, 8, 8, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&sys, 8, 8, 0, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    DDClearSurfaceColor(&rt, 0xFF0000FF);
    DDFillRect(&rt, -10, 0, 20, 1, 5);
    EXPECT_EQ(TexelOf(rt, 9, 0), 0xFFFF8000u);
    EXPECT_EQ(TexelOf(rt, 10, 0), 0xFF0000FFu) << "a fill over the left edge ends where it ends";
    // Alpha 0x80 is 128 of 255: red becomes 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127.
    // Alpha goes through the same blend, 128 * 128 / 255 + 127 = 191 = 0xBF.
    DDFillRectColor(&rt, 0, 2, 4, 1, 0x80FF0000);
    EXPECT_EQ(TexelOf(rt, 3, 2), 0xBF80007Fu) << "the colour's alpha blends with the picture";
    DDFillRect(&rt, 0, 3, 4, 1, 0);
    EXPECT_EQ(TexelOf(rt, 3, 3), 0xFF0000FFu) << "palette number 0 shows nothing";
    DDClearSurfaceColor(&keyed, 0xFF0000FF);
    DDFillRect(&keyed, 0, 0, 4, 1, 0);
    EXPECT_EQ(TexelOf(keyed, 3, 0), 0u) << "on a keyed target the transparent colour clears";
    EXPECT_EQ(TexelOf(keyed, 4, 0), 0xFF0000FFu);
    DDFillRectColor(&sys, -2, -2, 4, 4, 0xFF123456);
    EXPECT_EQ(TexelOf(sys, 1, 1), 0xFF123456u);
    EXPECT_EQ(TexelOf(sys, 2, 0), 0u);
    DDRelease();

    ASSERT_TRUE(Open(1, 16, 1));
    ASSERT_TRUE(DDCreateSurface(&sys, 8, 8, 0, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    DDFillRectColor(&sys, 0, 0, 1, 1, 0xFFFF8000);
    EXPECT_EQ(TexelOf(sys, 0, 0), 0x8000u | 31u << 10 | 15u << 5) << "channels scaled to 5 bits, truncated";
}

TEST_F(GraphicsTest, FillBatchDrawsOneRunPerTarget) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA tex;
    ASSERT_TRUE(DDCreateSurface(&tex, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    lpDevice->RecordDraws(true);
    DDBeginFillBatch();
    DDFillRectColor(&BackBuffer, 0, 0, 2, 3, 0xFF112233);
    DDFillRectColor(&BackBuffer, 4, 0, 2, 2, 0xFF445566);
    DDFillRectColor(&tex, 0, 0, 8, 8, 0xFF778899);
    DDFillRectColor(&BackBuffer, 8, 0, 1, 1, 0xFFAABBCC);
    EXPECT_EQ(vecFillBatch.size(), 4u);
    EXPECT_TRUE(lpDevice->Draws().empty());
    DDEndFillBatch();
    EXPECT_EQ(bFillBatch, 0);
    EXPECT_TRUE(vecFillBatch.empty());
    const auto& draws = lpDevice->Draws();
    // Fills go out in the order given. The two neighbours on the back buffer share a stream, but
    // the last fill cannot join them, since the fill on tex stands between and must be drawn
    // before it.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].stream, draws[1].stream);
    EXPECT_NE(draws[1].stream, draws[2].stream);
    EXPECT_NE(draws[2].stream, draws[3].stream);
    const d3d::Surface* back = BackBuffer.lpDT->lpSurface.get();
    EXPECT_EQ(std::vector<const d3d::Surface*>({draws[0].target, draws[1].target, draws[2].target, draws[3].target}),
              std::vector<const d3d::Surface*>({back, back, tex.lpDT->lpSurface.get(), back}));
    EXPECT_EQ(draws[0].texture, WorkSD.lpDT->lpTexture.get());
    // Corners of the 2 x 3 fill at (0, 0), moved back half a pixel, in the order top left, bottom
    // left, top right, bottom right. The texture coordinates count pixels, 0 to 2 and 0 to 3,
    // rather than running from 0 to 1.
    const D3DTLVERTEX expect[4] = {{-0.5f, -0.5f, 0, 1, 0xFF112233, 0, 0},
                                   {-0.5f, 2.5f, 0, 1, 0xFF112233, 0, 3},
                                   {1.5f, -0.5f, 0, 1, 0xFF112233, 2, 0},
                                   {1.5f, 2.5f, 0, 1, 0xFF112233, 2, 3}};
    for (int k = 0; k < 4; ++k) {
        const D3DTLVERTEX& v = draws[0].vertices.at(k);
        EXPECT_EQ(std::vector<float>({v.x, v.y, v.u, v.v}), std::vector<float>({expect[k].x, expect[k].y, expect[k].u, expect[k].v}))
            << k;
        EXPECT_EQ(v.diffuse, 0xFF112233u);
    }
    EXPECT_EQ(TexelOf(BackBuffer, 1, 2) & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(TexelOf(tex, 7, 7), 0xFF778899u);
    DDRelease();

    ASSERT_TRUE(Open(0, 32, 0));
    DDBeginFillBatch();
    EXPECT_EQ(bFillBatch, 0) << "DirectDraw fills at once";
    DDFillRectColor(&BackBuffer, 0, 0, 1, 1, 0x123456);
    EXPECT_EQ(PixelOf(BackBuffer, 0, 0), 0x123456u);
    DDEndFillBatch();
}

TEST_F(GraphicsTest, MidpointCircleAndPixelsStayOnTheSurface) {
    ASSERT_TRUE(Open(0, 8, 0));
    DDDrawCircle(&BackBuffer, 10, 10, 3, 7);
    DDDrawCircle(&BackBuffer, 30, 10, 0, 7);
    std::set<std::pair<int, int>> drawn;
    // The scan takes in both centres, so a pixel plotted for radius 0 would turn up as (20, 0) in
    // the set. The circle of radius 3 is the points (0, 3), (1, 3) and (2, 2) with their mirror
    // images, 4 + 8 + 4 = 16 pixels.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (PixelOf(BackBuffer, x, y) == 7) drawn.insert({x - 10, y - 10});
    const std::set<std::pair<int, int>> circle = {{0, 3},  {0, -3},  {3, 0},  {-3, 0},  {1, 3},   {-1, 3},
                                                  {1, -3}, {-1, -3}, {3, 1},  {-3, 1},  {3, -1},  {-3, -1},
                                                  {2, 2},  {-2, 2},  {2, -2}, {-2, -2}};
    EXPECT_EQ(drawn, circle) << "radius 0 draws nothing";
    DDDrawCircle(&BackBuffer, 0, 479, 2, 9);
    EXPECT_EQ(PixelOf(BackBuffer, 2, 479), 9u);
    EXPECT_EQ(PixelOf(BackBuffer, 0, 477), 9u);
    DDRelease();

    // Radius 1 plots the first step only: each of its four points twice.
    ASSERT_TRUE(Open(1, 32, 1));
    // The open batch serves as a record: plotted pixels arrive in vecFillBatch as 1 x 1 fills, in
    // order and with the repeats a surface would hide. The two pixels at x = -1 and x = 640 must
    // add nothing to it.
    DDBeginFillBatch();
    DDDrawCircle(&BackBuffer, 20, 30, 1, 3);
    DDPutPixel(&BackBuffer, -1, 0, 3);
    DDPutPixel(&BackBuffer, 640, 0, 3);
    std::vector<std::pair<int, int>> plotted;
    for (const DDFILLDATA& f : vecFillBatch) {
        EXPECT_EQ(f.w * f.h, 1);
        plotted.push_back({f.x, f.y});
    }
    EXPECT_EQ(plotted, (std::vector<std::pair<int, int>>{
                           {20, 31}, {20, 31}, {20, 29}, {20, 29}, {21, 30}, {19, 30}, {21, 30}, {19, 30}}));
    DDEndFillBatch();
}
