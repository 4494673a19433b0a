#pragma once
// Oracle's SQL functions as SQLite user functions, with Oracle's semantics:
// '' is Null, numbers round as decimals, dates are day numbers (days since
// 1899-12-30, the fraction is the time), errors carry Oracle's ORA- texts.
//
// A few Oracle forms cannot reach these functions untouched; the driver
// rewrites them:
//   TRIM([LEADING|TRAILING|BOTH] [c] FROM s) -> ORA_TRIM('LEADING', c, s)  (mode BOTH and
//     c ' ' when omitted; TRIM(s) itself is registered)
//   TRUNC(d) / ROUND(d[, f]) on a date     -> ORA_TRUNC_DATE(d[, f]) / ORA_ROUND_DATE(d[, f])
//     (TRUNC/ROUND with a text date format as second argument already work on dates, and
//     the number rule gives the same day for dates after 1899-12-30)
//   TO_CHAR(d) on a date                   -> ORA_TO_CHAR_DATE(d) (with a format, TO_CHAR
//     tells a date mask from a number mask at run time, literal or bound)
//   SYSDATE, SYSTIMESTAMP                  -> SYSDATE(), SYSTIMESTAMP()
//   CURRENT_DATE, CURRENT_TIMESTAMP        -> ORA_CURRENT_DATE(), ORA_CURRENT_TIMESTAMP()
//   a || b                                 -> CONCAT(a, b) (Null counts as '')
//   a / b                                  -> ORA_DIV(a, b) (SQLite divides integers as
//     integers and gives Null for a zero divisor; Oracle gives 3.5 and ORA-01476)
#include "platform/db/Driver.h"
#include <QChar>
#include <QString>
#include <functional>
#include <vector>

struct sqlite3;

namespace db::sqlite {

// The session's NLS parameters; ALTER SESSION and ORVEX.SET_NLS_PARAMETERS change them.
struct NlsSettings {
    QString dateFormat = QStringLiteral("DD/MM/RRRR");        // NLS_DATE_FORMAT
    QChar decimal = QLatin1Char(',');                         // NLS_NUMERIC_CHARACTERS ",."
    QChar group = QLatin1Char('.');
    QString currency = QStringLiteral("R$");                  // NLS_CURRENCY
    QString dateLanguage = QStringLiteral("BRAZILIAN PORTUGUESE");  // NLS_DATE_LANGUAGE
    // The clock SYSDATE reads, as a day number; empty = the runtime's Now().
    std::function<double()> now;
};

// Installs the functions on one connection. nls must outlive db.
void RegisterOracleFunctions(sqlite3* db, NlsSettings* nls);

// Result type of a call to one of these functions, given its argument types
// (Unknown where not known), for typing result columns. Unknown when the name
// is not one of ours.
FieldType OracleFunctionResultType(const QString& upperName, const std::vector<FieldType>& argTypes);

// The format models, for the driver's implicit conversions as well. All throw
// EDatabaseError with Oracle's ORA- text. nlsParam is the optional third
// argument of TO_CHAR/TO_NUMBER/TO_DATE ("NLS_NUMERIC_CHARACTERS = ',.'",
// "NLS_DATE_LANGUAGE = AMERICAN", "NLS_CURRENCY = 'R$'").
QString OracleToChar(double dayNumber, const QString& fmt, const NlsSettings& nls, const QString& nlsParam = {});
QString OracleToCharNumber(double value, const QString& fmt, const NlsSettings& nls, const QString& nlsParam = {});
// The text TO_CHAR(n) gives without a mask: ",5", "-12", "1234,75".
QString OracleNumberText(double value, const NlsSettings& nls);
double OracleToDate(const QString& text, const QString& fmt, const NlsSettings& nls, const QString& nlsParam = {});
double OracleToNumber(const QString& text, const QString& fmt, const NlsSettings& nls, const QString& nlsParam = {});
// True when fmt is a number format model (9, 0, G, D, FM, EEEE ...) rather than a date one.
bool OracleIsNumberFormat(const QString& fmt);

}  // namespace db::sqlite
