// Invincible characters drawn in the blinking colour their entry names: under Direct3D, with the
// project's switch for blinking colours on, each picture of the character is the plain one with the
// colour of that row of the blinking-colour table added (or, row 2, taken away); under DirectDraw, with
// the switch off, for a character that is not invincible or names no colour, the plain picture.
// Checked pixel by pixel against a plain character and against the pictures kept under
// tests/fixtures/play.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "data/system/SystemData.h"
#include "shell/ColorOption.h"

namespace blink_colour_golden {

using namespace play_draw;

struct BackEnd {
    const char* name;
    const char* settings;
    bool direct3D;
};

// The character at cell (x, y) of the stage: the slime of the character sheet, drawn at (32 x, 32 y).
struct Actor {
    int x, y;
    int invincible;
    int colour;  // blinking colour number
};

// Row 1: the nine blinking colours; row 2: the plain reference, an invincible character without a
// colour and a colour on a character that is not invincible.
const Actor kActors[] = {
    {2, 3, 1, 1}, {4, 3, 1, 2}, {6, 3, 2, 3}, {8, 3, 1, 4}, {10, 3, 1, 5}, {12, 3, 1, 6}, {14, 3, 1, 7},
    {16, 3, 1, 8}, {18, 3, 1, 9}, {2, 6, 0, 0}, {4, 6, 1, 0}, {6, 6, 0, 3},
};
constexpr int kReference = 9;

// The plain pixel p with colour pair c as the Direct3D stage mixes it: the colour added, each channel
// held at 255, or taken away, each held at 0.
uint32_t Mixed(uint32_t p, const DDCOLORPAIR& c) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>(p >> shift & 0xFF), b = static_cast<int>(c.dwColor >> shift & 0xFF);
        const int v = c.nColorOp == D3DTOP_SUBTRACT ? std::max(a - b, 0) : std::min(a + b, 255);
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

class BlinkColourGoldenTest : public ::testing::TestWithParam<BackEnd> {
protected:
    void Play() {
        play.WriteSettings(GetParam().settings);
        cStageData stage = play_test::MakeStage(20, 15, 3, 13);
        stage.m_bShowReady = 0;
        for (const Actor& a : kActors) {
            cCharaPalette& c = AddChara(stage, a.x, a.y);
            c.m_nGraphicKind = 1;
            c.m_nGraphic = 2;
            c.m_nInvincible = static_cast<int8_t>(a.invincible);
            c.m_nInvincibleShow = static_cast<int8_t>(a.colour);
        }
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    }
    // The next frame, and the blinking colours it was drawn with (they move on after each picture).
    platform::Frame Next(std::vector<DDCOLORPAIR>& colours) {
        colours.assign(std::begin(tblBlinkColor), std::end(tblBlinkColor));
        play.Frames(1);
        return play.LastFrame();
    }
    // Pixels of actor k's 32 x 32 square that are not the reference's mixed with `colour` (or, without
    // one, the reference's own); the reference's transparent pixels show the background in both.
    static int Wrong(const platform::Frame& frame, int k, const DDCOLORPAIR* colour) {
        const Actor& ref = kActors[kReference];
        int wrong = 0;
        for (int j = 0; j < 32; ++j) {
            for (int i = 0; i < 32; ++i) {
                const uint32_t p = At(frame, 32 * ref.x + i, 32 * ref.y + j);
                const uint32_t expect = p == Rgb(16) || !colour ? p : Mixed(p, *colour);
                wrong += At(frame, 32 * kActors[k].x + i, 32 * kActors[k].y + j) != expect;
            }
        }
        return wrong;
    }

    play_test::PlayHarness play;
};

TEST_P(BlinkColourGoldenTest, InvincibleCharactersTakeTheirBlinkingColour) {
    Play();
    recSystem.m_nColourCycleSpeed = 16;
    recSystem.m_bCompat287 = 1;
    std::vector<DDCOLORPAIR> colours;
    play.Frames(11);
    const platform::Frame frame = Next(colours);
    for (int k = 0; k < static_cast<int>(std::size(kActors)); ++k) {
        const Actor& a = kActors[k];
        const bool coloured = GetParam().direct3D && a.invincible && a.colour;
        EXPECT_EQ(Wrong(frame, k, coloured ? &colours[a.colour] : nullptr), 0) << "actor " << k;
    }
    // Under Direct3D the colours pulse with every picture: none of them is black after a dozen.
    if (GetParam().direct3D) {
        for (int n = 1; n <= 9; ++n) EXPECT_NE(colours[n].dwColor & 0xFFFFFF, 0u) << n;
    }
    testing_support::ExpectMatchesGolden(frame, std::string("play/blink_colours_") + GetParam().name);

    // The project's switch off: every character is drawn plain. Under Direct3D the colours have moved
    // on meanwhile, as they do with every picture of the stage (a pulse that turns stays one picture).
    recSystem.m_bCompat287 = 0;
    const std::vector<DDCOLORPAIR> drawn = colours;
    play.Frames(1);
    const platform::Frame plain = Next(colours);
    if (GetParam().direct3D) {
        EXPECT_NE(colours[1].dwColor, drawn[1].dwColor);
    }
    for (int k = 0; k < static_cast<int>(std::size(kActors)); ++k) EXPECT_EQ(Wrong(plain, k, nullptr), 0) << k;
}

INSTANTIATE_TEST_SUITE_P(BackEnds, BlinkColourGoldenTest,
                         ::testing::Values(BackEnd{"d3d", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n", true},
                                           BackEnd{"dd", "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n", false}),
                         [](const ::testing::TestParamInfo<BackEnd>& info) { return std::string(info.param.name); });

}  // namespace blink_colour_golden
