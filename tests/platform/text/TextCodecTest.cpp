/*
 * Checks text conversion between code page 932 and UTF-8, then the path conversions built on the
 * same encodings, which must tell a backslash separator from an equal byte inside a two-byte
 * character.
 */
#include <gtest/gtest.h>

#include "platform/files/HostPath.h"
#include "platform/text/TextCodec.h"

TEST(TextCodecTest, ConvertsTheWindowsCodePage) {
    // ～ is FF5E in code page 932, where plain Shift-JIS would give the wave dash 301C.
    EXPECT_EQ(platform::SjisToUtf8("\x81\x60"), "\xEF\xBD\x9E");
    EXPECT_EQ(platform::Utf8ToSjis("\xEF\xBD\x9E"), "\x81\x60");
    // The literal is split because a, b and c are hex digits and would extend the \x5C escape.
    EXPECT_EQ(platform::SjisToUtf8("\x95\x5C" "abc"), "\xE8\xA1\xA8" "abc");
    EXPECT_EQ(platform::SjisToUtf8("表abc"), "\xE8\xA1\xA8" "abc") << "the compiler stores literals as Shift-JIS";
    EXPECT_EQ(platform::SjisToUtf8("a\x81"), "a?") << "a cut character is replaced, not dropped silently";
}

TEST(HostPathTest, TrailBackslashIsNotASeparator) {
    EXPECT_EQ(platform::ToHostPath("\x95\x5C\\b.txt").string(), "\xE8\xA1\xA8/b.txt");
    EXPECT_EQ(platform::ToHostPath("\\abs\\x").string(), "/abs/x");
    EXPECT_EQ(platform::FromHostPath("/a/\xE8\xA1\xA8"), "\\a\\\x95\x5C");
}
