/*
 * Checks how surfaces are created, filled, listed and released under Direct3D and DirectDraw. Most
 * tests write a small bitmap, open a display, load the file into a surface record and compare
 * single pixels with values worked out beforehand. Others drive the table loader through the
 * global table, description and count, which have to be set before the call and cleared before the
 * local arrays go away. Failures are observed through message boxes, the report and the debug log
 * as well as return values.
 */
#include "BmpFixture.h"
#include "GraphicsFixture.h"
#include "HostileNames.h"
#include "media/graphics/DDSurface.h"
#include "platform/messagebox/MessageBox.h"

using testing_support::BmpSpec;
using testing_support::WriteBmp;

// A position keeps its cell and is reflected within it: 40 in cells of 32 is offset 8 of the cell
// starting at 32, so it becomes 32 + (31 - 8) = 55.
TEST(MirrorPositionTest, CellsAreReflectedInPlace) {
    const int cases[][3] = {{0, 16, 15}, {15, 16, 0}, {16, 16, 31}, {31, 16, 16}, {5, 16, 10}, {40, 32, 55}};
    for (const auto& c : cases) EXPECT_EQ(MirrorPosition(c[0], c[1]), c[2]) << c[0] << " in cells of " << c[1];
}

TEST_F(GraphicsTest, FileSurfaceOnAPowerOfTwoDeviceKeepsBothSizes) {
    // With this capability the texture is rounded up to powers of two, 100 x 60 to 128 x 64, while
    // nWidth and nHeight keep the picture's size.
    d3d::Driver().textureCaps = D3DPTEXTURECAPS_POW2;
    ASSERT_TRUE(Open(1, 32, 1));
    // RGBTRIPLE lists blue first, so this is blue 5, green 7, red 0: the value Numbered gives
    // pixel (7, 5).
    lpDTCon->rgbTransmit = RGBTRIPLE{0x05, 0x07, 0x00};  // the colour 0x000705 is transparent
    WriteBmp("bmp\\Pic.bmp", Numbered(100, 60));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Pic.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(sd.nWidth, 100);
    EXPECT_EQ(sd.nHeight, 60);
    EXPECT_EQ(sd.nTexWidth, 128);
    EXPECT_EQ(sd.nTexHeight, 64);
    EXPECT_EQ(sd.szName, "OffScreenFromFile");
    EXPECT_EQ(sd.szFile, "bmp\\Pic.bmp");
    EXPECT_EQ(sd.lpDT->bRenderTarget, 0);
    EXPECT_EQ(sd.lpDT->lpTexture->Level0().Desc().Pool, D3DPOOL_MANAGED);
    // Column 99 is 0x63 and row 59 is 0x3B; a visible pixel also gets full alpha.
    EXPECT_EQ(TexelOf(sd, 99, 59), 0xFF00633Bu);
    EXPECT_EQ(TexelOf(sd, 7, 5), 0u) << "the key colour becomes transparent black";
    EXPECT_EQ(TexelOf(sd, 100, 0), 0u) << "outside the picture the texture is transparent";
    ASSERT_EQ(lstD3DSurface.back(), &sd);
}

// A picture file becomes a texture of the display's format pixel by pixel, at every bit count of the
// file: its transparent colour becomes transparent black, and the texture beyond the picture (a device
// that needs powers of two) is transparent black too.
TEST_F(GraphicsTest, FileTexturesHoldThePictureInTheTextureFormat) {
    constexpr uint32_t A = 0xFF8040, B = 0x000000, K = 0x102030, W = 0xFFFFFF, X = 0x0C0804;
    // Index 7 lies beyond the colour table of the 8-bit picture: black.
    const std::vector<uint32_t> rgb = {A, B, K, W, X, X, W, K, B, B};
    const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 4, 3, 2, 1, 7};
    // A1R5G5B5 channels are (c x 31 + 127) / 255: A = 31, 16, 8; X = 1, 1, 0; with the alpha bit.
    const struct {
        int bpp;
        uint32_t a, b, w, x, beyond;
    } displays[] = {{32, 0xFFFF8040, 0xFF000000, 0xFFFFFFFF, 0xFF0C0804, 0xFF000000},
                    {16, 0xFE08, 0x8000, 0xFFFF, 0x8420, 0x8000}};
    for (const auto& display : displays)
        for (const int bits : {8, 24, 32}) {
            d3d::Driver().textureCaps = D3DPTEXTURECAPS_POW2;
            ASSERT_TRUE(Open(1, display.bpp, 1));
            // In blue, green, red order this is 0x102030, the colour K, so both K pixels must come
            // out as 0.
            lpDTCon->rgbTransmit = lpDTCon->rgbTransmitFile = RGBTRIPLE{0x30, 0x20, 0x10};
            testing_support::BmpSpec spec{5, 2, bits, bits == 8 ? indices : rgb, {}};
            if (bits == 8) spec.colors = {A, B, K, W, X};
            WriteBmp("bmp\\Pic.bmp", spec);
            DDSURFACEDATA sd;
            ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Pic.bmp", 1, display.bpp, 0, 0, 0, 0, 0, 0, 0), 0);
            ASSERT_EQ(sd.nTexWidth, 8);
            // Columns 5 to 7 lie beyond the picture. In the second row the fifth pixel has index 7
            // in the 8-bit file, but is plain B in the others.
            const uint32_t expected[2][8] = {{display.a, display.b, 0, display.w, display.x, 0, 0, 0},
                                             {display.x, display.w, 0, display.b, bits == 8 ? display.beyond : display.b,
                                              0, 0, 0}};
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 8; ++x)
                    EXPECT_EQ(TexelOf(sd, x, y), expected[y][x]) << display.bpp << "-bit display, " << bits
                                                                 << "-bit picture at " << x << "," << y;
            DDReleaseSurface(&sd);
            DDRelease();
        }
}

TEST_F(GraphicsTest, EmptySurfacesStartTransparent) {
    ASSERT_TRUE(Open(1, 32, 1));
    lpDTCon->dwTransmitBack_32 = 0xFF00FF00;
    DDSURFACEDATA rt, sys;
    // A surface asked for as VIDEO_NORT comes back as VIDEO_RT, with a system-memory surface
    // beside its texture.
    ASSERT_TRUE(DDCreateSurface(&rt, 30, 20, 1, 0, DTMEMORYTYPE_VIDEO_NORT, 0, 0));
    EXPECT_EQ(rt.lpDT->nMemType, DTMEMORYTYPE_VIDEO_RT);
    EXPECT_EQ(rt.lpDT->bRenderTarget, 1);
    EXPECT_NE(rt.lpDT->lpSystemSurface, nullptr);
    EXPECT_EQ(rt.szFile, "E");
    EXPECT_EQ(rt.szName, "OffScreen");
    EXPECT_EQ(TexelOf(rt, 29, 19), 0xFF00FF00u);
    ASSERT_TRUE(DDCreateSurface(&sys, 30, 20, 0, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    EXPECT_EQ(sys.lpDT->bRenderTarget, 0);
    EXPECT_EQ(sys.lpDT->lpTexture->Level0().Desc().Usage, D3DUSAGE_DYNAMIC);
    EXPECT_EQ(lpDevice->Counters().setRenderTarget > 0, true);
    std::shared_ptr<d3d::Surface> target;
    lpDevice->GetRenderTarget(0, &target);
    EXPECT_EQ(target, VirBackBuffer.lpDT->lpSurface) << "the render target goes back to where it is parked";
}

TEST_F(GraphicsTest, OutOfVideoMemoryMovesSurfacesToSystemMemory) {
    ASSERT_TRUE(Open(1, 32, 1));
    // Video memory is taken away after the display has opened, so just the surfaces created below
    // run short.
    d3d::Driver().videoMemoryBytes = 0;
    WriteBmp("a.bmp", Numbered(4, 4));
    DDSURFACEDATA empty, file;
    ASSERT_TRUE(DDCreateSurface(&empty, 16, 16, 0, 0, 0, 0, 0));
    EXPECT_EQ(empty.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
    EXPECT_EQ(empty.lpDT->bRenderTarget, 0);
    // Two replacements follow each other here: the memory type 2 is refused with a debug line and
    // VIDEO_RT is tried instead, then the lack of video memory moves the texture to system memory.
    ASSERT_EQ(DDCreateSurfaceFromFile(&file, "a.bmp", 0, 32, 0, 2, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(file.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
    std::vector<std::string> r = ReportLines();
    EXPECT_TRUE(Has(r, "VRAM不足のためシステムメモリにテクスチャを作成します。(空)"));
    EXPECT_TRUE(Has(r, "VRAM不足のためシステムメモリにテクスチャを作成します。(a.bmp)"));
    EXPECT_TRUE(Has(DebugLines(), "DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
                                  "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。"));
}

TEST_F(GraphicsTest, AliasesAndReleasesKeepTheRestoreListInCreationOrder) {
    ASSERT_TRUE(Open(1, 32, 1));
    WriteBmp("a.bmp", Numbered(8, 8));
    // Opening the display may already have listed surfaces, so the checks below count from this
    // size.
    size_t base = lstD3DSurface.size();
    DDSURFACEDATA a, alias, b;
    ASSERT_TRUE(DDCreateSurface(&a, 8, 8, 0, 0, 0, 0, 0));
    // The seventh argument makes an alias: the record gets its sizes but neither texture nor
    // vertex buffer, and it takes no place in the restore list. That is why three records add two
    // entries.
    ASSERT_EQ(DDCreateSurfaceFromFile(&alias, "a.bmp", 1, 32, 0, 0, 1, 0, 32, 0, 0), 0);
    EXPECT_EQ(alias.lpDT->lpTexture, nullptr);
    EXPECT_EQ(alias.lpDT->lpVB, nullptr);
    EXPECT_EQ(alias.nTexWidth, 8);
    ASSERT_EQ(DDCreateSurfaceFromFile(&b, "a.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(lstD3DSurface.size(), base + 2);
    EXPECT_EQ(*std::next(lstD3DSurface.begin(), base), &a);
    EXPECT_EQ(lstD3DSurface.back(), &b);
    DDReleaseSurface(&a);
    EXPECT_EQ(a.lpDT, nullptr);
    EXPECT_EQ(lstD3DSurface.size(), base + 1);
    DDSURFACEDATA* p = &alias;
    alias.lpAlias = &b;
    // The pointer is passed by reference and redirected to the record that owns the picture; the
    // alias record itself stays as it is.
    DDResolveAlias(p);
    EXPECT_EQ(p, &b);
}

TEST_F(GraphicsTest, MissingVertexBufferFailsTheLoadAsASurfaceError) {
    ASSERT_TRUE(Open(1, 32, 1));
    WriteBmp("bmp\\Block.bmp", Numbered(4, 4));
    // The row number indexes the descriptions and the table alike, so loading row 1 leaves element
    // 0 of both unused.
    BitmapDesc desc[2];
    desc[1].Set("bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    DDSURFACEDATA table[2];
    lpSurfaceTable = table;
    lpSurfaceDesc = desc;
    nSurfaceCount = 2;
    // The bitmap is readable and the texture can be made; the one failure comes at the vertex
    // buffer. The load must therefore end as a surface error, not an image error, and leave no
    // half-built record.
    d3d::Driver().failVertexBuffers = 1;
    const int rows[] = {1};
    EXPECT_FALSE(DDLoadSurfaces(table, rows, 1));
    EXPECT_TRUE(Has(ReportLines(), "CreateVertexBuffer Err 8007000e"));
    EXPECT_EQ(table[1].lpDT, nullptr) << "what was made is freed";
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "bmp\\Block.bmp の読み込みに失敗！");
    EXPECT_TRUE(Has(DebugLines(), "CREATESURFACE_ERR"));
    // TearDown calls DDRelease after this test's arrays are gone, so the globals must no longer
    // point at them.
    lpSurfaceTable = nullptr;
    lpSurfaceDesc = nullptr;
}

TEST_F(GraphicsTest, LoadSurfacesSkipsMissingOptionalRowsAndStopsAtRequiredOnes) {
    ASSERT_TRUE(Open(0, 32, 1));
    WriteBmp("bmp\\Here.bmp", Numbered(4, 2));
    BitmapDesc desc[4];
    // The seventh argument marks the file as optional. This row is passed over silently when the
    // file is missing, while the last row, with 0 there, must load.
    desc[0].Set("bmp\\Gone.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
    // The name "E" asks for an empty surface instead of a file, with its size taken from the last
    // two arguments.
    desc[1].Set("E", 1, 1, 0, 0, 0, 0, 0, 0, 32, 16);
    desc[2].Set("bmp\\Here.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    desc[3].Set("bmp\\Lost.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    DDSURFACEDATA table[4];
    lpSurfaceTable = table;
    lpSurfaceDesc = desc;
    nSurfaceCount = 4;
    const int first[] = {0, 1, 2};
    ASSERT_TRUE(DDLoadSurfaces(table, first, 3));
    EXPECT_TRUE(table[0].lpDDS == nullptr || table[0].lpDDS->lpDDSurface == nullptr);
    EXPECT_EQ(table[1].nWidth, 32);
    EXPECT_EQ(table[1].nDDMemory, 1);
    EXPECT_EQ(PixelOf(table[2], 3, 1), 0x000301u);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    const int second[] = {3, 2};
    EXPECT_FALSE(DDLoadSurfaces(table, second, 2));
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "bmp\\Lost.bmp の読み込みに失敗！");
    const auto log = DebugLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "LOADIMAGE_ERR");
    EXPECT_EQ(log.back(), "bmp\\Lost.bmp の読み込みに失敗！") << "the report line's copy";
    // The report names just the required file; the missing optional one left no line.
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "VSync : 0\r\nbmp\\Lost.bmp の読み込みに失敗！\r\n");
    DDRelease();
    lpSurfaceTable = nullptr;
    lpSurfaceDesc = nullptr;
}

TEST_F(GraphicsTest, BitmapsNamedOutsideTheRunFolderAreNotRead) {
    testing_support::HostileNames hostile("outside.bmp", testing_support::MakeBmp(Numbered(4, 4)));
    WriteBmp("bmp\\good.bmp", Numbered(4, 4));
    std::vector<std::string> names = hostile.Names();
    // The readable bitmap goes last, so its load also shows that the refusals before it did not
    // disturb the loader.
    names.push_back("bmp\\good.bmp");
    for (int direct3D : {1, 0}) {
        SCOPED_TRACE(direct3D ? "Direct3D" : "DirectDraw");
        ASSERT_TRUE(Open(direct3D, 32, 1));
        // The second pass would otherwise still count the boxes shown in the first.
        platform::ClearShownMessageBoxes();
        std::vector<BitmapDesc> desc(names.size());
        std::vector<DDSURFACEDATA> table(names.size());
        for (size_t i = 0; i < names.size(); ++i) desc[i].Set(names[i], 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        lpSurfaceTable = table.data();
        lpSurfaceDesc = desc.data();
        nSurfaceCount = static_cast<int>(names.size());
        // Every row is required: the loader names each one it cannot read and goes on to the next.
        const int good = static_cast<int>(names.size()) - 1;
        std::vector<std::string> expected;
        for (int row = 0; row < good; ++row) {
            // Each row gets a call of its own, because one unreadable required row makes the whole
            // call return FALSE.
            EXPECT_FALSE(DDLoadSurfaces(table.data(), &row, 1)) << names[row];
            expected.push_back(names[row] + " の読み込みに失敗！");
        }
        EXPECT_TRUE(DDLoadSurfaces(table.data(), &good, 1));
        std::vector<std::string> shown;
        for (const platform::ShownMessageBox& box : platform::ShownMessageBoxes()) shown.push_back(box.text);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(table[good].nWidth, 4);
        // The records are released while the display is still open and before the table is
        // destroyed at the end of this pass.
        for (DDSURFACEDATA& sd : table) DDReleaseSurface(&sd);
        DDRelease();
        lpSurfaceTable = nullptr;
        lpSurfaceDesc = nullptr;
    }
}

TEST_F(GraphicsTest, DirectDrawEmptySurfaceHoldsPaletteNumberZero) {
    ASSERT_TRUE(Open(0, 16, 0));
    palCur[0] = PALETTEENTRY{31, 2, 3, 0};
    DDSURFACEDATA sd;
    ASSERT_TRUE(DDCreateSurface(&sd, 4, 4, 0, 0, 0, 0, 0));
    // The palette channels are used as they are, not scaled from 255: red 31 stays 31 in the 5-bit
    // field.
    EXPECT_EQ(PixelOf(sd, 3, 3), 31u << 11 | 2u << 5 | 3u);
    EXPECT_EQ(sd.nTexWidth, 4);
    EXPECT_EQ(sd.lpDT, nullptr);
}

// One single-pixel bitmap copied to a 16-bit surface. The colour is written blue first, so {0x08,
// 0x00, 0x00} is blue 8, while the pixel is 0xRRGGBB.
struct PackCase {
    RGBTRIPLE file;    // the configured transparent colour of the bitmaps
    uint32_t pixel;    // a pixel of the bitmap
    uint32_t expect;   // what the 5:6:5 surface holds
};

// Packing to 5:6:5 loses bits, so a visible colour can land on the key and vanish when drawn. The
// copy then shifts blue by one step. 0xFF04FF packs to 0xF81F because 4 x 63 / 255 is 0; blue is
// already 31, so it drops to 30 and gives 0xF81E.
TEST_F(GraphicsTest, SixteenBitCopyKeepsVisiblePixelsOffTheKey) {
    ASSERT_TRUE(Open(0, 16, 0));
    const PackCase cases[] = {
        {{0xFF, 0x00, 0xFF}, 0xFF00FF, 0xF81F},  // the transparent colour itself: the key
        {{0xFF, 0x00, 0xFF}, 0xFF04FF, 0xF81E},  // packs to the key, blue at its maximum: one down
        {{0x08, 0x00, 0x00}, 0x000008, 0x0000},
        {{0x08, 0x00, 0x00}, 0x000203, 0x0001},  // packs to the key, blue below its maximum: one up
        {{0xFF, 0x00, 0xFF}, 0x808080, 0x7BEF},  // other colours: channel x maximum / 255, truncated
    };
    for (const PackCase& c : cases) {
        lpDDCon->rgbTransmitFile = c.file;
        uint32_t r = c.file.rgbtRed, g = c.file.rgbtGreen, b = c.file.rgbtBlue;
        // The packed key is worked out with the same truncation as the copied pixels; rounded
        // differently, it would no longer meet the colours that collide with it.
        dwTransmit = (r * 31 / 255) << 11 | (g * 63 / 255) << 5 | (b * 31 / 255);
        WriteBmp("p.bmp", BmpSpec{1, 1, 24, {c.pixel}, {}});
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "p.bmp", 1, 16, 1, 0, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(PixelOf(sd, 0, 0), c.expect) << std::hex << c.pixel;
    }
}

TEST_F(GraphicsTest, MirroredCellsUnderBothBackEnds) {
    WriteBmp("s.bmp", Numbered(64, 2));
    auto expectMirrored = [](auto pixel, const char* where) {
        // Row 1 of the picture holds x << 8 | 1, so the green byte tells which source column
        // arrived. The mask drops the top byte, which holds alpha under Direct3D.
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(pixel(x, 1) & 0xFFFFFF, static_cast<uint32_t>(MirrorPosition(x, 16) << 8 | 1)) << where << x;
    };
    ASSERT_TRUE(Open(0, 32, 0));
    DDSURFACEDATA dd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&dd, "s.bmp", 0, 32, 1, 0, 0, 0, 16, 0, 0), 0);
    expectMirrored([&](int x, int y) { return PixelOf(dd, x, y); }, "DirectDraw 32 ");
    DDRelease();
    ASSERT_TRUE(Open(0, 16, 0));
    // Numbered pictures have no red, so this colour matches none of their pixels.
    lpDDCon->rgbTransmitFile = RGBTRIPLE{1, 1, 1};
    ASSERT_EQ(DDCreateSurfaceFromFile(&dd, "s.bmp", 0, 16, 1, 0, 0, 0, 16, 0, 0), 0);
    // Source column 15 has green 15, and 15 x 63 / 255 truncates to 3; blue 1 truncates to 0.
    EXPECT_EQ(PixelOf(dd, 0, 1), (15u * 63 / 255) << 5 | 0u) << "cell 0 starts with column 15";
    DDRelease();
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA d3, flipOnly;
    ASSERT_EQ(DDCreateSurfaceFromFile(&d3, "s.bmp", 0, 32, 0, 0, 0, 0, 16, 0, 0), 0);
    expectMirrored([&](int x, int y) { return TexelOf(d3, x, y); }, "Direct3D ");
    ASSERT_EQ(DDCreateSurfaceFromFile(&flipOnly, "s.bmp", 0, 32, 0, 0, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(TexelOf(flipOnly, 5, 1), 0xFF000501u) << "vertical cells alone are not drawn under Direct3D";
}

TEST_F(GraphicsTest, EightBitCopyTakesPaletteNumbers) {
    ASSERT_TRUE(Open(0, 8, 0));
    // The colour table has a single entry, yet the pixels use 7, 200 and 9: an 8-bit copy carries
    // the numbers over without looking up their colours.
    WriteBmp("i.bmp", BmpSpec{3, 1, 8, {7, 200, 9}, {0x000000}});
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "i.bmp", 1, 8, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(PixelOf(sd, 1, 0), 200u);
    DDSURFACEDATA small;
    ASSERT_TRUE(DDCreateSurface(&small, 2, 1, 0, 0, 0, 0, 0));
    // A size mismatch is reported in the debug log alone; the return value is still TRUE.
    EXPECT_TRUE(CopyBitmap(&small, "i.bmp", 8, 0, 0, 0));
    EXPECT_EQ(DebugLines().back(), "CopyBitmap Err i.bmp Surface(2,1) Bmp(3,1)");
    EXPECT_EQ(PixelOf(small, 0, 0), 0u) << "nothing is copied into a surface of another size";
    // Starting at -1 shows that both calls write the flag: 1 for a bitmap wider than 2, and 0 when
    // the file cannot be read.
    int large = -1;
    EXPECT_TRUE(DDCheckBitmapSize(large, "i.bmp", 2, 1));
    EXPECT_EQ(large, 1);
    EXPECT_FALSE(DDCheckBitmapSize(large, "none.bmp", 2, 1));
    EXPECT_EQ(large, 0);
}

TEST_F(GraphicsTest, IndexMapNamesTheFirstMatchingPaletteEntry) {
    ASSERT_TRUE(Open(1, 32, 1));
    palCur[3] = PALETTEENTRY{10, 20, 30, 0};
    // Entries 3 and 4 hold the same colour, 0x0A141E, so the lower number must win.
    palCur[4] = PALETTEENTRY{10, 20, 30, 0};
    palCur[9] = PALETTEENTRY{200, 0, 0, 0};
    WriteBmp("m.bmp", BmpSpec{3, 1, 24, {0x0A141E, 0xC80000, 0x123456}, {}});
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "m.bmp", 0, 32, 0, 0, 0, 1, 0, 0, 0), 0);
    const std::vector<BYTE>& map = sd.lpDT->lpIndexMap;
    ASSERT_GE(map.size(), 3u);
    EXPECT_EQ(map[0], 3);
    EXPECT_EQ(map[1], 9);
    EXPECT_EQ(map[2], 0) << "a colour outside the palette gets number 0";
}

// A bitmap taller than the largest texture loads into a texture of that largest size: the map covers
// the picture, and only the rows the texture holds are looked up (the others name no entry).
TEST_F(GraphicsTest, IndexMapOfAClampedTextureStopsAtTheTexture) {
    ASSERT_TRUE(Open(1, 32, 1));
    palCur[5] = PALETTEENTRY{10, 20, 30, 0};
    palCur[7] = PALETTEENTRY{200, 0, 0, 0};
    const int height = 16384, kept = 4096;
    BmpSpec tall{2, height, 24, {}, {}};
    for (int y = 0; y < height; ++y) tall.pixels.insert(tall.pixels.end(), {0x0A141E, 0xC80000});
    WriteBmp("tall.bmp", tall);
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "tall.bmp", 0, 32, 0, 0, 0, 1, 0, 0, 0), 0);
    ASSERT_EQ(sd.nHeight, height);
    ASSERT_EQ(sd.nTexHeight, kept);
    const std::vector<BYTE>& map = sd.lpDT->lpIndexMap;
    // The map has an entry for each picture pixel, 16384 x 2 = 32768, although the texture holds
    // just the first 4096 rows, or 8192 entries.
    ASSERT_EQ(map.size(), static_cast<size_t>(height) * 2);
    std::vector<BYTE> expect(map.size(), 0);
    for (int y = 0; y < kept; ++y) {
        expect[static_cast<size_t>(y) * 2] = 5;
        expect[static_cast<size_t>(y) * 2 + 1] = 7;
    }
    EXPECT_TRUE(map == expect);
    DDReleaseSurface(&sd);
}

// The surfaces and their descriptions are matched by position alone, so each insertion or removal
// has to change both lists at the same place.
TEST_F(GraphicsTest, SurfaceListsInsertAndRemoveInStep) {
    ASSERT_TRUE(Open(0, 32, 1));
    cList<DDSURFACEDATA> list;
    cList<BitmapDesc> descs;
    ASSERT_TRUE(DDAddSurfaceList(list, descs, 4, 4, 1, 1, 0, 0));
    // An index past the end appends and index 0 goes to the front, so the widths 4, 8 and 2 end up
    // as 2, 4, 8.
    ASSERT_TRUE(DDInsertSurfaceList(list, descs, static_cast<UINT>(-1), 8, 8, 0, 1, 0, 0));
    ASSERT_TRUE(DDInsertSurfaceList(list, descs, 0, 2, 2, 0, 0, 0, 0));
    std::vector<int> widths;
    for (auto& s : list) widths.push_back(s.nWidth);
    EXPECT_EQ(widths, (std::vector<int>{2, 4, 8}));
    EXPECT_EQ(descs.front().nDDMemory, 0);
    EXPECT_EQ(std::next(descs.begin())->bColorKey, 1);
    DDSURFACEDATA stranger;
    // The record is looked up by address; one that is not in the list returns 0 and leaves both
    // lists alone.
    EXPECT_EQ(DDRemoveSurfaceList(list, descs, &stranger), 0);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(DDRemoveSurfaceList(list, descs, &*std::next(list.begin())), 1);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(descs.size(), 2u);
    EXPECT_EQ(descs.back().nDDMemory, 1) << "the definition at the same position went with it";
    DDReleaseSurfaceList(list);
    cVector<DDSURFACEDATA> vec;
    cVector<BitmapDesc> vdesc;
    ASSERT_TRUE(DDAddSurface(vec, vdesc, 3, 3, 0, 1, 0, 0));
    EXPECT_EQ(vec[0].nHeight, 3);
    DDReleaseSurfaces(vec);
}

TEST(DDCheckSurfaceResultTest, NamesTheLoaderErrors) {
    EXPECT_FALSE(DDCheckSurfaceResult(4));
    EXPECT_FALSE(DDCheckSurfaceResult(8));
    EXPECT_FALSE(DDCheckSurfaceResult(9));
    EXPECT_TRUE(DDCheckSurfaceResult(0));
    // This Direct3D code is not one of the loader's own error numbers, so it gets TRUE just as 0
    // does.
    EXPECT_TRUE(DDCheckSurfaceResult(static_cast<int>(D3DERR_INVALIDCALL)));
}
