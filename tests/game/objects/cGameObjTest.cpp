/*
 * Checks the position arithmetic of a game object on a small stage: clamping to bounds, map cells,
 * rescaling, screen position, visibility, speed limits and solid blocks. The tests write m_dX and
 * m_dY and then call the two clamp functions, which also derive the right and bottom edges and the
 * cells that later queries read; a query made before them would see old edges. Edges are
 * inclusive, so an object of width 32 at x ends at x + 31. The scroll axes belong to the stage's
 * scene, so a test moves the view by setting their m_dPos.
 */
#include "game/objects/cGameObj.h"

#include <gtest/gtest.h>

#include <vector>

#include "PlayStage.h"
#include "TestSupport.h"
#include "data/stage/cScreenArea.h"
#include "data/stage/cStageData.h"
#include "support/Log.h"

namespace {

using testing_support::PlayStage;

// Draw offset (4, 8), graphic 40 x 56 around a w x h hit box, side 3, facing right, walking.
void InitObj(cGameObj& obj, int w, int h, int moveMode = 0) {
    // Only sizes and movement come from here; the position is written by the caller afterwards. A
    // moveMode of 1 gives an airborne object, which CalcScreenRect rounds differently.
    obj.Init(1, 1, 0, 3, 5, nullptr, 0, 4, 8, w, h, 40, 56, 1, moveMode, 0);
}

void PlaceObj(cGameObj& obj, double x, double y) {
    obj.m_dX = x;
    obj.m_dY = y;
    // Mode 9 is outside the modes that hold an object, so the position stays as given, even off
    // the map. The calls are still needed: they bring m_dRight, m_dBottom and the cell numbers in
    // line with the new position.
    obj.ClampToStageX(9);
    obj.ClampToStageY(9);
}

// A stage of 40 x 30 blocks: the map with its border is 1920 x 1600 pixels, the scroll area
// [320, 1600) x [320, 1280). The scroll limits are blocks 5-24 across, [480, 1120), and 5-19 down,
// [480, 960).
class GameObjTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        // Block numbers leave out the border of 10 cells, 32 pixels each: the lower limit is (5 +
        // 10) * 32 = 480, and the upper one lies behind the last block, (24 + 10 + 1) * 32 = 1120.
        stage.Scene().m_scrX.SetRange(5, 24, 1, 1);
        stage.Scene().m_scrY.SetRange(5, 19, 1, 1);
    }
    cScrollAxis& AxisX() { return stage.Scene().m_scrX; }
    cScrollAxis& AxisY() { return stage.Scene().m_scrY; }

    PlayStage stage{40, 30};
};

// One clamp call on either axis: in and out are the left or top edge before and after, code is the
// return value. The cells are those of both edges after the clamp: 700 with size 32 ends at 731,
// so cells 21 and 22.
struct ClampCase {
    int mode;
    double in;
    int size;
    double out;
    int code;
    int cellFirst, cellLast;
};

TEST_F(GameObjTest, ClampToStageXKeepsTheObjectInsideItsBoundsAndNamesTheBound) {
    ASSERT_EQ(AxisX().m_nMin, 480);
    ASSERT_EQ(AxisX().m_nMax, 1120);
    // Being held has a code of its own only in mode 2. Mode 1 returns 0 for an object it pushed
    // back to 320, although 320 is outside the limits, while 400, which it leaves alone, gives 1.
    // The horizontal codes do not tell left from right: 400 and 1100 both give 1.
    const ClampCase cases[] = {
        // Mode 0: the scroll limits, always code 0.
        {0, 400, 32, 480, 0, 15, 15},
        {0, 1100, 32, 1088, 0, 34, 34},
        {0, 700, 32, 700, 0, 21, 22},
        // Mode 1: held in the scroll area, 1 outside the limits.
        {1, 300, 32, 320, 0, 10, 10},
        {1, 1590, 32, 1568, 0, 49, 49},
        {1, 400, 32, 400, 1, 12, 13},
        {1, 1100, 32, 1100, 1, 34, 35},
        {1, 700, 32, 700, 0, 21, 22},
        // Mode 2: held in the stage (3), 2 outside the scroll area, 1 outside the limits.
        {2, -0.5, 32, 0, 3, 0, 0},
        {2, 1900, 32, 1888, 3, 59, 59},
        {2, 100, 32, 100, 2, 3, 4},
        {2, 1580, 32, 1580, 2, 49, 50},
        {2, 400, 32, 400, 1, 12, 13},
        {2, 1100, 32, 1100, 1, 34, 35},
        {2, 700, 32, 700, 0, 21, 22},
        // The right edge exactly on the last pixel of the map, 1919: inside the stage, so not held;
        // the code says it is beyond the scroll area.
        {2, 1888, 32, 1888, 2, 59, 59},
        // Other modes hold nothing; the edges and cells still follow the position.
        {7, -10, 32, -10, 0, -1, 0},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " x " << c.in);
        cGameObj obj;
        InitObj(obj, c.size, 32);
        // Written without PlaceObj, so that the edge and cells checked below can only come from
        // the clamp call under test.
        obj.m_dX = c.in;
        EXPECT_EQ(obj.ClampToStageX(c.mode), c.code);
        EXPECT_EQ(obj.m_dX, c.out);
        EXPECT_EQ(obj.m_dRight, c.out + c.size - 1);
        EXPECT_EQ(obj.m_nCellL, c.cellFirst);
        EXPECT_EQ(obj.m_nCellR, c.cellLast);
    }
}

TEST_F(GameObjTest, ClampToStageYHoldsOnlyObjectsShorterThanTheBorderAtTheStageTopAndBottom) {
    ASSERT_EQ(AxisY().m_nMin, 480);
    ASSERT_EQ(AxisY().m_nMax, 960);
    // Unlike the horizontal codes, these tell the side: a code below the stage, the scroll area or
    // the limits is the one above plus 3, so 1, 2, 3 pair with 4, 5, 6. The height check counts
    // for mode 2: with h = 319 an object at 1590 is moved to 1600 - 319 = 1281, with h = 320 it
    // stays at 1590 and its bottom edge, 1909, lies in cell 59.
    const ClampCase cases[] = {
        {0, 400, 32, 480, 0, 15, 15},
        {0, 950, 32, 928, 0, 29, 29},
        {0, 700, 32, 700, 0, 21, 22},
        // Mode 1: 1 above the limits, 4 below them.
        {1, 300, 32, 320, 0, 10, 10},
        {1, 1270, 32, 1248, 0, 39, 39},
        {1, 400, 32, 400, 1, 12, 13},
        {1, 950, 32, 950, 4, 29, 30},
        {1, 700, 32, 700, 0, 21, 22},
        // Mode 2: 3 held at the top, 6 held at the bottom (H - h = 1600 - 32), 2 / 5 above / below
        // the scroll area, 1 / 4 above / below the limits.
        {2, -0.5, 32, 0, 3, 0, 0},
        {2, 1590, 32, 1568, 6, 49, 49},
        {2, 100, 32, 100, 2, 3, 4},
        {2, 1270, 32, 1270, 5, 39, 40},
        {2, 400, 32, 400, 1, 12, 13},
        {2, 950, 32, 950, 4, 29, 30},
        {2, 700, 32, 700, 0, 21, 22},
        // 320 = 32 x the 10 border cells: an object that tall is left where it is, code 0.
        {2, -0.5, 319, 0, 3, 0, 9},
        {2, -0.5, 320, -0.5, 0, 0, 9},
        {2, -40, 400, -40, 0, -2, 11},
        {2, 1590, 319, 1281, 6, 40, 49},
        {2, 1590, 320, 1590, 0, 49, 59},
        {7, -10, 32, -10, 0, -1, 0},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " y " << c.in << " h " << c.size);
        cGameObj obj;
        InitObj(obj, 32, c.size);
        obj.m_dY = c.in;
        EXPECT_EQ(obj.ClampToStageY(c.mode), c.code);
        EXPECT_EQ(obj.m_dY, c.out);
        EXPECT_EQ(obj.m_dBottom, c.out + c.size - 1);
        EXPECT_EQ(obj.m_nCellT, c.cellFirst);
        EXPECT_EQ(obj.m_nCellB, c.cellLast);
    }
}

// Two roundings follow each other: the cast goes towards zero, the shift goes down. -32.9 becomes
// -32 and then cell -1, while -33 becomes cell -2. Dividing by 32 instead would put -1 into cell
// 0, and flooring first would put -0.5 into cell -1.
TEST(CellOfTest, TruncatesThenShiftsSoThatMinusOneToMinus32AreCellMinusOne) {
    const struct {
        double v;
        int cell;
    } cases[] = {{0, 0},      {-0.5, 0},   {-0.99, 0},  {-1, -1}, {-16.5, -1}, {-32, -1},
                 {-32.9, -1}, {-33, -2},   {31.9, 0},   {32, 1},  {63.99, 1},  {-64, -2},
                 {-65, -3}};
    for (const auto& c : cases) EXPECT_EQ(CellOf(c.v), c.cell) << c.v;
}

// Records the rescale slots that SetScale calls.
class ScaleProbe : public cGameObj {
public:
    // The leading 4 or 3 tells the two overrides apart in calls; unused places are 0. Neither
    // override calls the base class, so no vertical adjustment takes place in a probe.
    void AdjustYOnRescale(int scale, int oldScale, int flag) override { calls.push_back({4, scale, oldScale, flag}); }
    void ScaleHitRects(int scale) override { calls.push_back({3, scale, 0, 0}); }
    std::vector<std::vector<int>> calls;
};

TEST_F(GameObjTest, SetScaleScalesEverySizeAndKeepsTheObjectCentred) {
    const struct {
        double x;
        int scale, oldScale;
        double outX;
    } cases[] = {
        // 32-wide: 16 pixels to the left per step of scale.
        {700, 2, 1, 684},
        {700, 3, 1, 668},
        // Held at the stage's left edge by the clamp of mode 2.
        {5, 2, 1, 0},
        {684, 1, 2, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " scale " << c.oldScale << " -> " << c.scale);
        ScaleProbe obj;
        InitObj(obj, 32, 48);
        PlaceObj(obj, c.x, 700);
        // The sizes come from the unscaled ones, not from the current ones times a ratio: in the
        // last case the object is still 32 wide while the old scale is given as 2, and it ends at
        // 32, not 16. The shift does use both scales: 684 + 16 * (2 - 1) = 700. In the third case
        // 5 - 16 = -11 is then held at 0.
        obj.SetScale(c.scale, c.oldScale, 1);
        EXPECT_EQ(obj.m_dX, c.outX);
        EXPECT_EQ(obj.m_dRight, c.outX + 32 * c.scale - 1);
        EXPECT_EQ(obj.m_nWidth, 32 * c.scale);
        EXPECT_EQ(obj.m_nHeight, 48 * c.scale);
        EXPECT_EQ(obj.m_nDrawOffX, 4 * c.scale);
        EXPECT_EQ(obj.m_nDrawOffY, 8 * c.scale);
        EXPECT_EQ(obj.m_nDrawW, 40 * c.scale);
        EXPECT_EQ(obj.m_nDrawH, 56 * c.scale);
        EXPECT_EQ(obj.m_nUnitWidth, 32);
        EXPECT_EQ(obj.m_nUnitHeight, 48);
        // SetScale itself centres only horizontally. The vertical position is the business of
        // AdjustYOnRescale, which the probe merely records.
        EXPECT_EQ(obj.m_dY, 700);
        // Compared as a sequence, so the order counts too: the vertical adjustment runs before the
        // hit rectangles are scaled.
        const std::vector<std::vector<int>> calls = {{4, c.scale, c.oldScale, 1}, {3, c.scale, 0, 0}};
        EXPECT_EQ(obj.calls, calls);
    }
}

TEST_F(GameObjTest, SetScaleToTheSameScaleDoesNothing) {
    ScaleProbe obj;
    InitObj(obj, 32, 48);
    PlaceObj(obj, 5.5, 700);
    obj.m_nWidth = 31;  // not what the scale gives: a rescale would show
    obj.SetScale(1, 1, 0);
    EXPECT_EQ(obj.m_dX, 5.5);
    EXPECT_EQ(obj.m_nWidth, 31);
    EXPECT_TRUE(obj.calls.empty());
}

TEST_F(GameObjTest, CalcScreenRectTruncatesByMovementAndAutomaticScroll) {
    const struct {
        const char* what;
        // Decides how often fractions are cut. A walker's difference is truncated once, after the
        // subtraction, so -0.5 becomes 0; an airborne object on resting scrolls has its position
        // truncated first, and 403 - 400 - 4 gives -1. The same coordinates thus land one pixel
        // apart.
        int airborne, follow;
        int autoX, autoY;  // 1 scrolling, 2 scroll speed set but held at a limit
        double x, y, sx, sy;
        int left, top;
    } cases[] = {
        // Walking: trunc((403.5 - 4) - 400) = trunc(-0.5) = 0; trunc((420.3 - 8) - 330) = 82.
        {"walking", 0, 0, 0, 0, 403.5, 420.3, 400.7, 330.6, 0, 82},
        {"walking, both axes scrolling", 0, 1, 1, 1, 403.5, 420.3, 400.7, 330.6, 0, 82},
        // Airborne: trunc(403.5) - 400 - 4 = -1; 420 - 330 - 8 = 82.
        {"airborne", 1, 0, 0, 0, 403.5, 420.3, 400.7, 330.6, -1, 82},
        {"airborne, held scrolls", 1, 1, 2, 2, 403.5, 420.3, 400.7, 330.6, -1, 82},
        // Following the scroll: trunc(403.5 - 400.7) - 4 = 2 - 4.
        {"airborne follower, x scrolling", 1, 1, 1, 0, 403.5, 420.3, 400.7, 330.6, -2, 82},
        {"airborne, x scrolling", 1, 0, 1, 0, 403.5, 420.3, 400.7, 330.6, 0, 82},
        // y scrolling: trunc(y - sy) - 8 + 1, one pixel lower at whole positions: 90 - 7.
        {"airborne, y scrolling", 1, 0, 0, 1, 403.5, 420, 400.7, 330, -1, 83},
        {"airborne follower, y scrolling", 1, 1, 0, 1, 403.5, 420, 400.7, 330, -1, 83},
        {"airborne, y held", 1, 0, 0, 2, 403.5, 420, 400.7, 330, -1, 82},
        // trunc(420.3 - 330.6) - 7 = 89 - 7.
        {"airborne, y scrolling, fractions", 1, 0, 0, 1, 403.5, 420.3, 400.7, 330.6, -1, 82},
    };
    // Modes 1 and 2 set the same speed and differ only in m_bAtEdge. An axis with a speed that is
    // held at its limit has to give the same result as one without any speed, so looking at
    // m_dAutoSpeed alone would not be enough.
    auto setAuto = [](cScrollAxis& axis, int mode) {
        axis.m_dAutoSpeed = mode ? 0.5 : 0;
        axis.m_bAtEdge = mode == 2 ? 1 : 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cGameObj obj;
        InitObj(obj, 32, 48, c.airborne ? 1 : 0);
        obj.m_bFollowScroll = c.follow;
        obj.m_dX = c.x;
        obj.m_dY = c.y;
        AxisX().m_dPos = c.sx;
        AxisY().m_dPos = c.sy;
        setAuto(AxisX(), c.autoX);
        setAuto(AxisY(), c.autoY);
        obj.CalcScreenRect();
        EXPECT_EQ(obj.m_rcScreen[0], c.left);
        EXPECT_EQ(obj.m_rcScreen[1], c.top);
        // The rectangle has the size of the graphic, 40 x 56, not that of the 32 x 48 hit box, and
        // its right and bottom edges are inclusive: left + 40 - 1.
        EXPECT_EQ(obj.m_rcScreen[2], c.left + 39);
        EXPECT_EQ(obj.m_rcScreen[3], c.top + 55);
    }
}

TEST_F(GameObjTest, IsInViewTestsTheHitBoxAgainstTheView) {
    AxisX().m_dPos = 400;
    AxisY().m_dPos = 330;
    // The view is x [400, 1040), y [330, 810); the object is 32 x 32.
    const struct {
        // Fractions count here. At x = 369 the right edge is 400, the first column of the view; at
        // 368.5 it is 399.5 and the object is out. On the other side 1039.5 is still in and 1040
        // is not. An ignore flag drops the test of its axis only, so {1040, 400} with ignoreY
        // stays out.
        double x, y;
        int ignoreX, ignoreY;
        bool inView;
    } cases[] = {
        {369, 400, 0, 0, true},   {368, 400, 0, 0, false},  {368.5, 400, 0, 0, false},
        {368, 400, 1, 0, true},   {1039.5, 400, 0, 0, true}, {1040, 400, 0, 0, false},
        {500, 299, 0, 0, true},   {500, 298.5, 0, 0, false}, {500, 809.5, 0, 0, true},
        {500, 810, 0, 0, false},  {500, 810, 0, 1, true},    {1040, 810, 1, 1, true},
        {1040, 400, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " ignore " << c.ignoreX << c.ignoreY);
        cGameObj obj;
        InitObj(obj, 32, 32);
        PlaceObj(obj, c.x, c.y);
        EXPECT_EQ(obj.IsInView(c.ignoreX, c.ignoreY), c.inView);
        // IsOnScreen takes no flags, so it can be compared only with the cases that test both
        // axes.
        if (!c.ignoreX && !c.ignoreY) {
            EXPECT_EQ(obj.IsOnScreen(), c.inView);
        }
    }
}

TEST_F(GameObjTest, IsInStageTestsTheWholeMapOrTheScrollArea) {
    const struct {
        // The whole hit box must fit, and the far bound is exclusive: at 1888.5 the right edge is
        // 1919.5, still below 1920, while at 1889 it is 1920 and the object is outside.
        double x, y;
        int whole;
        bool inside;
    } cases[] = {
        // The map is 1920 x 1600.
        {0, 0, 1, true},        {-0.5, 0, 1, false},   {1888, 0, 1, true},    {1888.5, 0, 1, true},
        {1889, 0, 1, false},    {0, 1568, 1, true},    {0, 1569, 1, false},   {0, -0.5, 1, false},
        // The scroll area is [320, 1600) x [320, 1280).
        {320, 320, 0, true},    {319.9, 320, 0, false}, {1568, 320, 0, true}, {1569, 320, 0, false},
        {320, 1248, 0, true},   {320, 1249, 0, false},  {320, 319.5, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " whole " << c.whole);
        cGameObj obj;
        InitObj(obj, 32, 32);
        PlaceObj(obj, c.x, c.y);
        EXPECT_EQ(obj.IsInStage(c.whole), c.inside);
    }
}

TEST_F(GameObjTest, IsOutsideAreaUsesTheMarginsAndTheMapBorder) {
    const struct {
        const char* what;
        int left, right, top, bottom;  // margin in blocks, -1 edge switched off
        double sx, x, y;
        int onScreen;
        bool outside;
    } cases[] = {
        {"inside, no switches", -1, -1, -1, -1, 400, 700, 700, 0, false},
        // The map border: x <= 0, right >= 1919, y <= 0, bottom >= 1599.
        {"right edge on the last column", -1, -1, -1, -1, 400, 1888, 700, 0, true},
        {"right edge short of it", -1, -1, -1, -1, 400, 1887.5, 700, 0, false},
        {"left edge on 0", -1, -1, -1, -1, 400, 0, 700, 0, true},
        {"left edge past 0", -1, -1, -1, -1, 400, 0.5, 700, 0, false},
        {"top on 0", -1, -1, -1, -1, 400, 700, 0, 0, true},
        {"bottom on the last row", -1, -1, -1, -1, 400, 700, 1568, 0, true},
        {"on the view is never outside", 0, 0, 0, 0, 400, 0, 0, 1, false},
        // Left: trunc(400 - 64) = 336 >= right.
        {"left margin 2, right edge 336", 2, -1, -1, -1, 400, 305, 700, 0, true},
        {"left margin 2, right edge 336.5", 2, -1, -1, -1, 400, 305.5, 700, 0, false},
        // trunc(400.7) = 400 >= right.
        {"left margin 0, right edge 400", 0, -1, -1, -1, 400.7, 369, 700, 0, true},
        {"left margin 0, right edge 400.5", 0, -1, -1, -1, 400.7, 369.5, 700, 0, false},
        // Right: trunc(400 + 32 + 640) = 1072 <= x.
        {"right margin 1, x 1072", -1, 1, -1, -1, 400, 1072, 700, 0, true},
        {"right margin 1, x 1071.5", -1, 1, -1, -1, 400, 1071.5, 700, 0, false},
        // Bottom: trunc(0 + 330 + 480) = 810 <= y; top: trunc(330 - 32) = 298 >= bottom.
        {"bottom margin 0, y 810", -1, -1, -1, 0, 400, 700, 810, 0, true},
        {"bottom margin 0, y 809.9", -1, -1, -1, 0, 400, 700, 809.9, 0, false},
        {"top margin 1, bottom 298", -1, -1, 1, -1, 400, 700, 267, 0, true},
        {"top margin 1, bottom 298.5", -1, -1, 1, -1, 400, 700, 267.5, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cScreenArea area;
        // A margin of 0 is a real setting, the edge of the view itself, so the switches test for
        // >= 0 rather than for a nonzero value.
        area.Set(c.left >= 0, c.right >= 0, c.top >= 0, c.bottom >= 0, c.left, c.right, c.top, c.bottom);
        AxisX().m_dPos = c.sx;
        AxisY().m_dPos = 330;
        cGameObj obj;
        InitObj(obj, 32, 32);
        PlaceObj(obj, c.x, c.y);
        // Set by hand, since it settles the answer before any edge is looked at: the object at (0,
        // 0) touches the map border, yet with this flag it is not outside.
        obj.m_bOnScreen = c.onScreen;
        EXPECT_EQ(obj.IsOutsideArea(area), c.outside);
    }
}

TEST_F(GameObjTest, TheObjectOnTheMapsLastColumnIsInsideTheStageButOutsideForRemoval) {
    cGameObj obj;
    InitObj(obj, 32, 32);
    obj.m_dX = 1888;  // right edge 1919 = W - 1
    obj.m_dY = 700;
    // The clamp holds only from a right edge of 1920 on, but the border test of IsOutsideArea
    // already counts 1919. An object resting against the right side of the map, where the clamp
    // puts it, therefore passes IsInStage and is still reported as outside.
    EXPECT_NE(obj.ClampToStageX(2), 3);
    EXPECT_EQ(obj.m_dX, 1888);
    // Called for the bottom edge it computes, 731; without it the two checks below would work with
    // an edge that does not belong to y = 700.
    obj.ClampToStageY(2);
    EXPECT_TRUE(obj.IsInStage(1));
    EXPECT_TRUE(obj.IsOutsideArea(cScreenArea()));
}

TEST_F(GameObjTest, IntersectsRectCountsTouchingEdges) {
    cGameObj obj;
    InitObj(obj, 32, 32);
    PlaceObj(obj, 100, 200);  // right 131, bottom 231
    const struct {
        // Both axes have to meet, and half a pixel on one of them is enough to miss: {131.5, 231}
        // fails on x alone although y still touches.
        double l, t, r, b;
        bool hit;
    } cases[] = {
        {131, 231, 140, 240, true}, {131.5, 231, 140, 240, false}, {131, 231.5, 140, 240, false},
        {0, 0, 100, 200, true},     {0, 0, 99.9, 200, false},      {0, 0, 100, 199.5, false},
        {110, 210, 120, 220, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(obj.IntersectsRect(c.l, c.t, c.r, c.b), c.hit) << c.l << " " << c.t << " " << c.r << " " << c.b;
    }
}

TEST(GameObjFrictionTest, ApplyFrictionStopsExactlyAtZero) {
    cGameObj obj;
    // 0.25 has an exact binary form, so 1.0 - 0.25 can be compared without a tolerance. A speed
    // smaller than the friction must end at 0: 0.1 would otherwise become -0.15 and the object
    // would start to move backwards.
    obj.m_dFriction = 0.25;
    const struct {
        double in;
        int on;
        double out;
    } cases[] = {{1.0, 1, 0.75}, {-1.0, 1, -0.75}, {0.25, 1, 0}, {0.1, 1, 0},
                 {-0.1, 1, 0},   {0, 1, 0},        {1.0, 0, 1.0}};
    for (const auto& c : cases) {
        double speed = c.in;
        obj.ApplyFriction(speed, c.on);
        EXPECT_EQ(speed, c.out) << c.in << " on " << c.on;
    }
}

TEST(GameObjMoveTest, MoveStepLimitsTheSpeedToTheStagesLimitPerStep) {
    const struct {
        int level;
        double speed;
        double outSpeed;
    } cases[] = {
        // Levels 1-10: 6 x b per frame in b steps, 6 per step. Levels 11-19: 60 per frame in
        // level - 10 steps.
        {10, 8, 6}, {10, -8, -6}, {10, 2.5, 2.5}, {4, 6.5, 6}, {15, 20, 12}, {15, -11.5, -11.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " speed " << c.speed);
        // The level is fixed when the stage is built, so each case needs its own. Level 15 means 5
        // steps for 60 pixels, a limit of 12 per step, which cuts 20 to 12 and leaves -11.5 alone.
        PlayStage stage(40, 30, c.level);
        cGameObj obj;
        InitObj(obj, 32, 32);
        PlaceObj(obj, 700, 700);
        obj.m_dSpeedX = c.speed;
        obj.m_dSpeedY = c.speed;
        EXPECT_EQ(obj.MoveStepX(2), 0);
        EXPECT_EQ(obj.MoveStepY(2), 0);
        // The limited value is written back to the object, not just used for this move, so the
        // next step starts from 6 rather than 8.
        EXPECT_EQ(obj.m_dSpeedX, c.outSpeed);
        EXPECT_EQ(obj.m_dSpeedY, c.outSpeed);
        EXPECT_EQ(obj.m_dX, 700 + c.outSpeed);
        EXPECT_EQ(obj.m_dY, 700 + c.outSpeed);
    }
}

TEST(GameObjMoveTest, MoveStepReturnsTheClampCodeAndGravityActsOnWalkersOnly) {
    PlayStage stage(40, 30, 2);
    cGameObj obj;
    InitObj(obj, 32, 32);
    PlaceObj(obj, 700, 1565);
    // Below the limit of 6 per step, so the full 5 pixels are moved and the object really gets to
    // the bound.
    obj.m_dSpeedY = 5;
    // 1570 + 31 reaches the map's bottom, 1600: held at 1600 - 32.
    EXPECT_EQ(obj.MoveStepY(2), 6);
    EXPECT_EQ(obj.m_dY, 1568);

    // Gravity 0.4 in 2 steps per frame: 0.4 / 2^2 per step.
    recStage.m_dGravity = 0.4;
    recStage.SetHitTestLevel(2);
    obj.m_dSpeedY = 1.0;
    obj.ApplyGravity();
    // The divisor is squared because speed is counted per step as well. Two steps add 0.1 each, so
    // the speed per step grows by 0.2 in a frame, and two steps at that speed cover the 0.4 more
    // per frame that the gravity asks for.
    EXPECT_EQ(obj.m_dSpeedY, 1.0 + 0.4 / 4);
    obj.SetMoveMode(2);
    obj.ApplyGravity();
    EXPECT_EQ(obj.m_dSpeedY, 1.0 + 0.4 / 4);
}

// A stage of 20 x 15 blocks: the map is 40 columns in rows of 64 cells, 35 rows.
TEST(GameObjBlockTest, CornerCellsOfTheMapDecideAndCellsOffTheMapAreNotSolid) {
    // Column and row count map cells, the border included, as the object's own cells do: x = 394
    // with width 32 spans 394 to 425, columns 12 and 13.
    struct Block {
        int column, row, hit, passSide;
    };
    const struct {
        const char* what;
        double x, y;
        int h;
        // Mode 2 would push an object beyond the left or right side back onto the map, so the two
        // cases about columns off the map use 9, which leaves x alone.
        int modeX;
        std::vector<Block> blocks;
        bool solid;
    } cases[] = {
        // Columns 12-13, rows 13-14.
        {"solid block at the bottom-left corner", 394, 432, 32, 2, {{12, 14, 1, 255}}, true},
        {"deadly block", 394, 432, 32, 2, {{13, 13, 2, 255}}, true},
        {"block that lets the object's side through", 394, 432, 32, 2, {{12, 14, 1, 3}}, false},
        {"block that lets another side through", 394, 432, 32, 2, {{12, 14, 1, 2}}, true},
        {"block beside the corners", 394, 432, 32, 2, {{14, 14, 1, 255}, {12, 15, 1, 255}}, false},
        // 400 tall, left below the map by the stage clamp: rows 31-43 of 35.
        {"tall object below the map", 394, 1000, 400, 2, {}, false},
        {"tall object below the map on a block", 394, 1000, 400, 2, {{12, 31, 1, 255}}, true},
        // Rows -4 to 9.
        {"tall object above the map", 394, -100, 400, 2, {}, false},
        // Column 64 of row 13 would be column 0 of row 14 in the cell vector.
        {"column past the row's end", 2048, 432, 32, 9, {{0, 14, 1, 255}, {1, 14, 1, 255}}, false},
        {"column left of the map", -40, 432, 32, 9, {{63, 13, 1, 255}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ResetProgramState();
        PlayStage stage(20, 15);
        // The last two cases rest on this row length. Row 13, column 64 has index 13 * 64 + 64,
        // the same as row 14, column 0; row 14, column -1 has the index of row 13, column 63. A
        // lookup that checked only the index would find the blocks placed there.
        ASSERT_EQ(vecBlock.size(), 35u * 64u);
        for (const Block& b : c.blocks) {
            stage.Block(b.column, b.row).m_nHit = static_cast<int8_t>(b.hit);
            stage.Block(b.column, b.row).m_nPassGroup = static_cast<uint8_t>(b.passSide);
        }
        cGameObj obj;
        InitObj(obj, 32, c.h);
        obj.m_dX = c.x;
        obj.m_dY = c.y;
        // Has to run before the block queries, which go by the cells of the corners; the vertical
        // clamp in the next line supplies the rows.
        obj.ClampToStageX(c.modeX);
        EXPECT_EQ(obj.ClampToStageY(2), 0);
        // Makes sure that the tall objects really stayed off the map. Had the clamp moved them,
        // the corners would lie in other rows and the expected answers would prove nothing.
        EXPECT_EQ(obj.m_dY, c.y);
        EXPECT_EQ(obj.InSolidBlock(), c.solid);
        EXPECT_EQ(obj.HitsSolidBlock(), c.solid);
        EXPECT_EQ(bForceQuit.load(), 0);
    }
}

}  // namespace
