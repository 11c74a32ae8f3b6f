/*
 * Checks the blitters that blur, bend, turn or cut up a picture by reading back what they leave on
 * the target. Sources carry known values, so a result can be worked out by hand or by a slow loop
 * that takes it pixel by pixel. Tests on Distort32Test run once per entry of k32, under Direct3D
 * and under DirectDraw at 32 bits, and branch where the two must differ. Tests on EffectTest open
 * a back end themselves, for 16 and 8 bits and for the quad drawn on a render target.
 */
#include <cmath>

#include "EffectFixture.h"
#include "media/graphics/DDDistort.h"

using testing_support::BmpSpec;
using testing_support::WriteBmp;
using V = std::vector<uint32_t>;

namespace {

// A pixel that names its own place: red x + 1, green y + 1, opaque.
uint32_t Place(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8; }

const BackEnd k32[] = {{"d3d32", 1, 32}, {"dd32", 0, 32}};

// Opens the back end given by the parameter before the test body runs. The check in SetUp is a
// fatal one, so if opening fails the body is skipped and no blit runs without a back end.
class Distort32Test : public EffectTest, public ::testing::WithParamInterface<BackEnd> {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        ASSERT_TRUE(Open(GetParam().direct3D, 32, GetParam().direct3D));
    }
    // Red channel 10, 20, ... 90 over three rows.
    void MakeTens(DDSURFACEDATA& sd) {
        Make(sd, 3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) PixelsOf(sd).Set(x, y, 0xFF000000u | static_cast<uint32_t>(10 * (y * 3 + x + 1)) << 16);
    }
    // Every pixel names its place.
    void MakePlaces(DDSURFACEDATA& sd, int w, int h) {
        Make(sd, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) PixelsOf(sd).Set(x, y, Place(x, y));
    }
    static V Reds(DDSURFACEDATA& sd) {
        V out;
        for (int y = 0; y < sd.nHeight; ++y)
            for (uint32_t v : Row(sd, y)) out.push_back(v >> 16 & 0xFF);
        return out;
    }
};

// A window runs from radius before the pixel up to, but not including, radius after it, and is cut
// to the rectangle. With radius 1 that is the pixel, its left and upper neighbours and the one
// between them: red at (2, 1) is (20 + 30 + 50 + 60) / 4 = 40, while (0, 0) has only itself.
TEST_P(Distort32Test, BlurAveragesTheWindowUpAndLeft) {
    DDSURFACEDATA src, dst;
    MakeTens(src);
    Make(dst, 3, 3, 0xFF050000);
    EXPECT_TRUE(DDBltBlur(&dst, 0, 0, 3, 3, 1, 1, &src, 0, 0, 0, nullptr));
    EXPECT_EQ(Reds(dst), (V{10, 15, 25, 25, 30, 40, 55, 60, 70})) << "the corner keeps its colour";

    PixelsOf(src).Set(0, 0, 0);  // transparent in both back ends
    Make(dst, 3, 3, 0xFF050000);
    DDBltBlur(&dst, 0, 0, 3, 3, 1, 1, &src, 0, 0, 1, nullptr);
    EXPECT_EQ(Reds(dst), (V{5, 20, 25, 40, 36, 40, 55, 60, 70})) << "transparent pixels neither drawn nor counted";

    Make(dst, 3, 3, 0xFF050000);
    // Only the vertical radius is 0, and that is enough: a window from y up to but not including y
    // holds no row. The target stays at 5, which the last blur of this test relies on for its
    // third pixel.
    DDBltBlur(&dst, 0, 0, 3, 3, 1, 0, &src, 0, 0, 0, nullptr);
    EXPECT_EQ(Reds(dst), (V(9, 5))) << "radius 0 draws nothing";
    MakeTens(src);
    DDBltBlur(&dst, 0, 0, 3, 1, 1, 1, &src, 1, 0, 0, nullptr);
    EXPECT_EQ(Row(dst, 0)[0] >> 16 & 0xFF, 20u);
    EXPECT_EQ(Row(dst, 0)[1] >> 16 & 0xFF, 25u);
    EXPECT_EQ(Row(dst, 0)[2] >> 16 & 0xFF, 5u) << "no source pixel past the surface's edge";
}

TEST_P(Distort32Test, MosaicCutsBlocksFromTheTopLeft) {
    DDSURFACEDATA src, dst;
    MakePlaces(src, 10, 10);
    Make(dst, 10, 10);
    EXPECT_TRUE(DDBltMosaic(&dst, 0, 0, 10, 10, 4, &src, 0, 0, 0, nullptr));
    const bool d3d = GetParam().direct3D;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Blocks count from the rectangle's corner and the last are cut short: at x = 9, bx is
            // 8 and bw is 2. A full block's reds bx + 1 ... bx + 4 average bx + 2.5, truncated to
            // bx + 2, which is the red of the place (4 - 1) / 2 = 1 further in.
            const int bx = x / 4 * 4, by = y / 4 * 4, bw = std::min(4, 10 - bx), bh = std::min(4, 10 - by);
            // Direct3D takes the block's top-left pixel, DirectDraw 32 bits the block's average.
            const uint32_t expect = d3d ? Place(bx, by) : Place(bx + (bw - 1) / 2, by + (bh - 1) / 2) & 0xFFFFFF;
            ASSERT_EQ(PixelsOf(dst).Get(x, y), expect) << x << "," << y;
        }
    Make(dst, 4, 1);
    DDBltMosaic(&dst, 0, 0, 4, 1, 2, &src, 8, 0, 0, nullptr);
    EXPECT_EQ(PixelsOf(dst).Get(2, 0), 0u) << "a block wholly past the source is not drawn";
    EXPECT_TRUE(DDBltMosaic(&dst, 0, 0, 4, 1, 0, &src, 0, 0, 0, nullptr));
}

// A pixel at offset d from the centre shows the source at offset d * depth / sqrt(K * K - squared
// distance) + 0.5, truncated toward zero. Adding the half before truncating makes the two sides
// differ: at distance 10 the upper pixel reads 9 away from the centre, the lower one 10.
TEST_P(Distort32Test, LensMagnifiesTheCentre) {
    DDSURFACEDATA src, dst;
    MakePlaces(src, 41, 41);
    Make(dst, 41, 41);
    EXPECT_TRUE(DDBltLens(&dst, 20, 20, 10, 10, &src, 20, 20, 0, 0, nullptr));
    EXPECT_EQ(PixelsOf(dst).Get(20, 20), Place(20, 20));
    EXPECT_EQ(PixelsOf(dst).Get(20, 10), Place(20, 11)) << "K = 14: -100 / sqrt(96) + 0.5 gives -9";
    EXPECT_EQ(PixelsOf(dst).Get(20, 30), Place(20, 30)) << "100 / sqrt(96) + 0.5 gives 10";
    EXPECT_EQ(PixelsOf(dst).Get(21, 20), Place(21, 20)) << "10 / sqrt(195) + 0.5 gives 1";
    EXPECT_EQ(PixelsOf(dst).Get(22, 20), Place(21, 20)) << "20 / sqrt(192) + 0.5 gives 1 again: magnified";
    EXPECT_EQ(PixelsOf(dst).Get(10, 10), 0u) << "outside the circle";

    struct Degenerate {
        int radius, depth;
        BOOL result;
    } cases[] = {{0, 0, FALSE}, {5, 0, TRUE}, {0, 5, FALSE}, {-1, 5, FALSE}, {5, -1, FALSE}};
    for (const auto& c : cases) EXPECT_EQ(DDBltLens(&dst, 5, 5, c.radius, c.depth, &src, 5, 5, 0, 0, nullptr), c.result);

    // Clearing is checked under Direct3D alone. The square starts at 20 - 10 = 10 on both axes, so
    // (10, 10) is inside it but outside the circle and is emptied, while (9, 9) lies just beyond
    // it and keeps its colour.
    if (!GetParam().direct3D) return;
    Make(dst, 41, 41, 0xFF123456);
    DDBltLens(&dst, 20, 20, 10, 10, &src, 20, 20, 0, 1, nullptr);
    EXPECT_EQ(PixelsOf(dst).Get(10, 10), 0u) << "the clear flag empties the square around the circle";
    EXPECT_EQ(PixelsOf(dst).Get(9, 9), 0xFF123456u);
}

TEST_P(Distort32Test, RotationCentresTheImageOnThePoint) {
    DDSURFACEDATA src, dst;
    MakePlaces(src, 4, 2);
    Make(dst, 12, 8);
    EXPECT_TRUE(DDBltRotate(&dst, 5, 4, 4, 2, 2, 1, 0, &src, 0, 0, 1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 3 && y < 5;
            ASSERT_EQ(PixelsOf(dst).Get(x, y), inside ? Place(x - 3, y - 3) : 0u) << x << "," << y;
        }
    Make(dst, 12, 8);
    // (6, 2) is u = 1, v = -2 from the point, which gives image pixel (2 - 2, 1 - 1) = (0, 0).
    // Turned the other way it would be (4, 2), outside the image.
    DDBltRotate(&dst, 5, 4, 4, 2, 2, 1, 90, &src, 0, 0, 1);
    EXPECT_EQ(PixelsOf(dst).Get(6, 2), Place(0, 0)) << "(u, v) shows the image at (pivot x + v, pivot y - u)";
    EXPECT_EQ(PixelsOf(dst).Get(5, 5), Place(3, 1));
    EXPECT_EQ(PixelsOf(dst).Get(6, 5), Place(3, 0));
}

TEST_P(Distort32Test, CircleDrawsChordsRowByRow) {
    DDSURFACEDATA src, dst;
    Make(src, 20, 20, 0xFF000001);
    Make(dst, 20, 20);
    // Measures the drawn width of rows 6 to 13 by counting the pixels equal to the one in centre
    // column 10. This works because the source is one colour and the target starts at 0; a row
    // with an undrawn centre gives 0, not the count of its empty pixels.
    auto widths = [&]() {
        std::vector<int> out;
        for (int y = 6; y < 14; ++y) {
            const V row = Row(dst, y);
            out.push_back(static_cast<int>(std::count(row.begin(), row.end(), row[10])) * (row[10] != 0));
        }
        return out;
    };
    EXPECT_EQ(DDBltCircle(&dst, 10, 10, 10, 10, 3, 1, &src, 10, 10, 0), 1);
    // Rows 6 ... 13 are offsets -4 ... 3: offset -3 has half chord 0, offset 3 is never drawn.
    EXPECT_EQ(widths(), (std::vector<int>{0, 0, 4, 4, 4, 4, 4, 0}));
    EXPECT_EQ(PixelsOf(dst).Get(8, 12), PixelsOf(src).Get(8, 12));
    EXPECT_EQ(PixelsOf(dst).Get(7, 12), 0u);

    Make(dst, 20, 20);
    DDBltCircle(&dst, 10, 10, 10, 1, 3, 2, &src, 10, 10, 0);
    EXPECT_EQ(widths(), (std::vector<int>{0, 0, 0, 4, 4, 0, 0, 0})) << "strips held inside the half height";
    Make(dst, 20, 20);
    DDBltCircle(&dst, 10, 10, 1, 10, 3, 1, &src, 10, 10, 0);
    EXPECT_EQ(widths(), (std::vector<int>{0, 0, 2, 2, 2, 2, 2, 0})) << "columns cut to the half width";
    EXPECT_EQ(DDBltCircle(&dst, 10, 10, 10, 10, 0, 1, &src, 10, 10, 0), 0);
    EXPECT_EQ(DDBltCircle(&dst, 10, 10, 10, 10, 3, 0, &src, 10, 10, 0), 0);
}

// The blur sums whole rows four pixels at a time and finishes them one by one: every window, edge and
// keyed pixel must come out as the average taken pixel by pixel, for a table of rectangles, radii and
// places that cut the rectangle at the destination's and at the source's edges.
TEST_P(Distort32Test, BlurMatchesTheAverageOfEachWindow) {
    struct Case {
        int x, y, w, h, rx, ry, sx, sy, flags;
    };
    // The fifth case has radii larger than its rectangle, so its windows are the whole 9 x 5. The
    // last starts at source column 28 of 32, which leaves a source to only 4 of its 7 columns.
    // Source corners must stay at 0 or above, because the loop below tests only the far edges of
    // the source.
    const Case cases[] = {
        {0, 0, 21, 9, 1, 1, 0, 0, 1},  {3, 2, 17, 11, 2, 3, 4, 1, 0},  {-5, -2, 23, 12, 3, 2, 0, 0, 1},
        {20, 10, 30, 20, 4, 1, 2, 3, 1}, {1, 1, 9, 5, 12, 9, 0, 0, 1},  {0, 0, 26, 14, 1, 6, 6, 2, 1},
        {2, 0, 24, 16, 5, 5, 9, 6, 0},  {0, 4, 7, 3, 1, 1, 28, 0, 1},
    };
    constexpr int kW = 32, kH = 20;
    DDSURFACEDATA src, dst;
    Make(src, kW, kH);
    uint32_t seed = 5;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            seed = seed * 214013u + 2531011u;
            // About one pixel in five is 0, the key in both back ends. The others get the low bit
            // of each channel set, so that a random colour cannot turn into the key by chance.
            PixelsOf(src).Set(x, y, (seed >> 16) % 5 == 0 ? 0 : 0xFF000000u | (seed >> 8 & 0xFFFFFF) | 0x010101);
        }
    const bool d3d = GetParam().direct3D;
    const DDCOLORPAIR add{0xFF30A010, D3DTOP_ADD};
    auto transparent = [&](uint32_t v) { return d3d ? (v >> 24) == 0 : (v & 0xFFFFFF) == dwTransmit; };
    for (const Case& c : cases) {
        Make(dst, kW, kH, 0x5A123456);
        std::vector<uint32_t> expect(kW * kH, 0x5A123456);
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i) {
                const int tx = c.x + i, ty = c.y + j;
                if (tx < 0 || ty < 0 || tx >= kW || ty >= kH || c.sx + i >= kW || c.sy + j >= kH) continue;
                if (c.flags == 1 && transparent(PixelsOf(src).Get(c.sx + i, c.sy + j))) continue;
                uint32_t sum[3] = {}, n = 0;
                // The window is cut to the rectangle, not to the target. In the third case the
                // rectangle starts 5 columns left of the target, and the pixel at target column 0
                // (i = 5, radius 3) still averages i = 2 ... 7, three of which are off the target.
                for (int t = std::max(j - c.ry, 0); t < std::min(j + c.ry, c.h); ++t)
                    for (int l = std::max(i - c.rx, 0); l < std::min(i + c.rx, c.w); ++l) {
                        if (c.sx + l >= kW || c.sy + t >= kH) continue;
                        const uint32_t v = PixelsOf(src).Get(c.sx + l, c.sy + t);
                        if (c.flags == 1 && transparent(v)) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += v >> (16 - 8 * k) & 0xFF;
                        ++n;
                    }
                if (n == 0) continue;
                // Direct3D writes an opaque top byte, DirectDraw keeps the target's 0x5A. The
                // average is truncated before the colour is added and the sum capped: green 128
                // plus 0xA0 = 160 gives 255. DirectDraw is handed the same pair and must ignore
                // it.
                uint32_t out = d3d ? 0xFF000000u : 0x5A000000u;
                for (int k = 0; k < 3; ++k)
                    out |= std::min(sum[k] / n + (d3d ? add.dwColor >> (16 - 8 * k) & 0xFF : 0), 255u) << (16 - 8 * k);
                expect[ty * kW + tx] = out;
            }
        DDBltBlur(&dst, c.x, c.y, c.w, c.h, c.rx, c.ry, &src, c.sx, c.sy, c.flags, &add);
        std::vector<uint32_t> got;
        for (int y = 0; y < kH; ++y)
            for (uint32_t v : Row(dst, y)) got.push_back(v);
        EXPECT_EQ(got, expect) << "blur at " << c.x << "," << c.y << " size " << c.w << "x" << c.h << " radius " << c.rx
                               << "x" << c.ry;
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Distort32Test, ::testing::ValuesIn(k32),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectTest, SixteenBitMosaicAndBlurKeepTheChannelPrecision) {
    ASSERT_TRUE(Open(0, 16, 0));
    dwTransmit = 0xF81F;
    DDSURFACEDATA src, dst;
    Make(src, 2, 1);
    SetRow(src, 0, {10u << 11 | 20u << 5 | 31, 0});
    Make(dst, 2, 1);
    // Red 10 of 31 becomes 82 of 255, and 82 * 31 / 255 truncates to 9. Green 20 of 63 goes by way
    // of 80 to 19, while a full channel comes back whole.
    DDBltMosaic(&dst, 0, 0, 2, 1, 1, &src, 0, 0, 0, nullptr);
    EXPECT_EQ(Row(dst, 0), (V{9u << 11 | 19u << 5 | 31, 0})) << "to 0 ... 255 and back lowers a step";
    DDBltBlur(&dst, 0, 0, 2, 1, 1, 1, &src, 0, 0, 0, nullptr);
    EXPECT_EQ(Row(dst, 0), (V{10u << 11 | 20u << 5 | 31, 5u << 11 | 10u << 5 | 15})) << "averages in 5 and 6 bits";
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
    DDRelease();

    ASSERT_TRUE(Open(1, 16, 0));
    Make(src, 2, 1);
    // These texels hold alpha in the top bit and 5 bits per channel, but the back buffer is 5:6:5,
    // so green is doubled on the way. The added 16 of 255 is 1 in 5 bits: the average 10 becomes
    // (10 + 1) * 2 = 22.
    SetRow(src, 0, {0x8000 | 10u << 10 | 20u << 5 | 31, 0x8000});
    const DDCOLORPAIR add{0xFF000000 | 0x10 << 8, D3DTOP_ADD};
    DDBltBlur(&BackBuffer, 0, 0, 2, 1, 1, 1, &src, 0, 0, 0, &add);
    EXPECT_EQ(TexelOf(BackBuffer, 1, 0), 5u << 11 | (2 * (10 + 1)) << 5 | 15) << "add colour, then green doubled";
    DDBltMosaic(&BackBuffer, 0, 1, 1, 1, 1, &src, 0, 0, 0, nullptr);
    EXPECT_EQ(TexelOf(BackBuffer, 0, 1), 10u << 11 | 40u << 5 | 31);

    // The display's transparent colour is magenta; the texture keeps its keyed pixels as 0.
    dwTransmit = 0xFC1F;
    SetRow(src, 0, {0x0000, 0x801F});
    PixelsOf(BackBuffer).Set(0, 3, 0x1234);
    DDBltRotate(&BackBuffer, 1, 3, 2, 1, 1, 0, 0, &src, 0, 0, 1);
    EXPECT_EQ(TexelOf(BackBuffer, 0, 3), 0x1234u) << "a keyed pixel of a rotated texture is not drawn";
    EXPECT_EQ(TexelOf(BackBuffer, 1, 3), 0x001Fu);
}

TEST_F(EffectTest, EightBitEffectsWorkOnIndices) {
    ASSERT_TRUE(Open(0, 8, 0));
    DDSURFACEDATA src, dst;
    Make(src, 4, 4, 7);
    PixelsOf(src).Set(0, 0, 3);
    Make(dst, 4, 4, 1);
    DDBltBlur(&dst, 0, 0, 4, 4, 1, 1, &src, 0, 0, 0, nullptr);
    EXPECT_EQ(Row(dst, 0), (V{1, 1, 1, 1})) << "no blur at 8 bits";
    DDBltMosaic(&dst, 0, 0, 4, 4, 2, &src, 0, 0, 0, nullptr);
    EXPECT_EQ(Row(dst, 0), (V{3, 3, 7, 7})) << "the top-left index of each block";
    // With the transparency flag set, the corner decides for its block: (2, 0) is now 0, so the
    // block is skipped though its other three indices are 7. The 7s found there are those of the
    // mosaic before.
    PixelsOf(src).Set(2, 0, 0);
    DDBltMosaic(&dst, 0, 0, 4, 4, 2, &src, 0, 0, 1, nullptr);
    EXPECT_EQ(Row(dst, 1), (V{3, 3, 7, 7})) << "a transparent corner leaves its block alone";
    Make(dst, 9, 9, 1);
    PixelsOf(src).Set(2, 2, 0);
    // K = 3: offsets -2 ... 1 of the middle row show the key at (2, 2), offset 2 shows (3, 2), offset 3
    // has no source pixel.
    EXPECT_TRUE(DDBltLens(&dst, 2, 2, 3, 1, &src, 2, 2, 0, 0, nullptr));
    // 2 / sqrt(9 - 4) + 0.5 gives 1, so offset 2 reads source column 3 and lands on target column
    // 4, the only 7. The transparency argument is 0 in this call, and index 0 is skipped all the
    // same.
    EXPECT_EQ(Row(dst, 2), (V{1, 1, 1, 1, 7, 1, 1, 1, 1})) << "the index copied; key 0 never drawn";
}

TEST_F(EffectTest, RotationOntoARenderTargetTurnsTheQuad) {
    ASSERT_TRUE(Open(1, 32, 1));
    WriteBmp("pic.bmp", BmpSpec{4, 2, 24, V(8, 0x00FF00), {}});
    DDSURFACEDATA src;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "pic.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    lpDevice->RecordDraws(true);
    DDSetColor(0x80FFFFFF);
    EXPECT_TRUE(DDBltRotate(&BackBuffer, 100, 50, 4, 2, 2, 1, 90, &src, 0, 0, 1));
    DDResetColor();
    ASSERT_EQ(lpDevice->Draws().size(), 1u);
    const auto& v = lpDevice->Draws()[0].vertices;
    // The top-left corner, 2 left of and 1 above the pivot, turns to 1 right of and 2 above it.
    EXPECT_FLOAT_EQ(v.at(0).x, 100.5f);
    // Both coordinates are moved back half a pixel to line texels up with pixel centres: 100 + 1 -
    // 0.5 across and 50 - 2 - 0.5 down.
    EXPECT_FLOAT_EQ(v.at(0).y, 47.5f);
    EXPECT_EQ(v.at(0).diffuse, 0x80FFFFFFu) << "the blit colour in force";
    EXPECT_FLOAT_EQ(v.at(3).u, 1.0f) << "the whole picture, 1:1";
    EXPECT_TRUE(DDBltRotate(nullptr, 0, 0, 4, 2, 2, 1, 0, &src, 0, 0, 1)) << "nothing to draw is no failure";
}

// The rotation finds each row's run of image pixels in integers; it must draw what testing every
// pixel of the turned box draws (the box widened by 2, each destination pixel mapped back through
// sin and cos scaled by 1024 and kept when it lands inside the image and the source): random
// angles, pivots, source offsets partly off the source and places partly off the target.
TEST_P(Distort32Test, RotationDrawsWhatTestingEveryPixelOfTheBoxDraws) {
    DDSURFACEDATA src, dst;
    const int sw = 37, sh = 23, dw = 70, dh = 50;
    Make(src, sw, sh);
    uint32_t seed = 17;
    // Gives the same sequence in every run, since the seed is fixed and the unsigned product
    // wraps. An added or reordered call changes the pictures and cases that follow it.
    auto next = [&seed](int range) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) PixelsOf(src).Set(x, y, next(4) == 0 ? 0u : 0xFF000000u | Place(x, y));
    for (int round = 0; round < 300; ++round) {
        const int angle = next(720) - 360, w = 1 + next(40), h = 1 + next(30);
        const int pivotX = next(w + 1), pivotY = next(h + 1), sx = next(sw + 10) - 5, sy = next(sh + 10) - 5;
        const int x = next(dw + 20) - 10, y = next(dh + 20) - 10;
        Make(dst, dw, dh, 0x12345678);
        ASSERT_TRUE(DDBltRotate(&dst, x, y, w, h, pivotX, pivotY, angle, &src, sx, sy, 1));
        std::vector<uint32_t> expect(dw * dh, 0x12345678);
        const double theta = angle * 3.14159265358979323846 / 180.0;
        const int s = static_cast<int>(1024 * std::sin(theta)), c = static_cast<int>(1024 * std::cos(theta));
        const int is = static_cast<int>(1024 * std::sin(-theta)), ic = static_cast<int>(1024 * std::cos(-theta));
        int64_t u0 = INT64_MAX, u1 = INT64_MIN, v0 = INT64_MAX, v1 = INT64_MIN;
        for (const auto& corner : {std::pair{0, 0}, std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}}) {
            const int64_t u = corner.first - pivotX, v = corner.second - pivotY;
            u0 = std::min(u0, (c * u - s * v) >> 10);
            u1 = std::max(u1, (c * u - s * v) >> 10);
            v0 = std::min(v0, (s * u + c * v) >> 10);
            v1 = std::max(v1, (s * u + c * v) >> 10);
        }
        for (int64_t v = v0 - 2; v <= v1 + 2; ++v)
            for (int64_t u = u0 - 2; u <= u1 + 2; ++u) {
                const int64_t tx = x + u, ty = y + v;
                // The shift rounds down, where a division would round toward zero. For -500 it
                // gives -1, so with pivot 0 a pixel just left of the image is rejected instead of
                // being folded onto column 0.
                const int64_t ix = pivotX + ((ic * u - is * v) >> 10), iy = pivotY + ((is * u + ic * v) >> 10);
                if (tx < 0 || ty < 0 || tx >= dw || ty >= dh || ix < 0 || iy < 0 || ix >= w || iy >= h) continue;
                if (sx + ix < 0 || sy + iy < 0 || sx + ix >= sw || sy + iy >= sh) continue;
                const uint32_t p = PixelsOf(src).Get(static_cast<int>(sx + ix), static_cast<int>(sy + iy));
                const bool keyed = lpDTCon ? (p >> 24) == 0 : (p & 0xFFFFFF) == dwTransmit;
                if (!keyed) expect[ty * dw + tx] = p;
            }
        for (int ty = 0; ty < dh; ++ty)
            for (int tx = 0; tx < dw; ++tx)
                ASSERT_EQ(PixelsOf(dst).Get(tx, ty), expect[ty * dw + tx])
                    << "round " << round << " angle " << angle << " at " << tx << "," << ty;
        DDReleaseSurface(&dst);
    }
}

}  // namespace
