// The colour option of 8-bit mode (blend table and palette variant) and the blinking colours: the
// palette groups that rotate every sixth frame and the pulsing colours under Direct3D.
#include <gtest/gtest.h>


#include "BmpFixture.h"
#include "TestSupport.h"
#include "data/BitmapTable.h"
#include "data/system/SystemData.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDState.h"
#include "platform/messagebox/MessageBox.h"
#include "shell/ColorOption.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

// Gives each test freshly reset drivers, graphics state and UI colours, with colour cycling on.
// The display is not opened here, because back end and depth differ between tests; each calls Open
// itself, and TearDown releases it even when an ASSERT ends the test early.
class ColorOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        d3d::ResetDriver();
        ddraw::ResetDriver();
        ResetGraphicsState();
        ResetUiColors();
        InitBitmapTable();
        recSystem.m_bColourCycle = 1;
        recSystem.m_nColourCycleSpeed = 10;
    }
    void TearDown() override {
        DDRelease();
        ResetGraphicsState();
        d3d::ResetDriver();
        ddraw::ResetDriver();
        ResetUiColors();
        testing_support::ResetProgramState();
    }
    // Full screen at the depth; Direct3D or DirectDraw.
    static bool Open(int direct3D, int bpp) { return DDInit(direct3D, nullptr, 640, 480, bpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0); }

    testing_support::TempFolder folder;
};

// Rising by the step until the next step would reach 255, one frame at the top, falling until the
// next step would reach 0, one frame at the bottom (the turn that is reported), rising again.
TEST(StepPulseTest, AValueBouncesBetweenTheEndsWithAFrameAtEachTurn) {
    std::vector<int> expected;
    std::vector<int> turns;
    for (int v = 10; v <= 250; v += 10) expected.push_back(v);  // 0 + 10 ... 250; 260 would pass 255
    expected.push_back(250);
    for (int v = 240; v >= 10; v -= 10) expected.push_back(v);  // 0 would not be above the low end
    expected.push_back(10);
    // Twenty-five rising values, the repeated 250, twenty-four falling ones and the repeated 10
    // make 51 entries, so the reported turn is at index 50, the 51st call.
    turns.push_back(static_cast<int>(expected.size()) - 1);
    expected.push_back(20);

    int value = 0, dir = 0;
    std::vector<int> seen;
    std::vector<int> seenTurns;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Value and direction carry over from call to call. The turn at the top, index 25, must
        // return 0, or seenTurns gets an extra entry.
        if (StepPulse(value, dir, 10, 0, 255)) seenTurns.push_back(static_cast<int>(i));
        seen.push_back(value);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seenTurns, turns);

    value = 0;
    dir = 0;
    for (int i = 0; i < 600; ++i) EXPECT_EQ(StepPulse(value, dir, 0, 0, 255), 0);
    EXPECT_EQ(value, 0) << "a step of 0 never moves";
}

TEST_F(ColorOptionTest, In8BitModeEveryGroupOfFourRotatesOnEverySixthFrame) {
    ASSERT_TRUE(Open(0, 8));
    // Red holds each entry's offset from 208, so a colour can be recognised wherever the rotation
    // puts it.
    for (int i = 0; i < 32; ++i) palBase[208 + i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
    auto reds = [] {
        std::vector<int> r;
        for (int i = 208; i < 240; ++i) r.push_back(palBase[i].peRed);
        return r;
    };
    std::vector<int> start = reds();
    for (int frame = 1; frame <= 5; ++frame) AnimateUiColors();
    EXPECT_EQ(reds(), start) << "five frames change nothing";
    AnimateUiColors();
    // Each group moves one place toward the lower entries: 1 2 3 0, 5 6 7 4, ...
    std::vector<int> rotated;
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 4; ++k) rotated.push_back(4 * g + (k + 1) % 4);
    EXPECT_EQ(reds(), rotated);
    // The rotation must reach the display's palette as well as palBase.
    for (int i = 208; i < 240; ++i) EXPECT_EQ(lpDDPal->Entries()[i].peRed, palBase[i].peRed) << i;
    for (int frame = 1; frame <= 6; ++frame) AnimateUiColors();
    EXPECT_EQ(reds()[0], 2) << "the twelfth frame turns them again";

    recSystem.m_bColourCycle = 0;
    const std::vector<int> before = reds();
    // Twelve frames would make two turns. A group of four is back at its start only after four, so
    // an unwanted rotation cannot go unnoticed here.
    for (int frame = 0; frame < 12; ++frame) AnimateUiColors();
    EXPECT_EQ(reds(), before) << "the switch is off";
}

TEST_F(ColorOptionTest, UnderDirect3DTheNineColoursPulse) {
    ASSERT_TRUE(Open(1, 32));
    AnimateUiColors();
    EXPECT_EQ(tblBlinkColor[1].dwColor, 0xFF000000u) << "the first frame shows the values before the step";
    AnimateUiColors();
    // The colours after one step of 10: a full channel is 0x0A, and the quarter in entries 7 and 8
    // is 10 / 4 = 2. Entry 2 alone has blend 10.
    const struct {
        int entry;
        DWORD colour;
        int blend;
    } expected[] = {
        {1, 0xFF0A0A0A, 7}, {2, 0xFF0A0A0A, 10}, {3, 0xFF0A0000, 7}, {4, 0xFF000A00, 7}, {5, 0xFF00000A, 7},
        {6, 0xFF0A0A00, 7}, {7, 0xFF0A0002, 7},  // blue 10 / 4
        {8, 0xFF02000A, 7}, {9, 0xFF0A0000, 7},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(tblBlinkColor[e.entry].dwColor, e.colour) << e.entry;
        EXPECT_EQ(tblBlinkColor[e.entry].nColorOp, e.blend) << e.entry;
    }
    // Step 51 is the turn at the bottom (value 10): entry 9 goes on in green.
    for (int frame = 3; frame <= 50; ++frame) AnimateUiColors();
    EXPECT_EQ(tblBlinkColor[9].dwColor, 0xFF140000u) << "frame 50 shows the value after 49 steps, 20";
    AnimateUiColors();
    // The 51st call makes the turning step itself, and entry 9 is already green in that call. The
    // value is 10 on both sides of the turn, hence 0x0A.
    EXPECT_EQ(tblBlinkColor[9].dwColor, 0xFF000A00u);
}

TEST_F(ColorOptionTest, OutsideThe8BitModeTheOptionReadsNothing) {
    for (int direct3D : {0, 1}) {
        for (int bpp : {16, 32}) {
            ASSERT_TRUE(Open(direct3D, bpp));
            // The folder holds no blend table, which in 8-bit mode makes the call return 0 and
            // show a message box. An answer of 1 without a box shows that no file was needed.
            EXPECT_EQ(ApplyColorOption(5), 1);
            DDRelease();
            ResetGraphicsState();
        }
    }
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(ColorOptionTest, AMissingBlendTableIsReportedWithItsTwoDigitName) {
    // The report has to exist before the display is opened, since the display's VSync line is
    // expected in it ahead of the error.
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    ASSERT_TRUE(Open(0, 8));
    EXPECT_EQ(ApplyColorOption(5), 0);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "bmp\\hbt\\hbt05.dat の読み込みに失敗！");
    // After the display's own line.
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "VSync : 0\r\nbmp\\hbt\\hbt05.dat の読み込みに失敗！\r\n");
}

TEST_F(ColorOptionTest, TheOptionPicksAPaletteVariantAndItsBlendTable) {
    // Only the colour table of this one-pixel bitmap matters. Red equals the entry's index, so
    // peRed tells which entry of the file is shown at a position.
    testing_support::BmpSpec palette{1, 1, 8, {0}, {}};
    for (uint32_t i = 0; i < 256; ++i) palette.colors.push_back(i << 16 | (255 - i) << 8);
    testing_support::WriteBmp("bmp\\plt\\Palette.bmp", palette);
    for (int n : {1, 12, 23}) {
        // Every byte of a table is its option number, so the first and last byte tell which file
        // was read and that it was read to its end.
        std::vector<uint8_t> table(kBlendTableSize, static_cast<uint8_t>(n));
        testing_support::WriteBytes(StrFormat("bmp/hbt/hbt%02d.dat", n), table);
    }
    ASSERT_TRUE(Open(0, 8));
    struct {
        int n;
        int firstAt16;  // the file's entry shown at 16
        int firstAt192;
    } const cases[] = {
        {1, 32, 16},    // turned by 16: 16..191 show 32..207, 192..207 show 16..31
        {12, 16, 16},   // twelve copies of 16..31
        {23, 192, 192}, // twelve copies of 192..207
    };
    // The options are applied one after another to the same display, so each variant must start
    // from the file's palette and not from the current one. After option 1, entry 16 shows 32;
    // option 12 must still give 16.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        ASSERT_EQ(ApplyColorOption(c.n), 1);
        EXPECT_EQ(byBlendTable[0], c.n);
        EXPECT_EQ(byBlendTable[kBlendTableSize - 1], c.n);
        EXPECT_EQ(palBase[15].peRed, 15) << "below 16 nothing moves";
        EXPECT_EQ(palBase[16].peRed, c.firstAt16);
        EXPECT_EQ(palBase[17].peRed, c.firstAt16 + 1);
        EXPECT_EQ(palBase[192].peRed, c.firstAt192);
        EXPECT_EQ(palBase[207].peRed, c.firstAt192 + 15);
        EXPECT_EQ(palBase[208].peRed, 208) << "above 207 nothing moves";
        EXPECT_EQ(lpDDPal->Entries()[16].peRed, palBase[16].peRed);
        EXPECT_EQ(lpDDPal->Entries()[254].peRed, 254);
    }
}

}  // namespace
