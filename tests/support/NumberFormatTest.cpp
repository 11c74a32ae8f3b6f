/*
 * Checks number-to-text helpers against tables of worked cases, with the extremes of int among
 * them. Each output string starts as "old", so a helper that appended instead of replacing would
 * fail.
 */
#include <gtest/gtest.h>

#include <climits>

#include "support/NumberFormat.h"

TEST(NumberFormatTest, CountDigits) {
    const struct {
        int value, digits;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {-7, 1}, {-10, 2}, {999999, 6}, {INT_MAX, 10}, {INT_MIN, 10}};
    for (const auto& c : cases) EXPECT_EQ(CountDigits(c.value), c.digits) << c.value;
}

TEST(NumberFormatTest, FormatPaddedInt) {
    // The width counts digits and leaves out the sign, which goes before the padding: -7 at width
    // 3 gives "-  7" or "-007". A longer number is never cut, as 1000 at width 3 shows.
    const struct {
        int value, digits, zeroPad, plusSign;
        const char* text;
    } cases[] = {
        {7, 3, 0, 0, "  7"},    {7, 3, 1, 0, "007"},      {-7, 3, 0, 0, "-  7"},   {-7, 3, 1, 0, "-007"},
        {1000, 3, 1, 0, "1000"}, {0, 2, 0, 0, " 0"},      {0, 2, 1, 0, "00"},      {5, 0, 0, 1, "+5"},
        {0, 1, 0, 1, "+0"},     {-5, 2, 1, 1, "-05"},     {99, 2, 1, 0, "99"},     {INT_MIN, 1, 1, 0, "-2147483648"},
        {INT_MAX, 12, 1, 0, "002147483647"},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        FormatPaddedInt(out, c.value, c.digits, c.zeroPad, c.plusSign);
        EXPECT_EQ(out, c.text) << c.value << " " << c.digits;
    }
}

TEST(NumberFormatTest, FormatClearTime) {
    // Each part keeps the sign of a negative time: -6123 is -1 minute, -1 second and -23
    // hundredths.
    const struct {
        int hundredths;
        const char* text;
    } cases[] = {
        // 599999 = 99 min 59 s 99; 6000 = 60 s; 600000 = 100 min.
        {599999, "99:59.99"}, {6000, "01:00.00"}, {0, "00:00.00"}, {600000, "100:00.00"}, {-6123, "-01:-01.-23"},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        FormatClearTime(out, c.hundredths);
        EXPECT_EQ(out, c.text) << c.hundredths;
    }
}
