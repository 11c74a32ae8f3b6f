// A scripted play of a small stage gives the same positions and pictures every time it runs, and the
// same positions under the other drawing back end: what replays and frame-hash tests stand on.
#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "HeroFlows.h"
#include "PlayHarness.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"

namespace {

using namespace hero_flows;
using play_test::PlayHarness;

struct Frame {
    std::vector<double> positions;  // the hero's x and y, then each character's
    uint64_t hash = 0;
    bool operator==(const Frame&) const = default;
};

// 300 frames of a stage with a floor, a wall, a pit and two walkers, the hero walking, turning and
// jumping by its flows.
std::vector<Frame> DeterminismPlay(const char* settings) {
    PlayHarness play;
    play.WriteSettings(settings);
    cStageData stage = play_test::MakeStage(30, 15, 3, 12);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 4;
    for (int x = 0; x < 30; ++x) {
        if (x != 12) play_test::PlaceBlock(stage, x, 13, 1);
    }
    play_test::PlaceBlock(stage, 20, 12, 1);
    cCharaPalette& hero = stage.m_vCharaPlace.At(0);
    hero.m_bFixDir = 0;
    hero.m_vFlow.push_back(KeyFlow(kKeyLeft, 1, Walk(2)));
    hero.m_vFlow.push_back(KeyFlow(kKeyRight, 1, Walk(3)));
    hero.m_vFlow.push_back(KeyFlow(KEYCOND_BUTTON1, 0, Jump()));
    for (int x : {8, 16}) {
        cCharaPalette walker;
        walker.SetDefaults();
        walker.m_nCarryItem = -1;
        walker.m_nGraphic = 3;
        walker.m_nX = static_cast<int16_t>(x);
        walker.m_nY = 12;
        walker.m_vFlow.push_back(AlwaysFlow(Walk(x < 10 ? 3 : 2)));
        stage.m_vCharaPlace.push_back(walker);
    }
    EXPECT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    EXPECT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 120);
    input.Hold('Z', 40, 1);
    input.Hold('Z', 100, 1);
    input.Hold(platform::VK_LEFT, 130, 100);
    input.Hold('Z', 180, 2);
    play.SetInput(input);
    std::vector<Frame> frames;
    for (int i = 0; i < 300; ++i) {
        play.Frames(1);
        Frame f;
        f.positions = {play.Hero().m_dX, play.Hero().m_dY};
        for (const cChara& chara : listChara) {
            f.positions.push_back(chara.m_dX);
            f.positions.push_back(chara.m_dY);
        }
        f.hash = PlayHarness::Hash(play.LastFrame());
        frames.push_back(f);
    }
    return frames;
}

constexpr const char* kDirect3D = "Direct3D=1\nWindowMode=1\nExit\n";
constexpr const char* kDirectDraw = "Direct3D=0\nWindowMode=1\nExit\n";

TEST(DeterminismTest, TheSamePlayGivesTheSamePositionsAndPicturesEveryTime) {
    const std::vector<Frame> first = DeterminismPlay(kDirect3D);
    const std::vector<Frame> second = DeterminismPlay(kDirect3D);
    ASSERT_EQ(first.size(), 300u);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i + 1;
    // The play did move: the hero went right, jumped and came back.
    EXPECT_NE(first[60].positions[0], first[0].positions[0]);
    EXPECT_NE(first[45].positions[1], first[0].positions[1]);
}

TEST(DeterminismTest, TheOtherBackEndMovesEverythingTheSame) {
    const std::vector<Frame> direct3d = DeterminismPlay(kDirect3D);
    const std::vector<Frame> directdraw = DeterminismPlay(kDirectDraw);
    for (size_t i = 0; i < direct3d.size(); ++i) {
        ASSERT_EQ(direct3d[i].positions, directdraw[i].positions) << "frame " << i + 1;
    }
}

}  // namespace

namespace {

// A code command that appends a digit to stage variable 1.
cFlowData AppendDigit(int digit) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = CMD_CODE;
    NormalizeCmdParams(cmd);
    cmd.m_strText = "S1 = S1 * 10 + " + std::to_string(digit);
    return AlwaysFlow(cmd);
}

TEST(MainStepOrderTest, BlockCharactersMoveBeforeTheHeroAndTheOthersAfterIt) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 12);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 2;
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(AppendDigit(2));
    // Listed before the block character, so that list order alone would put it first.
    for (int block : {0, 1}) {
        cCharaPalette chara;
        chara.SetDefaults();
        chara.m_nCarryItem = -1;
        chara.m_nGraphic = 3;
        chara.m_bBlockChara = static_cast<int8_t>(block);
        chara.m_nX = static_cast<int16_t>(block ? 10 : 6);
        chara.m_nY = 12;
        chara.m_vFlow.push_back(AppendDigit(block ? 1 : 3));
        stage.m_vCharaPlace.push_back(chara);
    }
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    play.Scene()->m_vStageVar.At(1) = 0;
    // A flow starts once a frame, in the first sub-step: the block character, the hero, the other.
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_vStageVar.At(1), 123);
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_vStageVar.At(1), 123123);
}

}  // namespace
