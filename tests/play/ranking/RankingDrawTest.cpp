// The ranking table drawn in the real program's 16-pixel font: where each place's number, name and
// value go, the clear time, the hint and the cursor symbol. Each picture is compared with one drawn
// from the positions worked out by hand.
#include <gtest/gtest.h>

#include <functional>

#include "PlayHarness.h"
#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "play/ranking/RankingDraw.h"
#include "shell/cGame.h"

namespace {

class RankingDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
        // The title loads the accessory picture that holds the cursor symbol.
        ASSERT_TRUE(play.StartAtTitle());
        play.Frames(1);
        ResetRankingSet(set);
    }

    // The picture `draw` makes alone on a cleared back buffer.
    platform::Frame Drawn(const std::function<void()>& draw) {
        DDClearSurface(&BackBuffer, 0);
        draw();
        gameMain.Present();
        return play.LastFrame();
    }

    void Place(int kind, int place, const char* name, int value) {
        cRankingEntry& e = set.m_vTable.At(kind).m_vEntry.At(place);
        e.m_bUsed = 1;
        e.m_strName = name;
        e.m_nScore = value;
    }

    play_test::PlayHarness play;
    cRankingSet set;
};

// The panel, the heading and the kind hint of a table at (100, 50): the hint, "Vキーでジャンルの切り替え"
// (13 characters), is centred on x = 100 + 136 under the 20 places: x = 236 - 8 * 13 = 132,
// y = 50 + 16 + 16 * 20 = 386.
void DrawFrameOfTable(const char* heading) {
    Font& font = fontMain[1];
    font.DrawWindow(&BackBuffer, 101, 51, 270, 351);
    font.TextOut(&BackBuffer, 100, 50, heading);
    font.TextOut(&BackBuffer, 132, 386, "Vキーでジャンルの切り替え");
}

TEST_F(RankingDrawTest, ValuesEndUnderTheLastDigitOfTheBestOne) {
    Place(0, 0, "ABC", 900);
    Place(0, 1, "DE", 85);
    Place(0, 3, "F", 5);
    int result = 0;
    const platform::Frame drawn = Drawn([&] { result = set.Draw(&BackBuffer, 100, 50, 0, -1); });
    EXPECT_EQ(result, -1);
    // Rows 16 apart under the heading; numbers at x + 16, names at x + 64; the best value has 3
    // digits from x + 144 = 244, so 85 starts one cell later (260) and 5 two cells later (276). The
    // free third place keeps its row empty.
    const platform::Frame expected = Drawn([] {
        DrawFrameOfTable("ランキング    スコア");
        Font& font = fontMain[1];
        font.TextOut(&BackBuffer, 116, 66, "1");
        font.TextOut(&BackBuffer, 164, 66, "ABC");
        font.TextOut(&BackBuffer, 244, 66, "900");
        font.TextOut(&BackBuffer, 116, 82, "2");
        font.TextOut(&BackBuffer, 164, 82, "DE");
        font.TextOut(&BackBuffer, 260, 82, "85");
        font.TextOut(&BackBuffer, 116, 114, "4");
        font.TextOut(&BackBuffer, 164, 114, "F");
        font.TextOut(&BackBuffer, 276, 114, "5");
    });
    EXPECT_EQ(drawn.pixels, expected.pixels);
}

TEST_F(RankingDrawTest, TheClearTimeShowsAsATimeWithTheCursorOnTheHighlightedPlace) {
    // 6000 hundredths are one minute.
    Place(2, 0, "ABC", 6000);
    Place(2, 1, "XY", 12345);
    int result = 0;
    const platform::Frame drawn = Drawn([&] { result = set.Draw(&BackBuffer, 100, 50, 2, 1); });
    EXPECT_NE(result, -1);
    const platform::Frame expected = Drawn([] {
        DrawFrameOfTable("ランキング    クリア時間");
        Font& font = fontMain[1];
        font.TextOut(&BackBuffer, 116, 66, "1");
        font.TextOut(&BackBuffer, 164, 66, "ABC");
        font.TextOut(&BackBuffer, 244, 66, "01:00.00");
        font.TextOut(&BackBuffer, 116, 82, "2");
        font.TextOut(&BackBuffer, 164, 82, "XY");
        font.TextOut(&BackBuffer, 244, 82, "02:03.45");
        // The cursor symbol of the accessory picture on place 1's row, at the table's left edge.
        DDBlt(&BackBuffer, 100, 82, 16, 16, &sdBitmap[BMP_ACCESSORY], 16, 48, BLT_KEYED);
    });
    EXPECT_EQ(drawn.pixels, expected.pixels);
}

TEST_F(RankingDrawTest, NoHintWhenTheGameKindRanksOneKind) {
    recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.Fill(0);
    recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.At(0) = 1;
    gameMain.m_nGameKind = GK_FREE;
    const platform::Frame drawn = Drawn([&] { set.Draw(&BackBuffer, 100, 50, 0, -1); });
    const platform::Frame expected = Drawn([] {
        fontMain[1].DrawWindow(&BackBuffer, 101, 51, 270, 351);
        fontMain[1].TextOut(&BackBuffer, 100, 50, "ランキング    スコア");
    });
    EXPECT_EQ(drawn.pixels, expected.pixels);
}

// The results box of the stage end. Labels of a new project: 5 "スコア" (3 characters), 6 "残り時間"
// (4), 7 "クリア時間" (5), 8 "残りHP" (4), 9 "残りSP" (4).
class ResultSummaryTest : public RankingDrawTest {
protected:
    void SetUp() override {
        RankingDrawTest::SetUp();
        const cSystemData fresh;
        for (int t = 5; t <= 9; ++t) recSystem.m_vText.At(t) = fresh.m_vText.At(t);
        gameMain.m_nGameKind = GK_FREE;
        bDirectPlay = 0;
        recStage.m_vShowResult.assign(RANKING_KIND_COUNT, 1);
        recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.assign(RANKING_KIND_COUNT, 1);
        cPlayState& state = recPlayState;
        state.m_nPlayScore = 12345;
        state.m_nRemainTime = 42;
        state.m_nClearTime = 6000;
        state.m_nRemainHp = 7;
        state.m_nRemainSp = 0;
    }
    void TearDown() override { bDirectPlay = 0; }

    static void Cursor(int x, int y) { DDBlt(&BackBuffer, x, y, 16, 16, &sdBitmap[BMP_ACCESSORY], 16, 48, BLT_KEYED); }
};

TEST_F(ResultSummaryTest, OneRowPerShownKindWithTheValuesAfterTheLongestLabelAndTheCursorOnTheKindsThatEntered) {
    // Kind 1 is not ranked in free play, kind 4 not shown by the stage: rows for 0, 2 and 3.
    recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.At(1) = 0;
    recStage.m_vShowResult.At(4) = 0;
    const cVector<int> places{2, -1, -1, 0, -1};
    const platform::Frame drawn = Drawn([&] { DrawPlayResultSummary(&BackBuffer, 100, 50, places); });
    // L = 5 ("クリア時間"); V = 8 (the time; 12345 has 5 digits, 7 one). The box is (8 + 5 + 2) * 16 =
    // 240 wide and 3 * 16 high; labels at x + 16, values at x + 16 * 5 + 32 = 212.
    const platform::Frame expected = Drawn([] {
        Font& font = fontMain[1];
        font.DrawWindow(&BackBuffer, 100, 50, 240, 48);
        font.TextOut(&BackBuffer, 116, 50, "スコア");
        font.TextOut(&BackBuffer, 212, 50, "12345");
        font.TextOut(&BackBuffer, 116, 66, "クリア時間");
        font.TextOut(&BackBuffer, 212, 66, "01:00.00");
        font.TextOut(&BackBuffer, 116, 82, "残りHP");
        font.TextOut(&BackBuffer, 212, 82, "7");
        Cursor(100, 50);
        Cursor(100, 82);
    });
    EXPECT_EQ(drawn.pixels, expected.pixels);
}

TEST_F(ResultSummaryTest, TheWidthFollowsTheShownKindsAndAPlayFromAStageFileShowsWhatTheStageShows) {
    struct Case {
        const char* what;
        std::vector<int> showByStage, rankedByKind;
        int direct;
        std::vector<std::pair<const char*, const char*>> rows;
        int width, valueX;  // valueX = 336 + 16 * L + 32
    } const cases[] = {
        // Only the time: (8 + 5 + 2) * 16.
        {"time alone", {0, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, 0, {{"クリア時間", "01:00.00"}}, 240, 448},
        // The score alone: (5 + 3 + 2) * 16.
        {"score alone", {1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, 0, {{"スコア", "12345"}}, 160, 416},
        // A play from a stage file shows what the stage shows, ranked or not. Remaining time 42 and
        // SP 0: V = 2, L = 4: (2 + 4 + 2) * 16.
        {"direct play", {0, 1, 0, 0, 1}, {0, 0, 0, 0, 0}, 1, {{"残り時間", "42"}, {"残りSP", "0"}}, 128, 432},
        {"not direct", {0, 1, 0, 0, 1}, {0, 0, 0, 0, 0}, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < RANKING_KIND_COUNT; ++k) {
            recStage.m_vShowResult.At(k) = c.showByStage[k];
            recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.At(k) = static_cast<uint8_t>(c.rankedByKind[k]);
        }
        bDirectPlay = c.direct;
        const platform::Frame drawn =
            Drawn([] { DrawPlayResultSummary(&BackBuffer, 336, 224, cVector<int>(RANKING_KIND_COUNT, -1)); });
        const platform::Frame expected = Drawn([&] {
            if (c.rows.empty()) return;
            Font& font = fontMain[1];
            font.DrawWindow(&BackBuffer, 336, 224, c.width, 16 * static_cast<int>(c.rows.size()));
            for (size_t i = 0; i < c.rows.size(); ++i) {
                const int y = 224 + 16 * static_cast<int>(i);
                font.TextOut(&BackBuffer, 352, y, c.rows[i].first);
                font.TextOut(&BackBuffer, c.valueX, y, c.rows[i].second);
            }
        });
        EXPECT_EQ(drawn.pixels, expected.pixels);
    }
}

TEST_F(ResultSummaryTest, NothingIsDrawnWhenNoKindIsShown) {
    recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.assign(RANKING_KIND_COUNT, 0);
    const platform::Frame drawn =
        Drawn([] { DrawPlayResultSummary(&BackBuffer, 336, 224, cVector<int>{0, 0, 0, 0, 0}); });
    const platform::Frame empty = Drawn([] {});
    EXPECT_EQ(drawn.pixels, empty.pixels);
}

}  // namespace
