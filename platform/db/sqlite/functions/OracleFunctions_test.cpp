/*
 * Each SQL expression runs as a one-row SELECT on an in-memory SQLite connection that has the
 * Oracle functions installed, and its single value is compared with an expected Null, text, number
 * or error-code prefix. The fixture pins the session clock to kNow, so every SYSDATE-based
 * expectation is fixed. It also keeps the NlsSettings as a member whose address is registered, so
 * a test can change those settings before its queries run. The expectations assume the default NLS
 * settings: comma decimal separator, DD/MM/RRRR dates and Brazilian Portuguese day and month
 * names.
 */
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <variant>

using db::sqlite::NlsSettings;
using db::sqlite::RegisterOracleFunctions;

namespace {

// 2024-03-15 10:30:45, a Friday.
constexpr double kNow = 45366.0 + (10 * 3600 + 30 * 60 + 45) / 86400.0;

// A result that must be SQL NULL; '' qualifies, because the functions return Null for it.
struct Null {};
struct Err {
    // The test passes when the statement fails and its message begins with this prefix, so a bare
    // "ORA-01722" accepts any message after the code.
    const char* prefix;
};
using Expected = std::variant<Null, const char*, double, Err>;

struct Case {
    const char* expr;
    Expected expected;
};

// A new in-memory connection for every test, so a change to the registrations or to the settings
// stays within that test.
class OracleSql : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // SYSDATE reads this clock at call time, so every SYSDATE in a test equals kNow, and
        // derived expectations such as the current year and month are fixed.
        nls.now = [] { return kNow; };
        // The fixture member outlives db, which TearDown closes, so it meets the rule that nls
        // must outlive the connection.
        RegisterOracleFunctions(db, &nls);
    }
    // Closing the connection lets SQLite run the Registration destructors.
    void TearDown() override { sqlite3_close(db); }

    // Runs SELECT expr and compares the single value.
    void Check(const Case& c) {
        // Labels any failure with the expression, because many cases share one test body.
        SCOPED_TRACE(c.expr);
        sqlite3_stmt* st = nullptr;
        // There is no FROM clause, so the statement yields exactly one row with one column.
        std::string sql = std::string("SELECT ") + c.expr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        ASSERT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        rc = sqlite3_step(st);
        if (auto* e = std::get_if<Err>(&c.expected)) {
            EXPECT_EQ(rc, SQLITE_ERROR);
            // The step fails because Dispatch set a result error; rfind with position 0 only
            // checks that the message starts with the prefix.
            EXPECT_EQ(std::string(sqlite3_errmsg(db)).rfind(e->prefix, 0), 0u) << sqlite3_errmsg(db);
            sqlite3_finalize(st);
            return;
        }
        ASSERT_EQ(rc, SQLITE_ROW) << sqlite3_errmsg(db);
        int type = sqlite3_column_type(st, 0);
        if (std::holds_alternative<Null>(c.expected)) {
            // The streamed text shows what came back when a Null was expected.
            EXPECT_EQ(type, SQLITE_NULL) << reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        } else if (auto* s = std::get_if<const char*>(&c.expected)) {
            // The storage class must be TEXT, so a number that prints the same digits does not
            // pass.
            EXPECT_EQ(type, SQLITE_TEXT);
            const unsigned char* t = sqlite3_column_text(st, 0);
            EXPECT_EQ(std::string(t ? reinterpret_cast<const char*>(t) : "<null>"), std::string(*s));
        } else if (auto* d = std::get_if<double>(&c.expected)) {
            // INTEGER and FLOAT both pass. The tolerance is relative, 1e-9 times the larger of 1
            // and the expected magnitude, so 1.03225806451613 passes for 1 + 1/31.
            EXPECT_TRUE(type == SQLITE_INTEGER || type == SQLITE_FLOAT) << "type " << type;
            double v = sqlite3_column_double(st, 0);
            EXPECT_NEAR(v, *d, 1e-9 * std::max(1.0, std::fabs(*d)));
        }
        sqlite3_finalize(st);
    }

    void CheckAll(std::initializer_list<Case> cases) {
        // An ASSERT failure inside Check only returns from Check, so the remaining cases still run
        // and report.
        for (const Case& c : cases) Check(c);
    }

    sqlite3* db = nullptr;
    NlsSettings nls;
};

// Covers '' acting as Null in NVL, NVL2 and DECODE. It also covers DECODE defaults and arity
// errors, type-following comparisons in DECODE, GREATEST and LEAST (DECODE(1, '1', ...),
// GREATEST(2, '10')), and CONCAT skipping Nulls while writing 0.5 as "a,5".
TEST_F(OracleSql, NullHandlingAndDecode) {
    CheckAll({
        {"NVL('', 'x')", "x"},
        {"NVL(NULL, 5)", 5.0},
        {"NVL('a', 'x')", "a"},
        {"NVL(NULL, '')", Null{}},
        {"NVL2(NULL, 'a', 'b')", "b"},
        {"NVL2(1, 'a', 'b')", "a"},
        {"NVL2('', 'a', 'b')", "b"},
        {"DECODE(NULL, NULL, 'null', 'other')", "null"},
        {"DECODE('', NULL, 'null', 'other')", "null"},
        {"DECODE(1, NULL, 'null', 'other')", "other"},
        {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
        {"DECODE(3, 1, 'um', 2, 'dois')", Null{}},
        {"DECODE(3, 1, 'um', 2, 'dois', 'outro')", "outro"},
        {"DECODE('S', 'S', 1, 0)", 1.0},
        {"DECODE(1, '1', 'sim', 'nao')", "sim"},
        {"DECODE(1)", Err{"ORA-00938"}},
        {"GREATEST(1, 3, 2)", 3.0},
        {"GREATEST(1, NULL, 2)", Null{}},
        {"LEAST(5, 3.5, 4)", 3.5},
        {"LEAST('b', 'a', 'c')", "a"},
        {"GREATEST('abc', 'abd')", "abd"},
        {"GREATEST(2, '10')", 10.0},
        {"GREATEST(1, 'x')", Err{"ORA-01722"}},
        {"CONCAT('a', NULL)", "a"},
        {"CONCAT(NULL, NULL)", Null{}},
        {"CONCAT('a', 0.5)", "a,5"},
    });
}

// These are decimal results whose binary doubles fall on the other side of a rounding half, such
// as 2.675 and 8.325, plus halves rounding away from zero and negative place counts. MOD cases
// cover the sign rules, a zero divisor, the exact scaled path (5.5 by 0.1) and 1e20.
TEST_F(OracleSql, NumberRoundingIsDecimal) {
    CheckAll({
        {"ROUND(2.5)", 3.0},
        {"ROUND(-2.5)", -3.0},
        {"ROUND(1.005, 2)", 1.01},
        {"ROUND(2.675, 2)", 2.68},
        {"ROUND(1.45, 1)", 1.5},
        {"ROUND(8.325, 2)", 8.33},
        {"ROUND(0.5)", 1.0},
        {"ROUND(-123.456, -1)", -120.0},
        {"ROUND(1234.5678, -2)", 1200.0},
        {"ROUND(1250, -2)", 1300.0},
        {"ROUND(-0.4)", 0.0},
        {"ROUND(NULL)", Null{}},
        {"ROUND(1.5, NULL)", Null{}},
        {"ROUND('2,5')", 3.0},
        {"ROUND('abc')", Err{"ORA-01722: invalid number"}},
        {"TRUNC(-1.7)", -1.0},
        {"TRUNC(1.789, 2)", 1.78},
        {"TRUNC(1789, -2)", 1700.0},
        {"TRUNC(0.1 + 0.2, 1)", 0.3},
        {"TRUNC(TO_NUMBER('15,99'))", 15.0},
        {"MOD(10, 3)", 1.0},
        {"MOD(-10, 3)", -1.0},
        {"MOD(10, -3)", 1.0},
        {"MOD(7, 0)", 7.0},
        {"MOD(5.5, 0.1)", 0.0},
        {"MOD(-7.5, 2)", -1.5},
        {"MOD(1e20, 7)", 2.0},
        {"MOD(0.3, 0.1)", 0.0},
        {"ORA_DIV(7, 2)", 3.5},
        {"ORA_DIV(1, 3) * 3", 1.0},
        {"ORA_DIV(6, 3)", 2.0},
        {"ORA_DIV(1, 0)", Err{"ORA-01476: divisor is equal to zero"}},
        {"ORA_DIV(NULL, 0)", Null{}},
        {"SIGN(-3)", -1.0},
        {"SIGN(0)", 0.0},
        {"SIGN(2.5)", 1.0},
        {"ABS(-2.5)", 2.5},
        {"CEIL(1.1)", 2.0},
        {"CEIL(-1.1)", -1.0},
        {"FLOOR(-1.1)", -2.0},
        {"FLOOR(1.9)", 1.0},
        {"POWER(2, 10)", 1024.0},
        {"POWER(-8, 0.5)", Err{"ORA-01428"}},
        {"SQRT(16)", 4.0},
        {"SQRT(-1)", Err{"ORA-01428: argument '-1' is out of range"}},
    });
}

// Checks storage classes, which CheckAll cannot see: whole results such as ROUND(2.5), TRUNC(7.9)
// and MOD(7.5, 2.5) must be INTEGER, while ROUND(2.55, 1) stays FLOAT at 2.6.
TEST_F(OracleSql, IntegralResultsAreIntegers) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ROUND(2.5), TRUNC(7.9), MOD(7.5, 2.5), ROUND(2.55, 1)", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(st, 0), SQLITE_INTEGER);
    EXPECT_EQ(sqlite3_column_type(st, 1), SQLITE_INTEGER);
    EXPECT_EQ(sqlite3_column_type(st, 2), SQLITE_INTEGER);
    EXPECT_EQ(sqlite3_column_type(st, 3), SQLITE_FLOAT);
    EXPECT_DOUBLE_EQ(sqlite3_column_double(st, 3), 2.6);
    sqlite3_finalize(st);
}

// Covers INSTR in both directions with overlapping and missing matches, and SUBSTR with zero,
// negative and fractional arguments. It also covers padding and truncation, trimming with
// character sets, and REPLACE and TRANSLATE deletions. Accented texts count characters, and an
// empty result always comes back Null.
TEST_F(OracleSql, TextFunctions) {
    CheckAll({
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", 14.0},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", 2.0},
        {"INSTR('CORPORATE FLOOR', 'OR')", 2.0},
        {"INSTR('CORPORATE FLOOR', 'OR', 0)", 0.0},
        {"INSTR('CORPORATE FLOOR', 'XX')", 0.0},
        {"INSTR('AAA', 'AA', 1, 2)", 2.0},
        {"INSTR('ABCABC', 'C', -1)", 6.0},
        {"INSTR('ABCABC', 'A', -10)", 0.0},
        {"INSTR('ABC', 'A', 9)", 0.0},
        {"INSTR('ABC', 'B', 1, 0)", Err{"ORA-01428"}},
        {"INSTR('ABC', NULL)", Null{}},
        {"SUBSTR('ABCDEFG', -3, 2)", "EF"},
        {"SUBSTR('ABC', 0, 2)", "AB"},
        {"SUBSTR('ABC', 1, 2)", "AB"},
        {"SUBSTR('ABCDEFG', 3)", "CDEFG"},
        {"SUBSTR('ABC', 2, 0)", Null{}},
        {"SUBSTR('ABC', 5)", Null{}},
        {"SUBSTR('ABC', -1)", "C"},
        {"SUBSTR('ABC', -5, 2)", Null{}},
        {"SUBSTR('ABCDEF', 2, 2.9)", "BC"},
        {"SUBSTR('ÁÉÍÓÚ', 2, 2)", "ÉÍ"},
        {"SUBSTR(12345, 2, 3)", "234"},
        {"LENGTH('')", Null{}},
        {"LENGTH('ação')", 4.0},
        {"LENGTH(0.5)", 2.0},
        {"LPAD('abc', 2)", "ab"},
        {"LPAD('abc', 6)", "   abc"},
        {"LPAD('7', 3, '0')", "007"},
        {"LPAD(7, 5, 'xy')", "xyxy7"},
        {"LPAD('abc', 0)", Null{}},
        {"LPAD('abc', -1)", Null{}},
        {"LPAD('abc', 5, '')", Null{}},
        {"RPAD('abc', 5, '.')", "abc.."},
        {"RPAD('abcdef', 3)", "abc"},
        {"TRIM('  x  ')", "x"},
        {"TRIM('   ')", Null{}},
        {"ORA_TRIM('LEADING', '0', '00120')", "120"},
        {"ORA_TRIM('TRAILING', '0', '00120')", "0012"},
        {"ORA_TRIM('BOTH', '0', '00120')", "12"},
        {"ORA_TRIM('BOTH', 'ab', 'abc')", Err{"ORA-30001"}},
        {"LTRIM('xxyxabc', 'xy')", "abc"},
        {"RTRIM('abc   ')", "abc"},
        {"RTRIM('abcxyxx', 'xy')", "abc"},
        {"LTRIM('xx', 'x')", Null{}},
        {"REPLACE('banana', 'an', 'AN')", "bANANa"},
        {"REPLACE('banana', 'a')", "bnn"},
        {"REPLACE('banana', 'a', NULL)", "bnn"},
        {"REPLACE('banana', NULL, 'x')", "banana"},
        {"REPLACE('aaa', 'a')", Null{}},
        {"TRANSLATE('1.234,56', ',.', '.')", "1234.56"},
        {"TRANSLATE('abc', 'abc', 'xyz')", "xyz"},
        {"TRANSLATE('abc', 'a', NULL)", Null{}},
        {"INITCAP('joão DA silva-costa')", "João Da Silva-Costa"},
        {"UPPER('ação é útil')", "AÇÃO É ÚTIL"},
        {"LOWER('AÇÃO É ÚTIL')", "ação é útil"},
        {"UPPER(NULL)", Null{}},
        {"CHR(65)", "A"},
        {"CHR(233)", "é"},
        {"CHR(128)", "€"},
        {"ASCII('A')", 65.0},
        {"ASCII('é')", 233.0},
        {"ASCII('')", Null{}},
    });
}

// Text dates convert through the default DD/MM/RRRR format. The cases cover ADD_MONTHS
// end-of-month and leap years, MONTHS_BETWEEN whole months and 31-day fractions, NEXT_DAY with
// Portuguese day names, and SYSDATE arithmetic in days, where 0.125 is 3 hours.
TEST_F(OracleSql, DateArithmetic) {
    CheckAll({
        {"TO_CHAR(TO_DATE('31/12/2023', 'DD/MM/YYYY'), 'DD/MM/YYYY HH24:MI:SS')", "31/12/2023 00:00:00"},
        {"TO_CHAR(ADD_MONTHS('28/02/2023', 1), 'DD/MM/YYYY')", "31/03/2023"},
        {"TO_CHAR(ADD_MONTHS('31/01/2023', 1), 'DD/MM/YYYY')", "28/02/2023"},
        {"TO_CHAR(ADD_MONTHS('31/01/2024', 1), 'DD/MM/YYYY')", "29/02/2024"},
        {"TO_CHAR(ADD_MONTHS('15/01/2024', -2), 'DD/MM/YYYY')", "15/11/2023"},
        {"TO_CHAR(ADD_MONTHS('30/04/2024', 1), 'DD/MM/YYYY')", "31/05/2024"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('15/01/2024 13:45', 'DD/MM/YYYY HH24:MI'), 12), 'DD/MM/YYYY HH24:MI')",
         "15/01/2025 13:45"},
        {"ADD_MONTHS(NULL, 1)", Null{}},
        {"TO_CHAR(LAST_DAY('10/02/2024'), 'DD/MM/YYYY')", "29/02/2024"},
        {"TO_CHAR(LAST_DAY('10/12/2023'), 'DD/MM/YYYY')", "31/12/2023"},
        {"MONTHS_BETWEEN('31/03/2024', '29/02/2024')", 1.0},
        {"MONTHS_BETWEEN('15/03/2024', '15/01/2024')", 2.0},
        {"MONTHS_BETWEEN('01/02/2024', '01/03/2024')", -1.0},
        {"MONTHS_BETWEEN('02/02/1995', '01/01/1995')", 1.03225806451613},
        {"MONTHS_BETWEEN('31/01/2024', '01/01/2024')", 30.0 / 31.0},
        {"TO_CHAR(NEXT_DAY('15/03/2024', 'SEGUNDA'), 'DD/MM/YYYY')", "18/03/2024"},
        {"TO_CHAR(NEXT_DAY('15/03/2024', 'sexta-feira'), 'DD/MM/YYYY')", "22/03/2024"},
        {"NEXT_DAY('15/03/2024', 'xyz')", Err{"ORA-01846"}},
        {"TO_CHAR(SYSDATE(), 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 10:30:45"},
        {"TO_CHAR(SYSDATE() - 0.125, 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 07:30:45"},
        {"TO_CHAR(SYSDATE() + 30, 'DD/MM/YYYY')", "14/04/2024"},
        {"TO_CHAR(ORA_CURRENT_DATE(), 'DD/MM/YYYY')", "15/03/2024"},
        {"TO_CHAR(NVL(NULL, SYSDATE()), 'DD/MM/YYYY')", "15/03/2024"},
    });
}

// TRUNC and ROUND with text formats take the date path. 'XX' through TRUNC is treated as a number
// of places and fails as an invalid number, while ORA_TRUNC_DATE rejects it as a date format with
// ORA-01899.
TEST_F(OracleSql, DateTruncAndRound) {
    CheckAll({
        {"TO_CHAR(ORA_TRUNC_DATE(SYSDATE()), 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 00:00:00"},
        // A day number truncates to its midnight with the number rule too.
        {"TO_CHAR(TRUNC(SYSDATE()), 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 00:00:00"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'MM'), 'DD/MM/YYYY')", "01/03/2024"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'MON'), 'DD/MM/YYYY')", "01/03/2024"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'YYYY'), 'DD/MM/YYYY')", "01/01/2024"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'year'), 'DD/MM/YYYY')", "01/01/2024"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'Q'), 'DD/MM/YYYY')", "01/01/2024"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'IW'), 'DD/MM/YYYY')", "11/03/2024"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'D'), 'DD/MM/YYYY DY')", "10/03/2024 DOM"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'DAY'), 'DD/MM/YYYY')", "10/03/2024"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'HH24'), 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 10:00:00"},
        {"TO_CHAR(TRUNC(SYSDATE(), 'MI'), 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 10:30:00"},
        {"TO_CHAR(ORA_TRUNC_DATE(SYSDATE(), 'DD'), 'HH24:MI')", "00:00"},
        {"TO_CHAR(ROUND(SYSDATE(), 'DD'), 'DD/MM/YYYY')", "15/03/2024"},
        {"TO_CHAR(ORA_ROUND_DATE(SYSDATE() + 0.1), 'DD/MM/YYYY')", "16/03/2024"},
        {"TO_CHAR(ROUND(SYSDATE(), 'MM'), 'DD/MM/YYYY')", "01/03/2024"},
        {"TO_CHAR(ROUND(TO_DATE('16/03/2024', 'DD/MM/YYYY'), 'MM'), 'DD/MM/YYYY')", "01/04/2024"},
        {"TO_CHAR(ROUND(SYSDATE(), 'YYYY'), 'DD/MM/YYYY')", "01/01/2024"},
        {"TO_CHAR(ROUND(TO_DATE('01/07/2024', 'DD/MM/YYYY'), 'YYYY'), 'DD/MM/YYYY')", "01/01/2025"},
        {"TO_CHAR(ROUND(SYSDATE(), 'Q'), 'DD/MM/YYYY')", "01/04/2024"},
        {"TO_CHAR(ROUND(SYSDATE(), 'HH'), 'HH24:MI')", "11:00"},
        {"TO_CHAR(ROUND(SYSDATE(), 'MI'), 'HH24:MI:SS')", "10:31:00"},
        {"TRUNC(SYSDATE(), 'XX')", Err{"ORA-01722"}},
        {"ORA_TRUNC_DATE(SYSDATE(), 'XX')", Err{"ORA-01899"}},
        {"ORA_TRUNC_DATE(NULL)", Null{}},
    });
}

// Date masks: month and day names padded to the longest name unless FM is given, case following
// the mask, quoted literals, ordinals and spelled numbers. It also covers an NLS_DATE_LANGUAGE
// override, an unknown element failing with ORA-01821, and ORA_TO_CHAR_DATE using NLS_DATE_FORMAT.
TEST_F(OracleSql, ToCharDates) {
    CheckAll({
        {"TO_CHAR(SYSDATE(), 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 10:30:45"},
        {"TO_CHAR(SYSDATE(), 'DDMMYY')", "150324"},
        {"TO_CHAR(SYSDATE(), 'YYYYMMDD')", "20240315"},
        {"TO_CHAR(SYSDATE(), 'YYY YY Y RRRR RR')", "024 24 4 2024 24"},
        {"TO_CHAR(SYSDATE(), 'DDD D Q WW IW J')", "075 6 1 11 11 2460385"},
        {"TO_CHAR(SYSDATE(), 'HH HH12 SSSSS AM pm')", "10 10 37845 AM am"},
        {"TO_CHAR(SYSDATE() + 0.25, 'HH:MI A.M.')", "04:30 P.M."},
        {"TO_CHAR(SYSDATE(), 'MONTH')", "MARÇO    "},
        {"TO_CHAR(SYSDATE(), 'Month')", "Março    "},
        {"TO_CHAR(SYSDATE(), 'FMMonth')", "Março"},
        {"TO_CHAR(SYSDATE(), 'month')", "março    "},
        {"TO_CHAR(SYSDATE(), 'MON Mon mon')", "MAR Mar mar"},
        {"TO_CHAR(SYSDATE(), 'DAY')", "SEXTA-FEIRA  "},
        {"TO_CHAR(SYSDATE(), 'FMDay')", "Sexta-Feira"},
        {"TO_CHAR(SYSDATE(), 'DY Dy')", "SEX Sex"},
        {"TO_CHAR(TO_DATE('05/01/2024', 'DD/MM/YYYY'), 'FMDD/MM/YYYY')", "5/1/2024"},
        {"TO_CHAR(TO_DATE('05/01/2024', 'DD/MM/YYYY'), 'FMDD/FMMM/YYYY')", "5/01/2024"},
        {"TO_CHAR(TO_DATE('05/01/2024', 'DD/MM/YYYY'), 'FMMONTH')", "JANEIRO"},
        {"TO_CHAR(TO_DATE('05/01/2024', 'DD/MM/YYYY'), 'MONTH')", "JANEIRO  "},
        {"TO_CHAR(SYSDATE(), 'DD \"de\" FMMonth \"de\" YYYY')", "15 de Março de 2024"},
        {"TO_CHAR(SYSDATE(), 'Day, DD Month YYYY', 'NLS_DATE_LANGUAGE = AMERICAN')",
         "Friday   , 15 March     2024"},
        {"TO_CHAR(SYSDATE(), 'YYYY-MM-DD\"T\"HH24:MI:SS')", "2024-03-15T10:30:45"},
        {"TO_CHAR(SYSDATE(), 'RM')", "III "},
        {"TO_CHAR(SYSDATE(), 'CC Y,YYY')", "21 2,024"},
        {"TO_CHAR(SYSDATE(), 'DD/MM/YYYY XYZ')", Err{"ORA-01821"}},
        {"TO_CHAR(SYSDATE(), 'DDTH Ddth ddTH')", "15TH 15th 15th"},
        {"TO_CHAR(TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'FMDDTH')", "1ST"},
        {"TO_CHAR(TO_DATE('22/03/2024', 'DD/MM/YYYY'), 'DDTH')", "22ND"},
        {"TO_CHAR(TO_DATE('13/03/2024', 'DD/MM/YYYY'), 'DDTH')", "13TH"},
        {"TO_CHAR(SYSDATE(), 'DDSP')", "FIFTEEN"},
        {"TO_CHAR(SYSDATE(), 'Ddspth')", "Fifteenth"},
        {"TO_CHAR(TO_DATE('21/03/2024', 'DD/MM/YYYY'), 'DDSPTH')", "TWENTY-FIRST"},
        {"TO_CHAR(SYSDATE(), 'Ccthsp')", "Twenty-First"},
        {"TO_CHAR(SYSDATE(), 'YYYYSP')", "TWO THOUSAND TWENTY-FOUR"},
        {"TO_CHAR(SYSDATE(), 'DDDSP')", "SEVENTY-FIVE"},
        {"TO_CHAR(SYSDATE(), 'YYYY AD B.C.')", "2024 AD A.D."},
        {"TO_DATE('15th', 'DDTH')", Err{"ORA-01821"}},
        {"ORA_TO_CHAR_DATE(SYSDATE())", "15/03/2024"},
        {"ORA_TO_CHAR_DATE(SYSDATE(), 'HH24:MI')", "10:30"},
        {"TO_CHAR(NULL, 'DD/MM/YYYY')", Null{}},
        {"TO_CHAR(SYSDATE(), NULL)", Null{}},
    });
}

// Number masks with the comma decimal and dot group characters of the session, a leading sign
// column unless FM is given, '#' on overflow, sign and currency elements, scientific and hex
// forms, and NLS overrides. It also covers the mask-less forms, which drop a leading zero and
// write 0.5 as ",5".
TEST_F(OracleSql, ToCharNumbers) {
    CheckAll({
        {"TO_CHAR(1234567.891, 'FM999G999G990D90')", "1.234.567,89"},
        {"TO_CHAR(0.5, 'FM999G999G990D90')", "0,50"},
        {"TO_CHAR(-1234.5, 'FM999G999G990D00')", "-1.234,50"},
        {"TO_CHAR(1234.5, '999G999D99')", "   1.234,50"},
        {"TO_CHAR(-1234.5, '999G999D99')", "  -1.234,50"},
        {"TO_CHAR(123, '999')", " 123"},
        {"TO_CHAR(-123, '999')", "-123"},
        {"TO_CHAR(1234, '999')", "####"},
        {"TO_CHAR(0, '999')", "   0"},
        {"TO_CHAR(-0.5, '990D00')", "  -0,50"},
        {"TO_CHAR(-5, 'FM0000')", "-0005"},
        {"TO_CHAR(12, '9G999')", "    12"},
        {"TO_CHAR(12, '999PR')", "  12 "},
        {"TO_CHAR(-1234.5, 'FM9G999D00MI')", "1.234,50-"},
        {"TO_CHAR(0, '990D00')", "   0,00"},
        {"TO_CHAR(0.5, '999D99')", "    ,50"},
        {"TO_CHAR(12, '0000')", " 0012"},
        {"TO_CHAR(12, 'FM0000')", "0012"},
        {"TO_CHAR(1, 'FM9.99')", "1."},
        {"TO_CHAR(1.5, 'FM9.909')", "1.50"},
        {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
        {"TO_CHAR(12, 'S999')", " +12"},
        {"TO_CHAR(-12, 'S999')", " -12"},
        {"TO_CHAR(-12, '999S')", " 12-"},
        {"TO_CHAR(-12, '999MI')", " 12-"},
        {"TO_CHAR(12, 'FM999MI')", "12"},
        {"TO_CHAR(-12, '999PR')", " <12>"},
        {"TO_CHAR(12, '$999')", "  $12"},
        {"TO_CHAR(12.5, 'FML999D00')", "R$12,50"},
        {"TO_CHAR(0, 'B999')", "    "},
        {"TO_CHAR(1234.5, '9.99EEEE')", " 1.23E+03"},
        {"TO_CHAR(121.976, '99.99EEEE')", "  1.22E+02"},
        {"TO_CHAR(-3040, '99999V99')", " -304000"},
        {"TO_CHAR(12.5, 'L999D99')", "          R$12,50"},
        {"TO_CHAR(0.00012, 'FM9.9EEEE')", "1.2E-04"},
        {"TO_CHAR(255, 'XX')", " FF"},
        {"TO_CHAR(255, 'FMxxxx')", "ff"},
        {"TO_CHAR(10, '0XXX')", " 000A"},
        {"TO_CHAR(12.34, '99V99')", " 1234"},
        {"TO_CHAR(1.005, 'FM990D00')", "1,01"},
        {"TO_CHAR(1234.5, 'FM999G990D00', 'NLS_NUMERIC_CHARACTERS = ''.,''')", "1,234.50"},
        {"TO_CHAR(1234.5, '99D9', 'NLS_NUMERIC_CHARACTERS = ''.,''')", "#####"},
        {"TO_CHAR(0.5)", ",5"},
        {"TO_CHAR(-0.5)", "-,5"},
        {"TO_CHAR(1234.50)", "1234,5"},
        {"TO_CHAR(100)", "100"},
        {"TO_CHAR(0.00001)", ",00001"},
        {"TO_CHAR(123456789012)", "123456789012"},
        {"TO_CHAR(0.1 + 0.2)", ",3"},
        {"TO_CHAR(1e20)", "100000000000000000000"},
        {"TO_CHAR('abc')", "abc"},
        {"TO_CHAR(14, 'FMRN')", "XIV"},
        {"TO_CHAR(1.5, 'TM')", "1,5"},
        {"TO_CHAR(12, '9G9X9')", Err{"ORA-01481"}},
        // A layout mask applied through a dynamic format and cut to the mask's length.
        {"TRIM(LPAD(TO_CHAR(1234.5, CONCAT('FM', '000000000000.00')), LENGTH(TO_CHAR('000000000000.00'))))",
         "000000001234.50"},
        {"TRIM(LPAD(TO_CHAR('1234,5', CONCAT('FM', '99999')), LENGTH(TO_CHAR('99999'))))", "1235"},
        {"TRIM(TO_CHAR(1234.5678, '9G990D000', 'NLS_NUMERIC_CHARACTERS = ''.,'''))", "1,234.568"},
        {"TO_CHAR(1234, '00000000')", " 00001234"},
    });
}

// Parsing is lenient about separators and missing leading zeros unless FX is given. RR pivots
// two-digit years at 50, YY uses the current century, and fields left out default to the pinned
// clock's year and month, so 'YYYY' alone yields 01/03/2023. Each invalid field has its own ORA
// code.
TEST_F(OracleSql, ToDateParsing) {
    CheckAll({
        {"TO_CHAR(TO_DATE('31/12/2023'), 'DD/MM/YYYY')", "31/12/2023"},
        {"TO_CHAR(TO_DATE('31-12-2023', 'DD/MM/YYYY'), 'DD/MM/YYYY')", "31/12/2023"},
        {"TO_CHAR(TO_DATE('31122023', 'DD/MM/YYYY'), 'DD/MM/YYYY')", "31/12/2023"},
        {"TO_CHAR(TO_DATE('1/2/2023', 'DD/MM/YYYY'), 'DD/MM/YYYY')", "01/02/2023"},
        {"TO_CHAR(TO_DATE('311223', 'DDMMYY'), 'DD/MM/YYYY')", "31/12/2023"},
        {"TO_CHAR(TO_DATE('20231231', 'YYYYMMDD'), 'DD/MM/YYYY')", "31/12/2023"},
        {"TO_CHAR(TO_DATE(20231231, 'YYYYMMDD'), 'DD/MM/YYYY')", "31/12/2023"},
        {"TO_CHAR(TO_DATE('15/03/49', 'DD/MM/RR'), 'YYYY')", "2049"},
        {"TO_CHAR(TO_DATE('15/03/50', 'DD/MM/RR'), 'YYYY')", "1950"},
        {"TO_CHAR(TO_DATE('15/03/99', 'DD/MM/RRRR'), 'YYYY')", "1999"},
        {"TO_CHAR(TO_DATE('15/03/1999', 'DD/MM/RR'), 'YYYY')", "1999"},
        {"TO_CHAR(TO_DATE('15/03/99', 'DD/MM/YY'), 'YYYY')", "2099"},
        {"TO_CHAR(TO_DATE('2023', 'YYYY'), 'DD/MM/YYYY')", "01/03/2023"},
        {"TO_CHAR(TO_DATE('07', 'MM'), 'DD/MM/YYYY')", "01/07/2024"},
        {"TO_CHAR(TO_DATE('31/12', 'DD/MM/YYYY'), 'DD/MM/YYYY')", "31/12/2024"},
        {"TO_CHAR(TO_DATE('31/12/2023 23:59:58', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
         "31/12/2023 23:59:58"},
        {"TO_CHAR(TO_DATE('31/12/2023', 'DD/MM/YYYY HH24:MI:SS'), 'HH24:MI:SS')", "00:00:00"},
        {"TO_CHAR(TO_DATE('03:15 PM', 'HH:MI AM'), 'HH24:MI')", "15:15"},
        {"TO_CHAR(TO_DATE('12:15 AM', 'HH:MI AM'), 'HH24:MI')", "00:15"},
        {"TO_CHAR(TO_DATE('15-MAR-2024', 'DD-MON-YYYY'), 'DD/MM/YYYY')", "15/03/2024"},
        {"TO_CHAR(TO_DATE('15 de março de 2024', 'DD \"de\" MONTH \"de\" YYYY'), 'DD/MM/YYYY')", "15/03/2024"},
        {"TO_CHAR(TO_DATE('15-Dec-2024', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = AMERICAN'), 'DD/MM/YYYY')",
         "15/12/2024"},
        {"TO_CHAR(TO_DATE('2460385', 'J'), 'DD/MM/YYYY')", "15/03/2024"},
        {"TO_CHAR(TO_DATE('2024075', 'YYYYDDD'), 'DD/MM/YYYY')", "15/03/2024"},
        {"TO_DATE('32/01/2024', 'DD/MM/YYYY')", Err{"ORA-01847"}},
        {"TO_DATE('30/02/2024', 'DD/MM/YYYY')", Err{"ORA-01839"}},
        {"TO_DATE('01/13/2024', 'DD/MM/YYYY')", Err{"ORA-01843: not a valid month"}},
        {"TO_DATE('15-XYZ-2024', 'DD-MON-YYYY')", Err{"ORA-01843: not a valid month"}},
        {"TO_DATE('01/01/2024 25:00', 'DD/MM/YYYY HH24:MI')", Err{"ORA-01850"}},
        {"TO_DATE('01/01/2024 10:61', 'DD/MM/YYYY HH24:MI')", Err{"ORA-01851"}},
        {"TO_DATE('13:00', 'HH:MI')", Err{"ORA-01849"}},
        {"TO_DATE('ab/01/2024', 'DD/MM/YYYY')", Err{"ORA-01858"}},
        {"TO_DATE('01/01/2024 extra', 'DD/MM/YYYY')", Err{"ORA-01830"}},
        {"TO_DATE('x01/01/2024', '\"y\"DD/MM/YYYY')", Err{"ORA-01861: literal does not match format string"}},
        {"TO_DATE('2024-01-01', 'FXDD/MM/YYYY')", Err{"ORA-01861"}},
        {"TO_CHAR(TO_DATE('10AUGUST2016', 'DD-MM-RR', 'NLS_DATE_LANGUAGE = AMERICAN'), 'DD/MM/YYYY')", "10/08/2016"},
        {"TO_DATE('10-AUGUST-2016', 'FXDD-MM-RR', 'NLS_DATE_LANGUAGE = AMERICAN')", Err{"ORA-01858"}},
        {"TO_DATE('', 'DD/MM/YYYY')", Null{}},
        {"TO_DATE(NULL)", Null{}},
    });
}

// Without a mask, only the session decimal character is accepted, so '1.234,56' is invalid; with G
// and D in a mask it parses. The cases also cover sign and currency masks, hex, and an NLS
// override using one character for both separators.
TEST_F(OracleSql, ToNumberParsing) {
    CheckAll({
        {"TO_NUMBER('1234,56')", 1234.56},
        {"TO_NUMBER(' -12 ')", -12.0},
        {"TO_NUMBER('1E3')", 1000.0},
        {"TO_NUMBER('1.234,56')", Err{"ORA-01722: invalid number"}},
        {"TO_NUMBER('12a')", Err{"ORA-01722"}},
        {"TO_NUMBER('')", Null{}},
        {"TO_NUMBER(5)", 5.0},
        {"TO_NUMBER('1.234,56', '999G999D99')", 1234.56},
        {"TO_NUMBER('R$1.234,56', 'L999G999D99')", 1234.56},
        {"TO_NUMBER('1,234.56', '999,999.99')", 1234.56},
        {"TO_NUMBER('<12>', '999PR')", -12.0},
        {"TO_NUMBER('12-', '999MI')", -12.0},
        {"TO_NUMBER('FF', 'XX')", 255.0},
        {"TO_NUMBER('12345', '999')", Err{"ORA-01722"}},
        {"TO_NUMBER('1,234.56', '9G999D99', 'NLS_NUMERIC_CHARACTERS = ''.,''')", 1234.56},
        {"TO_NUMBER('1', '9', 'NLS_NUMERIC_CHARACTERS = ''..''')", Err{"ORA-12702"}},
        {"TO_NUMBER('12,5') * 2", 25.0},
    });
}

TEST_F(OracleSql, NlsChangesApplyToLaterCalls) {
    // Changes the registered settings in place after SetUp; no new registration is needed, because
    // each call reads them through the stored pointer.
    nls.decimal = '.';
    nls.group = ',';
    nls.dateFormat = "YYYY-MM-DD";
    nls.dateLanguage = "AMERICAN";
    CheckAll({
        {"TO_CHAR(1234.5, 'FM9G999D00')", "1,234.50"},
        {"TO_CHAR(0.5)", ".5"},
        {"TO_NUMBER('2.5')", 2.5},
        {"ORA_TO_CHAR_DATE(SYSDATE())", "2024-03-15"},
        {"TO_CHAR(TO_DATE('2023-12-31'), 'FMMonth DD, YYYY')", "December 31, 2023"},
    });
}

// These functions come from RegisterOracleRegex, which RegisterOracleFunctions installs too: match
// flags, occurrence and group arguments, backreferences in replacements, a Null input, and a match
// that is not found giving Null.
TEST_F(OracleSql, RegularExpressions) {
    CheckAll({
        {"REGEXP_LIKE('12345', '^[0-9]+$')", 1.0},
        {"REGEXP_LIKE('123a5', '^[0-9]+$')", 0.0},
        {"REGEXP_LIKE('ABC', 'abc', 'i')", 1.0},
        {"REGEXP_LIKE(NULL, 'a')", Null{}},
        {"REGEXP_REPLACE('12.345.678/0001-90', '[^0-9]')", "12345678000190"},
        {"REGEXP_REPLACE('aaa', 'a', 'b', 1, 2)", "aba"},
        {"REGEXP_REPLACE('João Silva', '(\\w+) (\\w+)', '\\2, \\1')", "Silva, João"},
        {"REGEXP_SUBSTR('nota 123 serie 4', '[0-9]+')", "123"},
        {"REGEXP_SUBSTR('nota 123 serie 4', '[0-9]+', 1, 2)", "4"},
        {"REGEXP_SUBSTR('a-b', '(\\w)-(\\w)', 1, 1, NULL, 2)", "b"},
        {"REGEXP_SUBSTR('abc', '[0-9]+')", Null{}},
        {"REGEXP_INSTR('ação 42', '[0-9]')", 6.0},
        {"REGEXP_COUNT('a1b2c3', '[0-9]')", 3.0},
    });
}

}  // namespace
