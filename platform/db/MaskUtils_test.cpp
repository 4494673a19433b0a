/*
 * Checks masks in both directions with a table of cases, then shows that a field's EditMask shapes
 * DisplayText while Text stays the stored value.
 */
#include "platform/db/MaskUtils.h"
#include "platform/db/MemTable.h"
#include <gtest/gtest.h>

TEST(MaskUtilsTest, FormatsStoredValuesAndStripsTypedTexts) {
    struct Case {
        const char* mask;
        const char* value;
        const char* shown;
    } cases[] = {
        {"99.999.999/9999-99;0;_", "35240612345678", "35.240.612/3456-78"},
        {"LLL 0A00;1;_", "ABC 1D23", "ABC 1D23"},
        {"LLL 0A00;0;_", "ABC1D23", "ABC 1D23"},
        {">LLL-0000;0;_", "abc1234", "ABC-1234"},
        {"!99/99/0000;1;_", "31/12/2024", "31/12/2024"},
        {"9999999\\.99\\.9999;0;_", "123456789", "1234567.89.    "},
        {"", "sem mascara", "sem mascara"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMaskText(c.mask, c.value), c.shown) << c.mask;
    EXPECT_EQ(MaskTextToValue("99.999.999/9999-99;0;_", "35.240.612/3456-78"), "35240612345678");
    EXPECT_EQ(MaskTextToValue("LLL 0A00;1;_", "ABC 1D23"), "ABC 1D23");
    // Blanks drop out and saved literals stay, so an untouched date mask yields only its two
    // separators.
    EXPECT_EQ(MaskTextToValue("!99/99/0000;1;_", "__/__/____"), "//");
    EXPECT_FALSE(ParseEditMask("99-9;0;_").saveLiterals);
    EXPECT_TRUE(ParseEditMask("99-9").saveLiterals);

    TMemTable t;
    t.FieldDefs.Add("CHAVE", ftString, 44);
    t.CreateDataSet();
    t.Append();
    t.FieldByName("CHAVE")->AsString = "35240612345678";
    t.FieldByName("CHAVE")->EditMask = "99.999.999/9999-99;0;_";
    EXPECT_EQ(t.FieldByName("CHAVE")->DisplayText(), "35.240.612/3456-78");
    EXPECT_EQ(t.FieldByName("CHAVE")->Text(), "35240612345678");
}
