/*
 * Checks day-number conversions against fixed dates, millisecond rounding, encode and decode
 * errors, the calendar helpers, the replaceable clock, and a local midnight that falls in a
 * daylight-saving gap. The gap test changes the TZ environment variable and restores it before its
 * assertions, so a failure does not leak the zone into later tests.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Builds a local-time value; omitted fields default to midnight.
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

TEST(DateTime, DayNumbersBothWays) {
    const struct {
        QDateTime qt;
        TDateTime days;
    } cases[] = {
        {At(1899, 12, 30), 0.0},        {At(1899, 12, 31), 1.0},       {At(1900, 1, 1), 2.0},
        {At(2024, 3, 5), 45356.0},      {At(2024, 3, 5, 6), 45356.25}, {At(2024, 3, 5, 18), 45356.75},
        {At(1899, 12, 29), -1.0},       {At(1899, 12, 29, 18), -0.25}, // day numbers run on continuously
                                                                       // below zero
        {At(1800, 1, 1, 12), -36521.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeFromQt(c.qt), c.days) << c.qt.toString(Qt::ISODate).toStdString();
        // Each pair is checked in both directions, so the conversion must be exact to the
        // millisecond.
        EXPECT_EQ(DateTimeToQt(c.days), c.qt) << c.days;
    }
    EXPECT_EQ(DateFromQt(QDate(2024, 3, 5)), 45356.0);
    EXPECT_EQ(DateToQt(45356.99), QDate(2024, 3, 5));
    EXPECT_EQ(TimeToQt(45356.5), QTime(12, 0));
}

TEST(DateTime, MillisecondsSurviveAndRoundingRollsOver) {
    const QDateTime ms = At(2024, 3, 5, 23, 59, 59, 999);
    EXPECT_EQ(DateTimeToQt(DateTimeFromQt(ms)), ms);
    // A value 0.4 ms short of midnight rounds to the nearest millisecond, which is 2024-03-06
    // 00:00.
    const TDateTime almost = EncodeDate(2024, 3, 5) + (86400000.0 - 0.4) / 86400000.0;
    EXPECT_EQ(DateTimeToQt(almost), At(2024, 3, 6));
    EXPECT_EQ(DateToQt(almost), QDate(2024, 3, 6));
    EXPECT_FALSE(DateTimeToQt(std::numeric_limits<double>::quiet_NaN()).isValid());
    // 1e12 days lies beyond year 9999, so it has no date.
    EXPECT_FALSE(DateTimeToQt(1e12).isValid());
    EXPECT_EQ(DateTimeFromQt(QDateTime()), 0.0);
}

TEST(DateTime, EncodeAndDecode) {
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356.0);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // 2023 is not a leap year.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    int y, m, d, h, n, s, ms;
    DecodeDate(45356.75, y, m, d);
    // 1.5 seconds past 18:00 decodes to 18:00:01.500.
    DecodeTime(45356.75 + 1.5 / 86400.0, h, n, s, ms);
    EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{2024, 3, 5, 18, 0, 1, 500}));
    // -1.5 is 1899-12-28 12:00: the day is floored toward minus infinity, not truncated toward
    // zero.
    DecodeDate(-1.5, y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{1899, 12, 28}));
}

TEST(DateTime, CalendarHelpers) {
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1); // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 9)), 7);
    // January 31 plus one month clamps to February 29 in a leap year.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    // The time of day survives the month step.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31) + 0.5, -1), EncodeDate(2024, 2, 29) + 0.5);
    EXPECT_EQ(IncMonth(EncodeDate(2024, 11, 15), 3), EncodeDate(2025, 2, 15));
    EXPECT_EQ(Trunc(45356.75), 45356.0);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
}

TDateTime Fixed() {
    return 45356.75;
}

TEST(DateTime, ReplaceableClock) {
    SetNowProvider(Fixed);
    EXPECT_EQ(Now(), 45356.75);
    EXPECT_EQ(Date(), 45356.0);
    EXPECT_EQ(Time(), 0.75);
    // After the system clock is restored, only a plausible recent date can be expected.
    SetNowProvider(nullptr);
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

// Brazil moved its clocks at midnight: 2018-11-04 00:00 did not exist there.
TEST(DateTime, DatesInADaylightSavingGapKeepTheirDay) {
    // Saves TZ, or its absence, so it can be put back exactly.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    // A valid midnight here means the zone data is missing, so the test restores TZ and skips.
    if (QDateTime(QDate(2018, 11, 4), QTime(0, 0)).isValid()) {
        if (old)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        GTEST_SKIP() << "no time-zone data for America/Sao_Paulo";
    }
    const TDateTime day = EncodeDate(2018, 11, 4);
    // Both conversions run before TZ is restored, because their results depend on the zone in
    // effect.
    const QDateTime qt = DateTimeToQt(day);
    // 00:30 also falls in the gap, yet DateTimeFromQt still reads its date and time.
    const QDateTime inGap(QDate(2018, 11, 4), QTime(0, 30));
    const TDateTime fromGap = DateTimeFromQt(inGap);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_TRUE(qt.isValid());
    EXPECT_EQ(qt.date(), QDate(2018, 11, 4));
    EXPECT_EQ(qt.time(), QTime(0, 0));
    EXPECT_DOUBLE_EQ(fromGap, day + 30 * kOneMinute);
}

} // namespace
