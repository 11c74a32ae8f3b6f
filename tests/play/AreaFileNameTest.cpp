// The stage file of an area of a numbered series: "<series>-<area>.stg4" or the path the stage-clear
// command chose, resolved to its newest numbered version.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "data/player/cPlayState.h"
#include "play/cPlayScene.h"

namespace {

// Checks how a stage path is built from the global play state and the files on disk. Each test
// starts from a series whose stage name ends in a dot, with area 3 next, then creates one-byte
// stage files and asks for the path. Since the play state is shared by the whole test program, it
// is put back to defaults after each test.
class AreaFileNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("data/stg4");
        recPlayState.m_bSeries = 1;
        recPlayState.m_strStageName = "data\\stg4\\B.";
        recPlayState.m_nNextArea = 3;
    }
    void TearDown() override { recPlayState = cPlayState(); }
    static void Touch(const char* name) { testing_support::WriteText(std::filesystem::path("data/stg4") / name, "x"); }

    testing_support::TempFolder folder;
};

TEST_F(AreaFileNameTest, AnAreaResolvesToTheNewestNumberedFileOfItsName) {
    Touch("B-3.stg4_000");
    Touch("B-3.stg4_012");
    // The trailing letter disqualifies this name, so 012 wins although 999 is larger.
    Touch("B-3.stg4_999x");
    // A higher number in another area must not win either.
    Touch("B-4.stg4_500");
    std::string name = "old";
    EXPECT_TRUE(cPlayScene::BuildAreaFileName(name, 3, 0));
    EXPECT_EQ(name, "data\\stg4\\B-3.stg4_012");
    EXPECT_FALSE(cPlayScene::IsLastArea(3));
    EXPECT_TRUE(cPlayScene::IsLastArea(5));
}

TEST_F(AreaFileNameTest, AFileWithoutItsNumberIsNoStageOfTheSeries) {
    Touch("B-3.stg4");
    std::string name = "old";
    EXPECT_FALSE(cPlayScene::BuildAreaFileName(name, 3, 0));
    // A failed lookup empties the caller's string instead of leaving "old" in it.
    EXPECT_EQ(name, "");
    EXPECT_FALSE(cPlayScene::BuildAreaFileName(name, 3, 1));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(cPlayScene::IsLastArea(3));
}

TEST_F(AreaFileNameTest, ThePathTheStageClearChoseComesBeforeTheAreaNumber) {
    // A valid file for area 3 exists too, so the result proves the precedence.
    Touch("B-3.stg4_001");
    Touch("Boss.stg4_002");
    recPlayState.m_strNextStage = "data\\stg4\\Boss.";
    std::string name;
    EXPECT_TRUE(cPlayScene::BuildAreaFileName(name, 3, 0));
    EXPECT_EQ(name, "data\\stg4\\Boss.stg4_002");
}

TEST_F(AreaFileNameTest, OnlyASeriesWithANextAreaHasOne) {
    Touch("B-3.stg4_001");
    std::string name;
    recPlayState.m_bSeries = 0;
    EXPECT_FALSE(cPlayScene::BuildAreaFileName(name, 3, 0));
    // Switched back on so that only the zero next area can cause the refusal.
    recPlayState.m_bSeries = 1;
    recPlayState.m_nNextArea = 0;
    EXPECT_FALSE(cPlayScene::BuildAreaFileName(name, 3, 0));
    EXPECT_TRUE(cPlayScene::IsLastArea(3));
}

}  // namespace
