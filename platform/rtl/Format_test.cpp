/*
 * Checks the number and date conversion routines against the default settings, which write a comma
 * for decimals, a dot between thousands, day-first dates and local day and month names. Most tests
 * run a table of cases through one routine. Tests that need other separators or orders change
 * FormatSettings() inside a FormatSettingsGuard. Parses that read two-digit years or dates without
 * a year run under a FixedClock so they do not depend on the real day.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The instant the pinned clock reports: a day number plus a fraction of a day for the time, which
// is why tests add 0.5 for noon.
TDateTime FixedNow() {
    return EncodeDate(2026, 6, 15) + EncodeTime(10, 0, 0, 0);
}

// Pins the clock (two-digit years and dates without a year depend on it).
class FixedClock {
public:
    // The provider stays installed only while the object lives, so it must outlive every parse
    // that reads the current year.
    FixedClock() { SetNowProvider(FixedNow); }
    ~FixedClock() { SetNowProvider(nullptr); }
};

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(FormatFloat, FormatStrings) {
    // '0' always prints a digit and '#' only a significant one, so "#" on 0 prints nothing and
    // "#.##" drops the leading zero. A comma anywhere in the integer part turns on grouping by
    // three. Integer digits are never cut, so "00000" still prints all seven digits of 1234567.
    // Text between placeholders splits the digits from the right, giving 12-34 for 1234.
    const FloatCase cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 1000000, "1.000.000,00"},
        {"#,##0.00", 100, "100,00"},
        {"##,###,###,##0.00", 1234.5, "1.234,50"},
        {",0.00", 1234.5, "1.234,50"},
        {"0,.00", 1234.5, "1.234,50"},
        {"0.00", 1234.5, "1234,50"},
        {"#,##0", 1234567.5, "1.234.568"},
        {"#,##0", 999.5, "1.000"},
        {"#,##0", 0.4, "0"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 1, "1"},
        {"0.##", 1.234, "1,23"},
        {"0.0#", 1, "1,0"},
        {"#.##", 0.5, ",5"},
        {"#", 0, ""},
        {"00000", 42, "00042"},
        {"00#.###", 5.25, "005,25"},
        {"00#.###", 1234.5678, "1234,568"},
        {"#0.0", 0.25, "0,3"},
        {"00000", 1234567, "1234567"},
        {"00-00", 1234, "12-34"},
        {"0", 1e20, "100000000000000000000"},
        {"0.00", 1e-10, "0,00"},
        {"", 1.5, "1,5"},
        {"0.00%", 12.345, "12,35%"}, // '%' is literal text, nothing is scaled
    };
    // The streamed format and value name the failing row, since every row shares this one check.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(FormatFloat, HalvesRoundAwayFromZeroOnTheDecimalValue) {
    // Halves are judged on the decimal digits: 1.005 is stored just below the half yet gives 1,01,
    // and 9.995 carries into a new integer digit as 10,00.
    const FloatCase cases[] = {
        {"0.00", 2.675, "2,68"}, // binary 2.67499999...
        {"0.00", 1.005, "1,01"}, // binary 1.00499999...
        {"0.00", -2.675, "-2,68"},   {"0.00", 0.125, "0,13"},
        {"0.00", 0.115, "0,12"},     {"0.0", 0.05, "0,1"},
        {"0.000", 1.0005, "1,001"},  {"0", 2.5, "3"},
        {"0", -2.5, "-3"},           {"0.00", 1.15 * 100 / 100, "1,15"},
        {"0.00", 0.1 + 0.2, "0,30"}, {"0.00", 9.995, "10,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(FormatFloat, NegativeRoundingToZeroHasNoSign) {
    // A value that rounds to zero, even -0.0, prints with no minus.
    EXPECT_EQ(FormatFloat("0.00", -0.004), "0,00");
    EXPECT_EQ(FormatFloat("#,##0", -0.3), "0");
    EXPECT_EQ(FormatFloat("0.00", -0.0), "0,00");
}

TEST(FormatFloat, Sections) {
    // Sections are positive;negative;zero and are picked after rounding, so 0.001 shown with two
    // decimals counts as zero. A negative section prints the magnitude with only its own text, so
    // it supplies its own sign.
    const FloatCase cases[] = {
        {"0.00;(0.00)", -5, "(5,00)"},
        {"0.00;(0.00)", 5, "5,00"},
        {"0.00;(0.00)", 0, "0,00"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"}, // rounds to zero: the zero section
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;;'zero'", -5, "-5,00"}, // empty negative section: positive one with a minus
        {"#,##0.00;-#,##0.00;\"-\"", 0, "-"},
        {"'C'0.00;'D'0.00", -12.5, "D12,50"},
        {"'a;b'0", 3, "a;b3"}, // ';' inside quotes is text
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(FormatFloat, LiteralsAndScientific) {
    // Quoted text is copied as is, and a minus goes before a quoted prefix. 'E+' always writes the
    // exponent's sign and 'E-' only a negative one. The zeros after E set the exponent's width,
    // and the zeros before the point set the digits left of it: 1234.5 under "00.0E+000" is 12,3
    // times ten squared, E+002.
    const FloatCase cases[] = {
        {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
        {"'R$ '#,##0.00", -1234.5, "-R$ 1.234,50"},
        {"\"Total: \"0", 7, "Total: 7"},
        {"#,##0.00 'kg'", 12.5, "12,50 kg"},
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E+00", 0.000123456, "1,23E-04"},
        {"0.00E-00", 1234.5, "1,23E03"},
        {"0.00E-00", 0.0125, "1,25E-02"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.00E+00", -1234.5, "-1,23E+03"},
        {"0.00E+00", 9.999, "1,00E+01"},
        {"0.###E+0", 1500, "1,5E+3"},
        {"00.0E+000", 1234.5, "12,3E+002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(FormatFloat, FollowsTheSettingsAndSpecialValues) {
    {
        // The guard restores the settings at the end of this block, which the check after the
        // block relies on.
        FormatSettingsGuard guard;
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ThousandSeparator = ',';
        EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
        EXPECT_EQ(FloatToStr(1.5), "1.5");
    }
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    // NaN and infinities ignore the format and print as words.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FloatToStr, FifteenSignificantDigits) {
    // At most 15 significant digits are kept, so 0.1 + 0.2 prints 0,3. Exponent form starts at
    // 1e15 and below 0.0001, with no '+' and no padding.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {0.1, "0,1"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {-2.5, "-2,5"},
        {1234.5, "1234,5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1,5E-7"},
        {2.675, "2,675"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST(StrToFloat, AcceptsTheDecimalSeparatorOnly) {
    // Only the current decimal separator counts as a point, so "1.5" and grouped text fail.
    // Surrounding blanks, a sign, an exponent and a bare separator at either end are accepted.
    // Inner blanks, an exponent with no digits and values beyond double range are not.
    const struct {
        const char* text;
        double expected;
    } good[] = {
        {"1,5", 1.5},   {" 1,5 ", 1.5}, {"-3", -3}, {"+2,25", 2.25}, {"1,5E3", 1500},
        {"1e-2", 0.01}, {",5", 0.5},    {"5,", 5},  {"0", 0},        {"1234567,891", 1234567.891},
    };
    for (const auto& c : good) {
        double v = -1;
        EXPECT_TRUE(TryStrToFloat(QString::fromUtf8(c.text), v)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    for (const char* bad :
         {"1.5", "1.234,56", "abc", "", "  ", "1,5x", "E5", "1e", "1,2,3", "- 1", "1e999"}) {
        // A failed parse leaves the output untouched, and StrToFloatDef returns the default.
        double v = 7;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(bad), v)) << bad;
        EXPECT_EQ(v, 7) << bad;
        EXPECT_EQ(StrToFloatDef(QString::fromUtf8(bad), -1), -1) << bad;
    }
}

TEST(StrToFloat, ErrorTextAndRoundTrip) {
    // The error quotes the input. FloatToStr's 15 digits let each listed value read back within
    // EXPECT_DOUBLE_EQ's tolerance.
    try {
        StrToFloat("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
    for (double v : {0.1, 2.675, -1234.5678, 1e-5, 1e15, 123456789.123})
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), v) << v;
}

TEST(StrToInt, SignsBlanksAndHex) {
    // Leading blanks are allowed but trailing ones are not. Hex may follow '$' or '0x'. The whole
    // signed 64-bit range parses, and one past the largest value fails.
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("  42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("-9223372036854775808"), std::numeric_limits<qint64>::min());
    for (const char* bad : {"42 ", "4.2", "", "abc", "99999999999999999999", "9223372036854775808", "-"})
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(bad), -1), -1) << bad;
    try {
        StrToInt("x1");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
    }
}

struct DateCase {
    const char* format;
    const char* expected;
};

TEST(FormatDateTime, Specifiers) {
    // Letters are case-insensitive, and 'm' right after an hour means minutes. 'z' prints
    // milliseconds unpadded and 'zzz' to three digits. am/pm and a/p switch to a 12-hour clock and
    // keep the case written in the format. Quoted text is copied even when it spells a specifier.
    const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45); // a Tuesday
    const DateCase cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"DD/MM/YYYY", "05/03/2024"},
        {"yyyymmdd", "20240305"},
        {"ddmmyyyyhhmmss", "05032024140709"},
        {"YYYY-MM-DD hh:nn:ss", "2024-03-05 14:07:09"},
        {"ddd", "ter"},
        {"dddd", "terça-feira"},
        {"mmm", "mar"},
        {"mmmm", "março"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "terça-feira, 5 de março de 2024"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm", "14:07"}, // m right after an hour means minutes
        {"h:mm:ss", "14:07:09"},
        {"mm/yyyy hh:mm", "03/2024 14:07"},
        {"z", "45"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"hh:nn am/pm", "02:07 pm"},
        {"h AM/PM", "2 PM"},
        {"h a/p", "2 p"},
        {"hh ampm", "02 PM"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05/03/2024 14:07:09"},
        {"dd 'de' mmmm", "05 de março"},
        {"yyyy\"-\"mm", "2024-03"},
        {"yyyy-mm-dd\"T\"hh:nn:ss", "2024-03-05T14:07:09"},
        {"'hh' hh", "hh 14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v), QString::fromUtf8(c.expected)) << c.format;
}

TEST(FormatDateTime, MidnightSeparatorsAndTwelveHours) {
    // 'c' and DateTimeToStr omit a zero time, DateToStr drops the fraction and TimeToStr keeps
    // only the fraction. The 12-hour clock shows 12 for both midnight and noon. Values no date can
    // hold, such as 1e12 or NaN, give an empty string.
    const TDateTime midnight = EncodeDate(2024, 1, 31);
    EXPECT_EQ(FormatDateTime("c", midnight), "31/01/2024");
    EXPECT_EQ(DateTimeToStr(midnight), "31/01/2024");
    EXPECT_EQ(DateTimeToStr(midnight + EncodeTime(8, 0, 0, 0)), "31/01/2024 08:00:00");
    EXPECT_EQ(DateToStr(midnight + 0.5), "31/01/2024");
    EXPECT_EQ(TimeToStr(midnight + 0.5), "12:00:00");
    EXPECT_EQ(FormatDateTime("h am/pm", midnight), "12 am");
    EXPECT_EQ(FormatDateTime("h am/pm", midnight + 0.5), "12 pm");
    EXPECT_EQ(FormatDateTime("dddd", EncodeDate(2024, 3, 9)), "sábado");
    EXPECT_EQ(FormatDateTime("mmm", EncodeDate(2024, 12, 1)), "dez");
    EXPECT_EQ(FormatDateTime("dd/mmm/yyyy", 1e12), "");
    EXPECT_EQ(FormatDateTime("dd/mmm/yyyy", std::numeric_limits<double>::quiet_NaN()), "");
    // '/' and ':' in a format stand for the settings' separators.
    FormatSettingsGuard guard;
    FormatSettings().DateSeparator = '-';
    FormatSettings().TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", midnight), "31-01-2024 00.00");
}

TEST(StrToDate, ShortDateFormatOrderAndYearWindow) {
    // A missing year means the pinned year, and two-digit years are placed relative to it.
    FixedClock clock;
    const struct {
        const char* text;
        int y, m, d;
    } good[] = {
        {"05/03/2024", 2024, 3, 5},  {"5/3/2024", 2024, 3, 5},
        {" 5/3/2024 ", 2024, 3, 5},  {"5/3", 2026, 3, 5}, // this year
        {"5/3/24", 2024, 3, 5},      {"5/3/80", 1980, 3, 5},
        {"5/3/76", 1976, 3, 5}, // 50 years back from 2026 ...
        {"5/3/75", 2075, 3, 5}, // ... and beyond that it is the next century
        {"29/02/2024", 2024, 2, 29},
    };
    for (const auto& c : good) {
        TDateTime v = 0;
        EXPECT_TRUE(TryStrToDate(QString::fromUtf8(c.text), v)) << c.text;
        EXPECT_EQ(v, EncodeDate(c.y, c.m, c.d)) << c.text;
    }
    // Impossible days, another order or separator than ShortDateFormat's, a time part and trailing
    // text are all rejected.
    for (const char* bad : {"31/02/2024", "29/02/2023", "2024-03-05", "abc", "", "05/03/2024 10:00",
                            "13/13/2024", "05/03/2024x", "05.03.2024"}) {
        TDateTime v = 1;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(bad), v)) << bad;
        EXPECT_EQ(StrToDateDef(QString::fromUtf8(bad), -1), -1) << bad;
    }
    try {
        StrToDate("x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid date");
    }
}

TEST(StrToDate, OtherOrders) {
    // Parsing takes the order of day, month and year from ShortDateFormat, and DateToStr writes
    // with it too.
    FormatSettingsGuard guard;
    FormatSettings().ShortDateFormat = "mm/dd/yyyy";
    EXPECT_EQ(StrToDate("03/05/2024"), EncodeDate(2024, 3, 5));
    FormatSettings().ShortDateFormat = "yyyy-mm-dd";
    FormatSettings().DateSeparator = '-';
    EXPECT_EQ(StrToDate("2024-03-05"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "2024-03-05");
}

TEST(StrToDateTime, DateWithOptionalTime) {
    // The time is optional and may carry seconds, milliseconds after the decimal separator and an
    // am/pm suffix in either case. A time alone gives day 0. Times are fractions of a day, hence
    // EXPECT_NEAR.
    const TDateTime day = EncodeDate(2024, 3, 5);
    const struct {
        const char* text;
        TDateTime expected;
    } good[] = {
        {"05/03/2024 14:07:09", day + EncodeTime(14, 7, 9, 0)},
        {"05/03/2024 14:07", day + EncodeTime(14, 7, 0, 0)},
        {"05/03/2024", day},
        {"05/03/2024 2:00 PM", day + EncodeTime(14, 0, 0, 0)},
        {"05/03/2024 12:30 am", day + EncodeTime(0, 30, 0, 0)},
        {"05/03/2024 14:07:09,250", day + EncodeTime(14, 7, 9, 250)},
        {"14:07", EncodeTime(14, 7, 0, 0)}, // a time alone is a time of day 0
    };
    for (const auto& c : good) {
        TDateTime v = -1;
        EXPECT_TRUE(TryStrToDateTime(QString::fromUtf8(c.text), v)) << c.text;
        EXPECT_NEAR(v, c.expected, 1e-9) << c.text;
    }
    for (const char* bad : {"05/03/2024 25:00", "05/03/2024 10:60", "05/03/2024 x", "abc", "13:00 pm"}) {
        TDateTime v = -1;
        EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(bad), v)) << bad;
    }
    EXPECT_EQ(StrToTime("08:30"), EncodeTime(8, 30, 0, 0));
    EXPECT_THROW(StrToTime("8h30"), EConvertError);
    try {
        StrToDateTime("ontem");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'ontem' is not a valid date and time");
    }
    // Text written by DateTimeToStr reads back to the same second.
    for (TDateTime v : {day, day + EncodeTime(23, 59, 59, 0), EncodeDate(1999, 12, 31) + 0.5})
        EXPECT_NEAR(StrToDateTime(DateTimeToStr(v)), v, 1e-9) << v;
}

} // namespace
