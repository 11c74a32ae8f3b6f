#pragma once
// A display with the project's palette, window panel and lowercase strip, and fonts made as start-up
// makes them; drawing goes to the back buffer and is read back from the presented frame.
#include <functional>
#include <string>

#include "../graphics/GraphicsFixture.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDSurface.h"
#include "media/text/Font.h"
#include "media/text/FontSetup.h"

namespace font_testing {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kBackground = 3, kPanel = 4, kFrame = 240, kText = 241, kStripFirst = 10;

inline uint32_t Colour(int entry) {
    const uint32_t named[] = {0xFF00FF, 0x000000, 0xFFFFFF, 0x203060, 0x404080};
    if (entry < 5) return named[entry];
    if (entry == kFrame) return 0xFFFFFF;
    if (entry == kText) return 0xFF640A;
    return static_cast<uint32_t>(entry) << 16 | static_cast<uint32_t>(255 - entry) << 8 | ((entry * 7) & 0xFF);
}

inline testing_support::BmpSpec Picture(int w, int h, const std::function<uint32_t(int, int)>& entry) {
    testing_support::BmpSpec s{w, h, 8, {}, {}};
    for (int i = 0; i < 256; ++i) s.colors.push_back(Colour(i));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixels.push_back(entry(x, y));
    return s;
}

class FontTest : public GraphicsTest {
protected:
    void TearDown() override {
        DDReleaseSurface(&window);
        DDReleaseSurface(&strip);
        GraphicsTest::TearDown();
    }

    void OpenDisplay(int direct3D, int bpp) {
        ASSERT_TRUE(DDInit(direct3D, nullptr, kWidth, kHeight, bpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
        // The palette block below eight rows of entry 0, as the project's palette bitmap has it.
        testing_support::WriteBmp("bmp\\plt\\Palette.bmp",
                                  Picture(16, 24, [](int x, int y) { return y < 8 ? 0u : (y - 8) * 16u + x; }));
        testing_support::WriteBmp("bmp\\Window.bmp", Picture(320, 240, [](int, int) { return kPanel; }));
        // Strip cell k: its top two rows in entry 10 + k, the rest transparent.
        testing_support::WriteBmp("bmp\\Symbol.bmp", Picture(26 * 16, 16, [](int x, int y) {
                                      return y < 2 ? static_cast<uint32_t>(kStripFirst + x / 16) : 0u;
                                  }));
        ASSERT_TRUE(DDLoadPaletteFromFile(palCur, "bmp\\plt\\Palette.bmp"));
        std::copy(std::begin(palCur), std::end(palCur), std::begin(palBase));
        ASSERT_EQ(DDSetTransmit("bmp\\plt\\Palette.bmp"), 1);
        ASSERT_EQ(DDCreateSurfaceFromFile(&window, "bmp\\Window.bmp", 1, bpp, 0, 0, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&strip, "bmp\\Symbol.bmp", 1, bpp, 0, 0, 0, 0, 0, 0, 0), 0);
    }

    // The normal font of the system: "ＭＳ ゴシック" 16 pixels in 16 x 16 cells.
    void MakeFont(Font& font, int cache, bool withStrip = false, int cell = 16, int height = 16) {
        font.Create("ＭＳ ゴシック", 0, height, cell, cell, kText, 1, &window, 1, kFrame, withStrip ? &strip : nullptr,
                    cache);
    }

    platform::Frame Draw(const std::function<void()>& draw) {
        DDClearSurface(&BackBuffer, kBackground);
        draw();
        if (lpDTCon)
            EXPECT_EQ(DDPresent(0, 0, nullptr), 1);
        else
            EXPECT_EQ(PrimarySD.lpDDS->lpDDSurface->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        return platform::GetPresenter().LastFrame();
    }

    // Pixels of a rectangle that differ from the background.
    static int Ink(const platform::Frame& f, int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += f.At(i, j) != f.At(0, 0);
        return n;
    }
    static int Differences(const platform::Frame& a, const platform::Frame& b) {
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
        return n;
    }

    DDSURFACEDATA window, strip;
};

// Direct3D with the normal font of the program made, and a font like it to draw what is expected.
class MainFontTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        OpenDisplay(1, 32);
        MakeFont(fontMain[1], 1);
        MakeFont(reference, 1);
    }
    void TearDown() override {
        fontMain[1].Release();
        FontTest::TearDown();
    }
    Font reference;
};

}  // namespace font_testing
