// The screen colour of a DirectDraw palette display: the display palette is blended from the loaded
// palette toward the colour, a flash snaps back to the loaded palette, and an ended change leaves
// the palette as it last set it.
#include <memory>

#include "../media/graphics/GraphicsFixture.h"
#include "PlayStage.h"
#include "play/cPlayScene.h"
#include "platform/ddraw/SoftDDraw.h"

namespace {

class ScreenColorPaletteTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(Open(0, 8, 0));
        ASSERT_NE(lpDDPal, nullptr);
        for (int i = 0; i < 256; ++i)
            palBase[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 40, 0};
        stage_ = std::make_unique<testing_support::PlayStage>(20, 15);
    }
    void TearDown() override {
        stage_.reset();
        GraphicsTest::TearDown();
    }
    cScreenColor& Colour() { return stage_->Scene().m_ScreenColor; }
    void Draw(int frames, int frozen = 0) {
        for (int k = 0; k < frames; ++k) stage_->Scene().DrawScreenColor(frozen);
    }
    static PALETTEENTRY Shown(int i) { return lpDDPal->Entries()[i]; }
    // The blend of a part toward the colour at a level: (part x level + colour x (256 - level)) >> 8.
    static int Blend(int part, int colour, int level) { return (part * level + colour * (256 - level)) >> 8; }

    std::unique_ptr<testing_support::PlayStage> stage_;
};

TEST_F(ScreenColorPaletteTest, AChangeBlendsThePaletteAndEndsWithItsPass) {
    Colour().Change(255, 0, 0, 50, 0, 10, 0, 0);
    // Frozen drawing does nothing under DirectDraw.
    Draw(5, 1);
    EXPECT_EQ(Colour().m_nCounter, 0);
    Draw(61);
    // trunc(255 - 50 x 2.55) = 127 on the 61st frame, which ends the change.
    EXPECT_EQ(Colour().m_nAlpha, 127);
    EXPECT_EQ(Colour().m_bActive, 0);
    for (int i : {0, 16, 200}) {
        EXPECT_EQ(Shown(i).peRed, Blend(palBase[i].peRed, 255, 127)) << i;
        EXPECT_EQ(Shown(i).peGreen, Blend(palBase[i].peGreen, 0, 127)) << i;
        EXPECT_EQ(Shown(i).peBlue, Blend(40, 0, 127)) << i;
    }
    // The palette stays as it was last set.
    const PALETTEENTRY last = Shown(16);
    Draw(10);
    EXPECT_EQ(Shown(16).peRed, last.peRed);
    // A return now starts from the tint applied.
    Colour().Change(0, 0, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(Colour().m_bActive, 1);
    EXPECT_EQ(Colour().m_nPrevAlpha, 127);
}

TEST_F(ScreenColorPaletteTest, AFlashSnapsBackToTheLoadedPalette) {
    // Nothing tinted yet: a return is ignored.
    Colour().Change(0, 0, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(Colour().m_bActive, 0);
    // Green at full strength for a tenth, flashing twice.
    Colour().Change(0, 255, 0, 100, 0, 1, 1, 2);
    Draw(6);
    // The sixth frame drew level trunc(255 - 5 / 6 x 255) = 42.
    EXPECT_EQ(Shown(16).peGreen, Blend(palBase[16].peGreen, 255, 42));
    Draw(1);
    EXPECT_EQ(Shown(16).peRed, palBase[16].peRed);
    EXPECT_EQ(Shown(16).peGreen, palBase[16].peGreen);
    EXPECT_EQ(Colour().m_nFlashes, 1);
    EXPECT_EQ(Colour().m_bActive, 1);
    Draw(7);
    EXPECT_EQ(Colour().m_nFlashes, 2);
    EXPECT_EQ(Colour().m_bActive, 0);
    EXPECT_EQ(Shown(100).peGreen, palBase[100].peGreen);
}

}  // namespace
