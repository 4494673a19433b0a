/*
 * Exercises the Variant helpers: how dates render and convert, which values count as Null, number
 * and Boolean conversions with the module's decimal comma, and equality across kinds.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variant.h"
#include <gtest/gtest.h>

namespace {

TEST(Variant, DatesToText) {
    // A midnight time renders as the date alone; any other time adds the clock.
    EXPECT_EQ(VarToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(VarToStr(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "05/03/2024 14:07:09");
    EXPECT_EQ(VarToStr(QDate(2024, 3, 5)), "05/03/2024");
    // The .5 fraction of a day number is noon.
    EXPECT_EQ(VarToStr(VarFromDateTime(45356.5)), "05/03/2024 12:00:00");
    EXPECT_EQ(VarToStr(Null()), "");
}

TEST(Variant, DateConversions) {
    const Variant v = VarFromDateTime(45356.25);
    EXPECT_TRUE(VarIsDate(v));
    EXPECT_FALSE(VarIsNumeric(v));
    EXPECT_DOUBLE_EQ(VarToDateTime(v), 45356.25);
    EXPECT_DOUBLE_EQ(VarToDateTime(QDate(2024, 3, 5)), 45356.0);
    // Six hours are a quarter of a day.
    EXPECT_DOUBLE_EQ(VarToDateTime(QTime(6, 0)), 0.25);
    EXPECT_DOUBLE_EQ(VarToDateTime(QString("05/03/2024 06:00")), 45356.25);
    EXPECT_DOUBLE_EQ(VarToDateTime(45356.25), 45356.25);
    EXPECT_DOUBLE_EQ(VarToFloat(v), 45356.25);
    EXPECT_THROW(VarToDateTime(QString("amanhã")), EConvertError);
}

TEST(Variant, NullsAndDatesWithoutADate) {
    EXPECT_TRUE(VarIsNull(Null()));
    // A QVariant typed as double but holding no value is Null, just like an invalid one.
    EXPECT_TRUE(VarIsNull(QVariant(QMetaType::fromType<double>())));
    EXPECT_TRUE(VarIsNull(QDateTime()));
    EXPECT_TRUE(VarIsNull(QDate()));
    EXPECT_FALSE(VarIsNull(QString())); // an empty text is a value
    EXPECT_FALSE(VarIsNull(0));
    // A QDateTime with no date is Null, so it renders as empty text.
    EXPECT_EQ(VarToStr(QDateTime()), "");
    EXPECT_EQ(VarToFloat(Null()), 0.0);
    EXPECT_EQ(VarToInt(Null()), 0);
}

TEST(Variant, NumbersAndTexts) {
    // Floating values are written with the module's decimal comma.
    EXPECT_EQ(VarToStr(1.5), "1,5");
    EXPECT_EQ(VarToStr(42), "42");
    EXPECT_EQ(VarToStr(true), "True");
    EXPECT_DOUBLE_EQ(VarToFloat(QString(" 1,5 ")), 1.5);
    EXPECT_THROW(VarToFloat(QString("1.5")), EConvertError);
    EXPECT_EQ(VarToInt(2.5), 3);
    EXPECT_EQ(VarToInt(-2.5), -3);
    EXPECT_EQ(VarToInt(QString("7")), 7);
    // 2^40 takes the direct 64-bit path instead of being rounded from a double.
    EXPECT_EQ(VarToInt(qint64(1) << 40), qint64(1) << 40);
    EXPECT_TRUE(VarToBool(QString("True")));
    EXPECT_FALSE(VarToBool(QString("0")));
    EXPECT_TRUE(VarToBool(1));
}

TEST(Variant, Equality) {
    EXPECT_TRUE(VarEquals(Null(), Null()));
    EXPECT_FALSE(VarEquals(Null(), 0));
    // Empty text is a value and not Null, so it does not equal Null.
    EXPECT_FALSE(VarEquals(QString(), Null()));
    EXPECT_TRUE(VarEquals(1, 1.0));
    EXPECT_TRUE(VarEquals(QString("a"), QString("a")));
    EXPECT_FALSE(VarEquals(QString("a"), QString("A")));
    // A date-time and a bare QDate meet as the same day number.
    EXPECT_TRUE(VarEquals(VarFromDateTime(45356.0), QDate(2024, 3, 5)));
}

} // namespace
