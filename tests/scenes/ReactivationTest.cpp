// A player who switches to another program and back: the title of the default project goes on being
// drawn in either back end, in a window and full screen, whether the display kept its video memory
// meanwhile or lost it (as when another program takes the display). Activation reaches the program
// as the window system reports it, through the real window procedure, and the frames come from the
// real device.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "MenuHarness.h"
#include "TestSupport.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDState.h"
#include "platform/window/MainWindow.h"
#include "scenes/cTitleScene.h"

namespace {

struct Display {
    const char* name;
    const char* settings;
    // The display was lost while the program was not the active one.
    bool lost;
};

void PrintTo(const Display& display, std::ostream* os) { *os << display.name; }

class ReactivationTest : public menu_test::MenuTest, public ::testing::WithParamInterface<Display> {
protected:
    void Away() {
        platform::InjectWindowEvent(platform::InjectedEvent::FocusLost);
        play().ServeWindow();
        ASSERT_EQ(bAppActive.load(), 0);
        if (!GetParam().lost) return;
        if (lpDTCon)
            lpDevice->LoseDevice();
        else
            lpDD->LoseSurfaces();
    }

    void Back() {
        // A lost Direct3D device can be reset once the program has the display again.
        if (GetParam().lost && lpDTCon) lpDevice->AllowReset();
        platform::InjectWindowEvent(platform::InjectedEvent::FocusGained);
        play().ServeWindow();
        ASSERT_EQ(bAppActive.load(), 1);
    }
};

TEST_P(ReactivationTest, TheCursorMovesOnScreenAfterTheProgramIsActiveAgain) {
    // 8-bit DirectDraw takes the blend table of the player's colour option 0.
    std::filesystem::create_directories("bmp/hbt");
    testing_support::WriteBytes("bmp/hbt/hbt00.dat", std::vector<uint8_t>(kBlendTableSize, 0));
    play().WriteSettings(GetParam().settings);
    StartAtTitleMenu();
    Tap(menu_test::KEY_DOWN);
    const platform::Frame down = play().LastFrame();
    Tap(menu_test::KEY_UP);
    const platform::Frame up = play().LastFrame();
    ASSERT_NE(down.pixels, up.pixels) << "the cursor shows where it stands";

    Away();
    Back();
    Tap(menu_test::KEY_DOWN);
    EXPECT_EQ(play().LastFrame().pixels, down.pixels);
    Tap(menu_test::KEY_UP);
    EXPECT_EQ(play().LastFrame().pixels, up.pixels);
    // Only a device that was lost is reset.
    if (lpDTCon) {
        EXPECT_EQ(lpDevice->Counters().reset, GetParam().lost ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, ReactivationTest,
    ::testing::Values(Display{"Direct3DWindow", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n", false},
                      Display{"Direct3DFullScreen", "Direct3D=1\nWindowMode=0\nShowFps=0\nExit\n", false},
                      Display{"DirectDrawWindow", "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n", false},
                      Display{"DirectDrawFullScreen8", "Direct3D=0\nWindowMode=0\nBpp=8\nShowFps=0\nExit\n", false},
                      Display{"Direct3DWindowLost", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n", true},
                      Display{"Direct3DFullScreenLost", "Direct3D=1\nWindowMode=0\nShowFps=0\nExit\n", true},
                      Display{"DirectDrawWindowLost", "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n", true},
                      Display{"DirectDrawFullScreen8Lost", "Direct3D=0\nWindowMode=0\nBpp=8\nShowFps=0\nExit\n",
                              true}),
    [](const ::testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });

}  // namespace
