/*
 * Tests the Oracle-style SQL functions for SQLite: parsing and formatting dates and numbers under
 * session NLS settings, telling number masks from date masks, and inferring result field types.
 * Each test gets its settings from Session(), which fixes nls.now so any use of the current time
 * repeats exactly. Error cases check both the numeric code and the "ORA-" message prefix.
 */
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

using namespace db::sqlite;
using db::FieldType;

namespace {

// Only the clock is overridden. The tests below rely on the defaults giving ',' as decimal
// separator, '.' as group separator and a DD/MM/YYYY date format.
NlsSettings Session() {
    NlsSettings nls;
    nls.now = [] { return 45366.5; };  // 2024-03-15 12:00
    return nls;
}

TEST(OracleFormat, ToDateRaisesDatabaseErrorsWithOracleCodes) {
    const NlsSettings nls = Session();
    struct {
        const char* text;
        const char* fmt;
        int code;
    } cases[] = {
        {"31/02/2024", "DD/MM/YYYY", 1839},
        {"15/00/2024", "DD/MM/YYYY", 1843},
        {"x", "DD/MM/YYYY", 1858},
        {"01/01/0000", "DD/MM/YYYY", 1841},
        {"01/01/2024", "DD/MM/YYYY ZZ", 1821},
        {"01/01/2024 10", "DD/MM/YYYY", 1830},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            OracleToDate(c.text, c.fmt, nls);
            // Records the failure instead of stopping, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << e.Message().toStdString();
            // The code is zero-padded to five digits, so 1839 must produce the prefix
            // "ORA-01839:".
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-%1:").arg(c.code, 5, 10, QLatin1Char('0'))));
        }
    }
}

TEST(OracleFormat, RoundTripsThroughTheSessionFormats) {
    const NlsSettings nls = Session();
    const double d = OracleToDate("29/02/2024 23:59:59", "DD/MM/YYYY HH24:MI:SS", nls);
    EXPECT_EQ(OracleToChar(d, "DD/MM/YYYY HH24:MI:SS", nls), "29/02/2024 23:59:59");
    EXPECT_EQ(OracleToChar(d, nls.dateFormat, nls), "29/02/2024");
    // An empty format falls back to the session date format. 45351 is 15 whole days below
    // Session()'s clock value, 45366.5.
    EXPECT_DOUBLE_EQ(OracleToDate("29/02/2024", {}, nls), 45351.0);
    EXPECT_EQ(OracleToCharNumber(-1234567.891, "FM999G999G990D90", nls), "-1.234.567,89");
    // The fourth argument overrides the numeric characters for this call only, so D becomes '.'
    // and G becomes ','.
    EXPECT_EQ(OracleToCharNumber(1234.5, "FM9G990D00", nls, "NLS_NUMERIC_CHARACTERS = '.,'"), "1,234.50");
    EXPECT_DOUBLE_EQ(OracleToNumber("1.234,5", "9G999D9", nls), 1234.5);
    EXPECT_DOUBLE_EQ(OracleToNumber("1234,5", {}, nls), 1234.5);
    // No zero is written before the decimal separator: 0.25 gives ",25" and -0.5 gives "-,5".
    EXPECT_EQ(OracleNumberText(0.25, nls), ",25");
    EXPECT_EQ(OracleToChar(d, {}, nls), "29/02/2024");
    EXPECT_EQ(OracleToCharNumber(-0.5, {}, nls), "-,5");
    // '.' is not the session decimal separator, so the default format rejects it.
    EXPECT_THROW(OracleToNumber("1234.5", {}, nls), EDatabaseError);
}

TEST(OracleFormat, TellsNumberMasksFromDateMasks) {
    for (const char* f : {"FM999G999G990D90", "9999", "0000", "XX", "9.99EEEE", "S999", "L999D99", "FMRN", "TM"})
        EXPECT_TRUE(OracleIsNumberFormat(f)) << f;
    // A bare D, DY or FM prefix does not make a mask numeric.
    for (const char* f : {"DD/MM/YYYY", "D", "DY", "MM", "HH24:MI", "FMDD", "YYYY"})
        EXPECT_FALSE(OracleIsNumberFormat(f)) << f;
}

TEST(OracleFormat, ResultTypesFollowTheFunction) {
    using T = FieldType;
    EXPECT_EQ(OracleFunctionResultType("TO_DATE", {T::String}), T::Date);
    EXPECT_EQ(OracleFunctionResultType("ADD_MONTHS", {T::Date, T::Integer}), T::Date);
    EXPECT_EQ(OracleFunctionResultType("TRUNC", {T::Date}), T::Date);
    EXPECT_EQ(OracleFunctionResultType("TRUNC", {T::Float}), T::Float);
    EXPECT_EQ(OracleFunctionResultType("ROUND", {T::Integer, T::Integer}), T::Integer);
    EXPECT_EQ(OracleFunctionResultType("NVL", {T::Date, T::Date}), T::Date);
    // An Unknown argument is passed over, so the result type comes from the Float argument.
    EXPECT_EQ(OracleFunctionResultType("NVL", {T::Unknown, T::Float}), T::Float);
    // The result follows the later Float arguments, not the String ones that come first.
    EXPECT_EQ(OracleFunctionResultType("DECODE", {T::String, T::String, T::Float, T::Float}), T::Float);
    EXPECT_EQ(OracleFunctionResultType("TO_CHAR", {T::Date, T::String}), T::String);
    EXPECT_EQ(OracleFunctionResultType("SYSDATE", {}), T::Date);
    EXPECT_EQ(OracleFunctionResultType("LENGTH", {T::String}), T::Integer);
    EXPECT_EQ(OracleFunctionResultType("GREATEST", {T::Date, T::Date}), T::Date);
    // An unrecognised function name yields Unknown rather than an error.
    EXPECT_EQ(OracleFunctionResultType("NOT_OURS", {}), T::Unknown);
}

}  // namespace
