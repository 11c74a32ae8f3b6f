// A stage reached through the menus on the 8-bit palette display of DirectDraw in full screen: the
// menus' fades leave the loaded palette as it was, so the stage's set-up and its fade-in put the
// project's colours on the screen, and the stage shows the same picture as at 32 bits, where no
// palette is involved (the project's bitmaps are 8-bit pictures of that one palette).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "MenuHarness.h"
#include "media/graphics/DDState.h"
#include "play/cPlayScene.h"
#include "scenes/cStageFileSelectScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/ui/cMenuCursor.h"

namespace {

using menu_test::KEY_DECIDE;
using menu_test::KEY_DOWN;
using menu_test::KEY_UP;

// The frames of play compared: the first main-step frames of the stage.
constexpr int kPlayFrames = 30;

class PaletteDisplayTest : public menu_test::MenuTest {
public:
    struct WayIn {
        const char* name;
        int titleEntry;
        // From the title's decide to the stage's play.
        void (PaletteDisplayTest::*reachStage)();
    };

    void Taps(int vk, int times) {
        for (int i = 0; i < times; ++i) Tap(vk);
    }

    void FromTheFreePlayList() {
        ASSERT_TRUE(RunUntil(SCENE_STAGEFILE, cStageFileSelectScene::STEP_LIST, 300));
        Tap(KEY_DECIDE);
    }

    // A new game in the first slot, then the map's first stage: decide, "挑戦する".
    void FromTheWorldMap() {
        Tap(KEY_DECIDE);
        ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP, 300));
        Tap(KEY_DECIDE);
        Tap(KEY_UP);
        Tap(KEY_DECIDE);
    }

    // The hashes of the first frames of play of the stage reached through the menus at `bpp` bits
    // (0: the depth the settings file leaves to the program), and the colours of the first one.
    std::vector<uint64_t> PlayFrames(const WayIn& way, int bpp, std::set<uint32_t>& firstFrameColours) {
        Restart();
        std::string settings = "Direct3D=0\nWindowMode=0\nShowFps=0\n";
        if (bpp) settings += "Bpp=" + std::to_string(bpp) + "\n";
        play().WriteSettings(settings + "Exit\n");
        std::vector<uint64_t> hashes;
        StartAtTitleMenu();
        EXPECT_EQ(nBpp, bpp ? bpp : 8);
        Taps(KEY_DOWN, way.titleEntry - csrMenu.m_pCur->nRow);
        Tap(KEY_DECIDE);
        (this->*way.reachStage)();
        if (!RunUntil(SCENE_PLAY, PLAY_MAIN, 600)) return hashes;
        for (int k = 0; k < kPlayFrames; ++k) {
            play().Frames(1);
            const platform::Frame frame = play().LastFrame();
            hashes.push_back(play_test::PlayRunner::Hash(frame));
            if (k == 0) firstFrameColours.insert(frame.pixels.begin(), frame.pixels.end());
        }
        return hashes;
    }
};

TEST_F(PaletteDisplayTest, AStageReachedThroughTheMenusShowsAt8BitsWhatItShowsAt32) {
    const WayIn ways[] = {
        {"free play from its list", cTitleScene::ENTRY_FREE, &PaletteDisplayTest::FromTheFreePlayList},
        {"story from the world map", cTitleScene::ENTRY_NEW_GAME, &PaletteDisplayTest::FromTheWorldMap},
    };
    for (const WayIn& way : ways) {
        SCOPED_TRACE(way.name);
        std::set<uint32_t> colours8, colours32;
        const std::vector<uint64_t> at8 = PlayFrames(way, 0, colours8);
        const std::vector<uint64_t> at32 = PlayFrames(way, 32, colours32);
        ASSERT_EQ(at32.size(), static_cast<size_t>(kPlayFrames));
        // Not one colour (a black screen), and frame for frame the picture of 32 bits.
        EXPECT_GT(colours8.size(), 1u);
        EXPECT_EQ(colours8, colours32);
        EXPECT_EQ(at8, at32);
    }
}

}  // namespace
