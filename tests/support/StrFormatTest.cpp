/*
 * Checks that StrLen both measures a string and shortens it in place at its first zero byte, and
 * that StrFormat returns a 7001-character result whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/StrFormat.h"

TEST(StrFormatTest, StrLenCutsAtTheFirstZeroByteWhateverTheLength) {
    const struct {
        std::string text, cut;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0x", 2), ""},
        // Longer than the 5120-byte buffer texts used to go through.
        {std::string(6000, 'a') + std::string("\0b", 2), std::string(6000, 'a')},
    };
    for (const auto& c : cases) {
        // The table is const and StrLen changes its argument, so it gets a copy.
        std::string text = c.text;
        EXPECT_EQ(StrLen(text), static_cast<int>(c.cut.size()));
        EXPECT_EQ(text, c.cut);
    }
}

TEST(StrFormatTest, StrFormatDoesNotCutLongTexts) {
    std::string longText(7000, 'a');
    EXPECT_EQ(StrFormat("%s!", longText.c_str()), longText + "!");
}
