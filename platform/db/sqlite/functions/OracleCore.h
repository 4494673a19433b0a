#pragma once
// Internals shared by the format models and the SQL functions: decimal
// rounding, the calendar on day numbers, the NLS date language.
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

namespace db::sqlite::ora {

// Raises EDatabaseError("ORA-01722: invalid number", 1722).
[[noreturn]] void Fail(int code, const char* text);

// A decimal value: 0.digits x 10^point, digits without leading or trailing zeros.
// Doubles come in through their shortest text cut to 15 significant digits, so
// ROUND(1.005, 2) sees 1.005 and 0.1 + 0.2 prints as 0.3, as a NUMBER would.
struct Decimal {
    bool neg = false;
    std::string digits;
    int point = 0;

    static Decimal FromDouble(double v, int significant = 15);
    static Decimal FromInt(qint64 v);
    bool IsZero() const { return digits.empty(); }
    void Round(int places);  // half away from zero; places < 0 rounds left of the point
    void Trunc(int places);
    double ToDouble() const;
    bool ToInt64(qint64& out) const;  // integral and in range
    std::string IntDigits() const;    // "" when the integer part is zero
    std::string FracDigits() const;   // after the point, no trailing zeros
    void Normalize();
};

// Calendar on day numbers (days since 1899-12-30), proleptic Gregorian.
qint64 DaysFromCivil(int y, int m, int d);
void CivilFromDays(qint64 days, int& y, int& m, int& d);
int MonthDays(int y, int m);
bool Leap(int y);
int WeekDay(qint64 days);  // 1 = Sunday .. 7 = Saturday
int IsoWeek(qint64 days, int* isoYear = nullptr);
qint64 FloorDiv(qint64 a, qint64 b);

struct DateParts {
    qint64 day = 0;  // day number of the date part
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0;
    int ms = 0;
};
DateParts SplitDate(double dayNumber);  // to the second; ms kept apart for FF
double JoinDate(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0);

// Names in a date language, January/Sunday first.
struct DateLanguage {
    QStringList months, monthsShort, days, daysShort;
    int monthWidth = 9, dayWidth = 9;
};
const DateLanguage& Language(const QString& nlsDateLanguage);
// Upper case with the accents taken off, for matching names typed by users.
QString Fold(const QString& s);

// The session settings with an NLS parameter string applied.
NlsSettings ApplyNlsParam(const NlsSettings& nls, const QString& nlsParam);

double Today(const NlsSettings& nls);  // the session clock, as a day number

// Date TRUNC/ROUND with an Oracle format ('DD', 'MM', 'YYYY', 'Q', 'IW', 'HH', 'MI', 'D' ...).
double TruncDate(double dayNumber, const QString& fmt);
double RoundDate(double dayNumber, const QString& fmt);
bool IsDateRoundFormat(const QString& fmt);

}  // namespace db::sqlite::ora

namespace db::sqlite::ora {
QString FormatNumberDecimal(const Decimal& v, const QString& fmt, const NlsSettings& nls);
QString PlainNumberText(const Decimal& v, const NlsSettings& nls);
Decimal ParsePlainNumber(const QString& text, const NlsSettings& nls);  // TO_NUMBER without a mask
}  // namespace db::sqlite::ora
