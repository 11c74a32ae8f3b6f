/*
 * Follows single blits from their rectangles to the pixels they leave, whether they go out as a
 * textured quad, as a pixel-by-pixel copy from system memory or through DirectDraw. DDClipBlt and
 * DDMapAliasRect, which adjust the rectangles, are also called directly, without a display; there
 * the mere existence of the Direct3D control record decides which rules apply. The Numbered
 * pictures hold x << 8 | y at column x, row y, so a colour read back names the source pixel it
 * came from.
 */
#include "GraphicsFixture.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDSurface.h"

using testing_support::BmpSpec;
using testing_support::WriteBmp;

namespace {

// Masks off the top byte, so alpha takes no part in the comparison. Where alpha matters, the tests
// call TexelOf directly.
uint32_t Rgb(DDSURFACEDATA& sd, int x, int y) { return TexelOf(sd, x, y) & 0xFFFFFF; }

}  // namespace

TEST_F(GraphicsTest, BltQuadTakesPixelEdgesAndTheRealTextureSize) {
    d3d::Driver().textureCaps = D3DPTEXTURECAPS_POW2;
    ASSERT_TRUE(Open(1, 32, 1));
    WriteBmp("a.bmp", Numbered(100, 60));
    DDSURFACEDATA src;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "a.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    // The power-of-two rule puts the 100 x 60 picture on a 128 x 64 texture. Coordinates have to
    // be divided by the texture size, 32 / 128 = 0.25 and 32 / 64 = 0.5; dividing 32 by 100 would
    // give 0.32 and reach past the wanted columns.
    ASSERT_EQ(src.nTexWidth, 128);
    lpDevice->RecordDraws(true);
    ASSERT_EQ(DDBlt(&BackBuffer, 10, 20, 32, 32, &src, 0, 0, BLT_KEYED), 1);
    ASSERT_EQ(lpDevice->Draws().size(), 1u);
    const d3d::DrawRecord& draw = lpDevice->Draws()[0];
    EXPECT_EQ(draw.stream, src.lpDT->lpVB.get()) << "an immediate blit uses the source's own vertex buffer";
    // Direct3D 9 has pixel centres at whole coordinates, so the quad is shifted by half a pixel:
    // 9.5 to 41.5 covers exactly pixels 10 to 41. The corners run top left, bottom left, top
    // right, bottom right, which suits a triangle strip.
    const D3DTLVERTEX expect[4] = {{9.5f, 19.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                   {9.5f, 51.5f, 0, 1, 0xFFFFFFFF, 0, 0.5f},
                                   {41.5f, 19.5f, 0, 1, 0xFFFFFFFF, 0.25f, 0},
                                   {41.5f, 51.5f, 0, 1, 0xFFFFFFFF, 0.25f, 0.5f}};
    ASSERT_EQ(draw.vertices.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const D3DTLVERTEX& v = draw.vertices[k];
        EXPECT_EQ(std::vector<float>({v.x, v.y, v.z, v.rhw, v.u, v.v}),
                  std::vector<float>({expect[k].x, expect[k].y, 0, 1, expect[k].u, expect[k].v}))
            << "vertex " << k;
        EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    }
    // The last covered pixel shows source pixel (31, 31), and its right neighbour is still black.
    EXPECT_EQ(Rgb(BackBuffer, 41, 51), 0x001F1Fu);
    EXPECT_EQ(Rgb(BackBuffer, 42, 51), 0u);
}

// One call of DDClipBlt with the rectangles before and after it. A result of 0 means that nothing
// is left to draw.
struct ClipCase {
    const char* name;
    // With 1 the Direct3D rules apply, under which a stretched blit is not cut at the target
    // edges: x -32 with width 128 comes back unchanged.
    int direct3D;
    // A negative sw runs backwards from sx: 16 with -32 spans 16 down to -16. The half inside the
    // source remains as -16, and the destination shrinks with it from 64 to 32.
    int in[8];   // dx, dy, dw, dh, sx, sy, sw, sh
    int result;
    // A cut is shared in proportion to the stretch. When DirectDraw shows 32 source pixels on 64
    // and 16 of those hang over the left edge, sx moves by 8 and 24 source pixels remain for 48.
    // The rectangles can change even when the result is 0: off the target both widths end at 0.
    int out[8];  // the rectangles afterwards
};

// Target 640 x 480, source 64 x 48.
const ClipCase kClipCases[] = {
    {"left edge at 1:1", 1, {-10, 5, 64, 48, 0, 0, 64, 48}, 1, {0, 5, 54, 48, 10, 0, 54, 48}},
    {"right and bottom edges", 0, {600, 450, 64, 48, 0, 0, 64, 48}, 1, {600, 450, 40, 30, 0, 0, 40, 30}},
    {"cut source keeps the destination", 1, {100, 100, 32, 16, -8, 40, 32, 16}, 1, {100, 100, 24, 8, 0, 40, 24, 8}},
    {"off the target", 0, {640, 0, 64, 48, 0, 0, 64, 48}, 0, {640, 0, 0, 48, 0, 0, 0, 48}},
    {"empty source", 1, {0, 0, 64, 48, 0, 0, 0, 48}, 0, {0, 0, 64, 48, 0, 0, 0, 48}},
    {"mirrored span inside", 1, {10, 10, 32, 48, 32, 0, -32, 48}, 1, {10, 10, 32, 48, 32, 0, -32, 48}},
    {"stretched source cut scales the destination", 1, {0, 0, 64, 48, 48, 0, 32, 48}, 1,
     {0, 0, 32, 48, 48, 0, 16, 48}},
    {"Direct3D leaves the target edges to the device", 1, {-32, 0, 128, 48, 0, 0, 64, 48}, 1,
     {-32, 0, 128, 48, 0, 0, 64, 48}},
    {"mirrored span cut", 1, {0, 0, 64, 48, 16, 0, -32, 48}, 1, {0, 0, 32, 48, 16, 0, -16, 48}},
    {"DirectDraw cuts a stretch at the left", 0, {-16, 0, 64, 48, 0, 0, 32, 48}, 1, {0, 0, 48, 48, 8, 0, 24, 48}},
    {"DirectDraw cuts a stretch at the right", 0, {620, 0, 64, 48, 0, 0, 32, 48}, 1,
     {620, 0, 20, 48, 0, 0, 10, 48}},
};

// The surfaces are bare records with sizes and no pixels, so no display is opened. TearDown is
// needed because CreateDTControl sets a global that would put a following DirectDraw case under
// the Direct3D rules.
class ClipBltTest : public ::testing::TestWithParam<ClipCase> {
protected:
    void TearDown() override { ResetGraphicsState(); }
};

TEST_P(ClipBltTest, CutsBothRectangles) {
    const ClipCase& c = GetParam();
    if (c.direct3D) CreateDTControl();
    DDSURFACEDATA dst, src;
    dst.nWidth = 640;
    dst.nHeight = 480;
    src.nWidth = 64;
    src.nHeight = 48;
    int r[8];
    std::copy(std::begin(c.in), std::end(c.in), r);
    // The rectangles are changed through the arguments. A source cut at its start does not move
    // the destination: with sx -8 the x of 100 stays and just the width drops from 32 to 24.
    EXPECT_EQ(DDClipBlt(&dst, r[0], r[1], r[2], r[3], &src, r[4], r[5], r[6], r[7]), c.result);
    EXPECT_EQ(std::vector<int>(r, r + 8), std::vector<int>(std::begin(c.out), std::end(c.out)));
}

// Googletest accepts only letters, digits and underscores in a parameter name, and the names must
// be unique. The cast matters because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Cases, ClipBltTest, ::testing::ValuesIn(kClipCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Ten columns hang over the left edge, so target x 0 shows source column 10. The last source pixel
// (63, 47) lands at 63 - 10 = 53 and 47 + 5 = 52, and x 54 stays black. Both back ends have to
// agree.
TEST_F(GraphicsTest, BltOverTheLeftEdgeDrawsTheRestOfTheSource) {
    WriteBmp("a.bmp", Numbered(64, 48));
    for (int direct3D : {1, 0}) {
        ASSERT_TRUE(Open(direct3D, 32, direct3D));
        DDSURFACEDATA src;
        ASSERT_EQ(DDCreateSurfaceFromFile(&src, "a.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(DDBlt(&BackBuffer, -10, 5, 64, 48, &src, 0, 0, BLT_OPAQUE), 1);
        auto at = [&](int x, int y) { return (direct3D ? TexelOf(BackBuffer, x, y) : PixelOf(BackBuffer, x, y)) & 0xFFFFFF; };
        EXPECT_EQ(at(0, 5), 10u << 8) << direct3D;
        EXPECT_EQ(at(53, 52), 63u << 8 | 47u) << direct3D;
        EXPECT_EQ(at(54, 5), 0u) << direct3D;
        // Under DirectDraw a surface that is still alive at DDRelease raises the leak message, so
        // the source goes first.
        DDReleaseSurface(&src);
        DDRelease();
    }
}

TEST_F(GraphicsTest, OpaqueBltOfAKeyedTextureClearsTheKeyedPixelsOfTheTarget) {
    ASSERT_TRUE(Open(1, 32, 1));
    lpDTCon->rgbTransmit = RGBTRIPLE{0xFF, 0x00, 0xFF};
    WriteBmp("k.bmp", BmpSpec{4, 1, 24, {0xFF00FF, 0x112233, 0xFF00FF, 0x445566}, {}});
    DDSURFACEDATA src, rt;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "k.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&rt, 8, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDClearSurfaceColor(&rt, 0xFF808080);
    // Pixels in the key colour are loaded as 0, alpha included. The opaque blit writes those zeros
    // over the grey, the keyed one leaves the grey standing, and the batched opaque blit on row 2
    // must match row 0.
    DDBlt(&rt, 0, 0, 4, 1, &src, 0, 0, BLT_OPAQUE);
    DDBlt(&rt, 0, 1, 4, 1, &src, 0, 0, BLT_KEYED);
    DDBeginBatch(1);
    DDBlt(&rt, 0, 2, 4, 1, &src, 0, 0, BLT_OPAQUE);
    DDEndBatch();
    const uint32_t opaque[] = {0, 0xFF112233, 0, 0xFF445566};
    const uint32_t keyed[] = {0xFF808080, 0xFF112233, 0xFF808080, 0xFF445566};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(TexelOf(rt, x, 0), opaque[x]) << x;
        EXPECT_EQ(TexelOf(rt, x, 1), keyed[x]) << x;
        EXPECT_EQ(TexelOf(rt, x, 2), opaque[x]) << "batched " << x;
    }
}

TEST_F(GraphicsTest, NegativeSourceSizesMirrorUnderDirect3DOnly) {
    WriteBmp("s.bmp", Numbered(64, 2));
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA src, alias;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "s.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    // With a negative width, sx is the edge just after the first column read: target x 0 shows
    // column 31 and target x 31 shows column 0.
    ASSERT_EQ(DDBltStretch(&BackBuffer, 0, 0, 32, 1, &src, 32, 0, -32, 1, BLT_OPAQUE), 1);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Rgb(BackBuffer, i, 0), static_cast<uint32_t>(31 - i) << 8) << i;
    // A cell-mirrored alias draws its cells reflected from the picture it stands for.
    ASSERT_EQ(DDCreateSurfaceFromFile(&alias, "s.bmp", 0, 32, 0, 0, 1, 0, 16, 0, 0), 0);
    alias.lpAlias = &src;
    // Source x 16 is the alias's second cell, which maps to columns 31 down to 16 of src. No cell
    // height is set, so row 1 stays row 1.
    ASSERT_EQ(DDBlt(&BackBuffer, 0, 1, 16, 1, &alias, 16, 1, BLT_KEYED), 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Rgb(BackBuffer, i, 1), static_cast<uint32_t>(31 - i) << 8 | 1) << i;
    DDRelease();

    ASSERT_TRUE(Open(0, 32, 0));
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "s.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    // DirectDraw refuses the call. The black pixel confirms it, since source columns 31 and 32
    // would have left 0x1F00 or 0x2000.
    EXPECT_EQ(DDBltStretch(&BackBuffer, 0, 0, 32, 1, &src, 32, 0, -32, 1, BLT_OPAQUE), 0);
    EXPECT_EQ(PixelOf(BackBuffer, 0, 0), 0u);
}

TEST_F(GraphicsTest, AliasRectanglesMapOntoTheUnmirroredPicture) {
    CreateDTControl();
    DDSURFACEDATA base, alias;
    alias.lpAlias = &base;
    alias.nMirrorW = 16;
    alias.nMirrorH = 8;
    struct Case {
        int in[4], out[4];
    };
    // A mirrored rectangle starts at its far edge and has negative sizes. x 36 lies 4 into the
    // cell from 32 to 48, so it becomes 48 - 4 = 44 and runs back to 36; y 3 becomes 8 - 3 = 5 and
    // runs back to 3.
    const Case cases[] = {
        {{32, 0, 16, 8}, {48, 8, -16, -8}},   // whole cells
        {{36, 3, 8, 2}, {44, 5, -8, -2}},     // part of a cell: from its mirrored start
        {{0, 0, 32, 16}, {0, 0, 32, 16}},     // wider than a cell: left alone
    };
    for (const Case& c : cases) {
        int r[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        DDMapAliasRect(&alias, r[0], r[1], r[2], r[3]);
        EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>(c.out, c.out + 4)) << c.in[0];
    }
    int r[4] = {32, 0, 16, 8};
    DDMapAliasRect(&base, r[0], r[1], r[2], r[3]);
    EXPECT_EQ(r[0], 32) << "a surface without an alias keeps its rectangle";
    FreeDTControl();
    // The call on base left r at its starting values, so a width that is still 16, not -16, shows
    // that the mapping did nothing.
    DDMapAliasRect(&alias, r[0], r[1], r[2], r[3]);
    EXPECT_EQ(r[2], 16) << "nothing under DirectDraw";
}

TEST_F(GraphicsTest, SystemMemorySourcesAreCopiedPixelByPixel) {
    ASSERT_TRUE(Open(1, 32, 1));
    WriteBmp("s.bmp", Numbered(4, 2));
    DDSURFACEDATA src;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "s.bmp", 1, 32, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0), 0);
    // No source pixel has 0xFF in its blue byte, so this ground shows plainly where a keyed pixel
    // was skipped.
    DDClearSurfaceColor(&BackBuffer, 0xFF0000FF);
    lpDevice->RecordDraws(true);
    DDBltStretch(&BackBuffer, 0, 10, 8, 1, &src, 0, 0, 4, 1, BLT_KEYED);   // doubled
    DDBltStretch(&BackBuffer, 0, 11, 4, 1, &src, 4, 0, -4, 1, BLT_KEYED);  // mirrored: from column 3 down
    DDBltStretch(&BackBuffer, 0, 12, 1, 2, &src, 1, 1, 1, -2, BLT_KEYED);  // mirrored rows: from row 1 itself
    EXPECT_TRUE(lpDevice->Draws().empty()) << "no quads";
    const uint32_t doubled[] = {0xFF, 0xFF, 0x100, 0x100, 0x200, 0x200, 0x300, 0x300};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Rgb(BackBuffer, i, 10), doubled[i]) << "the keyed black pixel is left out " << i;
    const uint32_t mirrored[] = {0x300, 0x200, 0x100, 0xFF};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Rgb(BackBuffer, i, 11), mirrored[i]) << i;
    // Rows count differently from columns here: sy 1 is itself the first row read, giving (1, 1)
    // and then (1, 0), whereas sx 4 above meant starting at column 3.
    EXPECT_EQ(Rgb(BackBuffer, 0, 12), 0x101u);
    EXPECT_EQ(Rgb(BackBuffer, 0, 13), 0x100u);
}

// Full screen at 16 bits pairs an R5G6B5 back buffer with A1R5G5B5 surfaces, so the copy converts
// for one target and not for the other. Green 31 becomes 62, and the red value 8 in 0x2000 moves
// from bit 10 to bit 11. That pixel is drawn although its alpha bit is clear: the keyed copy skips
// the pixel that is zero as a whole.
TEST_F(GraphicsTest, SixteenBitSoftwareBltWidensGreenOnTheFullScreenBackBuffer) {
    ASSERT_TRUE(Open(1, 16, 0));
    DDSURFACEDATA src, rt;
    ASSERT_TRUE(DDCreateSurface(&src, 3, 1, 1, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&rt, 3, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    const uint16_t pixels[] = {0x83E0, 0x0000, 0x2000};  // opaque green, transparent, bit 13 alone
    for (int x = 0; x < 3; ++x) src.lpDT->lpSurface->Pixels().Set(x, 0, pixels[x]);
    // A marker value tells a skipped pixel from one overwritten with zero.
    BackBuffer.lpDT->lpSurface->Pixels().Set(1, 0, 0x1234);
    rt.lpDT->lpSurface->Pixels().Set(1, 0, 0x1234);
    DDBlt(&BackBuffer, 0, 0, 3, 1, &src, 0, 0, BLT_KEYED);
    DDBlt(&rt, 0, 0, 3, 1, &src, 0, 0, BLT_KEYED);
    EXPECT_EQ(TexelOf(BackBuffer, 0, 0), 62u << 5) << "R5G6B5, green doubled";
    EXPECT_EQ(TexelOf(BackBuffer, 1, 0), 0x1234u);
    EXPECT_EQ(TexelOf(BackBuffer, 2, 0), 8u << 11);
    EXPECT_EQ(TexelOf(rt, 0, 0), 0x83E0u) << "textures take the pixel unchanged";
    EXPECT_EQ(TexelOf(rt, 1, 0), 0x1234u);
    EXPECT_EQ(TexelOf(rt, 2, 0), 0x2000u);
}

TEST_F(GraphicsTest, ColourPairHoldsForOneBlitOnly) {
    WriteBmp("s.bmp", Numbered(8, 8));
    const DDCOLORPAIR half{0xFF808080, D3DTOP_MODULATE};
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA src;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "s.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    lpDevice->RecordDraws(true);
    DDBltColor(&BackBuffer, 0, 0, 8, 8, &src, 0, 0, BLT_KEYED, &half);
    EXPECT_EQ(lpDevice->Draws().at(0).vertices.at(0).diffuse, 0xFF808080u);
    EXPECT_EQ(lpDTCon->dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(lpDTCon->nColorOp, D3DTOP_MODULATE);
    // Modulating multiplies by 0x80 / 0xFF and rounds: 5 gives 2.51, stored as 3, and 3 gives
    // 1.51, stored as 2.
    EXPECT_EQ(Rgb(BackBuffer, 5, 3), 0x000302u) << "0x000503 times half grey";
    DDRelease();
    ASSERT_TRUE(Open(0, 32, 0));
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "s.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    DDBltColor(&BackBuffer, 0, 0, 8, 8, &src, 0, 0, BLT_KEYED, &half);
    EXPECT_EQ(PixelOf(BackBuffer, 5, 3), 0x000503u) << "DirectDraw draws the plain blit";
}

TEST_F(GraphicsTest, NoBltWhileTheProgramQuits) {
    ASSERT_TRUE(Open(1, 32, 1));
    WriteBmp("s.bmp", Numbered(8, 8));
    DDSURFACEDATA src;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, "s.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    // The flag stops drawing, not the bookkeeping: DDBeginBatch still opens a batch while it is
    // set. The blit is queued with the flag down, DDEndBatch with the flag up neither draws nor
    // closes, and the second DDEndBatch draws the kept blit.
    bForceQuit = 1;
    EXPECT_EQ(DDBlt(&BackBuffer, 0, 0, 8, 8, &src, 0, 0, BLT_OPAQUE), 0);
    DDBeginBatch(0);
    bForceQuit = 0;
    DDBlt(&BackBuffer, 0, 0, 8, 8, &src, 0, 0, BLT_OPAQUE);
    bForceQuit = 1;
    DDEndBatch();
    EXPECT_EQ(lstBatch.size(), 1u) << "the batch stays open";
    EXPECT_EQ(Rgb(BackBuffer, 5, 3), 0u);
    bForceQuit = 0;
    DDEndBatch();
    EXPECT_EQ(Rgb(BackBuffer, 5, 3), 0x000503u);
}

TEST_F(GraphicsTest, FileSurfacesTakePathsOfAnyLength) {
    // Project data names bitmaps with paths of any length; nothing is cut at the old 260 bytes.
    ASSERT_TRUE(Open(1, 32, 1));
    std::string folder;
    // Twelve folders of 31 bytes, separator included, plus 8 for the file name make a path of 380
    // bytes.
    for (int i = 0; i < 12; ++i) folder += std::string(30, static_cast<char>('a' + i)) + "\\";
    const std::string path = folder + "long.bmp";
    ASSERT_GT(path.size(), 300u);
    WriteBmp(path, Numbered(40, 20));
    DDSURFACEDATA src;
    ASSERT_EQ(DDCreateSurfaceFromFile(&src, path, 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(src.szFile, path);
    EXPECT_EQ(src.nWidth, 40);
    EXPECT_EQ(src.nHeight, 20);
}
