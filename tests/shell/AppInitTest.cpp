// The drawing mode start-up derives from the settings file, the project and the desktop.
#include <gtest/gtest.h>

#include "shell/AppInit.h"

namespace {

const char* const kWindowDepth =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
const char* const kBadDepth = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";

struct ModeCase {
    DISPLAYREQUEST request;
    int windowed;
    int vsync;
    int bpp;
    const char* error;
};

// nDirect3D, nWindowMode, nBpp, nVSync, bFullColor, nD3DDepth, nDDDepth, nDesktopBpp
const ModeCase kCases[] = {
    // Direct3D: a window when asked; automatic vertical sync is on.
    {{1, 1, 0, 2, 0, 0, 0, 32}, 1, 1, 32, ""},
    {{1, 0, 0, 2, 0, 1, 0, 32}, 0, 1, 16, ""},
    {{1, 0, 0, 0, 0, 0, 0, 32}, 0, 0, 32, ""},
    // DirectDraw full screen: automatic vertical sync is off; the project's automatic depth.
    {{0, 0, 0, 2, 0, 0, 2, 32}, 0, 0, 8, ""},
    {{0, 0, 0, 1, 1, 0, 2, 32}, 0, 1, 32, ""},
    {{0, 0, 0, 0, 0, 0, 1, 32}, 0, 0, 16, ""},
    // DirectDraw in a window: never vertical sync; the desktop's depth.
    {{0, 2, 0, 1, 0, 0, 0, 16}, 1, 0, 16, ""},
    // A window whose depth is not the desktop's.
    {{1, 1, 16, 0, 0, 0, 0, 32}, 1, 0, 16, kWindowDepth},
    // 8 bits only for a palette project in DirectDraw full screen.
    {{1, 0, 8, 0, 0, 0, 0, 32}, 0, 0, 8, kBadDepth},
    {{0, 1, 8, 0, 0, 0, 0, 32}, 1, 0, 8, kBadDepth},
    {{0, 0, 8, 0, 1, 0, 0, 32}, 0, 0, 8, kBadDepth},
    {{0, 0, 8, 0, 0, 0, 0, 32}, 0, 0, 8, ""},
    // A depth no display has.
    {{1, 0, 24, 0, 0, 0, 0, 32}, 0, 0, 24, kBadDepth},
};

TEST(AppInitTest, TheDrawingModeFollowsTheSettingsTheProjectAndTheDesktop) {
    for (const ModeCase& c : kCases) {
        const DISPLAYREQUEST& r = c.request;
        const DISPLAYCHOICE choice = ChooseDisplayMode(r);
        SCOPED_TRACE(testing::Message() << "D" << r.nDirect3D << " W" << r.nWindowMode << " B" << r.nBpp << " V"
                                        << r.nVSync << " F" << r.bFullColor << " P" << r.nD3DDepth << " Q"
                                        << r.nDDDepth << " desktop " << r.nDesktopBpp);
        EXPECT_EQ(choice.bWindowed, c.windowed);
        EXPECT_EQ(choice.nVSync, c.vsync);
        EXPECT_EQ(choice.nBpp, c.bpp);
        EXPECT_EQ(choice.strError, c.error);
    }
}

}  // namespace
