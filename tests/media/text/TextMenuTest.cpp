/*
 * Draws menus from consecutive entries of the system texts and compares each frame, pixel for
 * pixel, with a text window drawn by the reference font.
 */
#include "FontFixture.h"
#include "media/text/TextMenu.h"

using namespace font_testing;

using TextMenuTest = MainFontTest;

TEST_F(TextMenuTest, IndentedTextsInAPanelOfTheLongestText) {
    cSystemData system;
    ASSERT_EQ(system.m_vText.At(26), "リトライ");
    ASSERT_EQ(system.m_vText.At(27), "マップへ戻る");
    DDSURFACEDATA unused;
    const auto menu = Draw([&] { DrawTextMenu(system, &unused, 100, 50, 26, 2, 1); });
    // The indent is a leading space on each text, so the longest has 1 + 6 characters: 7 * 16 =
    // 112 wide, and two lines make 32.
    const auto expect = Draw([&] { reference.TextWindow(&BackBuffer, 100, 50, 112, 32, " リトライ\n マップへ戻る\n", 0); });
    EXPECT_EQ(Differences(menu, expect), 0);
    EXPECT_NE(menu.At(99, 49), menu.At(0, 0)) << "frame corner";
    EXPECT_NE(menu.At(212, 82), menu.At(0, 0)) << "112 x 32 panel, framed outside";
    EXPECT_EQ(menu.At(213, 50), menu.At(0, 0));
    EXPECT_EQ(menu.At(150, 83), menu.At(0, 0));
    EXPECT_EQ(Differences(Draw([&] { DrawTextMenu(system, &unused, 100, 50, 26, 0, 1); }), Draw([] {})), 0)
        << "no texts: nothing";
}

TEST_F(TextMenuTest, PerCentSignsStayLiteral) {
    cSystemData system;
    system.m_vText.At(26) = "100%d%s";
    const auto menu = Draw([&] { DrawTextMenu(system, nullptr, 10, 10, 26, 1, 0); });
    // Seven characters without indent: 7 * 16 wide. Text taken as a format string would not keep
    // its %d and %s.
    const auto expect = Draw([&] { reference.TextWindow(&BackBuffer, 10, 10, 7 * 16, 16, "100%d%s\n", 0); });
    EXPECT_EQ(Differences(menu, expect), 0);
}
