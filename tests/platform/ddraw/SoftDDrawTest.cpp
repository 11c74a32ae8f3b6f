/*
 * Drives the software DirectDraw surfaces through their public calls and checks the pixels, error
 * codes and presented frames that come back. The fixture makes a fresh DirectDraw object for each
 * test; most tests then choose a display depth, make surfaces, draw, and read the result through a
 * surface's pixels, a lock or the presenter's last frame. The driver switches and the presenter
 * are shared by the whole process, so they are reset before a test makes its object. The last two
 * tests flip driver switches between a general path and the faster row loops, and require the same
 * picture from both.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "platform/ddraw/SoftDDraw.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/Presenter.h"

// The file keeps its names to itself: the unity build compiles it with its neighbours.
namespace soft_ddraw_test {

using namespace platform::ddraw;

namespace {

class SoftDDrawTest : public ::testing::Test {
protected:
    // The reset comes before the object is made, so no switch or frame left by an earlier test
    // reaches this one.
    void SetUp() override {
        ResetDriver();
        platform::GetPresenter().Reset();
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd), DD_OK);
    }
    // Tests change the driver's memory limit, failure and row switches, so these are put back even
    // when an assertion ends the test early. The fixture's surfaces are still alive at this point:
    // members go only after TearDown.
    void TearDown() override { ResetDriver(); }

    // A full-screen display of the given depth with its flip chain.
    void OpenFullScreen(int bpp) {
        // An ASSERT in a helper leaves only the helper. The calling test goes on, so a failure
        // here can be followed by a null primary or back.
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, bpp, 60, 0), DD_OK);
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        d.dwBackBufferCount = 1;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        ASSERT_EQ(dd->CreateSurface(&d, &primary), DD_OK);
        DDSCAPS2 caps;
        // The back buffer is not created by itself: it comes with the flip chain and is fetched
        // from the primary by its caps.
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    }

    // With system set, the surface takes no video memory and survives LoseSurfaces. The check is
    // an EXPECT because gtest's ASSERT macros need a function returning void; on failure the
    // caller may get a null pointer.
    std::shared_ptr<Surface> Offscreen(int w, int h, bool system = false) {
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (system ? DDSCAPS_SYSTEMMEMORY : 0);
        std::shared_ptr<Surface> s;
        EXPECT_EQ(dd->CreateSurface(&d, &s), DD_OK);
        return s;
    }

    std::shared_ptr<DirectDraw> dd;
    std::shared_ptr<Surface> primary, back;
};

TEST_F(SoftDDrawTest, BltFastWithTheSourceKeySkipsKeyedPixels) {
    OpenFullScreen(16);
    auto src = Offscreen(4, 1);
    // Drawn at x = 2, the four pixels land on columns 2 to 5. The keyed ones would fall on 3 and
    // 5, which therefore keep the 0x7777 below them.
    const uint32_t pixels[4] = {0x1111, 0xF81F, 0x2222, 0xF81F};
    for (int x = 0; x < 4; ++x) src->Pixels().Set(x, 0, pixels[x]);
    DDCOLORKEY key{0xF81F, 0xF81F};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    back->Pixels().Fill(0, 0, 8, 1, 0x7777);
    ASSERT_EQ(back->BltFast(2, 0, src.get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    const uint32_t expect[8] = {0x7777, 0x7777, 0x1111, 0x7777, 0x2222, 0x7777, 0x7777, 0x7777};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(back->Pixels().Get(x, 0), expect[x]) << x;
    // The key is still set on the source, so this blit shows that the flag decides, not the key.
    // Drawn at x = 3, source pixel 1 (0xF81F) lands on column 4.
    ASSERT_EQ(back->BltFast(3, 0, src.get(), nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(back->Pixels().Get(4, 0), 0xF81Fu) << "without the key flag every pixel is copied";
    // Columns 638 to 641 would be needed on a surface 640 wide, so the whole blit is refused.
    EXPECT_EQ(back->BltFast(638, 0, src.get(), nullptr, 0), DDERR_INVALIDRECT) << "BltFast never clips";
}

TEST_F(SoftDDrawTest, BltStretchesByWholePixelsAndFillsColours) {
    OpenFullScreen(32);
    auto src = Offscreen(2, 1);
    src->Pixels().Set(0, 0, 0xAA);
    src->Pixels().Set(1, 0, 0xBB);
    RECT dr{0, 0, 5, 1};
    ASSERT_EQ(back->Blt(&dr, src.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Two source pixels over five columns: column x shows source pixel x * 2 / 5 rounded down,
    // which is 0, 0, 0, 1, 1.
    const uint32_t expect[5] = {0xAA, 0xAA, 0xAA, 0xBB, 0xBB};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back->Pixels().Get(x, 0), expect[x]) << x;
    DDBLTFX fx;
    fx.dwFillColor = 0x00123456;
    // Right and bottom are exclusive: only (1, 1) and (2, 1) are filled, so (3, 1) still holds the
    // zero of a new surface.
    RECT fill{1, 1, 3, 2};
    ASSERT_EQ(back->Blt(&fill, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(back->Pixels().Get(2, 1), 0x123456u);
    EXPECT_EQ(back->Pixels().Get(3, 1), 0u);
    // No clipper is set on the back buffer, so a rectangle starting at -1 is an error and is not
    // cut to the edge.
    RECT outside{-1, 0, 3, 1};
    EXPECT_EQ(back->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT);
}

// A colour fill of a whole surface is what a lock, a blit from it and the flipped frame see, at every
// depth; what is drawn over it afterwards stays.
TEST_F(SoftDDrawTest, AColourFillOfAWholeSurfaceIsWhatEveryReaderSees) {
    for (const int bpp : {8, 16, 32}) {
        // The primary and back buffer of the previous depth keep their old DirectDraw object alive
        // until OpenFullScreen replaces them.
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd), DD_OK);
        OpenFullScreen(bpp);
        // A fill colour is cut to the depth: 0x00A1B2C3 becomes 0xC3 at 8 bits and 0xB2C3 at 16.
        // 32 bits are a case apart because shifting a 32-bit value by 32 is undefined.
        const uint32_t mask = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
        auto s = Offscreen(5, 3);
        DDBLTFX fx;
        fx.dwFillColor = 0x00A1B2C3;
        ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        RECT one{1, 1, 2, 2};
        fx.dwFillColor = 0x00010203;
        ASSERT_EQ(s->Blt(&one, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        DDSURFACEDESC2 d;
        ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // Rows are found by lPitch, which can be larger than the width in bytes. The
                // multiplication by bpp comes before the division, so x = 3 at 16 bits gives byte
                // 6.
                const uint8_t* p = static_cast<const uint8_t*>(d.lpSurface) + y * d.lPitch + x * bpp / 8;
                // Zeroed first, since the copy fills only the low one or two bytes at the smaller
                // depths.
                uint32_t v = 0;
                std::memcpy(&v, p, static_cast<size_t>(bpp / 8));
                ASSERT_EQ(v, (x == 1 && y == 1 ? 0x00010203u : 0x00A1B2C3u) & mask) << bpp << " at " << x << "," << y;
            }
        // The lock has to end before the blit below, as a locked source is refused.
        ASSERT_EQ(s->Unlock(nullptr), DD_OK);

        fx.dwFillColor = 0x00C3B2A1;
        ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        // Takes in the one odd pixel at (1, 1), which lands on (11, 11); its neighbour (0, 0)
        // lands on (10, 10) with the fill colour.
        RECT from{0, 0, 2, 2};
        ASSERT_EQ(back->BltFast(10, 10, s.get(), &from, 0), DD_OK);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(primary->Pixels().Get(639, 479), 0x00C3B2A1u & mask) << bpp;
        EXPECT_EQ(primary->Pixels().Get(10, 10), 0x00A1B2C3u & mask) << bpp;
        EXPECT_EQ(primary->Pixels().Get(11, 11), 0x00010203u & mask) << bpp;
    }
}

TEST_F(SoftDDrawTest, FlipPresentsThroughThePaletteAtEightBits) {
    OpenFullScreen(8);
    PALETTEENTRY entries[256] = {};
    entries[7] = PALETTEENTRY{10, 20, 30, PC_RESERVED};
    std::shared_ptr<Palette> pal;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &pal), DD_OK);
    ASSERT_EQ(primary->SetPalette(pal), DD_OK);
    back->Pixels().Fill(0, 0, 640, 480, 7);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    platform::Frame f = platform::GetPresenter().LastFrame();
    ASSERT_EQ(f.width, 640);
    // Index 7 is shown as 10, 20, 30, which is 0x0A, 0x14, 0x1E.
    EXPECT_EQ(f.At(100, 100), 0x0A141Eu);
    uint64_t shown = f.serial;
    PALETTEENTRY bright{200, 100, 50, 0};
    // One entry is replaced, starting at 7. No flip follows, so the newer serial can only come
    // from the palette change; the pixels still hold 7 and turn to 200, 100, 50.
    ASSERT_EQ(pal->SetEntries(0, 7, 1, &bright), DD_OK);
    f = platform::GetPresenter().LastFrame();
    EXPECT_GT(f.serial, shown) << "a palette change shows at once";
    EXPECT_EQ(f.At(0, 0), 0xC86432u);
}

TEST_F(SoftDDrawTest, SixteenBitFormatAndLocks) {
    OpenFullScreen(16);
    DDPIXELFORMAT pf;
    ASSERT_EQ(primary->GetPixelFormat(&pf), DD_OK);
    EXPECT_EQ(pf.dwRGBBitCount, 16u);
    EXPECT_EQ(pf.dwRBitMask, 0xF800u);
    EXPECT_EQ(pf.dwGBitMask, 0x07E0u);
    EXPECT_EQ(pf.dwBBitMask, 0x001Fu);
    auto s = Offscreen(3, 2);
    DDSURFACEDESC2 d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Three 16-bit pixels take 6 bytes, padded to 8. A row is thus four 16-bit units, and unit 4
    // written below is pixel (0, 1), not (1, 1).
    EXPECT_EQ(d.lPitch, 8);
    static_cast<uint16_t*>(d.lpSurface)[4] = 0xBEEF;
    EXPECT_EQ(back->BltFast(0, 0, s.get(), nullptr, 0), DDERR_SURFACEBUSY) << "a locked source cannot be read";
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
    RECT r{0, 0, 1, 1};
    // The locked surface is refused as a target too, not only as a source or for a second lock.
    EXPECT_EQ(s->Blt(&r, back.get(), &r, 0, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    EXPECT_EQ(s->Pixels().Get(0, 1), 0xBEEFu);
}

TEST_F(SoftDDrawTest, LostSurfacesRefuseWorkUntilRestored) {
    OpenFullScreen(16);
    auto video = Offscreen(4, 4);
    auto system = Offscreen(4, 4, true);
    video->Pixels().Set(0, 0, 0x1234);
    system->Pixels().Set(0, 0, 0x1234);
    dd->LoseSurfaces();
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(system->IsLost(), DD_OK) << "system memory is never lost";
    EXPECT_EQ(back->BltFast(0, 0, video.get(), nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(video->Restore(), DD_OK);
    EXPECT_EQ(video->IsLost(), DD_OK);
    // Restore gives back the memory but not the 0x1234 written before the loss, so the owner has
    // to draw the surface again.
    EXPECT_EQ(video->Pixels().Get(0, 0), 0u) << "a restored surface holds no picture";
    EXPECT_EQ(system->Pixels().Get(0, 0), 0x1234u);
}

TEST_F(SoftDDrawTest, VideoMemoryRunsOutAndSystemMemoryCanFail) {
    OpenFullScreen(32);
    // Exactly one 64 by 64 surface at 32 bits, 16384 bytes. The display surfaces made before take
    // nothing from it, so a fits and, while it is held, b does not.
    Driver().videoMemoryBytes = 64 * 64 * 4;
    DDSURFACEDESC2 d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = d.dwHeight = 64;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    std::shared_ptr<Surface> a, b;
    ASSERT_EQ(dd->CreateSurface(&d, &a), DD_OK);
    EXPECT_EQ(dd->CreateSurface(&d, &b), DDERR_OUTOFVIDEOMEMORY);
    d.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    EXPECT_EQ(dd->CreateSurface(&d, &b), DD_OK);
    Driver().failSystemSurfaces = 1;
    EXPECT_EQ(dd->CreateSurface(&d, &b), DDERR_OUTOFMEMORY);
}

TEST_F(SoftDDrawTest, EveryObjectKeepsTheDirectDrawObjectAlive) {
    OpenFullScreen(16);
    // A weak pointer watches the object without keeping it alive, so only the surfaces' own
    // references count below.
    std::weak_ptr<DirectDraw> weak = dd;
    auto leftover = Offscreen(2, 2);
    primary.reset();
    back.reset();
    dd.reset();
    EXPECT_FALSE(weak.expired()) << "a surface not released shows as a leak";
    leftover.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(SoftDDrawTest, WindowModeUsesTheDesktopDepthAndClientSize) {
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    // Changing the mode needs the exclusive level; the refused 16 bits leave the depth at the
    // desktop's 32.
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
    DDSURFACEDESC2 d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(dd->CreateSurface(&d, &primary), DD_OK);
    EXPECT_EQ(primary->BitsPerPixel(), 32);
    EXPECT_EQ(primary->Pixels().Width(), 640);
    // A flip chain needs the exclusive level as well, although a plain primary was granted just
    // above.
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    EXPECT_EQ(dd->CreateSurface(&d, &back), DDERR_NOEXCLUSIVEMODE);
}

TEST_F(SoftDDrawTest, BitmapsAreDrawnMirroredCellByCell) {
    OpenFullScreen(32);
    platform::Bitmap bmp;
    bmp.width = 8;
    bmp.height = 1;
    bmp.bitCount = 24;
    // Each pixel holds its own column, so the result reads as the source column it came from.
    for (uint32_t x = 0; x < 8; ++x) bmp.pixels.push_back(x);
    auto s = Offscreen(8, 1);
    // Each 4-pixel cell onto itself with a negative width.
    for (int k = 0; k < 2; ++k) {
        RECT dr{k * 4, 0, k * 4 + 4, 1};
        // With a negative width the source start is the exclusive right edge: cell 0 starts at 4
        // and reads columns 3, 2, 1, 0; cell 1 starts at 8 and reads 7 down to 4.
        ASSERT_EQ(s->DrawBitmap(dr, bmp, (k + 1) * 4, 0, -4, 1), DD_OK);
    }
    const uint32_t expect[8] = {3, 2, 1, 0, 7, 6, 5, 4};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s->Pixels().Get(x, 0), expect[x]) << x;
}

// 1:1 blits copy rows (keyed rows a group of pixels at a time, in each way the processor has); they
// must give the pixels of the per-column path: random blits of random pictures at every depth, as
// wide as the source or a single pixel, at every alignment, keyed by single colours and by ranges
// (the top bit of a 32-bit range included, ranges reaching past the depth's largest value, ranges
// whose low end lies above their high end), clipped at the surface's edges, and stretched ones, whose
// columns are stepped.
TEST_F(SoftDDrawTest, RowBlitsGiveThePixelsOfThePerColumnPath) {
    // A fixed seed gives the same pictures and blits on each run, so a failure can be repeated.
    std::mt19937 rng(9);
    for (int bpp : {8, 16, 32}) {
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, bpp, 0, 0), DD_OK);
        auto src = Offscreen(97, 61), target = Offscreen(150, 100);
        auto fill = [&](Surface& s) {
            // Runs of three columns hold 0x80000005 cut to the depth (5 at 8 and 16 bits), a value
            // draw often uses as its key, so keyed and unkeyed pixels meet at many alignments. The
            // 64-bit shift keeps the mask defined at 32 bits.
            for (int y = 0; y < s.Pixels().Height(); ++y)
                for (int x = 0; x < s.Pixels().Width(); ++x)
                    s.Pixels().Set(x, y, (x / 3 + y) % 4 == 0 ? 0x80000005u & ((1ull << bpp) - 1) : rng());
        };
        fill(*src);
        fill(*target);
        const platform::PixelBuffer start = target->Pixels();
        auto clipper = std::make_shared<Clipper>(dd);
        // Target left and top, source left and top, width, height, stretch step.
        std::vector<std::array<int, 7>> blits;
        for (int i = 0; i < 400; ++i) {
            const int w = 1 + static_cast<int>(rng() % 97), h = 1 + static_cast<int>(rng() % 40);
            const int stretch = i % 5 == 0 ? static_cast<int>(rng() % 3) : 0;
            // The source rectangle always stays inside 97 by 61: its left is at most 97 - w and
            // its top at most 61 - h. The target starts between -20 and 159 across and -20 and 99
            // down, so many blits cross an edge. A braced list is evaluated left to right, which
            // keeps the order of the random numbers fixed.
            blits.push_back({static_cast<int>(rng() % 180) - 20, static_cast<int>(rng() % 120) - 20,
                             static_cast<int>(rng() % (98 - w)), static_cast<int>(rng() % (62 - h)), w, h,
                             stretch});
        }
        // Replays the whole list from the same start picture and the same seed, so two calls can
        // differ only through the driver switches set before them.
        auto draw = [&] {
            target->Pixels() = start;
            uint32_t seed = 3;
            for (const auto& b : blits) {
                // Unsigned arithmetic wraps, as intended here. The first step gives 3173050: its
                // upper half, 48, divides by 3, so low is 0x80000005, the range is 0, and the blit
                // is keyed without a clipper.
                seed = seed * 214013u + 2531011u;
                const uint32_t low = (seed >> 16) % 3 == 0 ? 0x80000005u : seed >> 8, range = seed % 4 == 0 ? seed >> 20 : 0;
                const uint32_t mask = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
                // The sum is made in 64 bits so that it cannot wrap before it is capped: at 8
                // bits, low 5 with range 300 gives a high end of 255.
                DDCOLORKEY key{low & mask, static_cast<DWORD>(std::min<uint64_t>(uint64_t{low & mask} + range, mask))};
                // Left uncapped on purpose: at 8 bits, low 0xF0 plus 0x20 plus 1 gives 0x111, past
                // the largest pixel value.
                if (seed % 11 == 0) key.dwColorSpaceHighValue = (low & mask) + (seed >> 24) + 1;
                // The high end lies one below the low end, except for low 0, where it wraps to
                // 0xFFFFFFFF.
                if (seed % 13 == 0) key = DDCOLORKEY{low & mask, (low & mask) - 1};
                EXPECT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
                target->SetClipper(seed % 2 ? clipper : nullptr);
                RECT from{b[2], b[3], b[2] + b[4], b[3] + b[5]};
                RECT to{b[0], b[1], b[0] + b[4] + b[6] * 7, b[1] + b[5] + b[6] * 3};
                // The result is not checked: a blit over an edge may be refused when no clipper is
                // set, and both paths then have to leave the same picture.
                target->Blt(&to, src.get(), &from, seed % 3 ? DDBLT_KEYSRC : 0, nullptr);
            }
            return target->Pixels();
        };
        Driver().rowBlits = false;
        const platform::PixelBuffer columns = draw();
        int changed = 0;
        // Counts the rows that differ from the start picture. Without this, a run in which every
        // blit was refused would pass the comparison below.
        for (int y = 0; y < start.Height(); ++y) changed += std::memcmp(columns.Row(y), start.Row(y), start.Pitch()) != 0;
        EXPECT_GT(changed, 50) << bpp;
        Driver().rowBlits = true;
        // Way 0 has wide rows and masked stores, way 1 wide rows only, way 2 neither.
        for (int way = 0; way < 3; ++way) {
            Driver().wideRows = way < 2;
            Driver().maskedStores = way < 1;
            const platform::PixelBuffer rows = draw();
            // The full pitch is compared, so any padding after a row's last pixel must match too.
            for (int y = 0; y < start.Height(); ++y)
                ASSERT_EQ(std::memcmp(columns.Row(y), rows.Row(y), start.Pitch()), 0) << bpp << " way " << way << " row " << y;
        }
        ResetDriver();
    }
}

// The primary surface is handed over row by row in its depth's own loop; the frame must be the one the
// general per-pixel path gives, at every depth and 16-bit layout, with and without a palette at 8
// bits, for random pixels (the top byte of 32-bit ones included) on an odd width that leaves a part
// of a group at each row's end. A few pixels are worked out by hand: 32 bits drop the top byte; 5:6:5
// 0x0841 is r = 1, g = 2, b = 1, each widened as (v * 255 + max / 2) / max: (255 + 15) / 31 = 8,
// (510 + 31) / 63 = 8, 8; 5:5:5 0x7C00 is full red.
TEST_F(SoftDDrawTest, ThePrimaryRowsGiveTheFrameOfThePerPixelPath) {
    // A pixel is the raw value written to the surface; shown is the red, green and blue expected
    // in the frame.
    struct Case {
        int bpp;
        bool rgb555, palette;
        uint32_t pixel, shown;
    };
    const Case cases[] = {{8, false, true, 7, 0x0A141E},   {8, false, false, 7, 0},
                          {16, false, false, 0x0841, 0x080808}, {16, true, false, 0x7C00, 0xFF0000},
                          {24, false, false, 0xAB1234, 0xAB1234}, {32, false, false, 0xAB123456, 0x123456}};
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        ResetDriver();
        // Set after the reset and before the display mode and primary are made.
        Driver().rgb555 = c.rgb555;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(637, 5, c.bpp, 0, 0), DD_OK);
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd->CreateSurface(&d, &primary), DD_OK);
        std::shared_ptr<Palette> pal;
        if (c.palette) {
            PALETTEENTRY entries[256];
            for (int i = 0; i < 256; ++i)
                entries[i] = PALETTEENTRY{static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), static_cast<BYTE>(rng()),
                                          static_cast<BYTE>(rng())};
            // Written over the random entries, so the pixel checked by hand has a known colour.
            entries[7] = PALETTEENTRY{10, 20, 30, PC_RESERVED};
            ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &pal), DD_OK);
            ASSERT_EQ(primary->SetPalette(pal), DD_OK);
        }
        platform::PixelBuffer& px = primary->Pixels();
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) px.Set(x, y, static_cast<uint32_t>(rng()));
        // The last pixel of the last row, inside the part of a group that the odd width leaves
        // over. It is written after the random fill, which would otherwise replace it.
        px.Set(636, 4, c.pixel);
        platform::Frame frames[2];
        // The switch is also the index: frames[0] comes from the per-pixel path, frames[1] from
        // the row loops, both from unchanged pixels.
        for (bool rows : {false, true}) {
            Driver().primaryRows = rows;
            dd->ShowPrimary();
            frames[rows] = platform::GetPresenter().LastFrame();
        }
        // Checked with ASSERT so that At below is not asked for a pixel outside the frame.
        ASSERT_EQ(frames[1].width, 637);
        ASSERT_EQ(frames[1].height, 5);
        EXPECT_EQ(frames[1].At(636, 4), c.shown) << c.bpp;
        EXPECT_TRUE(frames[0].pixels == frames[1].pixels) << c.bpp << " bits, 5:5:5 " << c.rgb555;
        // The fixture's member would outlive the case and, like any surface, keep this case's
        // DirectDraw object alive into the next.
        primary.reset();
    }
}

}  // namespace
}  // namespace soft_ddraw_test
