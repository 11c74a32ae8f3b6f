// The on-screen display of the areas of distance conditions, drawn into a picture of the view.
#include "../../media/graphics/EffectFixture.h"
#include "CharaTestSupport.h"
#include "data/event/CondData.h"
#include "game/objects/CharaConds.h"
#include "game/objects/cChara.h"
#include "media/graphics/DDPalette.h"
#include "shell/App.h"

namespace {

class DistanceAreasTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        ASSERT_TRUE(Open(0, 32, 0));
        Make(target_, 640, 480);
        chara_test::FillAxis(scene_.m_scrX, 0, 200);
        chara_test::FillAxis(scene_.m_scrY, 1, 100);
        lpPlayScene = &scene_;
        scene_.m_vSideChara.assign(SIDE_COUNT, {});
        // Palette entries 208-239 each a colour of their own.
        for (int n = 208; n < 240; ++n) palCur[n] = {static_cast<BYTE>(n), 1, 2, 0};
        // The character's graphic at screen (72, 72) - (103, 103), facing right.
        chara_.m_nDrawOffX = chara_.m_nDrawOffY = 8;
        chara_.m_nDrawW = chara_.m_nDrawH = 32;
        chara_.m_nWidth = 16;
        chara_.m_nHeight = 24;
        chara_.m_dX = chara_.m_dY = 400;
        chara_.CalcScreenRect();
        chara_.m_nFacing = 1;
        chara_.m_bPresent = chara_.m_bOnScreen = 1;
        testPlay_ = bTestPlay;
    }
    void TearDown() override {
        bTestPlay = testPlay_;
        lpPlayScene = nullptr;
        DDReleaseSurface(&target_);
        EffectTest::TearDown();
    }

    // Forward 1 half block, drawn always, in colour choice 2.
    static cCondData Cond(int shape = 1, int mode = 1) {
        cCondData cond;
        cond.m_nKind = 7;
        cond.m_nShape = static_cast<int8_t>(shape);
        cond.m_nValue = 1;
        cond.m_nLeftKind = static_cast<int8_t>(mode);
        cond.m_nStatus = 2;
        return cond;
    }
    void Clear() {
        for (int y = 0; y < 480; ++y) SetRow(target_, y, std::vector<uint32_t>(640, 0));
    }
    // The columns (or rows) of the picture that hold a line of `colour` from end to end.
    std::vector<int> FullColumns(uint32_t colour) {
        std::vector<int> xs;
        for (int x = 0; x < 640; ++x) {
            if (Column(target_, x) == std::vector<uint32_t>(480, colour)) xs.push_back(x);
        }
        return xs;
    }
    std::vector<int> FullRows(uint32_t colour) {
        std::vector<int> ys;
        for (int y = 0; y < 480; ++y) {
            if (Row(target_, y) == std::vector<uint32_t>(640, colour)) ys.push_back(y);
        }
        return ys;
    }
    bool Blank() {
        for (int y = 0; y < 480; ++y) {
            if (Row(target_, y) != std::vector<uint32_t>(640, 0)) return false;
        }
        return true;
    }

    cPlayScene scene_;
    cChara chara_;
    DDSURFACEDATA target_;
    int testPlay_ = 0;
};

TEST_F(DistanceAreasTest, TwoLinesAtTheEndsOfTheArea) {
    // Colour 208 + 4 x 2 = 216. Forward 16 facing right: 88 ... 88 + 16 + 16 = 120.
    const uint32_t colour = PalNumToRGB(216);
    DrawDistanceCondArea(chara_, &target_, Cond(), 0);
    EXPECT_EQ(FullColumns(colour), (std::vector<int>{88, 120}));
    // Facing left: 72 - 16 = 56 ... 88; a later blink value adds 1 to the colour every 8 steps.
    Clear();
    chara_.m_nFacing = 0;
    DrawDistanceCondArea(chara_, &target_, Cond(), 17);
    EXPECT_EQ(FullColumns(PalNumToRGB(218)), (std::vector<int>{56, 88}));
    // Vertical, without distance: the own extent 72 ... 104, as rows.
    Clear();
    cCondData vertical = Cond(3);
    vertical.m_nValue = 0;
    DrawDistanceCondArea(chara_, &target_, vertical, 0);
    EXPECT_EQ(FullRows(colour), (std::vector<int>{72, 104}));
    // A circle of radius 16 around the centre (88, 88).
    Clear();
    DrawDistanceCondArea(chara_, &target_, Cond(6), 0);
    EXPECT_EQ(PixelsOf(target_).Get(88 + 16, 88), colour);
    EXPECT_EQ(PixelsOf(target_).Get(88, 88 - 16), colour);
    EXPECT_EQ(PixelsOf(target_).Get(88, 88), 0u);
}

TEST_F(DistanceAreasTest, WhichAreasAreShown) {
    const struct {
        const char* what;
        int mode, testPlay, present, transparent, whenAbsent, whenHidden;
        bool drawn;
    } cases[] = {
        {"never", 0, 1, 1, 0, 0, 0, false},
        {"in a test play", 2, 1, 1, 0, 0, 0, true},
        {"only in a test play", 2, 0, 1, 0, 0, 0, false},
        {"absent", 1, 0, 0, 0, 0, 0, false},
        {"absent, drawn when absent", 1, 0, 0, 0, 1, 0, true},
        {"invisible", 1, 0, 1, 1, 0, 0, false},
        {"invisible, drawn when hidden", 1, 0, 1, 1, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        bTestPlay = c.testPlay;
        chara_.m_bPresent = c.present;
        chara_.m_palDef.m_bTransparent = static_cast<int8_t>(c.transparent);
        cCondData cond = Cond(1, c.mode);
        cond.m_nValueKind = static_cast<int8_t>(c.whenAbsent);
        cond.m_nValueSubject = static_cast<int8_t>(c.whenHidden);
        DrawDistanceCondArea(chara_, &target_, cond, 0);
        EXPECT_EQ(!Blank(), c.drawn);
    }
}

TEST_F(DistanceAreasTest, TheCharactersOfTheSidesWithTheirBlink) {
    chara_.m_palDef.m_vCond = {Cond()};
    scene_.m_vSideChara[3].push_back(&chara_);
    // The blink counter steps 0-31 once per call and adds its eighth to the colour: over 32 calls
    // each of 216 ... 219 is drawn 8 times in a row, from wherever the counter stood.
    std::vector<int> added;
    for (int call = 0; call < 32; ++call) {
        Clear();
        DrawDistanceCondAreas(&target_);
        int found = -1;
        for (int k = 0; k < 4; ++k) {
            if (FullColumns(PalNumToRGB(216 + k)) == std::vector<int>{88, 120}) found = k;
        }
        added.push_back(found);
    }
    int start = 0;
    while (start < 32 && !(added[start] == 0 && added[(start + 31) % 32] == 3)) ++start;
    ASSERT_LT(start, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(added[(start + i) % 32], i >> 3) << i;
    // A list latched once and not tested again shows nothing; nor does a character off screen.
    Clear();
    chara_.m_palDef.m_bCondOnce = 1;
    chara_.m_bCondLatched = 1;
    DrawDistanceCondAreas(&target_);
    EXPECT_TRUE(Blank());
    chara_.m_bCondLatched = 0;
    chara_.m_bOnScreen = 0;
    DrawDistanceCondAreas(&target_);
    EXPECT_TRUE(Blank());
}

}  // namespace
