/*
 * Saves the window and boot records to files, reads them back and checks the exact bytes, the
 * values and the result for short or missing files. For the window record it also checks two
 * separate corrections: loading brings the position into the full-screen area, and GetRestore
 * decides later whether the saved size can be used, given the window mode and the room on the
 * screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "shell/cBootData.h"
#include "shell/cWindowData.h"

namespace {

using Bytes = std::vector<uint8_t>;

class WindowDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        dwDataVersion = DATA_VERSION;
        // The tests save into this folder by relative path. It lands in the temporary folder
        // because folder_ is constructed before SetUp runs.
        std::filesystem::create_directory("user_data");
    }
    // A Window.dat holding the five values.
    void WriteWindowFile(int x, int y, int width, int height, int maximized) {
        cWindowData written;
        written.Set(x, y, width, height, maximized);
        ASSERT_EQ(written.SaveToFile("user_data\\Window.dat"), 1);
    }

    testing_support::TempFolder folder_;
};

TEST_F(WindowDataTest, WindowFileHoldsTheFiveValues) {
    WriteWindowFile(100, 50, 1280, 960, 0);
    // Values are stored as four bytes, lowest first: 1280 is 0x500 and appears as 00 05 00 00.
    const Bytes expected = {0xC7, 0x03, 0, 0, 0x05, 0, 0, 0, 0x64, 0, 0, 0, 0x32, 0, 0, 0,
                            0x00, 0x05, 0, 0, 0xC0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), expected);

    cWindowData loaded;
    ASSERT_EQ(loaded.LoadFromFile("user_data\\Window.dat"), 1);
    EXPECT_EQ(loaded.m_nX, 100);
    EXPECT_EQ(loaded.m_nY, 50);
    EXPECT_EQ(loaded.m_nWidth, 1280);
    EXPECT_EQ(loaded.m_nHeight, 960);
    EXPECT_EQ(loaded.m_bMaximized, 0);
}

// The right and bottom limits are the area's full width and height, so 1920 stays 1920 and 5000 is
// brought down to it. Without an area there is no upper limit.
TEST_F(WindowDataTest, LoadedPositionStaysOnTheFullScreenArea) {
    const struct {
        int x, y, fullWidth, fullHeight, loadedX, loadedY;
    } cases[] = {
        {-50, 20, 0, 0, 0, 20},              // area not given: only negatives are brought in
        {5000, -1, 0, 0, 5000, 0},
        {5000, 2000, 1920, 1040, 1920, 1040},
        {1920, 1040, 1920, 1040, 1920, 1040},
        {-50, 300, 1920, 1040, 0, 300},
    };
    for (const auto& c : cases) {
        WriteWindowFile(c.x, c.y, 640, 480, 1);
        cWindowData loaded;
        // The area has to be known before loading, because the position is corrected during the
        // load.
        if (c.fullWidth) loaded.SetFullScreenArea(c.fullWidth, c.fullHeight);
        ASSERT_EQ(loaded.LoadFromFile("user_data\\Window.dat"), 1);
        EXPECT_EQ(loaded.m_nX, c.loadedX) << c.x;
        EXPECT_EQ(loaded.m_nY, c.loadedY) << c.y;
        EXPECT_EQ(loaded.m_bMaximized, 1);
    }
}

TEST_F(WindowDataTest, ShortWindowFileFailsToLoad) {
    WriteWindowFile(100, 50, 1280, 960, 0);
    Bytes bytes = testing_support::ReadBytes("user_data/Window.dat");
    // Leaves 20 of the 32 bytes, so the file ends before all five values are read.
    bytes.resize(20);
    testing_support::WriteBytes("user_data/Window.dat", bytes);
    cWindowData loaded;
    EXPECT_EQ(loaded.LoadFromFile("user_data\\Window.dat"), 0);
    EXPECT_EQ(cWindowData().LoadFromFile("user_data\\Missing.dat"), 0);
}

// Window mode 1 takes whole multiples of the picture only; mode 2 any size. Either only as far as the
// room the work area leaves beside the frame: 1918 x 1019 is a 1920 x 1040 work area less a frame of
// 1 + 1 by 20 + 1; 1218 x 959 what a dock 700 wide and a panel 40 high leave of it.
TEST_F(WindowDataTest, RestoreTakesTheSizeTheWindowModeAndTheWorkAreaAllow) {
    // Width and height are judged separately in mode 1, so 1280 x 480 passes as twice and once the
    // picture. A refused size comes back as 0, 0, 0, with position and maximized state kept. In
    // mode 2 the room is applied first and the minimum of 100 last: 50 x 5000 becomes 100 x 1019,
    // and a room of 60 x 40 still gives 100 x 100.
    const struct {
        int mode, width, height, roomWidth, roomHeight;
        WINDOWRESTORE restore;
    } cases[] = {
        {1, 1280, 960, 1918, 1019, {10, 20, 1, 1280, 960, 1}},
        {1, 1280, 480, 1918, 1019, {10, 20, 1, 1280, 480, 1}},
        {1, 1000, 700, 1918, 1019, {10, 20, 0, 0, 0, 1}},
        {1, 0, 0, 1918, 1019, {10, 20, 0, 0, 0, 1}},
        {1, -640, 480, 1918, 1019, {10, 20, 0, 0, 0, 1}},
        // Twice the picture does not fit: the largest whole scale takes its place.
        {1, 1280, 960, 1218, 959, {10, 20, 0, 0, 0, 1}},
        {1, 640, 960, 1218, 959, {10, 20, 0, 0, 0, 1}},
        {1, 640, 480, 1218, 959, {10, 20, 1, 640, 480, 1}},
        {2, 1000, 700, 1918, 1019, {10, 20, 1, 1000, 700, 1}},
        {2, 50, 5000, 1918, 1019, {10, 20, 1, 100, 1019, 1}},
        {2, 9000, -3, 1918, 1019, {10, 20, 1, 1918, 100, 1}},
        {2, 1918, 1019, 1218, 959, {10, 20, 1, 1218, 959, 1}},
        // A work area smaller than the smallest window still gives that.
        {2, 500, 500, 60, 40, {10, 20, 1, 100, 100, 1}},
    };
    for (const auto& c : cases) {
        cWindowData record;
        record.Set(10, 20, c.width, c.height, 1);
        EXPECT_EQ(record.GetRestore(c.mode, c.roomWidth, c.roomHeight), c.restore)
            << c.mode << " " << c.width << "x" << c.height << " in " << c.roomWidth << "x" << c.roomHeight;
    }
}

TEST_F(WindowDataTest, BootFileHoldsTheDrawModeAndTheNoAskSwitch) {
    cBootData fresh;
    ASSERT_EQ(fresh.SaveToFile("user_data\\Boot.dat"), 1);
    EXPECT_EQ(testing_support::ReadBytes("user_data/Boot.dat"),
              (Bytes{0xC7, 0x03, 0, 0, 0x02, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    cBootData written;
    // Both values differ from the defaults of 1 and 0, so a load that changed nothing would be
    // noticed.
    written.m_nDrawMode = 0;
    written.m_bNoAsk = 1;
    ASSERT_EQ(written.SaveToFile("user_data\\Boot.dat"), 1);
    cBootData loaded;
    ASSERT_EQ(loaded.LoadFromFile("user_data\\Boot.dat"), 1);
    EXPECT_EQ(loaded.m_nDrawMode, 0);
    EXPECT_EQ(loaded.m_bNoAsk, 1);

    cBootData missing;
    EXPECT_EQ(missing.LoadFromFile("user_data\\Missing.dat"), 0);
    EXPECT_EQ(missing.m_nDrawMode, 1) << "a missing file leaves the defaults";
}

}  // namespace
