#include "GraphicsFixture.h"
#include "media/graphics/DDPalette.h"
#include "platform/messagebox/MessageBox.h"

using testing_support::BmpSpec;
using testing_support::WriteBmp;

namespace {

// An 8-bit palette bitmap of 16 x rows: the colour table gives entry i the colour (i, 255 - i,
// i / 2); the top eight rows show index 0 and the block below them paints entry n with the table's
// colour 255 - n, so that a palette read from the pixels differs from the table.
BmpSpec RowsPaletteBitmap(int rows = 24) {
    BmpSpec s{16, rows, 8, {}, {}};
    for (uint32_t i = 0; i < 256; ++i) s.colors.push_back(i << 16 | (255 - i) << 8 | i / 2);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 16; ++x) s.pixels.push_back(y < 8 ? 0 : 255 - ((y - 8) * 16 + x));
    return s;
}

std::vector<int> PaletteRowEntry(const PALETTEENTRY* palette, int n) {
    const PALETTEENTRY& e = palette[n];
    return {e.peRed, e.peGreen, e.peBlue, e.peFlags};
}

}  // namespace

TEST_F(GraphicsTest, PaletteComesFromTheColourTableOrThePaintedBlock) {
    WriteBmp("bmp\\plt\\Palette.bmp", RowsPaletteBitmap());
    PALETTEENTRY palette[256];

    // Direct3D reads the table and then the block, whose opaque colours win; the keyed colour
    // (here the one painted for entry 0) leaves the table's entry.
    ASSERT_TRUE(Open(1, 32, 1));
    lpDTCon->rgbTransmit = RGBTRIPLE{127, 0, 255};
    ASSERT_TRUE(DDLoadPaletteFromFile(palette, "bmp\\plt\\Palette.bmp"));
    EXPECT_EQ(PaletteRowEntry(palette, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(PaletteRowEntry(palette, 10), (std::vector<int>{245, 10, 122, 255}));
    DDRelease();

    // 8-bit DirectDraw: the table, with the system's twenty colours fixed, handed to the display.
    ASSERT_TRUE(Open(0, 8, 0));
    ASSERT_TRUE(DDLoadPaletteFromFile(palette, "bmp\\plt\\Palette.bmp"));
    EXPECT_EQ(PaletteRowEntry(palette, 10), (std::vector<int>{10, 245, 5, PC_RESERVED}));
    EXPECT_EQ(PaletteRowEntry(palette, 9), (std::vector<int>{9, 246, 4, PC_EXPLICIT}));
    EXPECT_EQ(PaletteRowEntry(palette, 246), (std::vector<int>{246, 9, 123, PC_EXPLICIT}));
    EXPECT_EQ(PaletteRowEntry(lpDDPal->Entries().data(), 10), PaletteRowEntry(palette, 10));
    DDRelease();

    // 16-bit DirectDraw: the block's pixels, each channel in the display's own precision.
    ASSERT_TRUE(Open(0, 16, 0));
    palette[10].peFlags = 77;
    ASSERT_TRUE(DDLoadPaletteFromFile(palette, "bmp\\plt\\Palette.bmp"));
    EXPECT_EQ(PaletteRowEntry(palette, 10), (std::vector<int>{30, 2, 15, 77})) << "(245, 10, 122) as 5:6:5";
    DDRelease();

    ASSERT_TRUE(Open(0, 32, 0));
    ASSERT_TRUE(DDLoadPaletteFromFile(palette, "bmp\\plt\\Palette.bmp"));
    EXPECT_EQ(PaletteRowEntry(palette, 10), (std::vector<int>{245, 10, 122, 0}));
    EXPECT_FALSE(DDLoadPaletteFromFile(palette, "bmp\\plt\\None.bmp"));
    EXPECT_EQ(PaletteRowEntry(palette, 10), (std::vector<int>{245, 10, 122, 0}));
    // A bitmap too small for the block leaves the entries it does not cover.
    WriteBmp("small.bmp", RowsPaletteBitmap(10));
    palette[40] = PALETTEENTRY{1, 2, 3, 4};
    ASSERT_TRUE(DDLoadPaletteFromFile(palette, "small.bmp"));
    EXPECT_EQ(PaletteRowEntry(palette, 31), (std::vector<int>{224, 31, 112, 0}));
    EXPECT_EQ(PaletteRowEntry(palette, 40), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(GraphicsTest, TransparentColourFromTheTopLeftPixel) {
    WriteBmp("t24.bmp", BmpSpec{2, 1, 24, {0x123456, 0xFFFFFF}, {}});
    ASSERT_TRUE(Open(1, 32, 1));
    EXPECT_EQ(DDSetTransmit("t24.bmp"), 1);
    EXPECT_EQ(lpDTCon->rgbTransmit.rgbtRed, 0x12);
    EXPECT_EQ(lpDTCon->rgbTransmit.rgbtBlue, 0x56);
    EXPECT_EQ(lpDTCon->dwTransmitBack_32, 0xFF123456u);
    EXPECT_EQ(dwTransmit, 0u);
    EXPECT_TRUE(Has(DebugLines(), "SetTrans lpDTCon->rgbTransmit.rgbtRed = 18,lpDTCon->rgbTransmit.rgbtGreen = "
                                  "52,lpDTCon->rgbTransmit.rgbtBlue = 86"));
    EXPECT_EQ(DDSetTransmit("none.bmp"), 0);
    EXPECT_TRUE(Has(DebugLines(), "none.bmp 作成失敗！"));
    DDRelease();

    // 16-bit Direct3D with an 8-bit palette bitmap: the loader's key is the first table entry,
    // whatever the top-left pixel shows; the pixel itself gives the back buffer's key.
    WriteBmp("t8.bmp", BmpSpec{2, 1, 8, {3, 0}, {0xFF00FF, 0, 0, 0x102030}});
    ASSERT_TRUE(Open(1, 16, 1));
    EXPECT_EQ(DDSetTransmit("t8.bmp"), 1);
    EXPECT_EQ(lpDTCon->rgbTransmitFile.rgbtRed, 0xFF);
    EXPECT_EQ(lpDTCon->rgbTransmitFile.rgbtGreen, 0);
    EXPECT_EQ(lpDTCon->rgbTransmitFile.rgbtBlue, 0xFF);
    EXPECT_EQ(dwTransmit, 0x8886u) << "(0x10, 0x20, 0x30) as A1R5G5B5: 2, 4, 6";
    EXPECT_EQ(lpDTCon->wTransmitBack_16, 0x8886);
    EXPECT_EQ(lpDTCon->dwTransmitBack_32, 0xFF020406u) << "channel values, not scaled";
    EXPECT_TRUE(Has(DebugLines(), "SetTrans(filename) lpDTCon->wTransmit_16 = (0)"));
    DDRelease();

    struct Case {
        int bpp;
        uint32_t expect;
    };
    // (0x10, 0x20, 0x30) as 5:6:5 is 2, 8, 6.
    for (Case c : {Case{8, 3}, Case{16, 2 << 11 | 8 << 5 | 6}, Case{32, 0x102030}}) {
        ASSERT_TRUE(Open(0, c.bpp, 0));
        EXPECT_EQ(DDSetTransmit("t8.bmp"), 1);
        EXPECT_EQ(dwTransmit, c.expect) << c.bpp;
        DDRelease();
    }
}

TEST_F(GraphicsTest, TransparentColourFromRedGreenBlue) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDSetTransmit(200, 100, 50);
    EXPECT_EQ(lpDTCon->dwTransmitBack_32, 0xFFC86432u);
    EXPECT_EQ(lpDTCon->dwTransmit_32, 0u);
    EXPECT_EQ(lpDTCon->wTransmitBack_16, 0);
    DDRelease();
    ASSERT_TRUE(Open(1, 16, 1));
    DDSetTransmit(255, 255, 255);
    EXPECT_EQ(lpDTCon->wTransmitBack_16, 0xFFFF) << "masked to the channels, alpha bit set";
    DDRelease();
    ASSERT_TRUE(Open(0, 32, 0));
    DDSetTransmit(200, 100, 50);
    EXPECT_EQ(dwTransmit, 0xC86432u);
    EXPECT_EQ(lpDDCon->rgbTransmit.rgbtGreen, 100);
    DDRelease();
    ASSERT_TRUE(Open(0, 16, 0));
    DDSetTransmit(255, 128, 0);
    EXPECT_EQ(dwTransmit, 0xFBE0u) << "scaled: red 31, green 31, blue 0";
    EXPECT_TRUE(Has(DebugLines(), "※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！"));
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Tr 64480 RGB32(255,128,0) -> RGB16(255,125,0)");
}
