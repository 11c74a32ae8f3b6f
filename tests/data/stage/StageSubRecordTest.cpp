/*
 * Checks the records inside a stage one at a time, without a whole stage file around them. Layers
 * and removal areas are built as an older version held them, loaded with LoadBody, and written
 * again with Body to compare them with the current form. The last test leaves files aside and
 * checks which object rectangles IsOutside places outside a removal area.
 */
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "data/stage/cBackLayer.h"
#include "data/stage/cScreenArea.h"
#include "data/stage/cVarName.h"

using namespace event_test;
using namespace stage_test;

namespace {

class StageSubRecordTest : public PaletteTest {};

TEST_F(StageSubRecordTest, BackgroundLayersOfEveryVersion) {
    Layer file;
    file.show = 0;
    file.fill = 1;
    file.color = 40;
    file.front = 1;
    file.scrollX = 0.5;
    file.scrollY = 0.25;
    file.moveX = 1;
    file.moveY = 1;
    file.speedX = 3;
    file.speedY = 4;
    file.file = "bmp\\back.bmp";
    file.offsetX = 7;
    file.offsetY = 8;
    // A recognisable number for the words that old versions hold and the loader must skip; it may
    // not turn up in a scroll factor or an offset.
    file.dropped = 12345;
    struct Case {
        uint32_t version;
        int show, moveX;
        double scrollX, speedX, offsetX;
    };
    const Case cases[] = {
        {60, 1, 0, 0.1, 0, 0},  // scroll factors read and dropped, no motion, no offsets
        {61, 1, 1, 0.5, 0, 0},  // motion switches, two values dropped in place of the offsets
        {62, 0, 1, 0.5, 0, 7},
        {876, 0, 1, 0.5, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Whatever a version does not hold keeps the value of this new layer. That is why versions
        // 60 and 61 show the layer although the source says 0.
        cBackLayer layer;
        ASSERT_EQ(LoadBody(c.version, LayerBody(c.version, file), layer), 1);
        EXPECT_EQ(layer.m_bShow, c.show);
        EXPECT_EQ(layer.m_bFill, 1);
        EXPECT_EQ(layer.m_nFillColor, 40);
        EXPECT_EQ(layer.m_nFront, 1);
        EXPECT_EQ(layer.m_bMoveX, c.moveX);
        EXPECT_EQ(layer.m_dScrollX, c.scrollX);
        EXPECT_EQ(layer.m_dSpeedX, c.speedX);
        EXPECT_EQ(layer.m_dOffsetX, c.offsetX);
        EXPECT_EQ(layer.m_strFile, "bmp\\back.bmp");
        // A layer is always saved in the current form.
        Layer current = file;
        current.show = c.show, current.moveX = current.moveY = c.moveX;
        current.scrollX = c.scrollX, current.scrollY = c.version <= 60 ? 0.1 : 0.25;
        // Speeds exist only from version 876, so for older versions both axes are expected as 0.
        current.speedX = c.speedX, current.speedY = c.speedX ? 4 : 0;
        current.offsetX = c.offsetX, current.offsetY = c.offsetX ? 8 : 0;
        EXPECT_EQ(Body(layer), LayerBody(DATA_VERSION, current));
    }
}

TEST_F(StageSubRecordTest, RemovalAreasBefore125KeepTheirSwitches) {
    cScreenArea area;
    // The order is left, right, top, bottom, then the four margins. The three switches set here
    // are the ones a version 124 record lacks, so loading must change left and leave them at 1.
    area.Set(0, 1, 1, 1, 0, 0, 0, 0);
    ASSERT_EQ(LoadBody(124, AreaBody(124, {1, 0, 0, 0, 2, 3, 4, 5}), area), 1);
    EXPECT_EQ(area.m_bLeft, 1);
    EXPECT_EQ(area.m_bRight, 1);
    EXPECT_EQ(area.m_bBottom, 1);
    EXPECT_EQ(area.m_nBottom, 5);
    EXPECT_EQ(Body(area), AreaBody(DATA_VERSION, {1, 1, 1, 1, 2, 3, 4, 5}));
    cVarName name;
    name.m_strName = "score";
    EXPECT_EQ(Body(name), RecordBytes().I32(0).I32(1).Str("score").bytes);
}

// The expected results fit a 640 x 480 view whose position loses its fraction, with margins
// counted in 32-pixel cells. A left margin of 2 puts the limit at 1000 - 64 = 936: a right edge of
// 936 is outside and 937 is not. Below, a margin of 1 gives 500 + 480 + 32 = 1012. Touching the
// ends of the scroll axes counts as outside even with all switches off.
TEST_F(StageSubRecordTest, ObjectsOutsideARemovalArea) {
    // The view at (1000, 500) of a stage whose scroll axes extend to 3000 x 2000.
    struct Case {
        const char* name;
        Area area;
        int left, top, right, bottom;
        bool outside;
    };
    const Case cases[] = {
        {"inside the view", {1, 1, 1, 1, 0, 0, 0, 0}, 1100, 600, 1132, 632, false},
        {"left of the view", {1, 0, 0, 0, 0, 0, 0, 0}, 960, 600, 1000, 632, true},
        {"left of the view, switch off", {0, 0, 0, 0, 0, 0, 0, 0}, 960, 600, 1000, 632, false},
        {"left within the margin", {1, 0, 0, 0, 2, 0, 0, 0}, 900, 600, 937, 632, false},
        {"left beyond the margin", {1, 0, 0, 0, 2, 0, 0, 0}, 900, 600, 936, 632, true},
        {"right of the view", {0, 1, 0, 0, 0, 0, 0, 0}, 1640, 600, 1672, 632, true},
        {"below the view", {0, 0, 0, 1, 0, 0, 0, 1}, 1100, 1012, 1132, 1044, true},
        {"above the view", {0, 0, 1, 0, 0, 0, 0, 0}, 1100, 460, 1132, 500, true},
        {"left edge at 0, whatever the switches", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 600, 32, 632, true},
        {"at the end of the horizontal extent", {0, 0, 0, 0, 0, 0, 0, 0}, 2960, 600, 2999, 632, true},
        {"at the end of the vertical extent", {0, 0, 0, 0, 0, 0, 0, 0}, 1100, 1960, 1132, 1999, true},
    };
    for (const Case& c : cases) {
        cScreenArea area;
        area.Set(c.area[0], c.area[1], c.area[2], c.area[3], c.area[4], c.area[5], c.area[6], c.area[7]);
        EXPECT_EQ(area.IsOutside(1000.5, 500.5, c.left, c.top, c.right, c.bottom, 3000, 2000), c.outside) << c.name;
    }
}

}  // namespace
