/*
 * Checks the drawing helpers built on plain blits and fills: numbers, frames, waves, splits,
 * bursts and the turning picture. Most tests fill small surfaces with tiny pixel values, call one
 * helper under DirectDraw at 32 bits and compare rows or columns as text, so that a failure shows
 * the shape that was drawn. The destination is made anew between most calls, because leftovers of
 * the previous one would show up in the text. One test records Direct3D draws instead, because it
 * is about the order of the strips.
 */
#include <string>

#include "EffectFixture.h"
#include "media/graphics/DDFrame.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDShapes.h"

using V = std::vector<uint32_t>;

namespace {

// A row as text: '.' for 0, otherwise the letter 'a' + value - 1 (digit pictures: '0' + value - 1).
std::string Text(const V& row, char first = 'a') {
    // With 'a' the values 1, 2, 3 become a, b, c; with '0' a stored 8 becomes '7'. The shift by
    // one keeps digit 0 apart from an empty pixel.
    std::string s;
    for (uint32_t v : row) s += v == 0 ? '.' : static_cast<char>(first + static_cast<int>(v) - 1);
    return s;
}

struct NumberCase {
    int value, minDigits, center, digitW;
    const char* expect;
};

// minDigits pads on the left with blanks, not zeros, and never cuts a longer number. Centring
// shifts by half of the blank width instead of all of it: 45 in four digits of 2 pixels leaves 4
// pixels blank, so it starts at column 2.
const NumberCase kNumberCases[] = {
    {0, 0, 0, 1, "0..........."},
    {2147483647, 0, 0, 1, "2147483647.."},
    {7, 3, 0, 1, "..7........."},
    {7, 3, 1, 1, ".7.........."},
    {7, 2, 1, 3, ".777........"},  // half of 3 pixels: 1
    {123, 2, 0, 1, "123........."},
    {45, 4, 1, 2, "..4455......"},
};

class NumberTest : public EffectTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, DrawsDigitsFromTheStrip) {
    const NumberCase& c = GetParam();
    ASSERT_TRUE(Open(0, 32, 0));
    DDSURFACEDATA strip, dst;
    Make(strip, 10 * c.digitW + 3, 2);
    // The digits start at column 3 and row 1 of the strip, so ignoring the source origin would
    // pick up empty pixels. Each digit is stored as its value plus one, for Text to read back.
    for (int x = 0; x < 10 * c.digitW; ++x) PixelsOf(strip).Set(x + 3, 1, static_cast<uint32_t>(x / c.digitW + 1));
    Make(dst, 12, 1);
    DDDrawNumber(&dst, 0, 0, c.digitW, 1, &strip, 3, 1, 0, c.value, c.minDigits, c.center);
    EXPECT_EQ(Text(Row(dst, 0), '0'), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTest, ::testing::ValuesIn(kNumberCases));

TEST_F(EffectTest, FramesFillFourBarsInsideOrAroundThePicture) {
    ASSERT_TRUE(Open(0, 32, 0));
    // Blue 1 makes the frame colour the pixel value 1 at 32 bits, which Text shows as 'a'.
    palCur[5] = {0, 0, 1, 0};
    DDSURFACEDATA dst, pic;
    Make(dst, 8, 7);
    DDDrawFrame(&dst, 1, 1, 6, 5, 1, 5);
    const char* expect[] = {"........", ".aaaaaa.", ".a....a.", ".a....a.", ".a....a.", ".aaaaaa.", "........"};
    for (int y = 0; y < 7; ++y) EXPECT_EQ(Text(Row(dst, y)), expect[y]) << y;
    Make(dst, 4, 4);
    DDDrawFrame(&dst, 0, 0, 4, 4, 2, 5);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Text(Row(dst, y)), "aaaa") << "half the size fills everything";

    Make(pic, 2, 2, 3);
    PixelsOf(pic).Set(1, 1, 0);
    Make(dst, 6, 6);
    // Here the position and size are those of the picture, and the frame is added around them: a
    // picture in columns 2 and 3 gets a frame from column 1 to 4. DDDrawFrame above keeps its bars
    // within the size given.
    DDBltFramed(&dst, 2, 2, 2, 2, &pic, 1, 5);
    const char* framed[] = {"......", ".aaaa.", ".acca.", ".ac.a.", ".aaaa.", "......"};
    for (int y = 0; y < 6; ++y) EXPECT_EQ(Text(Row(dst, y)), framed[y]) << "keyed picture inside, frame outside";
}

TEST_F(EffectTest, WaveMovesEachStripBySineOfItsAngle) {
    ASSERT_TRUE(Open(0, 32, 0));
    DDSURFACEDATA src, dst;
    Make(src, 1, 8, 1);
    Make(dst, 30, 8);
    // Frequency 1 over a height of 8: strip i at (i + 1) x 45 degrees.
    DDBltWave(&dst, 12, 0, 1, 8, 1, 10.0, 0, 1, &src, 0, 0, 0, 0);
    // 10 x sin 45 is 7.07, cut to 7, and 10 x sin 90 is 10. Starting at column 12 of 30 leaves
    // room for 10 either way. A row without any 'a' would give -13, which matches no offset.
    const int offsets[] = {7, 10, 7, 0, -7, -10, -7, 0};
    for (int y = 0; y < 8; ++y) {
        const std::string row = Text(Row(dst, y));
        EXPECT_EQ(static_cast<int>(row.find('a')) - 12, offsets[y]) << y;
    }

    Make(dst, 8, 30);
    Make(src, 8, 1, 1);
    DDBltWave(&dst, 0, 12, 8, 1, 1, 10.0, 90, 3, &src, 0, 0, 0, 1);
    // The start angle is 90 and each strip of 3 adds 3 x 45 = 135 degrees, so the first is at 225.
    // The last strip has only the two columns left over and is still drawn.
    const int columns[] = {-7, -7, -7, 0, 0, 0, 7, 7};  // strips at 225, 360 and 495 degrees
    for (int x = 0; x < 8; ++x) {
        const std::string column = Text(Column(dst, x));
        EXPECT_EQ(static_cast<int>(column.find('a')) - 12, columns[x]) << x;
    }

    Make(dst, 8, 8);
    DDBltWave(&dst, 0, 0, 8, 8, 1, 0.0, 30, 2, &src, 0, 0, 0, 1);
    EXPECT_EQ(Text(Row(dst, 0)), "aaaaaaaa") << "amplitude 0 copies";
    Make(dst, 8, 8);
    // A strip size below 1 would never get across the picture. All four calls share one
    // destination, so a single check of its row covers them.
    for (int size : {0, -1}) DDBltWave(&dst, 0, 0, 8, 1, 1, 3.0, 0, size, &src, 0, 0, 0, 1);
    DDBltWave(&dst, 0, 0, 0, 1, 1, 3.0, 0, 1, &src, 0, 0, 0, 1);
    DDBltWave(&dst, 0, 0, 1, 0, 1, 3.0, 0, 1, &src, 0, 0, 0, 0);
    EXPECT_EQ(Text(Row(dst, 0)), "........") << "strip size 0 or an empty picture draws nothing";
}

TEST_F(EffectTest, SplitMovesOddStripsBackAndEvenStripsForward) {
    ASSERT_TRUE(Open(0, 32, 0));
    DDSURFACEDATA src, dst;
    Make(src, 10, 1);
    SetRow(src, 0, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4});
    Make(dst, 10, 5);
    // Strips count from 0: strips 0 and 2 move down by 2 from row 2 to row 4, and strip 1 moves up
    // to row 0.
    DDBltSplit(&dst, 0, 2, 10, 1, 3, 2, &src, 0, 0, 0, 1);
    EXPECT_EQ(Text(Row(dst, 0)), "...bbb....");
    EXPECT_EQ(Text(Row(dst, 2)), "..........");
    EXPECT_EQ(Text(Row(dst, 4)), "aaa...ccc.") << "the tenth column is no whole strip";

    Make(dst, 10, 1);
    DDBltSplit(&dst, 0, 0, 3, 1, 1, 1, &src, 0, 0, 0, 0);
    EXPECT_EQ(Text(Row(dst, 0)), ".aaa......") << "one row strip: moved by +shift";
    Make(dst, 10, 1);
    DDBltSplit(&dst, 0, 0, 10, 1, 0, 4, &src, 0, 0, 0, 0);
    EXPECT_EQ(Text(Row(dst, 0)), "aaabbbcccd") << "strip size 0: the plain blit";
}

TEST_F(EffectTest, SplitQueuesTheOddStripsFirst) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 16, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    lpDevice->RecordDraws(true);
    DDBltSplit(&BackBuffer, 10, 20, 16, 4, 4, 3, &src, 0, 0, 0, 1);
    std::vector<std::pair<float, float>> corners;
    for (const auto& draw : lpDevice->Draws()) corners.emplace_back(draw.vertices.at(0).x, draw.vertices.at(0).y);
    // Strips 1 and 3 come first, at y 20 - 3 = 17, then strips 0 and 2 at 23. The corners lie half
    // a pixel up and left of that, so strip 1 at x 14 gives (13.5, 16.5).
    const std::vector<std::pair<float, float>> expect{{13.5f, 16.5f}, {21.5f, 16.5f}, {9.5f, 22.5f}, {17.5f, 22.5f}};
    EXPECT_EQ(corners, expect);
}

TEST_F(EffectTest, BurstPushesTheQuartersApart) {
    ASSERT_TRUE(Open(0, 32, 0));
    DDSURFACEDATA src, dst;
    Make(src, 5, 3);
    SetRow(src, 0, {1, 1, 2, 2, 9});
    SetRow(src, 1, {3, 3, 4, 4, 9});
    SetRow(src, 2, {9, 9, 9, 9, 9});
    Make(dst, 5, 3);
    // Halving 5 x 3 gives quarters of 2 x 1. The 9s fill what is left over and would appear as 'i'
    // if a quarter were cut too large.
    DDBltBurst(&dst, 0, 0, 5, 3, &src, 0, 0, 0, 0);
    EXPECT_EQ(Text(Row(dst, 0)), "aabb.") << "distance 0 puts it back together, less the odd column and row";
    EXPECT_EQ(Text(Row(dst, 1)), "ccdd.");
    EXPECT_EQ(Text(Row(dst, 2)), ".....");
    Make(dst, 8, 5);
    // Each quarter moves by the distance along both axes: the left ones from column 2 to 1, the
    // right ones from 4 to 5, the upper row from 1 to 0 and the lower from 2 to 3.
    DDBltBurst(&dst, 2, 1, 4, 2, &src, 0, 0, 1, 0);
    const char* apart[] = {".aa..bb.", "........", "........", ".cc..dd.", "........"};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(Text(Row(dst, y)), apart[y]) << y;
}

TEST_F(EffectTest, RotateDepthSqueezesAndTurnsOver) {
    ASSERT_TRUE(Open(0, 32, 0));
    DDSURFACEDATA front, back, dst;
    Make(front, 10, 10, 1);
    Make(back, 10, 10, 2);
    // For phases 0 to 4 the front is inset by the phase on both sides; from 5 on the back widens
    // again with an inset of 9 - phase, so phase 7 leaves 2 empty columns at each end.
    const char* rows[] = {"aaaaaaaaaa", ".aaaaaaaa.", "..aaaaaa..", "...aaaa...", "....aa....",
                          "....bb....", "...bbbb...", "..bbbbbb..", ".bbbbbbbb.", "bbbbbbbbbb"};
    for (int phase = 0; phase < 10; ++phase) {
        Make(dst, 10, 1);
        DDBltRotateDepth(&dst, 0, 0, 10, 1, &front, 0, 0, &back, 0, 0, 10, 1, 0, phase, 0);
        EXPECT_EQ(Text(Row(dst, 0)), rows[phase]) << phase;
    }
    Make(dst, 1, 10);
    DDBltRotateDepth(&dst, 0, 0, 1, 10, &front, 0, 0, &back, 0, 0, 1, 10, 0, 7, 1);
    EXPECT_EQ(Text(Column(dst, 0)), "..bbbbbb..");

    Make(dst, 10, 1);
    EXPECT_EQ(DDBltRotateDepth(&dst, 0, 0, 1, 1, &front, 0, 0, &back, 0, 0, 1, 1, 0, 3, 0), 0);
    EXPECT_EQ(DDBltRotateDepth(&dst, 0, 0, 1, 1, &front, 0, 0, &back, 0, 0, 1, 1, 0, 3, 1), 0);
    // A picture that is too small returns 0, while an unknown mode hands back the phase of 3 it
    // was given.
    EXPECT_EQ(DDBltRotateDepth(&dst, 0, 0, 10, 1, &front, 0, 0, &back, 0, 0, 10, 1, 0, 3, 4), 3);
    EXPECT_EQ(Text(Row(dst, 0)), "..........") << "a picture below 2 pixels or another mode draws nothing";
}

}  // namespace
