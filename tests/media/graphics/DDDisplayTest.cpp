/*
 * Covers the life of the display: opening it through Open or DDInit, bracketing scenes, presenting
 * frames and releasing it, with 1 as first argument for Direct3D and 0 for DirectDraw. Drivers,
 * desktop and clock are simulated, so a test arranges the one it needs before the call that meets
 * it. Outcomes are read from shared globals such as lpDTCon, lpDDCon and the surface records, and
 * from the lines gathered by ReportLines and DebugLines. Since those globals outlive a failed
 * opening, DDRelease comes before a retry.
 */
#include "GraphicsFixture.h"
#include "ScopedClock.h"
#include "media/graphics/DDSurface.h"
#include "platform/messagebox/MessageBox.h"
#include "support/Timer.h"

TEST_F(GraphicsTest, Direct3DOpensWithTheBlitDefaultsAndTheGlobalSurfaces) {
    ASSERT_TRUE(Open(1, 32, 1));
    ASSERT_NE(lpDTCon, nullptr);
    EXPECT_EQ(lpDTCon, lpDTCon2);
    EXPECT_EQ(lpDTCon->dwColor, 0xFFFFFFFFu);
    // 4 is D3DTOP_MODULATE and 2 is D3DTOP_SELECTARG1, the same values the reset functions
    // restore.
    EXPECT_EQ(lpDTCon->nColorOp, 4);
    EXPECT_EQ(lpDTCon->nAlphaOp, 2);
    EXPECT_EQ(lpDTCon->bLensWork, 0);
    EXPECT_EQ(lpDTCon->fmtBackBuffer, D3DFMT_X8R8G8B8);
    EXPECT_EQ(lpDTCon->fmtTexture, D3DFMT_A8R8G8B8);
    EXPECT_EQ(cmSurface.nShiftR, 16);
    EXPECT_EQ(cmSurface.nMaxA, 255);
    EXPECT_EQ(BackBuffer.szName, "BackBuffer");
    EXPECT_EQ(BackBuffer.lpDT->nSerial, 0);
    EXPECT_EQ(VirBackBuffer.szName, "VirBackBuffer");
    EXPECT_EQ(WorkSD.szName, "WorkSD");
    EXPECT_EQ(VirBackBuffer.lpDT->nSerial, 1);
    EXPECT_EQ(WorkSD.lpDT->nSerial, 2);
    // nSurfaceSerial holds the next number to give out: the three global surfaces took 0, 1 and 2
    // in the order they were created.
    EXPECT_EQ(lpDTCon->nSurfaceSerial, 3);
    EXPECT_EQ(lpDTCon->lpParkSD, &VirBackBuffer) << "the device waits on VirBackBuffer while it is off";
    EXPECT_EQ(bDDInitialized, 1);
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"VSync : 0", "Device HAL-HARD", "X8R8G8B8"}));
}

// The texture format is A1R5G5B5 in both modes, while the back buffer follows the mode. In full
// screen cmSurface and cmBackBuffer therefore differ, with red at bit 11 and 6 bits of green (at
// most 63) on the back buffer, and one mask set cannot stand in for the other.
TEST_F(GraphicsTest, SixteenBitFormatsDependOnTheWindowMode) {
    struct Case {
        int windowMode;
        D3DFORMAT back;
        int backShiftR, backMaxG;
    };
    for (Case c : {Case{1, D3DFMT_A1R5G5B5, 10, 31}, Case{0, D3DFMT_R5G6B5, 11, 63}}) {
        ASSERT_TRUE(Open(1, 16, c.windowMode));
        EXPECT_EQ(lpDTCon->fmtBackBuffer, c.back);
        EXPECT_EQ(lpDTCon->fmtTexture, D3DFMT_A1R5G5B5);
        EXPECT_EQ(cmSurface.nShiftA, 15);
        EXPECT_EQ(cmBackBuffer.nShiftR, c.backShiftR);
        EXPECT_EQ(cmBackBuffer.nMaxG, c.backMaxG);
        EXPECT_EQ(Has(ReportLines(), c.windowMode ? "A1R5G5B5" : "R5G6B5"), true);
        DDRelease();
    }
    // Read after the full-screen case, which runs last, has been released. Windows hides the
    // cursor while this count is below zero, and DDRelease has not raised it again.
    EXPECT_EQ(platform::HeadlessDisplay().Get().cursorCount, -1) << "full screen hides the cursor";
}

// Full screen makes the window the whole-screen picture under both back ends; a window stays one.
TEST_F(GraphicsTest, FullScreenMakesTheWindowTheScreenInBothBackEnds) {
    struct Case {
        int d3d, windowMode, styled;
    };
    for (Case c : {Case{1, 0, 1}, Case{0, 0, 1}, Case{1, 1, 0}, Case{0, 1, 0}}) {
        // Puts the simulated desktop back to its defaults, so the style count starts from zero for
        // each case.
        platform::HeadlessDisplay().Set({});
        ASSERT_TRUE(Open(c.d3d, 32, c.windowMode));
        EXPECT_EQ(platform::HeadlessDisplay().Get().fullScreenStyleCount, c.styled)
            << "Direct3D " << c.d3d << ", window mode " << c.windowMode;
        DDRelease();
    }
}

TEST_F(GraphicsTest, OldDriverFailsDirect3DAndTheDirectDrawRetryWorks) {
    // A driver below level 9 is turned down without a message box, and the report line ends in the
    // level found. No control record is left, which is how later code tells that Direct3D is not
    // in use.
    d3d::Driver().ddiVersion = 8;
    EXPECT_FALSE(Open(1, 32, 1));
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_TRUE(Has(ReportLines(), "ビデオカードのドライバがDirectX9をサポートしていません！ 8"));
    // What start-up does next.
    DDRelease();
    ASSERT_TRUE(Open(0, 32, 1));
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_NE(lpDDCon, nullptr);
    EXPECT_NE(PrimarySD.lpDDS, nullptr);
}

TEST_F(GraphicsTest, FailedDeviceCreationIsUndoneByTheRelease) {
    // With neither kind of vertex processing no device can be created. By then the control record
    // exists and stays until DDRelease. In the second half Direct3D itself is absent, and that
    // failure leaves no record behind.
    d3d::Driver().hardwareVertexProcessing = false;
    d3d::Driver().softwareVertexProcessing = false;
    EXPECT_FALSE(Open(1, 32, 1));
    EXPECT_NE(lpDTCon, nullptr) << "the control record exists until the release";
    EXPECT_TRUE(Has(DebugLines(), "CreateDevice Err"));
    DDRelease();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpD3D, nullptr);
    d3d::Driver().direct3DAvailable = false;
    EXPECT_FALSE(Open(1, 32, 1));
    EXPECT_TRUE(Has(ReportLines(), "ビデオカードがDirectX9をサポートしていません！"));
    EXPECT_EQ(lpDTCon, nullptr);
}

TEST_F(GraphicsTest, VSyncInAWindowNeedsASixtyHertzDesktop) {
    // The desktop runs at 75 Hz and can switch only to 75, so the change to 60 fails. Opening
    // still succeeds, but vertical sync is dropped and the device presents immediately. The first
    // report line keeps the requested setting, 1.
    auto desk = platform::HeadlessDisplay().Get();
    desk.refreshRate = 75;
    desk.switchableRate = 75;
    platform::HeadlessDisplay().Set(desk);
    ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0));
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"VSync : 1", "ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL",
                                                       "RefreshRate : 75",
                                                       "リフレッシュレートの変更に失敗しました！垂直同期が無効になります！",
                                                       "Device HAL-HARD", "X8R8G8B8"}));
    EXPECT_EQ(bVSync, 0);
    EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

TEST_F(GraphicsTest, TextureSizeRules) {
    d3d::Driver().textureCaps = D3DPTEXTURECAPS_POW2;
    d3d::Driver().maxTextureWidth = 1024;
    d3d::Driver().maxTextureHeight = 512;
    ASSERT_TRUE(Open(1, 32, 1));
    struct Case {
        int w, h, square, expectW, expectH;
    };
    // Sizes go up to the next power of two: 300 x 200 becomes 512 x 256, or 512 x 512 if only
    // squares are allowed. Sizes 0 and 1 stay. The device limit plays no part in this: 1023
    // becomes 1024 although the height limit is 512.
    for (Case c : {Case{300, 200, 0, 512, 256}, Case{300, 200, 1, 512, 512}, Case{0, 64, 0, 0, 64},
                   Case{1, 1023, 0, 1, 1024}, Case{100, 60, 0, 128, 64}}) {
        lpDTCon->bSquareOnly = c.square;
        int w = c.w, h = c.h;
        DDAdjustTextureSize(w, h);
        EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
    }
    // A size exactly at the limit passes. When both sides are too large both are reported, so the
    // check does not stop at the width.
    EXPECT_EQ(DDCheckTextureSize(1024, 512), 1);
    EXPECT_EQ(DDCheckTextureSize(2048, 1024), 0);
    std::vector<std::string> r = ReportLines();
    EXPECT_TRUE(Has(r, "このビデオカードでは横幅1024を超える画像はサポートされていません！"));
    EXPECT_TRUE(Has(r, "このビデオカードでは縦幅512を超える画像はサポートされていません！"));
}

TEST_F(GraphicsTest, SceneBracketCallsTheDeviceOncePerFrame) {
    EXPECT_EQ(DDBeginScene(), 0) << "no device yet";
    ASSERT_TRUE(Open(1, 32, 1));
    // Counted from here, so that scenes begun while opening do not matter. A second DDBeginScene
    // inside a scene reports success without calling the device, and a second DDEndScene does
    // nothing.
    int before = lpDevice->Counters().beginScene;
    EXPECT_EQ(DDBeginScene(), 1);
    EXPECT_EQ(DDBeginScene(), 1);
    EXPECT_EQ(lpDevice->Counters().beginScene, before + 1);
    DDEndScene();
    DDEndScene();
    EXPECT_EQ(lpDTCon->bInScene, 0);
    EXPECT_FALSE(lpDevice->InScene());
}

TEST_F(GraphicsTest, ColourAndOperationSettersUnderEitherBackEnd) {
    DDSetColor(0x80FFFFFF);  // no display: nothing happens
    ASSERT_TRUE(Open(1, 32, 1));
    DDSetColor(0x80FFFFFF);
    DDSetColorOp(D3DTOP_ADD);
    DDSetAlphaOp(D3DTOP_DISABLE);
    EXPECT_EQ(lpDTCon->dwColor, 0x80FFFFFFu);
    EXPECT_EQ(lpDTCon->nColorOp, D3DTOP_ADD);
    DDResetColor();
    DDResetColorOp();
    DDResetAlphaOp();
    EXPECT_EQ(lpDTCon->dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(lpDTCon->nColorOp, D3DTOP_MODULATE);
    EXPECT_EQ(lpDTCon->nAlphaOp, D3DTOP_SELECTARG1);
}

TEST_F(GraphicsTest, PresentCopiesTheVirtualBackBufferAndReportsALostDevice) {
    ASSERT_TRUE(Open(1, 32, 0));
    // DDRedirectBackBuffer swaps the caller's pointer only while the virtual back buffer is
    // switched on, and its result tells whether it did. Switching it on also moves the parking
    // surface to BackBuffer, so the device never parks on the surface being drawn.
    DDSURFACEDATA* target = &BackBuffer;
    EXPECT_EQ(DDRedirectBackBuffer(target), 0);
    DDSetVirBackBuffer(1);
    EXPECT_EQ(lpDTCon->lpParkSD, &BackBuffer);
    EXPECT_EQ(DDRedirectBackBuffer(target), 1);
    EXPECT_EQ(target, &VirBackBuffer);
    // Something drawn on the virtual back buffer (a clear to an opaque colour stands in for it).
    ASSERT_TRUE(DDSetRenderTarget(0, &VirBackBuffer));
    // Right and bottom edges are exclusive, so the square covers 100 to 109: (105, 105) lies
    // inside it and (99, 99) just outside. It must reach the presented frame although it was drawn
    // on the virtual buffer alone.
    RECT r{100, 100, 110, 110};
    lpDevice->Clear(1, &r, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    ASSERT_EQ(DDPresent(0, 0, nullptr), 1);
    platform::Frame f = platform::GetPresenter().LastFrame();
    EXPECT_EQ(f.At(105, 105), 0x336699u);
    EXPECT_EQ(f.At(99, 99), 0u);
    // A lost device makes DDPresent return 0 and minimise the window without activating another
    // one.
    lpDevice->LoseDevice();
    EXPECT_EQ(DDPresent(0, 0, nullptr), 0);
    EXPECT_EQ(platform::HeadlessDisplay().Get().lastShowCommand, platform::SW_SHOWMINNOACTIVE);
}

TEST_F(GraphicsTest, DirectDrawPresentIsTheShellsOwn) {
    ASSERT_TRUE(Open(0, 16, 0));
    EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
    // DDPresent reports success, yet no frame goes through the presenter. The masks are R5G6B5,
    // which has no alpha, hence the maximum of 0.
    EXPECT_EQ(platform::GetPresenter().FramesPresented(), 0u);
    EXPECT_EQ(cmSurface.nShiftR, 11) << "the masks come from the primary surface";
    EXPECT_EQ(cmSurface.nMaxG, 63);
    EXPECT_EQ(cmSurface.nMaxA, 0);
}

// One step of the DirectDraw set-up that is made to fail. The flag is a pointer to a member, so a
// single test body can set a different switch of the driver for each case.
struct FailingStep {
    const char* name;
    bool ddraw::DriverConfig::*flag;
    int windowMode;
    const char* report;  // the step's report line, or "" when it writes none
};

class DirectDrawSetupTest : public GraphicsTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(DirectDrawSetupTest, EachFailingStepIsNamed) {
    const FailingStep& s = GetParam();
    ddraw::Driver().*s.flag = true;
    // Opening at 8 bits brings in the palette steps. The clipper steps are tested in a window
    // (mode 1), the others in full screen.
    EXPECT_FALSE(Open(0, 8, s.windowMode));
    EXPECT_TRUE(Has(ReportLines(), s.report)) << s.report;
    // The whole list is compared, so the set-up must stop at the first failure: a later step
    // failing in its wake would add a line.
    EXPECT_EQ(DebugLines(), std::vector<std::string>{s.name});
    DDRelease();
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
}

const FailingStep kFailingSteps[] = {
    {"CREATEEX_ERR", &ddraw::DriverConfig::failCreate, 0, "DirectDrawCreateEx Err"},
    {"SETCOOPLEVEL_ERR", &ddraw::DriverConfig::failCooperativeLevel, 0, "SetCooperativeLevel Err"},
    {"SETDISPLAYMODE_ERR", &ddraw::DriverConfig::failDisplayMode, 0, "SetDisplayMode Err"},
    {"CREATESURFACE_ERR", &ddraw::DriverConfig::failPrimary, 0, "Primary CreateSurface Err"},
    {"CREATEPALETTE_ERR", &ddraw::DriverConfig::failPalette, 0, "CreatePalette Err"},
    {"GETATTACHEDSURFACE_ERR", &ddraw::DriverConfig::failAttachedSurface, 0, "GetAttachedSurface Err"},
    {"SETPALETTE_ERR", &ddraw::DriverConfig::failSetPalette, 0, "SetPalette Err"},
    {"CLIPPER_ERR", &ddraw::DriverConfig::failClipper, 1, "CreateClipper Err"},
    {"SETHWND_ERR", &ddraw::DriverConfig::failClipperWindow, 1, "SetHWnd Err"},
    {"SETCLIPPER_ERR", &ddraw::DriverConfig::failSetClipper, 1, "SetClipper Err"},
};

INSTANTIATE_TEST_SUITE_P(Steps, DirectDrawSetupTest, ::testing::ValuesIn(kFailingSteps));

TEST_F(GraphicsTest, DirectDrawFallsBackToTheModeWithoutRefreshRate) {
    ddraw::Driver().failRefreshRate = true;
    // Calls DDInit directly to ask for 60 Hz. The driver refuses a mode with a rate, and the same
    // size and depth are then set without one.
    EXPECT_TRUE(DDInit(0, nullptr, 640, 480, 8, 1, 0, 1, 60, 1, nullptr, nullptr, 0));
    EXPECT_EQ(lpDD->DisplayBitsPerPixel(), 8);
}

TEST_F(GraphicsTest, ReleaseShowsTheLeakOfAForgottenSurface) {
    ASSERT_TRUE(Open(0, 32, 1));
    DDSURFACEDATA forgotten;
    // Never released on purpose. DDRelease then finds the leak and shows one box, but still lets
    // go of DirectDraw, as the null lpDD shows.
    ASSERT_TRUE(DDCreateSurface(&forgotten, 8, 8, 0, 1, 0, 0, 0));
    DDRelease();
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "解放漏れがあります");
    EXPECT_EQ(boxes[0].caption, "DirectDraw");
    EXPECT_EQ(lpDD, nullptr);
    // A second display opens cleanly over the first.
    ASSERT_TRUE(Open(0, 32, 0));
    ASSERT_TRUE(Open(0, 32, 0));
    EXPECT_NE(lpDDCon, nullptr) << "re-opening keeps the new control record";
    EXPECT_NE(BackBuffer.lpDDS, nullptr);
}

TEST_F(GraphicsTest, PresentWithoutVSyncIsPacedByTheFramePacing) {
    platform::FakeClock clock;
    clock.SetMs(5000);
    // Declared after the clock and so destroyed before it, which means the fake clock outlives its
    // installation. The timer state is reset on both sides, so no frame times cross between the
    // fake clock and another one.
    testing_support::ScopedClock installed(clock);
    ResetTimerState();
    ASSERT_TRUE(Open(1, 32, 1));
    for (int frame = 0; frame < 60; ++frame) ASSERT_EQ(DDPresent(60, 0, nullptr), 1);
    // Frame k of the second is due 1000 / 60 x k ms after its start: the 60th frame at 983.3 ms.
    EXPECT_EQ(clock.NowMs(), 5984u);
    EXPECT_EQ(platform::GetPresenter().FramesPresented(), 60u);
    ResetTimerState();
}
