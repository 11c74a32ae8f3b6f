/*
 * Checks horizontal scrolling on the scene's m_scrX: the limits, the clamping of the position and
 * automatic scrolling. SetRange turns stage blocks into the pixel limits m_nMin and m_nMax; Clamp
 * then keeps the 640-pixel view between them and tells through m_bAtEdge whether it was held.
 * SetAutoScroll stores a speed that Advance adds to m_dPos, under the same limits. The tests write
 * m_dPos directly, so a limit takes effect at the next Clamp or Advance.
 */
#include "game/world/cScrollAxis.h"

#include <gtest/gtest.h>

#include "PlayStage.h"

namespace {

using testing_support::PlayStage;
using testing_support::ScopedHitTestLevel;

TEST(ScrollAxisTest, AStage20BlocksWideCannotScroll) {
    PlayStage stage(20, 15);
    cScrollAxis& x = stage.Scene().m_scrX;
    // The area is [320, (20 + 10) x 32): exactly the view.
    EXPECT_EQ(x.m_nAreaMin, 320);
    EXPECT_EQ(x.m_nAreaMax, 960);
    EXPECT_EQ(x.m_nMin, 320);
    EXPECT_EQ(x.m_nMax, 960);
    for (double start : {0.0, 320.0, 320.5, 500.0, 1000.0}) {
        x.m_dPos = start;
        // Cleared first, so that the 1 expected below must come from Clamp.
        x.m_bAtEdge = 0;
        x.Clamp();
        EXPECT_EQ(x.m_dPos, 320) << start;
        EXPECT_EQ(x.m_bAtEdge, 1) << start;
    }
}

TEST(ScrollAxisTest, ClampKeepsTheViewInsideTheLimits) {
    PlayStage stage(40, 30);
    cScrollAxis& x = stage.Scene().m_scrX;
    // The farthest position is the upper limit less the view's 640 pixels: blocks 5-29 end at
    // 1280, so a start of 700 is brought back to 640.
    const struct {
        int minCell, maxCell, limitMin, limitMax;
        double start;
        double pos;
        int atEdge;
    } cases[] = {
        // No limits: [320, 1600).
        {0, 0, 0, 0, 700, 700, 0},
        {0, 0, 0, 0, 959.5, 959.5, 0},
        {0, 0, 0, 0, 960, 960, 1},
        {0, 0, 0, 0, 1000, 960, 1},
        // Exactly at the minimum counts as held there.
        {0, 0, 0, 0, 320, 320, 1},
        {0, 0, 0, 0, 200, 320, 1},
        // Blocks 5-29: [480, 1280).
        {5, 29, 1, 1, 479, 480, 1},
        {5, 29, 1, 1, 481, 481, 0},
        {5, 29, 1, 1, 700, 640, 1},
        // Blocks 5-24: [480, 1120), exactly the view.
        {5, 24, 1, 1, 481, 480, 1},
        // Blocks 5-14: [480, 800), narrower than the view: the view stays at the minimum.
        {5, 14, 1, 1, 600, 480, 1},
        {5, 14, 1, 1, 300, 480, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.minCell << "-" << c.maxCell << " from " << c.start);
        x.SetRange(c.minCell, c.maxCell, c.limitMin, c.limitMax);
        x.m_dPos = c.start;
        // Starts as the opposite of the expected value, so Clamp has to write the 0 as well as the
        // 1.
        x.m_bAtEdge = 1 - c.atEdge;
        x.Clamp();
        EXPECT_EQ(x.m_dPos, c.pos);
        EXPECT_EQ(x.m_bAtEdge, c.atEdge);
    }
}

TEST(ScrollAxisTest, SetRangeTurnsStageBlocksIntoMapPixels) {
    PlayStage stage(40, 30);
    cScrollAxis& x = stage.Scene().m_scrX;
    // Block 5 starts at 320 + 5 x 32 = 480, and the upper limit is the end of its block: 320 + 24
    // x 32 + 32 = 1120. A side whose switch is 0 takes the area's own edge, 320 or 1600.
    const struct {
        int minCell, maxCell, limitMin, limitMax;
        int min, max;
    } cases[] = {
        {5, 24, 1, 1, 480, 1120},
        {5, 24, 0, 1, 320, 1120},
        {5, 24, 1, 0, 480, 1600},
        {5, 24, 0, 0, 320, 1600},
        // 320 + 3 x 32 + 32 = 448 lies below the minimum of 640.
        {10, 3, 1, 1, 640, 640},
    };
    for (const auto& c : cases) {
        x.SetRange(c.minCell, c.maxCell, c.limitMin, c.limitMax);
        EXPECT_EQ(x.m_nMin, c.min) << c.minCell << " " << c.limitMin;
        EXPECT_EQ(x.m_nMax, c.max) << c.maxCell << " " << c.limitMax;
    }
}

TEST(ScrollAxisTest, AutomaticScrollIsGivenPerSubStep) {
    const struct {
        int level, speed;
        double perStep;
    } cases[] = {
        // 10 tenths of a pixel per frame in 4 sub-steps.
        {4, 10, 0.25},
        {14, 10, 0.25},
        {4, -10, -0.25},
        {1, 480, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " speed " << c.speed);
        PlayStage stage(40, 30, c.level);
        cScrollAxis& x = stage.Scene().m_scrX;
        EXPECT_EQ(x.SetAutoScroll(1, c.speed), 0);
        EXPECT_EQ(x.m_bAuto, 1);
        EXPECT_EQ(x.m_dAutoSpeed, c.perStep);
        // Switching off clears the stored speed although the same speed is passed again.
        EXPECT_EQ(x.SetAutoScroll(0, c.speed), 0);
        EXPECT_EQ(x.m_bAuto, 0);
        EXPECT_EQ(x.m_dAutoSpeed, 0);
    }
}

TEST(ScrollAxisTest, AdvanceMovesOnePixelPerFrameAtTenTenthsAndStopsAtTheLimit) {
    PlayStage stage(40, 30, 4);
    cScrollAxis& x = stage.Scene().m_scrX;
    x.SetAutoScroll(1, 10);
    x.m_dPos = 700;
    // Quarters are exact in a double, so the sums can be compared without a tolerance.
    const double expected[] = {700.25, 700.5, 700.75, 701};
    for (double pos : expected) {
        x.Advance();
        EXPECT_EQ(x.m_dPos, pos);
        EXPECT_EQ(x.m_bAtEdge, 0);
    }
    // 959.9 + 0.25 + 640 passes the area's end, 1600.
    x.m_dPos = 959.9;
    x.Advance();
    EXPECT_EQ(x.m_dPos, 960);
    EXPECT_EQ(x.m_bAtEdge, 1);
    EXPECT_FALSE(x.IsAutoScrolling());
    // The stop at the limit is not final: once the position is away from it, one Advance scrolls
    // again without another SetAutoScroll.
    x.m_dPos = 700;
    x.Advance();
    EXPECT_TRUE(x.IsAutoScrolling());
}

}  // namespace
