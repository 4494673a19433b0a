// Oracle's SQL functions installed on a SQLite connection.
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include "platform/db/sqlite/functions/OracleCore.h"
#include "platform/rtl/Exception.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace db::sqlite {
using namespace ora;

// Installs the REGEXP_ functions on the same connection; RegisterOracleFunctions calls it last, so
// one call sets up both groups.
void RegisterOracleRegex(sqlite3* db);  // OracleRegex.cpp

namespace {

// Throws EDatabaseError carrying the ORA-01428 text with the offending argument and code 1428;
// Dispatch turns it into the SQLite error of the statement. Power, Sqrt, Instr and Chr use it.
[[noreturn]] void OutOfRange(const QString& arg) {
    throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(arg), 1428);
}

// One call: argument access with Oracle's implicit conversions, and results
// where an empty text is Null.
struct Call {
    sqlite3_context* ctx;
    int argc;
    sqlite3_value** argv;
    // Held by reference to the session settings, so each call reads the current NLS values, and a
    // change made between statements applies to the next call.
    const NlsSettings& nls;

    int Type(int i) const { return sqlite3_value_type(argv[i]); }
    // Only the INTEGER and FLOAT storage classes count; a text such as '12' is not numeric here
    // and is converted by Num or Dec when needed.
    bool Numeric(int i) const { return Type(i) == SQLITE_INTEGER || Type(i) == SQLITE_FLOAT; }
    bool Null(int i) const {
        int t = Type(i);
        // A zero-byte TEXT or BLOB is Null too, which is how '' behaves as Null throughout these
        // functions.
        return t == SQLITE_NULL || ((t == SQLITE_TEXT || t == SQLITE_BLOB) && sqlite3_value_bytes(argv[i]) == 0);
    }
    bool AnyNull() const {
        for (int i = 0; i < argc; ++i)
            if (Null(i)) return true;
        return false;
    }
    QString RawText(int i) const {
        // The byte count is passed explicitly, so the text is decoded to its full stored length
        // and not stopped at a zero byte.
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        return QString::fromUtf8(p, sqlite3_value_bytes(argv[i]));
    }
    // Numbers as TO_CHAR(n) writes them.
    QString Text(int i) const {
        // Integers print as plain digits; floats go through OracleNumberText with the session
        // decimal character, so 0.5 becomes ",5" under the default settings; BLOBs fall to
        // RawText.
        switch (Type(i)) {
        case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(argv[i]));
        case SQLITE_FLOAT: return OracleNumberText(sqlite3_value_double(argv[i]), nls);
        case SQLITE_NULL: return {};
        default: return RawText(i);
        }
    }
    Decimal Dec(int i) const {
        switch (Type(i)) {
        case SQLITE_INTEGER: return Decimal::FromInt(sqlite3_value_int64(argv[i]));
        case SQLITE_FLOAT: return Decimal::FromDouble(sqlite3_value_double(argv[i]));
        // Text is parsed by ParsePlainNumber with the session NLS; the tests show '2,5' parsing
        // and 'abc' failing with ORA-01722.
        default: return ParsePlainNumber(RawText(i), nls);
        }
    }
    double Num(int i) const {
        switch (Type(i)) {
        case SQLITE_INTEGER: return double(sqlite3_value_int64(argv[i]));
        case SQLITE_FLOAT: return sqlite3_value_double(argv[i]);
        // Goes through the same text parse as Dec, then to double, so it loses decimal exactness;
        // it is used where a binary value is enough.
        default: return ParsePlainNumber(RawText(i), nls).ToDouble();
        }
    }
    // Integer arguments (lengths, positions) are truncated, as Oracle does.
    qint64 Int(int i) const {
        // INTEGER values pass unchanged. Anything else is truncated toward zero and clamped to
        // plus or minus 9e18, which keeps the cast to qint64 defined. Example: a length of 2.9
        // becomes 2, so SUBSTR('ABCDEF', 2, 2.9) gives "BC".
        if (Type(i) == SQLITE_INTEGER) return sqlite3_value_int64(argv[i]);
        double v = std::trunc(Dec(i).ToDouble());
        if (v > 9e18) return qint64(9e18);
        if (v < -9e18) return qint64(-9e18);
        return qint64(v);
    }
    // Dates are day numbers; a text converts with NLS_DATE_FORMAT.
    double Date(int i) const {
        // A number is taken as a day number already; text such as '28/02/2023' is parsed with the
        // session's DD/MM/RRRR format.
        if (Numeric(i)) return Num(i);
        return OracleToDate(RawText(i), nls.dateFormat, nls);
    }

    void SetNull() const { sqlite3_result_null(ctx); }
    void SetText(const QString& s) const {
        // An empty result becomes Null, matching Oracle's rule that '' is Null.
        if (s.isEmpty()) return SetNull();
        QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is destroyed when this method
        // returns.
        sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    void SetInt(qint64 v) const { sqlite3_result_int64(ctx, v); }
    void SetDate(double v) const { sqlite3_result_double(ctx, v); }
    void SetDec(const Decimal& x) const {
        qint64 i;
        // An integral decimal that fits int64 is stored as INTEGER, so ROUND(2.5) yields an
        // INTEGER column; other values are stored as a double.
        if (x.ToInt64(i))
            sqlite3_result_int64(ctx, i);
        else
            sqlite3_result_double(ctx, x.ToDouble());
    }
    void SetNumber(double v) const {
        // An infinite or NaN value, for example from an overflowing POWER, fails with code 1426
        // before anything is stored.
        if (!std::isfinite(v)) Fail(1426, "numeric overflow");
        // Whole values below 9e18 in magnitude are stored as INTEGER, so ORA_DIV(6, 3) gives 2 and
        // not 2.0.
        if (v == std::trunc(v) && std::fabs(v) < 9e18)
            sqlite3_result_int64(ctx, qint64(v));
        else
            sqlite3_result_double(ctx, v);
    }
    void SetValue(int i) const {
        // Passes the argument through with its storage class; a '' argument is turned into a real
        // Null.
        if (Null(i)) return SetNull();
        sqlite3_result_value(ctx, argv[i]);
    }
};

using Fn = void (*)(const Call&);

// User data for one registered name and arity. SQLite owns it and frees it through the destructor
// given at registration.
struct Registration {
    NlsSettings* nls;
    Fn fn;
};

// This is the single entry point SQLite calls for every function here. Any Exception or
// std::exception is turned into sqlite3_result_error, so no C++ exception crosses SQLite's C
// frames. The statement then fails with the ORA- message, which is what the tests match. A length
// of -1 means the text ends at its terminating zero.
void Dispatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* r = static_cast<Registration*>(sqlite3_user_data(ctx));
    try {
        Call c{ctx, argc, argv, *r->nls};
        r->fn(c);
    } catch (const Exception& e) {
        QByteArray m = e.Message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- Null handling and comparisons ----

void Nvl(const Call& c) { c.SetValue(c.Null(0) ? 1 : 0); }
// A non-Null first argument selects the second argument (index 1); a Null one selects the third.
void Nvl2(const Call& c) { c.SetValue(c.Null(0) ? 2 : 1); }

// Equality as DECODE needs it. Two Nulls match, and a Null matches nothing else. Two numbers
// compare as doubles, and two texts compare as text. A number against a text compares as numbers,
// so DECODE(1, '1', ...) matches. If the text is no number, the conversion's EDatabaseError makes
// both sides compare as their text forms.
bool SameValue(const Call& c, int a, int b) {
    bool na = c.Null(a), nb = c.Null(b);
    if (na || nb) return na && nb;
    if (c.Numeric(a) && c.Numeric(b)) return c.Num(a) == c.Num(b);
    if (!c.Numeric(a) && !c.Numeric(b)) return c.RawText(a) == c.RawText(b);
    try {
        return c.Num(a) == c.Num(b);
    } catch (const EDatabaseError&) {
        return c.Text(a) == c.Text(b);
    }
}

// Keys of the CASE a DECODE becomes: both sides compare as the first search
// value's type, and Null meets Null (a one-byte blob no key value takes).
void DecodeNullKey(const Call& c) {
    // Static storage keeps the byte alive after the call, which SQLITE_STATIC requires.
    static const char zero = 0;
    sqlite3_result_blob(c.ctx, &zero, 1, SQLITE_STATIC);
}

// A numeric key passes through unchanged. A text key is converted to a double when it parses as a
// number.
void DecodeKeyNumber(const Call& c) {
    if (c.Null(0)) return DecodeNullKey(c);
    if (c.Numeric(0)) return sqlite3_result_value(c.ctx, c.argv[0]);
    try {
        sqlite3_result_double(c.ctx, c.Num(0));
    } catch (const EDatabaseError&) {
        sqlite3_result_value(c.ctx, c.argv[0]);  // meets no number
    }
}

void DecodeKeyText(const Call& c) {
    if (c.Null(0)) return DecodeNullKey(c);
    // A number is rendered the way TO_CHAR(n) writes it, so a numeric key can equal a text search
    // value.
    c.SetText(c.Text(0));
}

void Decode(const Call& c) {
    // The arguments are the expression, then pairs of search value and result, then an optional
    // default; fewer than three fail with code 938.
    if (c.argc < 3) Fail(938, "not enough arguments for function");
    // The loop only takes complete pairs. For DECODE(3, 1, 'um', 2, 'dois', 'outro'), argc is 6,
    // so it checks i = 1 and i = 3 and stops at i = 5.
    for (int i = 1; i + 1 < c.argc; i += 2)
        if (SameValue(c, 0, i)) return c.SetValue(i + 1);
    // An even argc means a default is left over, here index 5 ('outro'). With argc 5 there is no
    // default and the result is Null.
    if (c.argc % 2 == 0) return c.SetValue(c.argc - 1);
    c.SetNull();
}

// Compares as the first argument's type: numbers (and dates) or texts.
void Extreme(const Call& c, bool greatest) {
    if (c.argc < 1) Fail(938, "not enough arguments for function");
    // One Null argument makes the whole result Null, as GREATEST(1, NULL, 2) shows.
    if (c.AnyNull()) return c.SetNull();
    // When the first argument is a number, every argument compares as a double. A text is read as
    // a number or, failing that, as a date in the session format. If both fail, the bare throw
    // rethrows the number error, so GREATEST(1, 'x') fails with ORA-01722.
    if (c.Numeric(0)) {
        auto value = [&](int i) {
            if (c.Numeric(i)) return c.Num(i);
            try {
                return c.Num(i);
            } catch (const EDatabaseError&) {
                try {
                    return c.Date(i);  // a date in text against a date
                } catch (const EDatabaseError&) {
                }
                throw;
            }
        };
        // The comparison is strict, so on a tie the earliest argument wins.
        int best = 0;
        double bestValue = value(0);
        for (int i = 1; i < c.argc; ++i) {
            double v = value(i);
            if (greatest ? v > bestValue : v < bestValue) {
                best = i;
                bestValue = v;
            }
        }
        // A numeric winner passes through with its own storage class. A winner that was text is
        // written as its converted number, so GREATEST(2, '10') gives 10.
        if (c.Numeric(best)) return c.SetValue(best);
        return c.SetNumber(bestValue);
    }
    QString bestText = c.Text(0);
    for (int i = 1; i < c.argc; ++i) {
        QString t = c.Text(i);
        // QString::compare orders by UTF-16 code unit values and is not locale-aware.
        int cmp = t.compare(bestText);
        if (greatest ? cmp > 0 : cmp < 0) bestText = t;
    }
    c.SetText(bestText);
}
void Greatest(const Call& c) { Extreme(c, true); }
void Least(const Call& c) { Extreme(c, false); }

// ---- numbers ----

int Places(const Call& c) { return c.argc > 1 ? int(std::clamp<qint64>(c.Int(1), -200, 200)) : 0; }

// Selects the date path of TRUNC or ROUND only for a non-empty TEXT second argument that
// IsDateRoundFormat accepts. Any other second argument is a count of places, which is why
// TRUNC(SYSDATE(), 'XX') fails as an invalid number.
bool DateFormatArg(const Call& c) {
    return c.argc == 2 && c.Type(1) == SQLITE_TEXT && !c.Null(1) && IsDateRoundFormat(c.RawText(1));
}

void TruncFn(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    if (DateFormatArg(c)) return c.SetDate(TruncDate(c.Date(0), c.RawText(1)));
    Decimal x = c.Dec(0);
    // Places clamps the count to the range -200 to 200, and a negative count works left of the
    // point, so TRUNC(1789, -2) gives 1700.
    x.Trunc(Places(c));
    c.SetDec(x);
}

void RoundFn(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    if (DateFormatArg(c)) return c.SetDate(RoundDate(c.Date(0), c.RawText(1)));
    Decimal x = c.Dec(0);
    // Rounding happens on the decimal digits, not on the binary double; the tests expect
    // ROUND(1.005, 2) to give 1.01.
    x.Round(Places(c));
    c.SetDec(x);
}

void TruncDateFn(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    // With no format the day is truncated to its midnight ('DD'). Text() lets a numeric format
    // argument be rendered as text.
    c.SetDate(TruncDate(c.Date(0), c.argc > 1 ? c.Text(1) : QStringLiteral("DD")));
}

void RoundDateFn(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    c.SetDate(RoundDate(c.Date(0), c.argc > 1 ? c.Text(1) : QStringLiteral("DD")));
}

// Counts the digits after the decimal point; Mod uses it to choose its scale.
int FracPlaces(const Decimal& x) { return int(x.FracDigits().size()); }

void Mod(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    // With two integers, C++ % truncates, so the sign follows the dividend: MOD(-10, 3) gives -1
    // and MOD(10, -3) gives 1.
    if (c.Type(0) == SQLITE_INTEGER && c.Type(1) == SQLITE_INTEGER) {
        qint64 m = sqlite3_value_int64(c.argv[0]), n = sqlite3_value_int64(c.argv[1]);
        // A zero divisor returns the dividend, as Oracle's MOD does.
        if (n == 0) return c.SetInt(m);
        // A divisor of -1 always gives 0, and handling it here keeps INT64_MIN % -1 from
        // overflowing.
        if (n == -1) return c.SetInt(0);
        return c.SetInt(m % n);
    }
    Decimal dm = c.Dec(0), dn = c.Dec(1);
    // A zero divisor returns the dividend here as well.
    if (dn.IsZero()) return c.SetDec(dm);
    // Exact in scaled integers when both fit: MOD(5.5, 0.1) is 0, as on a NUMBER.
    const int places = std::max(FracPlaces(dm), FracPlaces(dn));
    // Both operands are shifted right by the same number of places to make them integers; a zero
    // dividend is left as it is.
    Decimal sm = dm, sn = dn;
    if (!sm.IsZero()) sm.point += places;
    sn.point += places;
    qint64 in;
    // If the scaled divisor does not fit int64, or the scaled dividend's point is beyond 4000, the
    // code falls back to the double path below.
    if (sn.ToInt64(in) && sm.point <= 4000) {
        // Long division of the dividend's digits; r * 10 + 9 stays below 2^64 for |n| < 10^18.
        const unsigned long long divisor = static_cast<unsigned long long>(in < 0 ? -in : in);
        unsigned long long r = 0;
        // Reduces the dividend digit by digit modulo the divisor, so MOD(1e20, 7) gives the exact
        // 2.
        for (char digit : sm.IntDigits()) r = (r * 10 + static_cast<unsigned long long>(digit - '0')) % divisor;
        Decimal out = Decimal::FromInt(static_cast<qint64>(r));
        out.neg = dm.neg && r != 0;
        // The remainder takes the dividend's sign and is shifted back. Example: MOD(-7.5, 2) uses
        // 1 place, so r = 75 % 20 = 15, which becomes -1.5.
        if (!out.IsZero()) out.point -= places;
        return c.SetDec(out);
    }
    // The quotient is truncated to an integer, and the remainder is rounded to the operands'
    // largest number of fraction digits to remove binary noise.
    double m = dm.ToDouble(), n = dn.ToDouble();
    Decimal q = Decimal::FromDouble(m / n);
    q.Trunc(0);
    Decimal r = Decimal::FromDouble(m - n * q.ToDouble());
    r.Round(std::max(FracPlaces(dm), FracPlaces(dn)));
    c.SetDec(r);
}

// a / b as Oracle divides: never integer division, and a zero divisor is an error.
void Div(const Call& c) {
    // The Null check comes before the divisor check, so ORA_DIV(NULL, 0) is Null and not an error.
    if (c.AnyNull()) return c.SetNull();
    const double n = c.Num(1);
    if (n == 0) Fail(1476, "divisor is equal to zero");
    c.SetNumber(c.Num(0) / n);
}

void Sign(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    double v = c.Num(0);
    // The result is always the integer 1, -1 or 0.
    c.SetInt(v > 0 ? 1 : v < 0 ? -1 : 0);
}

void Abs(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    if (c.Type(0) == SQLITE_INTEGER) {
        qint64 v = sqlite3_value_int64(c.argv[0]);
        // INT64_MIN has no positive int64, so its magnitude is written through SetNumber. At
        // 9.2e18 it is not below 9e18, so it is stored as a double.
        if (v == std::numeric_limits<qint64>::min()) return c.SetNumber(-double(v));
        return c.SetInt(v < 0 ? -v : v);
    }
    // A FLOAT argument gives its magnitude as a double, stored unchanged.
    if (c.Type(0) == SQLITE_FLOAT) return c.SetDate(std::fabs(c.Num(0)));
    // A text argument is parsed as a decimal and only its sign is cleared.
    Decimal x = c.Dec(0);
    x.neg = false;
    c.SetDec(x);
}

void Ceil(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    // An integer is already whole, so it passes through unchanged.
    if (c.Type(0) == SQLITE_INTEGER) return c.SetValue(0);
    // SetNumber stores the whole result as INTEGER when it fits, so CEIL(1.1) gives 2.
    c.SetNumber(std::ceil(c.Dec(0).ToDouble()));
}

void Floor(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    if (c.Type(0) == SQLITE_INTEGER) return c.SetValue(0);
    c.SetNumber(std::floor(c.Dec(0).ToDouble()));
}

void Power(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    double m = c.Num(0), n = c.Num(1);
    // A negative base with a fractional exponent fails with ORA-01428 and quotes the base, as in
    // POWER(-8, 0.5).
    if (m < 0 && n != std::trunc(n)) OutOfRange(c.Text(0));
    double r = std::pow(m, n);
    c.SetNumber(r);
}

void Sqrt(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    double v = c.Num(0);
    // A negative argument fails with ORA-01428 and quotes the argument as TO_CHAR would write it,
    // for example '-1'.
    if (v < 0) OutOfRange(c.Text(0));
    c.SetNumber(std::sqrt(v));
}

// ---- conversions ----

void ToChar(const Call& c) {
    // A Null value or a Null format gives Null; a Null third argument only drops the NLS override.
    if (c.Null(0) || (c.argc > 1 && c.Null(1))) return c.SetNull();
    if (c.argc == 1) return c.SetText(c.Text(0));
    const QString fmt = c.RawText(1);
    // A copy, so an NLS parameter in the call never changes the session settings.
    const NlsSettings nls = c.argc > 2 && !c.Null(2) ? ApplyNlsParam(c.nls, c.RawText(2)) : c.nls;
    // Whether the mask is a number mask or a date mask is decided at run time, so a format built
    // by an expression or bound as a parameter still works.
    if (OracleIsNumberFormat(fmt)) return c.SetText(FormatNumberDecimal(c.Dec(0), fmt, nls));
    // A numeric value is taken as a day number; a text value is parsed with the date format in
    // effect for this call.
    double d = c.Numeric(0) ? c.Num(0) : OracleToDate(c.RawText(0), nls.dateFormat, nls);
    c.SetText(OracleToChar(d, fmt, nls));
}

void ToCharDate(const Call& c) {
    if (c.Null(0) || (c.argc > 1 && c.Null(1))) return c.SetNull();
    const NlsSettings nls = c.argc > 2 && !c.Null(2) ? ApplyNlsParam(c.nls, c.RawText(2)) : c.nls;
    // Without a format the date is written in NLS_DATE_FORMAT, so under the default settings it
    // shows only the date.
    c.SetText(OracleToChar(c.Date(0), c.argc > 1 ? c.RawText(1) : nls.dateFormat, nls));
}

void ToDate(const Call& c) {
    if (c.Null(0) || (c.argc > 1 && c.Null(1))) return c.SetNull();
    // Only a number with no format is taken as a day number. With a format, Text() renders it
    // first, so TO_DATE(20231231, 'YYYYMMDD') parses "20231231".
    if (c.Numeric(0) && c.argc == 1) return c.SetDate(c.Num(0));
    const QString fmt = c.argc > 1 ? c.RawText(1) : c.nls.dateFormat;
    c.SetDate(OracleToDate(c.Text(0), fmt, c.nls, c.argc > 2 && !c.Null(2) ? c.RawText(2) : QString()));
}

void ToNumber(const Call& c) {
    if (c.Null(0) || (c.argc > 1 && c.Null(1))) return c.SetNull();
    // A number passes through unchanged, whatever format or NLS parameter is given.
    if (c.Numeric(0)) return c.SetValue(0);
    // Without a format the value is parsed as an exact decimal; with a format OracleToNumber
    // returns a double.
    if (c.argc == 1) return c.SetDec(c.Dec(0));
    c.SetDec(Decimal::FromDouble(
        OracleToNumber(c.RawText(0), c.RawText(1), c.nls, c.argc > 2 && !c.Null(2) ? c.RawText(2) : QString())));
}

// ---- dates ----

double WithTime(qint64 day, const DateParts& p) { return double(day) + (p.hh * 3600 + p.mi * 60 + p.ss) / 86400.0; }

void AddMonths(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    DateParts p = SplitDate(c.Date(0));
    // Months are counted as y*12 + (m-1) so the offset can cross years. FloorDiv rounds down for
    // negative totals, and the +1 turns the remainder back into a month from 1 to 12.
    qint64 total = qint64(p.y) * 12 + (p.m - 1) + c.Int(1);
    qint64 ny = FloorDiv(total, 12);
    int nm = int(total - ny * 12) + 1;
    // Fails with code 1841 when the resulting year is out of range or is 0.
    if (ny < -4712 || ny > 9999 || ny == 0)
        Fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    int last = MonthDays(int(ny), nm);
    // The last day of a month maps to the last day of the target month; other days are capped. So
    // 28/02/2023 plus 1 gives 31/03, while 31/01/2023 plus 1 gives 28/02.
    int nd = p.d == MonthDays(p.y, p.m) ? last : std::min(p.d, last);
    c.SetDate(WithTime(DaysFromCivil(int(ny), nm, nd), p));
}

void LastDay(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    DateParts p = SplitDate(c.Date(0));
    // WithTime carries the time of day over to the result.
    c.SetDate(WithTime(DaysFromCivil(p.y, p.m, MonthDays(p.y, p.m)), p));
}

void MonthsBetween(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    DateParts a = SplitDate(c.Date(0)), b = SplitDate(c.Date(1));
    qint64 months = (qint64(a.y) - b.y) * 12 + (a.m - b.m);
    bool aLast = a.d == MonthDays(a.y, a.m), bLast = b.d == MonthDays(b.y, b.m);
    // The same day of month, or the last day in both months, gives a whole INTEGER number of
    // months.
    if (a.d == b.d || (aLast && bLast)) return c.SetInt(months);
    double ta = a.d + (a.hh * 3600 + a.mi * 60 + a.ss) / 86400.0;
    double tb = b.d + (b.hh * 3600 + b.mi * 60 + b.ss) / 86400.0;
    // Otherwise the difference in day-plus-time counts against a 31-day month: from 01/01/1995 to
    // 02/02/1995 gives 1 + 1/31 = 1.032258.
    c.SetDec(Decimal::FromDouble(double(months) + (ta - tb) / 31.0));
}

void NextDay(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    DateParts p = SplitDate(c.Date(0));
    const DateLanguage& lang = Language(c.nls.dateLanguage);
    // The name is matched by prefix against the folded short day names of NLS_DATE_LANGUAGE, so
    // 'SEGUNDA' and 'sexta-feira' both match.
    const QString name = Fold(c.Text(1).trimmed());
    int target = -1;
    for (int i = 0; i < 7 && target < 0; ++i)
        if (name.startsWith(Fold(lang.daysShort[i]))) target = i + 1;  // what follows the abbreviation is ignored
    if (target < 0) Fail(1846, "not a valid day of the week");
    int delta = (target - WeekDay(p.day) + 7) % 7;
    // NEXT_DAY is strictly after the date: a delta of 0 becomes 7, so a Friday with 'sexta-feira'
    // moves one week on.
    c.SetDate(WithTime(p.day + (delta == 0 ? 7 : delta), p));
}

double SessionNow(const Call& c) { return Today(c.nls); }

// SYSDATE is a DATE: whole seconds.
void Sysdate(const Call& c) {
    // Rounding to milliseconds first keeps a value just below a second boundary, caused by binary
    // fractions, from losing that second; the floor then drops the fraction of a second.
    const double ms = std::round(SessionNow(c) * 86400000.0);
    c.SetDate(std::floor(ms / 1000.0) / 86400.0);
}
// Unlike SYSDATE, this value is not rounded to whole seconds.
void Systimestamp(const Call& c) { c.SetDate(SessionNow(c)); }

// ---- texts ----

void Pad(const Call& c, bool left) {
    // A Null pad text, including '', makes the result Null, as in LPAD('abc', 5, '').
    if (c.AnyNull()) return c.SetNull();
    // A VARCHAR2 in SQL holds at most 4000 characters; longer results are cut there.
    const qint64 n = std::min<qint64>(c.Int(1), 4000);
    if (n <= 0) return c.SetNull();
    QString s = c.Text(0);
    // A source at least n long is cut to its first n characters for both LPAD and RPAD, so
    // LPAD('abc', 2) gives "ab".
    if (s.size() >= n) return c.SetText(s.left(n));
    const QString pad = c.argc > 2 ? c.Text(2) : QStringLiteral(" ");
    QString fill;
    const qint64 need = n - s.size();
    while (fill.size() < need) fill += pad;
    fill.truncate(need);
    c.SetText(left ? fill + s : s + fill);
}
void Lpad(const Call& c) { Pad(c, true); }
void Rpad(const Call& c) { Pad(c, false); }

void Instr(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    const QString s = c.Text(0), sub = c.Text(1);
    qint64 pos = c.argc > 2 ? c.Int(2) : 1;
    qint64 occ = c.argc > 3 ? c.Int(3) : 1;
    // An occurrence of 0 or less fails with ORA-01428; this check comes before the zero-position
    // case.
    if (occ <= 0) OutOfRange(QString::number(occ));
    if (pos == 0) return c.SetInt(0);
    qint64 idx = -1;
    if (pos > 0) {
        if (pos > s.size()) return c.SetInt(0);
        qint64 from = pos - 1;
        for (qint64 k = 0; k < occ; ++k) {
            idx = s.indexOf(sub, from);
            if (idx < 0) return c.SetInt(0);
            // The next search starts one past the last match, so overlapping matches count:
            // INSTR('AAA', 'AA', 1, 2) gives 2.
            from = idx + 1;
        }
    } else {
        // A negative position counts from the end and searches backward. In 'CORPORATE FLOOR' with
        // -3, from = 12, so the matches found are at 4 and then 1, and the result is 2.
        qint64 from = s.size() + pos;
        if (from < 0) return c.SetInt(0);
        for (qint64 k = 0; k < occ; ++k) {
            if (from < 0) return c.SetInt(0);
            idx = s.lastIndexOf(sub, from);
            if (idx < 0) return c.SetInt(0);
            from = idx - 1;
        }
    }
    c.SetInt(idx + 1);
}

void Substr(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    const QString s = c.Text(0);
    qint64 len = s.size();
    qint64 pos = c.Int(1);
    // Position 0 is treated as 1, and a negative position counts from the end: for
    // SUBSTR('ABCDEFG', -3, 2), len 7 gives pos 5, so the result is "EF".
    if (pos == 0) pos = 1;
    if (pos < 0) pos = len + pos + 1;
    if (pos < 1 || pos > len) return c.SetNull();
    if (c.argc > 2) {
        qint64 n = c.Int(2);
        if (n < 1) return c.SetNull();
        // The count is capped at len before mid; a start outside the text or a count below 1 has
        // already given Null.
        return c.SetText(s.mid(pos - 1, std::min<qint64>(n, len)));
    }
    c.SetText(s.mid(pos - 1));
}

void Length(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    // Counts UTF-16 code units of the text form, so LENGTH(0.5) is the length of ",5", which is 2.
    c.SetInt(c.Text(0).size());
}

// set is a set of characters, not a substring; when everything is trimmed the caller's SetText
// turns the empty result into Null.
QString TrimSet(const QString& s, const QString& set, bool leading, bool trailing) {
    int a = 0, b = int(s.size());
    if (leading)
        while (a < b && set.contains(s[a])) ++a;
    if (trailing)
        while (b > a && set.contains(s[b - 1])) --b;
    return s.mid(a, b - a);
}

void Trim(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    c.SetText(TrimSet(c.Text(0), c.argc > 1 ? c.Text(1) : QStringLiteral(" "), true, true));
}
void Ltrim(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    c.SetText(TrimSet(c.Text(0), c.argc > 1 ? c.Text(1) : QStringLiteral(" "), true, false));
}
void Rtrim(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    c.SetText(TrimSet(c.Text(0), c.argc > 1 ? c.Text(1) : QStringLiteral(" "), false, true));
}

// ORA_TRIM(mode, char, s): TRIM(LEADING|TRAILING|BOTH char FROM s) as the driver rewrites it.
void OraTrim(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    // The mode is matched without regard to case or surrounding spaces; any other mode fails with
    // code 907.
    const QString mode = c.Text(0).trimmed().toUpper();
    const QString ch = c.Text(1);
    // The trim character must be exactly one character, or the call fails with code 30001.
    if (ch.size() != 1) Fail(30001, "trim set should have only one character");
    bool leading = mode == QLatin1String("LEADING") || mode == QLatin1String("BOTH");
    bool trailing = mode == QLatin1String("TRAILING") || mode == QLatin1String("BOTH");
    if (!leading && !trailing) Fail(907, "missing right parenthesis");
    c.SetText(TrimSet(c.Text(2), ch, leading, trailing));
}

void Replace(const Call& c) {
    // Only a Null source gives Null; a Null search leaves the source as it is, and a Null or
    // missing replacement deletes each match.
    if (c.Null(0)) return c.SetNull();
    QString s = c.Text(0);
    if (c.Null(1)) return c.SetText(s);
    const QString with = c.argc > 2 && !c.Null(2) ? c.Text(2) : QString();
    // A result that ends up empty, such as REPLACE('aaa', 'a'), is Null.
    c.SetText(s.replace(c.Text(1), with));
}

void Translate(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    const QString s = c.Text(0), from = c.Text(1), to = c.Text(2);
    QString out;
    out.reserve(s.size());
    for (QChar ch : s) {
        // The first position in from decides. Characters of from beyond the length of to are
        // deleted, so TRANSLATE('1.234,56', ',.', '.') gives "1234.56".
        qsizetype i = from.indexOf(ch);
        if (i < 0)
            out += ch;
        else if (i < to.size())
            out += to[i];
    }
    c.SetText(out);
}

void Initcap(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    QString s = c.Text(0).toLower();
    bool start = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Every character that is not a letter or digit starts a new word, so 'silva-costa'
        // becomes "Silva-Costa"; all other letters are lowered first.
        if (s[i].isLetterOrNumber()) {
            if (start) s[i] = s[i].toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    c.SetText(s);
}

void Upper(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    c.SetText(c.Text(0).toUpper());
}
void Lower(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    c.SetText(c.Text(0).toLower());
}

// Codes above 127 follow the Windows Latin-1 code page, the ERP's database character set.
const char16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

void Chr(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    qint64 n = c.Int(0);
    // Codes above 255 are read as the character's UTF-8 bytes, most significant byte first. If
    // they decode to one valid character, that character is used; otherwise only the low byte is
    // kept.
    if (n < 0 || n > 0xFFFFFFFFLL) OutOfRange(QString::number(n));
    if (n > 255) {
        // A multi-byte code is the character's UTF-8 bytes.
        QByteArray bytes;
        for (qint64 v = n; v > 0; v >>= 8) bytes.prepend(char(v & 0xFF));
        QString s = QString::fromUtf8(bytes);
        if (s.size() == 1 && s[0] != QChar::ReplacementCharacter) return c.SetText(s);
        n &= 0xFF;
    }
    // Code 0 gives a one-byte text holding the zero byte, so it is not empty and therefore not
    // Null.
    if (n == 0) return sqlite3_result_text(c.ctx, "", 1, SQLITE_STATIC);
    // Codes 0x80 to 0x9F go through kCp1252High; the other codes up to 255 are taken as the
    // Unicode code point of the same value.
    QChar ch = n >= 0x80 && n < 0xA0 ? QChar(kCp1252High[n - 0x80]) : QChar(char16_t(n));
    c.SetText(QString(ch));
}

void Ascii(const Call& c) {
    if (c.AnyNull()) return c.SetNull();
    // AnyNull has ruled out '', so index 0 exists. Only the first UTF-16 unit is read.
    char16_t u = c.Text(0)[0].unicode();
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u && u > 0xFF) return c.SetInt(0x80 + i);
    c.SetInt(u);
}

void Concat(const Call& c) {
    QString out;
    for (int i = 0; i < c.argc; ++i)
        if (!c.Null(i)) out += c.Text(i);
    c.SetText(out);
}

// An arity of -1 registers a function that takes any number of arguments. Only the clock functions
// are registered as non-deterministic, so SQLite may not treat their results as constants.
struct Entry {
    const char* name;
    std::initializer_list<int> arities;
    Fn fn;
    bool deterministic = true;
};

}  // namespace

// Each name and arity gets its own Registration, because SQLite keeps separate user data and a
// separate destructor for each. Only the nls pointer is stored and it is read on every call, so
// later changes to the settings apply without registering again.
void RegisterOracleFunctions(sqlite3* db, NlsSettings* nls) {
    const Entry entries[] = {
        {"NVL", {2}, Nvl},
        {"NVL2", {3}, Nvl2},
        {"DECODE", {-1}, Decode},
        {"ORA_DKEY_N", {1}, DecodeKeyNumber},
        {"ORA_DKEY_S", {1}, DecodeKeyText},
        {"GREATEST", {-1}, Greatest},
        {"LEAST", {-1}, Least},
        {"TRUNC", {1, 2}, TruncFn},
        {"ROUND", {1, 2}, RoundFn},
        {"ORA_TRUNC_DATE", {1, 2}, TruncDateFn},
        {"ORA_ROUND_DATE", {1, 2}, RoundDateFn},
        {"MOD", {2}, Mod},
        {"ORA_DIV", {2}, Div},
        {"SIGN", {1}, Sign},
        {"ABS", {1}, Abs},
        {"CEIL", {1}, Ceil},
        {"FLOOR", {1}, Floor},
        {"POWER", {2}, Power},
        {"SQRT", {1}, Sqrt},
        {"TO_CHAR", {1, 2, 3}, ToChar},
        {"ORA_TO_CHAR_DATE", {1, 2, 3}, ToCharDate},
        {"TO_DATE", {1, 2, 3}, ToDate},
        {"TO_NUMBER", {1, 2, 3}, ToNumber},
        {"ADD_MONTHS", {2}, AddMonths},
        {"LAST_DAY", {1}, LastDay},
        {"MONTHS_BETWEEN", {2}, MonthsBetween},
        {"NEXT_DAY", {2}, NextDay},
        {"SYSDATE", {0}, Sysdate, false},
        {"SYSTIMESTAMP", {0}, Systimestamp, false},
        {"ORA_CURRENT_DATE", {0}, Sysdate, false},
        {"ORA_CURRENT_TIMESTAMP", {0}, Systimestamp, false},
        {"LPAD", {2, 3}, Lpad},
        {"RPAD", {2, 3}, Rpad},
        {"INSTR", {2, 3, 4}, Instr},
        {"SUBSTR", {2, 3}, Substr},
        {"LENGTH", {1}, Length},
        {"TRIM", {1, 2}, Trim},
        {"LTRIM", {1, 2}, Ltrim},
        {"RTRIM", {1, 2}, Rtrim},
        {"ORA_TRIM", {3}, OraTrim},
        {"REPLACE", {2, 3}, Replace},
        {"TRANSLATE", {3}, Translate},
        {"INITCAP", {1}, Initcap},
        {"UPPER", {1}, Upper},
        {"LOWER", {1}, Lower},
        {"CHR", {1}, Chr},
        {"ASCII", {1}, Ascii},
        {"CONCAT", {-1}, Concat},
    };
    for (const Entry& e : entries) {
        for (int arity : e.arities) {
            auto* r = new Registration{nls, e.fn};
            int flags = SQLITE_UTF8 | (e.deterministic ? SQLITE_DETERMINISTIC : 0);
            // The lambda captures nothing, so it converts to the destructor function pointer.
            // SQLite calls it when the function is replaced or the connection closes.
            sqlite3_create_function_v2(db, e.name, arity, flags, r, Dispatch, nullptr, nullptr,
                                       [](void* p) { delete static_cast<Registration*>(p); });
        }
    }
    RegisterOracleRegex(db);
}

// The name is uppercased again, so callers may pass any case. Fixed-type functions are found in
// the lists. TRUNC, ROUND, ABS, CEIL, FLOOR and MOD keep an integer or date argument type. NVL,
// COALESCE, NVL2, GREATEST, LEAST and DECODE take the first known type of the arguments whose
// value they return, matching the selection the SQL functions perform.
FieldType OracleFunctionResultType(const QString& upperName, const std::vector<FieldType>& argTypes) {
    const QString n = upperName.toUpper();
    auto arg = [&](size_t i) { return i < argTypes.size() ? argTypes[i] : FieldType::Unknown; };
    auto isDate = [](FieldType t) { return t == FieldType::Date || t == FieldType::DateTime; };
    auto isInt = [](FieldType t) { return t == FieldType::Integer || t == FieldType::LargeInt; };
    static const QStringList strings = {"TO_CHAR", "ORA_TO_CHAR_DATE", "LPAD", "RPAD", "SUBSTR", "REPLACE",
                                        "TRANSLATE", "INITCAP", "UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM",
                                        "ORA_TRIM", "CHR", "CONCAT", "REGEXP_REPLACE", "REGEXP_SUBSTR"};
    static const QStringList dates = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "SYSDATE",
                                      "ORA_TRUNC_DATE", "ORA_ROUND_DATE", "ORA_CURRENT_DATE"};
    static const QStringList ints = {"LENGTH", "INSTR", "ASCII", "SIGN", "REGEXP_LIKE", "REGEXP_INSTR",
                                     "REGEXP_COUNT"};
    static const QStringList floats = {"TO_NUMBER", "MONTHS_BETWEEN", "POWER", "SQRT", "ORA_DIV"};
    if (strings.contains(n)) return FieldType::String;
    if (dates.contains(n)) return FieldType::Date;
    if (n == QLatin1String("SYSTIMESTAMP") || n == QLatin1String("ORA_CURRENT_TIMESTAMP")) return FieldType::DateTime;
    if (ints.contains(n)) return FieldType::Integer;
    if (floats.contains(n)) return FieldType::Float;
    if (n == QLatin1String("TRUNC") || n == QLatin1String("ROUND")) {
        if (isDate(arg(0))) return FieldType::Date;
        if (isInt(arg(0))) return arg(0);
        return FieldType::Float;
    }
    if (n == QLatin1String("ABS") || n == QLatin1String("CEIL") || n == QLatin1String("FLOOR"))
        return isInt(arg(0)) ? arg(0) : FieldType::Float;
    if (n == QLatin1String("MOD"))
        return isInt(arg(0)) && isInt(arg(1)) ? FieldType::Integer : FieldType::Float;
    if (n == QLatin1String("NVL") || n == QLatin1String("COALESCE")) {
        for (FieldType t : argTypes)
            if (t != FieldType::Unknown) return t;
        return FieldType::Unknown;
    }
    if (n == QLatin1String("NVL2")) return arg(1) != FieldType::Unknown ? arg(1) : arg(2);
    if (n == QLatin1String("GREATEST") || n == QLatin1String("LEAST")) return arg(0);
    if (n == QLatin1String("DECODE")) {
        // Result positions are 2, 4, and so on. An even count of at least 4 ends in a default,
        // checked last: for (expr, s, r, default), index 2 is tried first and then index 3.
        for (size_t i = 2; i < argTypes.size(); i += 2)
            if (argTypes[i] != FieldType::Unknown) return argTypes[i];
        if (argTypes.size() >= 4 && argTypes.size() % 2 == 0) return argTypes.back();
        return FieldType::Unknown;
    }
    return FieldType::Unknown;
}

}  // namespace db::sqlite
