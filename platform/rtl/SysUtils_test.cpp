/*
 * Checks the 1-based, ASCII-only and flag-driven behaviour of the SysUtils text helpers.
 */
#include "platform/rtl/SysUtils.h"
#include <gtest/gtest.h>

namespace {

TEST(SysUtils, TrimAndCase) {
    // Tab, CR and LF are trimmed too, because they sit below the space.
    EXPECT_EQ(Trim(QString(" \t ab c\r\n")), "ab c");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
    EXPECT_EQ(UpperCase("ação abc"), "AçãO ABC"); // ASCII letters only
    EXPECT_EQ(AnsiUpperCase("ação"), "AÇÃO");
    EXPECT_EQ(LowerCase("ÁBC"), "Ábc");
    EXPECT_EQ(AnsiLowerCase("ÁBC"), "ábc");
    EXPECT_TRUE(SameText("Nota", "NOTA"));
    EXPECT_FALSE(SameText("Nota", "Notas"));
}

TEST(SysUtils, CopyAndPosAreOneBased) {
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
    // Index 7 is past the six characters, so nothing is copied; a negative count also yields empty
    // text.
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 2, -1), "");
    EXPECT_EQ(Pos("cd", "abcdef"), 3);
    EXPECT_EQ(Pos("x", "abcdef"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    // Searching from position 2 skips the first "a" and finds the last one at 4.
    EXPECT_EQ(Pos("a", "abca", 2), 4);
}

TEST(SysUtils, StringReplaceFlags) {
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfNone), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("Ab ab AB", "ab", "x", rfReplaceAll | rfIgnoreCase), "x x x");
    // Without rfIgnoreCase only the exact lower-case "ab" is replaced.
    EXPECT_EQ(StringReplace("Ab ab AB", "ab", "x", rfReplaceAll), "Ab x AB");
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(SysUtils, QuotedStrAndIntToHex) {
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // digits is a minimum width, so all five hex digits survive a width of 2.
    EXPECT_EQ(IntToHex(0xABCDE, 2), "ABCDE");
}

} // namespace
