#pragma once
// The menu scenes in the real program, headless, on the default project: the program starts at the
// title and the test presses keys frame by frame through the play harness.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "PlayHarness.h"
#include "data/player/cPlayState.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "platform/input/Keyboard.h"
#include "platform/input/ScriptedInput.h"
#include "shell/cGame.h"
#include "shell/cScene.h"
#include "support/Log.h"

namespace menu_test {

// The keys of the player's buttons and directions.
constexpr int KEY_DECIDE = 'Z';
constexpr int KEY_CANCEL = 'X';
constexpr int KEY_THIRD = 'C';
constexpr int KEY_FOURTH = 'V';
constexpr int KEY_FIFTH = 'A';
constexpr int KEY_LEFT = platform::VK_LEFT;
constexpr int KEY_RIGHT = platform::VK_RIGHT;
constexpr int KEY_UP = platform::VK_UP;
constexpr int KEY_DOWN = platform::VK_DOWN;

// The scene of id `id` as its class, null when it is not the one that exists.
template <class Scene>
Scene* SceneAs(int id) {
    return dynamic_cast<Scene*>(gameMain.GetScene(id));
}

// The pixels of a rectangle of a frame, row by row.
inline std::vector<uint32_t> Region(const platform::Frame& frame, int x, int y, int w, int h) {
    std::vector<uint32_t> pixels;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) pixels.push_back(frame.At(i, j));
    return pixels;
}

class MenuTest : public ::testing::Test {
protected:
    MenuTest() { Restart(); }

    // A fresh program that has not started yet (for each case of a table).
    void Restart() {
        harness_.reset();
        harness_ = std::make_unique<play_test::PlayHarness>();
        // The frame-rate panel would change the picture from frame to frame.
        harness_->WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    }

    // The program at its title, the menu shown with its cursor (the fade-in over).
    void StartAtTitleMenu() {
        ASSERT_TRUE(play().StartAtTitle());
        ASSERT_TRUE(RunUntil(SCENE_TITLE, 1));
        play().Frames(1);
    }

    // Key `vk` held for `frames` frames from the next frame, then released for a frame.
    void Hold(int vk, int frames) {
        platform::ScriptedInput input;
        input.Hold(vk, 0, frames);
        play().SetInput(input);
        play().Frames(frames + 1);
    }
    void Tap(int vk) { Hold(vk, 1); }

    // Runs frames until scene `id` is the current one and in step `step`.
    bool RunUntil(int id, int step, int limit = 200) {
        return play().FramesUntil(
            [&] {
                cScene* scene = gameMain.GetScene(id);
                return gameMain.m_nScene == id && scene && scene->m_nStep == step;
            },
            limit);
    }

    int CurrentStep() const {
        cScene* scene = gameMain.GetScene(gameMain.m_nScene);
        return scene ? scene->m_nStep : -2;
    }

    // The result kinds are 0 to 4: a ranking kind stored below them is shown as kind 0, one above as
    // kind 4, as a sound store holding that kind shows it. `open(kind)` opens scene `id` afresh over a
    // store holding ranking kind `kind`, the ranking shown, and gives back the ranking page's pixels.
    void ExpectDamagedRankingKindsShownAsTheNearest(int id, const std::function<std::vector<uint32_t>(int32_t)>& open) {
        struct Case {
            int32_t stored;
            int32_t shown;
        } const cases[] = {{5, 4}, {9, 4}, {-1, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored);
            const std::vector<uint32_t> sound = open(c.shown);
            const std::vector<uint32_t> damaged = open(c.stored);
            EXPECT_EQ(bForceQuit.load(), 0);
            EXPECT_EQ(gameMain.m_nScene, id);
            EXPECT_EQ(recPlayState.m_bShowRanking, 1);
            EXPECT_EQ(recPlayState.m_nRankingKind, c.shown);
            EXPECT_EQ(damaged, sound);
        }
    }

    // The picture `draw` makes alone on a cleared back buffer.
    platform::Frame DrawnAlone(const std::function<void()>& draw) {
        DDClearSurface(&BackBuffer, 0);
        draw();
        gameMain.Present();
        return play().LastFrame();
    }

    play_test::PlayHarness& play() { return *harness_; }

private:
    std::unique_ptr<play_test::PlayHarness> harness_;
};

}  // namespace menu_test
