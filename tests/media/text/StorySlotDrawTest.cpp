/*
 * Checks how a save slot's date and the slot list are drawn by comparing whole frames: the
 * expected picture is put together from the reference font, a framed panel and filled lines, and
 * not one pixel may differ.
 */
#include "FontFixture.h"
#include "media/graphics/DDFrame.h"
#include "media/text/StorySlotDraw.h"

using namespace font_testing;

namespace {

class StorySlotDrawTest : public MainFontTest {
protected:
    void SetUp() override {
        MainFontTest::SetUp();
        slots.resize(99);
        slots.At(0).m_bPresent = 1;
        // SYSTEMTIME has the weekday third, so 4 is Thursday and 5 the day of the month:
        // 2026/03/05. The 58 seconds must not show.
        slots.At(0).m_stSaveTime = SYSTEMTIME{2026, 3, 4, 5, 6, 7, 58, 900};
    }
    cVector<cStorySlot> slots;
};

TEST_F(StorySlotDrawTest, DateOfAPresentSlotWithoutSeconds) {
    const auto drawn = Draw([&] { DrawDate(slots.At(0), &BackBuffer, 30, 20); });
    const auto expect = Draw([&] { reference.TextOut(&BackBuffer, 30, 20, "2026/03/05 06:07\n"); });
    EXPECT_EQ(Differences(drawn, expect), 0);
    EXPECT_GT(Ink(drawn, 30, 20, 16 * 16, 16), 100);
    EXPECT_EQ(Differences(Draw([&] { DrawDate(slots.At(1), &BackBuffer, 30, 20); }), Draw([] {})), 0);
}

TEST_F(StorySlotDrawTest, ListNumbersEverySlotAndDatesPresentOnesWithLinesBetweenRows) {
    slots.At(98).m_bPresent = 1;
    slots.At(98).m_stSaveTime = SYSTEMTIME{1999, 12, 5, 31, 23, 59, 0, 0};
    const auto drawn = Draw([&] { DrawStorySlotList(&BackBuffer, 40, 30, slots, 97, 3); });
    const auto expect = Draw([&] {
        DDBltFramed(&BackBuffer, 40, 30, 320, 48, &window, 1, kFrame);
        reference.TextOut(&BackBuffer, 56, 30, "98");
        // Rows are 16 pixels high and the line lies on a row's last pixel: 30 + 16 - 1 = 45, then
        // 61. The third row has neither text nor line.
        DDFillRect(&BackBuffer, 40, 45, 320, 1, kFrame);
        reference.TextOut(&BackBuffer, 56, 46, "99");
        reference.TextOut(&BackBuffer, 104, 46, "1999/12/31 23:59\n");
        DDFillRect(&BackBuffer, 40, 61, 320, 1, kFrame);
    });
    EXPECT_EQ(Differences(drawn, expect), 0) << "slot 97 empty, slot 98 present, the third row past the end";
}

}  // namespace
