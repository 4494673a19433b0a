// Oracle's implicit conversion of bound text into DATE and NUMBER columns.
#include "platform/db/sqlite/SqliteInternal.h"
#include "platform/rtl/DateTime.h"
#include <QDate>

namespace db::sqlite {

#if !ORVEX_HAVE_ORACLE_FUNCTIONS
namespace {

// Reads the elements the session date formats use (DD MM YYYY RRRR YY RR
// HH24 HH MI SS); the text may stop after any element.
double ParseDate(const QString& text, const QString& fmtIn) {
    // The format is uppercased so that lowercase session formats match the element names below.
    const QString fmt = fmtIn.toUpper();
    int y = 0, m = 1, d = 1, hh = 0, mi = 0, ss = 0;
    int i = 0, f = 0;
    const int n = text.size();
    // Reads up to maxLen digits. Zero digits raises ORA-01858.
    auto num = [&](int maxLen) {
        int v = 0, len = 0;
        while (i < n && len < maxLen && text[i].isDigit()) {
            v = v * 10 + text[i].digitValue();
            ++i;
            ++len;
        }
        if (len == 0) RaiseOra(1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
        return std::pair<int, int>(v, len);
    };
    while (f < fmt.size()) {
        while (i < n && text[i].isSpace()) ++i;
        // Text that ends early stops the parse, so "01.02.2024" under "DD.MM.YYYY HH24:MI:SS"
        // gives midnight.
        if (i >= n) break;
        auto take = [&](const char* e) {
            if (fmt.mid(f).startsWith(QLatin1String(e))) {
                f += int(strlen(e));
                return true;
            }
            return false;
        };
        if (take("YYYY") || take("RRRR")) {
            auto [v, len] = num(4);
            // One or two digits use a pivot of 50: "49" gives 2049 and "50" gives 1950. More
            // digits are taken as written.
            y = len <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
        } else if (take("YY") || take("RR")) {
            auto [v, len] = num(4);
            y = len <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
        } else if (take("DD")) {
            d = num(2).first;
        } else if (take("MM")) {
            m = num(2).first;
        } else if (take("HH24") || take("HH")) {
            hh = num(2).first;
        } else if (take("MI")) {
            mi = num(2).first;
        } else if (take("SS")) {
            ss = num(2).first;
        } else {
            // A separator in the format matches any separator in the text.
            ++f;
            // At most one non-alphanumeric text character is consumed per format character. A
            // letter in the format that is not an element consumes nothing from the text.
            if (i < n && !text[i].isLetterOrNumber()) ++i;
        }
    }
    while (i < n && text[i].isSpace()) ++i;
    if (i < n) RaiseOra(1830, QStringLiteral("date format picture ends before converting entire input string"));
    if (m < 1 || m > 12) RaiseOra(1843, QStringLiteral("not a valid month"));
    // The day is checked against the real month length, so 29 in February 2023 raises ORA-01847.
    if (d < 1 || d > QDate(y, m, 1).daysInMonth()) RaiseOra(1847, QStringLiteral("day of month must be between 1 and last day of month"));
    if (hh > 23) RaiseOra(1850, QStringLiteral("hour must be between 0 and 23"));
    if (mi > 59) RaiseOra(1851, QStringLiteral("minutes must be between 0 and 59"));
    if (ss > 59) RaiseOra(1852, QStringLiteral("seconds must be between 0 and 59"));
    // The time becomes a fraction of a day: 12:00:00 adds 0.5.
    return EncodeDate(y, m, d) + (hh * 3600 + mi * 60 + ss) / 86400.0;
}

double ParseNumber(const QString& textIn, const NlsSettings& nls) {
    QString t = textIn.trimmed();
    // Only the session decimal separator is mapped to '.'. With decimal ',', "1,5" gives 1.5, but
    // "1.234,5" becomes "1.234.5" and raises ORA-01722.
    t.replace(nls.decimal, QLatin1Char('.'));
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok) RaiseOra(1722, QStringLiteral("invalid number"));
    return v;
}

}  // namespace
#endif

Variant ConvertForTarget(const Variant& v, FieldType target, const NlsSettings& nls) {
    const QString text = v.toString();
    // Empty text becomes a null value, following Oracle's rule that an empty string is NULL.
    if (text.isEmpty()) return Variant();
    if (IsDateType(target)) {
        // With a format such as "DD.MM.YYYY", the text "01.02.2024 13:05:00" is read as
        // "DD.MM.YYYY HH24:MI:SS".
        QString fmt = nls.dateFormat;
        // A time after the date is read even when the session format has none.
        if (!fmt.contains(QLatin1String("HH"), Qt::CaseInsensitive) && text.trimmed().contains(' '))
            fmt += QStringLiteral(" HH24:MI:SS");
#if ORVEX_HAVE_ORACLE_FUNCTIONS
        return Variant(OracleToDate(text, fmt, nls));
#else
        return Variant(ParseDate(text, fmt));
#endif
    }
    if (IsNumberType(target)) {
#if ORVEX_HAVE_ORACLE_FUNCTIONS
        double d = OracleToNumber(text, QString(), nls);
#else
        double d = ParseNumber(text, nls);
#endif
        // Whole values become integers for every number type except Float: "3.0" gives 3.
        if (target != FieldType::Float && d == double(qint64(d))) return Variant(qint64(d));
        return Variant(d);
    }
    // Values for other column types pass through unchanged.
    return v;
}

}  // namespace db::sqlite
