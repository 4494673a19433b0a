/*
 * Tests TRegEx against the promises in its header: group lookup by number and by name, 1-based
 * positions, the options, successive and empty matches, replacement references and evaluators,
 * splitting, and compile errors.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Regex.h"
#include <gtest/gtest.h>

namespace {

TEST(Regex, MatchGroupsByIndexAndName) {
    TRegEx re("(?<serie>\\d{1,3})-(\\d+)");
    const TMatch m = re.Match("NF série 12-3456 emitida");
    ASSERT_TRUE(m.Success);
    EXPECT_EQ(m.Value, "12-3456");
    EXPECT_EQ(m.Index, 10); // 1-based, counted in characters ("é" is one)
    EXPECT_EQ(m.Length, 7);
    EXPECT_EQ(m.Groups.Count(), 3);
    EXPECT_EQ(m.Groups[1].Value, "12");
    EXPECT_EQ(m.Groups["serie"].Value, "12");
    EXPECT_EQ(m.Groups[2].Value, "3456");
    // The second group starts right after "12-", which fills positions 10 to 12.
    EXPECT_EQ(m.Groups[2].Index, 13);
    // Groups has three entries here, so index 9 yields the empty group instead of throwing; only
    // an unknown name throws.
    EXPECT_FALSE(m.Groups[9].Success);
    EXPECT_THROW(m.Groups["nada"], Exception);
    EXPECT_FALSE(re.Match("sem números").Success);
}

TEST(Regex, OptionalGroupsAndOptions) {
    const TMatch m = TRegEx("(a)?(b)").Match("b");
    EXPECT_FALSE(m.Groups[1].Success);
    // Group 1 did not take part in the match, so its Index is 0.
    EXPECT_EQ(m.Groups[1].Index, 0);
    EXPECT_TRUE(m.Groups[2].Success);
    // roIgnoreCase folds accented letters as well, not only ASCII ones.
    EXPECT_TRUE(TRegEx::IsMatch("AÇÃO", "ação", roIgnoreCase));
    EXPECT_FALSE(TRegEx::IsMatch("AÇÃO", "ação"));
    EXPECT_TRUE(TRegEx::IsMatch("x\nfim", "^fim$", roMultiLine));
    EXPECT_FALSE(TRegEx::IsMatch("x\nfim", "^fim$"));
    EXPECT_TRUE(TRegEx::IsMatch("a\nb", "a.b", roSingleLine));
    EXPECT_TRUE(TRegEx::IsMatch("ção", "^\\w+$")); // letters with accents are word characters
}

TEST(Regex, AllMatchesIncludingEmptyOnes) {
    TRegEx digits("\\d+");
    const auto all = digits.Matches("a1b22c333");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].Value, "333");
    EXPECT_EQ(all[2].Index, 7);
    // Empty matches advance one character at a time, surrogate pairs included.
    const auto empty = TRegEx("x*").Matches(QString::fromUtf8("😀xa"));
    // The emoji fills two QString positions, so "x" sits at 3. The four matches are the empty one
    // before the emoji, "x", the empty one before "a", and the empty one at the end; none falls
    // inside the pair.
    ASSERT_EQ(empty.size(), 4u);
    EXPECT_EQ(empty[1].Value, "x");
    EXPECT_EQ(empty[1].Index, 3);
    // NextMatch walks the same list.
    int count = 0;
    for (TMatch m = digits.Match("a1b22c333"); m.Success; m = m.NextMatch())
        ++count;
    EXPECT_EQ(count, 3);
}

TEST(Regex, ReplaceWithReferences) {
    TRegEx date("(?<d>\\d\\d)/(?<m>\\d\\d)/(\\d{4})");
    EXPECT_EQ(date.Replace("em 05/03/2024 e 06/04/2025", "$3-${m}-${d}"), "em 2024-03-05 e 2025-04-06");
    // "$$" yields a single dollar, so the dollar in the input is replaced by itself.
    EXPECT_EQ(TRegEx::Replace("R$ 10", "\\$", "$$"), "R$ 10");
    EXPECT_EQ(TRegEx::Replace("a.b.c", "\\.", ""), "abc");
    EXPECT_EQ(TRegEx("ç").Replace("açaí ção", "c"), "acaí cão");
    // The pattern has three groups, so a reference to group 9 raises instead of giving empty text.
    EXPECT_THROW(date.Replace("05/03/2024", "$9"), Exception);
    // An optional group that did not take part substitutes as empty text, which gives "[]" for the
    // lone "b".
    EXPECT_EQ(TRegEx("(a)?b").Replace("b ab", "[$1]"), "[] [a]");
    EXPECT_EQ(
        TRegEx("\\d+").Replace("a1b22", [](const TMatch& m) { return QString::number(m.Value.toInt() * 2); }),
        "a2b44");
    const QString big(5000, 'a');
    // Each of the 5000 characters doubles, so the result is 10000 long.
    EXPECT_EQ(TRegEx("a").Replace(big, "bb").size(), 10000);
}

TEST(Regex, Split) {
    // A separator at the end leaves a trailing empty piece, and input with no match comes back
    // whole.
    EXPECT_EQ(TRegEx("\\s*;\\s*").Split("a ; b;c;"), QStringList({"a", "b", "c", ""}));
    EXPECT_EQ(TRegEx(",").Split("sem"), QStringList({"sem"}));
}

TEST(Regex, CompileErrorsCarryPcreText) {
    try {
        TRegEx bad("(abc");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // "(abc" has four characters, so the reported offset is the end of the pattern.
        EXPECT_TRUE(e.Message().startsWith("Error in regular expression at offset 4:")) << e.what();
        EXPECT_TRUE(e.Message().contains("missing closing parenthesis")) << e.what();
    }
}

} // namespace
