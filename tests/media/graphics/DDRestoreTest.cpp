/*
 * Checks that surfaces, fonts and the palette come back after the display is lost, once for
 * Direct3D through DDRestoreSurface and once for DirectDraw through DDRestore. The two main tests
 * draw a text, provoke the loss, restore, draw the same text again and compare the pictures. What
 * restoring cannot redraw by itself is reported through bReload, so the tests follow that flag as
 * closely as the pixels. The debug log shows which way a restore went, since a call for the wrong
 * back end also returns success.
 */
#include <algorithm>
#include <memory>

#include "../text/FontFixture.h"
#include "media/graphics/DDRestore.h"
#include "media/graphics/SurfaceTable.h"

using namespace font_testing;

namespace {

class RestoreTest : public FontTest {
protected:
    // The first line of the debug log after the last "Restore In".
    std::vector<std::string> LinesOfLastRestore() {
        auto lines = DebugLines();
        auto in = std::find(lines.rbegin(), lines.rend(), "Restore In");
        if (in == lines.rend()) return {};
        // base() of a reverse iterator lies one past the element found, so the - 1 makes the
        // result begin with "Restore In" itself.
        return std::vector<std::string>(in.base() - 1, lines.end());
    }
};

TEST_F(RestoreTest, Direct3DDeviceComesBackOnceItCanBeReset) {
    OpenDisplay(1, 32);
    Font cached, plain;
    MakeFont(cached, 1);
    MakeFont(plain, 0);
    DDSURFACEDATA target, system;
    ASSERT_TRUE(DDCreateSurface(&target, 64, 32, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&system, 64, 32, 1, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    DDFillRect(&system, 0, 0, 64, 32, kText);
    // 5 is a marker: neither clearing the flag to 0 nor setting it to 1 could leave it, so finding
    // it later proves that restoring left this surface's flag alone.
    window.bReload = 5;
    const uint32_t panelTexel = TexelOf(window, 7, 7);
    const auto before = Draw([&] { cached.TextOut(&BackBuffer, 10, 10, "復旧テスト ok"); });

    EXPECT_EQ(DDRestoreSurface(), 1) << "nothing was lost";
    EXPECT_EQ(LinesOfLastRestore(), (std::vector<std::string>{"Restore In", "Restore Out"}));
    EXPECT_TRUE(target.lpDT->lpTexture) << "nothing is released";
    EXPECT_EQ(target.bReload, 0);
    EXPECT_EQ(lpDevice->Counters().reset, 0);
    EXPECT_EQ(Differences(before, Draw([&] { cached.TextOut(&BackBuffer, 10, 10, "復旧テスト ok"); })), 0);

    // While the device is lost and cannot be reset, the call fails but has already released the
    // video surfaces. The next call therefore starts from that half-finished state and must still
    // succeed.
    lpDevice->LoseDevice();
    EXPECT_EQ(DDRestoreSurface(), 0);
    EXPECT_EQ(LinesOfLastRestore(),
              (std::vector<std::string>{"Restore In", "復旧失敗…リセット可能な状態ではありません…"}));
    EXPECT_FALSE(target.lpDT->lpTexture) << "video resources stay released";

    lpDevice->AllowReset();
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(LinesOfLastRestore(), (std::vector<std::string>{"Restore In", "Restore Out"}));

    EXPECT_EQ(target.bReload, 1);
    EXPECT_EQ(system.bReload, 1) << "created empty, although its pixels survived";
    EXPECT_EQ(TexelOf(system, 3, 3), 0xFFFF640Au);
    EXPECT_EQ(window.bReload, 5) << "loaded from a file: not touched";
    EXPECT_EQ(TexelOf(window, 7, 7), panelTexel);
    EXPECT_EQ(cached.m_lpFastFont_Half->m_sdAtlas.bReload, 0) << "the font redrew its atlases";
    EXPECT_EQ(cached.m_lpFastFont->m_sdAtlas.bReload, 0);
    EXPECT_EQ(plain.m_sdWork.bReload, 1) << "the work surface is drawn anew for every text";
    const auto after = Draw([&] { cached.TextOut(&BackBuffer, 10, 10, "復旧テスト ok"); });
    EXPECT_EQ(Differences(before, after), 0);
    // Two blank pictures would also show no differences, so this makes sure that the text is
    // really there.
    EXPECT_GT(Ink(after, 10, 10, 200, 16), 50);
    DDReleaseSurface(&target);
    DDReleaseSurface(&system);
}

TEST_F(RestoreTest, DirectDrawRestoresTheTableTheFontsAndThePalette) {
    for (int bpp : {8, 32}) {
        testing_support::WriteBmp("bmp\\Rows.bmp", Picture(8, 8, [](int x, int) { return 20u + x; }));
        BitmapDesc desc[2];
        desc[0].Set("bmp\\Rows.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        desc[1].Set("E", 1, 0, 0, 0, 0, 0, 0, 0, 16, 16);
        DDSURFACEDATA table[2];
        OpenDisplay(0, bpp);
        // DDRestore takes no arguments and finds the table through these globals, so the count has
        // to fit both arrays.
        lpSurfaceTable = table;
        lpSurfaceDesc = desc;
        nSurfaceCount = 2;
        const int rows[] = {0, 1};
        ASSERT_TRUE(DDLoadSurfaces(table, rows, 2));
        auto cached = std::make_unique<Font>();
        MakeFont(*cached, 1);
        const uint32_t pixel = PixelOf(table[0], 5, 2);
        const auto before = Draw([&] { cached->TextOut(&BackBuffer, 10, 10, "表 0123"); });

        EXPECT_TRUE(DDRestore()) << "nothing lost";
        EXPECT_EQ(table[1].bReload, 0);

        // Only palBase changes here, so a blue of 3 in the display's entry 7 can only come from
        // restoring.
        palBase[7] = PALETTEENTRY{1, 2, 3, 0};
        lpDD->LoseSurfaces();
        EXPECT_EQ(PixelOf(table[0], 5, 2), 0u);
        EXPECT_TRUE(DDRestore());
        EXPECT_EQ(PixelOf(table[0], 5, 2), pixel) << "reloaded from its file";
        EXPECT_EQ(table[1].bReload, 1);
        if (bpp == 8) {
            EXPECT_EQ(lpDDPal->Entries()[7].peBlue, 3) << "palBase back on the display";
        }
        const auto after = Draw([&] { cached->TextOut(&BackBuffer, 10, 10, "表 0123"); });
        EXPECT_EQ(Differences(before, after), 0) << bpp;
        // The surfaces and the font belong to this display, so they go before DDRelease; the next
        // pass opens another depth.
        for (auto& sd : table) DDReleaseSurface(&sd);
        DDReleaseSurface(&window);
        DDReleaseSurface(&strip);
        cached.reset();
        DDRelease();
    }
}

TEST_F(RestoreTest, EachRestoreRefusesTheOtherBackEnd) {
    ASSERT_TRUE(Open(0, 32, 0));
    // The refusal still returns 1, and only the log line tells it from a real restore.
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(LinesOfLastRestore(), (std::vector<std::string>{"Restore In", "DDではDDRestoreSurfaceは未対応"}));
    DDRelease();
    ASSERT_TRUE(Open(1, 32, 1));
    EXPECT_TRUE(DDRestore());
    EXPECT_TRUE(Has(DebugLines(), "D3DではDDRestoreは未対応"));
}

TEST_F(RestoreTest, AliasRowsPointAtTheRowsTheyMirror) {
    InitSurfaceAliases();
    EXPECT_EQ(sdBitmap[22].lpAlias, &sdBitmap[4]);
    EXPECT_EQ(sdBitmap[39].lpAlias, &sdBitmap[20]);
    EXPECT_EQ(sdBitmap[69].lpAlias, &sdBitmap[68]);
    EXPECT_EQ(sdBitmap[4].lpAlias, nullptr);
}

}  // namespace
