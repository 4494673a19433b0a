/*
 * Formats numbers and dates and parses floats, integers, dates and times, all from the one
 * process-wide TFormatSettings that FormatSettings returns. FormatFloat splits the format into
 * sections, parses the chosen one into tokens, rounds the value's decimal digits to what those
 * tokens show and then renders the tokens left to right. FormatDateTime decodes the value into
 * parts once and walks the format, recursing into the settings' own formats for 'c', 't', 'ddddd'
 * and 'dddddd'. Date and time parsing moves one Scanner through the text, ScanDate first and then
 * ScanTime. The throwing Str... functions and the ...Def functions wrap the Try... functions.
 */
#include "platform/rtl/Format.h"
#include "platform/rtl/Decimal.h"
#include "platform/rtl/Exception.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using rtl::DecimalDigits;
using rtl::RoundMode;
using rtl::ToDecimalDigits;

// A function-local static: built on first use and shared by every caller in the process;
// FormatSettingsGuard copies it and writes the copy back.
TFormatSettings& FormatSettings() {
    static TFormatSettings s;
    return s;
}

namespace {

// ---------------------------------------------------------------- numbers

QString SpecialFloatText(double value) {
    // NaN is checked first, so the sign only has to choose between the two infinities.
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Splits at ';' outside quoted text.
QStringList SplitSections(const QString& format) {
    QStringList out;
    QString cur;
    // While a quote is open, a ';' stays part of the section; the quote characters themselves are
    // kept so ParsePattern still sees the literal. "0;'a;b'" splits into "0" and "'a;b'", and an
    // unclosed quote takes the rest of the format.
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
            // The ';' itself is not copied into either section.
            continue;
        }
        cur += c;
    }
    // The last section is always appended, so "" gives one empty section and "0;" gives "0" and
    // "".
    out << cur;
    return out;
}

struct NumberToken {
    enum Kind { Literal, Digit, Point, Exponent } kind = Literal;
    QString text;            // Literal: the text; Exponent: "E" or "e"
    bool fraction = false;   // Digit: after the decimal point
    bool alwaysSign = false; // Exponent: "E+" prints '+' too
    // Exponent: the number of '0's after the sign, capped at 4 by ParsePattern.
    int expDigits = 0;
};

struct NumberPattern {
    std::vector<NumberToken> tokens;
    bool thousands = false;
    bool scientific = false;
    int intCount = 0;  // placeholders before the point
    int fracCount = 0; // placeholders after it
    int minInt = 0;    // integer digits always shown ('0' from the first one on)
    int minFrac = 0;   // fraction digits always shown (up to the last '0')
};

// Only the first '.' becomes a Point token; later ones are dropped. A ',' adds no token and only
// turns grouping on, wherever it appears.
NumberPattern ParsePattern(const QString& s) {
    NumberPattern p;
    bool seenPoint = false;
    int firstZero = -1;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == '0' || c == '#') {
            NumberToken t;
            t.kind = NumberToken::Digit;
            t.fraction = seenPoint;
            p.tokens.push_back(t);
            if (seenPoint) {
                ++p.fracCount;
                // minFrac follows the last '0' after the point, so in "0.0#0" all three fraction
                // places are always shown, including the one under '#'.
                if (c == '0') p.minFrac = p.fracCount;
            } else {
                // Every integer placeholder from the first '0' up to the point becomes mandatory:
                // in "#,#00" intCount is 4, firstZero is 2, and minInt becomes 2.
                if (c == '0' && firstZero < 0) firstZero = p.intCount;
                ++p.intCount;
            }
        } else if (c == '.') {
            if (!seenPoint) {
                seenPoint = true;
                NumberToken t;
                t.kind = NumberToken::Point;
                p.tokens.push_back(t);
            }
        } else if (c == ',') {
            p.thousands = true;
        } else if ((c == 'E' || c == 'e') && !p.scientific && i + 1 < n &&
                   (s[i + 1] == '+' || s[i + 1] == '-')) {
            // 'E' or 'e' is an exponent only when a sign follows and no exponent came before; a
            // second "E+" falls through to literal text.
            NumberToken t;
            t.kind = NumberToken::Exponent;
            t.text = QString(c);
            t.alwaysSign = s[i + 1] == '+';
            // Skips the letter and the sign, then counts the zeros; the --i undoes the loop's ++i
            // so the character after the zeros is read next. "E+00" gives expDigits 2.
            i += 2;
            while (i < n && s[i] == '0') {
                ++t.expDigits;
                ++i;
            }
            --i;
            if (t.expDigits > 4) t.expDigits = 4;
            p.scientific = true;
            p.tokens.push_back(t);
        } else if (c == '\'' || c == '"') {
            // j stops at the matching quote or at the end, and i = j makes the loop step past the
            // closing quote; an unclosed quote takes the rest as text.
            int j = i + 1;
            while (j < n && s[j] != c)
                ++j;
            NumberToken t;
            t.text = s.mid(i + 1, j - i - 1);
            p.tokens.push_back(t);
            i = j;
        } else {
            // Unquoted characters in a row merge into one Literal token.
            if (!p.tokens.empty() && p.tokens.back().kind == NumberToken::Literal)
                p.tokens.back().text += c;
            else {
                NumberToken t;
                t.text = QString(c);
                p.tokens.push_back(t);
            }
        }
    }
    // "##0" gives intCount 3, firstZero 2 and minInt 1; a pattern with no '0' before the point,
    // such as "#", gives minInt 0.
    p.minInt = firstZero < 0 ? 0 : p.intCount - firstZero;
    return p;
}

// The value rounded as the pattern shows it.
DecimalDigits RoundForPattern(const NumberPattern& p, DecimalDigits d) {
    // Scientific patterns round to a number of significant digits, one per placeholder and at
    // least one; fixed patterns round to the count of fraction placeholders.
    if (p.scientific)
        d.RoundToDigits(std::max(1, p.intCount + p.fracCount), RoundMode::HalfAwayFromZero);
    else
        d.RoundToDecimals(p.fracCount, RoundMode::HalfAwayFromZero);
    return d;
}

// Walks the tokens once; intPos and fracPos count the integer and fraction placeholders used so
// far. The sign comes from the caller because Render reads only the digits of d.
QString Render(const NumberPattern& p, const DecimalDigits& d, bool minus) {
    const TFormatSettings& fs = FormatSettings();
    std::string intDigits, frac;
    int exponent = 0;
    if (p.scientific) {
        const int total = std::max(1, p.intCount + p.fracCount);
        std::string all = d.digits;
        // The digits are padded with zeros to one per placeholder, then split. With "0.00E+00",
        // 1234 (digits "1234", exponent 4) rounds to "123", giving integer "1", fraction "23" and
        // exponent 4 - 1 = 3, so "1,23E+03" with the default separator.
        all.resize(size_t(total), '0');
        intDigits = all.substr(0, size_t(p.intCount));
        frac = all.substr(size_t(std::min(p.intCount, total)));
        // A zero gets exponent 0 rather than one derived from its digit text.
        exponent = d.IsZero() ? 0 : d.exponent - p.intCount;
    } else {
        intDigits = d.IntegerDigits();
        // Left-pads the integer digits with zeros up to the mandatory count.
        if (int(intDigits.size()) < p.minInt) intDigits.insert(0, size_t(p.minInt) - intDigits.size(), '0');
        frac = d.FractionDigits(p.fracCount);
    }
    // Trailing zeros are removed down to minFrac: "0.##" shows 1.50 as "1,5" and 2 as "2", and an
    // empty fraction also drops the separator.
    while (int(frac.size()) > p.minFrac && frac.back() == '0')
        frac.pop_back();

    QString out;
    // The minus sign is written before everything else, any leading literal text included.
    if (minus) out += '-';
    const int len = int(intDigits.size());
    auto emitInt = [&](int j) {
        out += QChar(intDigits[size_t(j)]);
        // A separator follows each digit whose place value is a nonzero multiple of three:
        // "1234567" becomes "1.234.567" with the default separator.
        const int pos = len - 1 - j; // place value of the digit just written
        if (p.thousands && !p.scientific && pos > 0 && pos % 3 == 0) out += fs.ThousandSeparator;
    };
    int intPos = 0, fracPos = 0;
    for (const NumberToken& t : p.tokens) {
        switch (t.kind) {
        case NumberToken::Literal:
            out += t.text;
            break;
        case NumberToken::Digit:
            if (t.fraction) {
                // Fraction placeholders past the trimmed digits print nothing.
                if (fracPos < int(frac.size())) out += QChar(frac[size_t(fracPos)]);
                ++fracPos;
            } else {
                // place is the power of ten this placeholder stands for, with the rightmost
                // integer placeholder at 0.
                const int place = p.intCount - 1 - intPos;
                // The first placeholder writes every digit at its place or above: 12345 with "#0"
                // (place 1) writes "1234" there and "5" at the second one.
                if (intPos == 0) {
                    // Digits beyond the placeholders all go at the first one.
                    for (int j = 0; j < len && len - 1 - j >= place; ++j)
                        emitInt(j);
                } else if (len - 1 >= place) {
                    // A later placeholder writes its digit only if the number reaches its place;
                    // higher places were already padded up to minInt.
                    emitInt(len - 1 - place);
                }
                ++intPos;
            }
            break;
        case NumberToken::Point:
            // With no integer placeholders, as in ".00", the integer digits are written at the
            // point.
            if (p.intCount == 0)
                for (int j = 0; j < len; ++j)
                    emitInt(j);
            // The separator appears only when fraction digits remain after trimming.
            if (!frac.empty()) out += fs.DecimalSeparator;
            break;
        case NumberToken::Exponent: {
            out += t.text;
            // A negative exponent always shows '-'; a positive one shows '+' only for "E+".
            if (exponent < 0)
                out += '-';
            else if (t.alwaysSign)
                out += '+';
            QString e = QString::number(std::abs(exponent));
            // Pads on the left to expDigits and never cuts: "E+00" with exponent 3 gives "E+03",
            // and with 123 gives "E+123".
            if (e.size() < t.expDigits) e = QString(t.expDigits - e.size(), '0') + e;
            out += e;
            break;
        }
        }
    }
    return out;
}

// The general format: fixed notation unless the exponent is out of range.
QString GeneralText(double value, int precision) {
    if (!std::isfinite(value)) return SpecialFloatText(value);
    DecimalDigits d = ToDecimalDigits(value, precision);
    // A zero is printed as "0" before the sign is looked at.
    if (d.IsZero()) return QStringLiteral("0");
    const QChar dec = FormatSettings().DecimalSeparator;
    QString out;
    if (d.negative) out += '-';
    if (d.exponent > precision || d.exponent < -3) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            out += dec;
            out += QString::fromLatin1(d.digits.substr(1));
        }
        out += 'E';
        out += QString::number(d.exponent - 1);
        return out;
    }
    const std::string intDigits = d.IntegerDigits();
    // Values below one get a leading "0".
    out += intDigits.empty() ? QStringLiteral("0") : QString::fromLatin1(intDigits);
    const int fracCount = int(d.digits.size()) - d.exponent;
    if (fracCount > 0) {
        out += dec;
        out += QString::fromLatin1(d.FractionDigits(fracCount));
    }
    return out;
}

bool IsBlank(QChar c) {
    // Every code unit up to the space, control characters included, counts as a blank.
    return c.unicode() <= ' ';
}

QString TrimBlanks(const QString& s) {
    int b = 0, e = int(s.size());
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// ------------------------------------------------------------------ dates

struct DateParts {
    // dow is built as dayOfWeek() % 7, which turns Qt's Sunday (7) into 0, the index the day-name
    // arrays use.
    int year, month, day, dow; // dow: 0 = Sunday
    int hour, minute, second, msec;
    bool hasTime;
};

// hasTime ignores milliseconds, so a time of only milliseconds counts as midnight for "c".
DateParts Decode(TDateTime value) {
    const QDateTime dt = DateTimeToQt(value);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Like the original, "c" leaves out a time that is zero to the second.
    return {d.year(),          d.month(), d.day(),
            d.dayOfWeek() % 7, t.hour(),  t.minute(),
            t.second(),        t.msec(),  t.hour() != 0 || t.minute() != 0 || t.second() != 0};
}

QString Pad(int v, int width) {
    // Pads to at least width and never cuts, so "m" (width 1) shows month 12 as "12".
    return QStringLiteral("%1").arg(v, width, 10, QChar('0'));
}

// Whether an am/pm marker follows (before the next hour), which makes the hour 12-hour.
bool Uses12Hour(const QString& f, int from) {
    const int n = int(f.size());
    for (int i = from; i < n; ++i) {
        const QChar c = f[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n && f[j] != c)
                ++j;
            i = j;
        } else if (c == 'h' || c == 'H') {
            // Another hour comes before any marker, so this hour stays 24-hour.
            return false;
        } else if (c == 'a' || c == 'A') {
            const QStringView rest = QStringView(f).mid(i);
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive) ||
                rest.startsWith(u"a/p", Qt::CaseInsensitive) || rest.startsWith(u"ampm", Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

void AppendDateTime(QString& out, const QString& f, const DateParts& v, int depth) {
    const TFormatSettings& fs = FormatSettings();
    const int n = int(f.size());
    QChar lastToken;
    bool twelveHour = false;
    for (int i = 0; i < n;) {
        QChar c = f[i];
        QChar token = c.toUpper();
        // Only ASCII letters become tokens. The last letter token is kept, so an 'm' after an 'h'
        // with only non-letters between them, as in "hh:mm", means minutes.
        if (token.unicode() >= 'A' && token.unicode() <= 'Z' && c.unicode() < 128) {
            if (token == 'M' && lastToken == 'H') token = 'N';
            lastToken = token;
        } else {
            token = c;
        }
        int count = 1;
        auto countRun = [&]() {
            // The run counts the same letter in either case; other characters keep count 1 and are
            // copied one at a time.
            while (i + count < n && f[i + count].toUpper() == c.toUpper())
                ++count;
        };
        switch (token.unicode()) {
        case 'Y':
            countRun();
            // One or two 'y's give the year modulo 100 in two digits; three or more give four
            // digits.
            out += count <= 2 ? Pad(v.year % 100, 2) : Pad(v.year, 4);
            break;
        case 'M':
            countRun();
            // "m" is unpadded, "mm" is two digits, "mmm" is the short name and four or more give
            // the long name; months are 1-based, the arrays 0-based.
            if (count <= 2)
                out += Pad(v.month, count);
            else if (count == 3)
                out += fs.ShortMonthNames[size_t(v.month - 1)];
            else
                out += fs.LongMonthNames[size_t(v.month - 1)];
            break;
        case 'D':
            // Five 'd's expand ShortDateFormat and six or more expand LongDateFormat. Expansion
            // stops past depth 2, so a settings format that names itself cannot recurse without
            // end; beyond that the token prints nothing.
            countRun();
            if (count <= 2)
                out += Pad(v.day, count);
            else if (count == 3)
                out += fs.ShortDayNames[size_t(v.dow)];
            else if (count == 4)
                out += fs.LongDayNames[size_t(v.dow)];
            else if (depth < 2)
                AppendDateTime(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, v, depth + 1);
            break;
        case 'H': {
            countRun();
            // The 12-hour choice is made for each hour token: hour 0 becomes 12 and hour 13
            // becomes 1.
            twelveHour = Uses12Hour(f, i + count);
            int h = v.hour;
            if (twelveHour) {
                h %= 12;
                if (h == 0) h = 12;
            }
            out += Pad(h, count >= 2 ? 2 : 1);
            break;
        }
        case 'N':
            countRun();
            out += Pad(v.minute, count >= 2 ? 2 : 1);
            break;
        case 'S':
            countRun();
            out += Pad(v.second, count >= 2 ? 2 : 1);
            break;
        case 'Z':
            countRun();
            // "z" and "zz" are unpadded; three or more give three digits.
            out += Pad(v.msec, count >= 3 ? 3 : 1);
            break;
        case 'T':
            countRun();
            // "t" expands the short time format and "tt" or longer the long one.
            if (depth < 2)
                AppendDateTime(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, depth + 1);
            break;
        case 'C':
            countRun();
            // The date comes first; the space and the long time follow only when the time is not
            // zero to the second.
            if (depth < 2) {
                AppendDateTime(out, fs.ShortDateFormat, v, depth + 1);
                if (v.hasTime) {
                    out += ' ';
                    AppendDateTime(out, fs.LongTimeFormat, v, depth + 1);
                }
            }
            break;
        case 'A': {
            const QStringView rest = QStringView(f).mid(i);
            const bool pm = v.hour >= 12;
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                // The marker's own letters are copied, so the case follows the format: "am/pm"
                // gives "am" or "pm" and "AM/PM" gives "AM" or "PM".
                out += rest.mid(pm ? 3 : 0, 2).toString();
                count = 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += rest.mid(pm ? 2 : 0, 1).toString();
                count = 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                // Only "ampm" uses the settings' strings.
                out += pm ? fs.TimePMString : fs.TimeAMString;
                count = 4;
            } else {
                // Any other 'a' is copied as text, one character.
                out += c;
            }
            break;
        }
        case '/':
            out += fs.DateSeparator;
            break;
        case ':':
            out += fs.TimeSeparator;
            break;
        case '\'':
        case '"': {
            int j = i + 1;
            while (j < n && f[j] != c)
                ++j;
            out += f.mid(i + 1, j - i - 1);
            // The count takes in the closing quote only if there is one; an unclosed quote copies
            // the rest of the format.
            count = j - i + (j < n ? 1 : 0);
            break;
        }
        default:
            out += c;
            break;
        }
        i += count;
    }
}

// ----------------------------------------------------------- date parsing

class Scanner {
public:
    // Every read first skips blanks, so blanks may stand between any two pieces of a date or time.
    explicit Scanner(const QString& s) : s_(s) {}
    void SkipBlanks() {
        while (pos_ < s_.size() && IsBlank(s_[pos_]))
            ++pos_;
    }
    bool AtEnd() const { return pos_ >= s_.size(); }
    bool Char(QChar c) {
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Up to four digits, as the original reader took them.
    bool Number(int& value, int& digits) {
        SkipBlanks();
        value = 0;
        digits = 0;
        // At most four digits per number: on "12345" this reads 1234 and leaves the "5" for the
        // next read.
        while (pos_ < s_.size() && digits < 4 && s_[pos_].unicode() >= '0' && s_[pos_].unicode() <= '9') {
            value = value * 10 + (s_[pos_].unicode() - '0');
            ++digits;
            ++pos_;
        }
        return digits > 0;
    }
    bool Text(const QString& t) {
        SkipBlanks();
        // An empty text never matches, so an empty AM or PM setting is never taken. The match
        // ignores case and is a prefix match.
        if (!t.isEmpty() && QStringView(s_).mid(pos_).startsWith(t, Qt::CaseInsensitive)) {
            pos_ += t.size();
            return true;
        }
        return false;
    }
    qsizetype pos_ = 0;

private:
    // A reference: the text must outlive the scanner. Each caller here scans a parameter of its
    // own function.
    const QString& s_;
};

enum class DateOrder { DMY, MDY, YMD };

// The first of D, M or Y in the format decides; "dd/mm/yyyy" gives DMY, and a format with none of
// them gives MDY.
DateOrder OrderOf(const QString& f) {
    for (QChar c : f) {
        const QChar u = c.toUpper();
        if (u == 'D') return DateOrder::DMY;
        if (u == 'M') return DateOrder::MDY;
        if (u == 'Y') return DateOrder::YMD;
    }
    return DateOrder::MDY;
}

bool ScanDate(Scanner& sc, TDateTime& value) {
    const TFormatSettings& fs = FormatSettings();
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    // Two numbers joined by the date separator are required; the third one is optional.
    if (!sc.Number(n1, l1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, l2)) return false;
    const bool three = sc.Char(fs.DateSeparator);
    if (three && !sc.Number(n3, l3)) return false;
    int y, m, d, yl;
    const DateOrder order = OrderOf(fs.ShortDateFormat);
    int thisYear, mm, dd;
    DecodeDate(Now(), thisYear, mm, dd);
    // Without a year, the two numbers are day and month in the format's order, with the current
    // year. In YMD order they are read as month and then day.
    if (!three) {
        y = thisYear;
        yl = 4;
        if (order == DateOrder::DMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
    } else {
        switch (order) {
        case DateOrder::DMY:
            d = n1;
            m = n2;
            y = n3;
            yl = l3;
            break;
        case DateOrder::MDY:
            m = n1;
            d = n2;
            y = n3;
            yl = l3;
            break;
        case DateOrder::YMD:
            y = n1;
            yl = l1;
            m = n2;
            d = n3;
            break;
        }
    }
    // Only a year of at most 99 written with at most two digits is windowed. With window 50 and a
    // base year of 1980, "85" becomes 1985 and "75" becomes 2075. A window of 0 keeps the current
    // century.
    if (y <= 99 && yl <= 2) {
        const int base = thisYear - fs.TwoDigitYearCenturyWindow;
        y += base / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
    }
    const QDate date(y, m, d);
    // Year 0, written as "0000", is rejected, and isValid rejects days a month lacks, such as
    // 31/02.
    if (y < 1 || !date.isValid()) return false;
    value = DateFromQt(date);
    return true;
}

bool ScanTime(Scanner& sc, TDateTime& value) {
    const TFormatSettings& fs = FormatSettings();
    // The settings' strings are tried before the plain "AM" and "PM"; the marker may come before
    // or after the clock time.
    auto scanAmPm = [&](int& base) {
        if (sc.Text(fs.TimeAMString) || sc.Text(QStringLiteral("AM")))
            base = 0;
        else if (sc.Text(fs.TimePMString) || sc.Text(QStringLiteral("PM")))
            base = 12;
    };
    int base = -1;
    scanAmPm(base);
    int h, m = 0, s = 0, ms = 0, len;
    if (!sc.Number(h, len)) return false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(m, len)) return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(s, len)) return false;
            // The part after the decimal separator is read as a plain number of milliseconds and
            // must not exceed 999.
            if (sc.Char(fs.DecimalSeparator) && !sc.Number(ms, len)) return false;
        }
    }
    if (base < 0) scanAmPm(base);
    if (base >= 0) {
        // With a marker the hour must be 1..12: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes
        // 13.
        if (h == 0 || h > 12) return false;
        if (h == 12) h = 0;
        h += base;
    }
    // Ranges are checked after the am/pm conversion.
    if (h > 23 || m > 59 || s > 59 || ms > 999) return false;
    value = EncodeTime(h, m, s, ms);
    return true;
}

// The text replaces %1 in the message of the EConvertError.
[[noreturn]] void ThrowConvert(const char* pattern, const QString& text) {
    throw EConvertError(QString::fromLatin1(pattern).arg(text));
}

} // namespace

// ------------------------------------------------------------------- public

QString FormatFloat(const QString& format, double value) {
    // NaN and the infinities ignore the format.
    if (!std::isfinite(value)) return SpecialFloatText(value);
    if (format.isEmpty()) return GeneralText(value, 15);
    const QStringList sections = SplitSections(format);
    const DecimalDigits d = ToDecimalDigits(value);
    auto section = [&](int idx) -> int {
        // A missing or empty section falls back to the first one.
        return idx < sections.size() && !sections[idx].isEmpty() ? idx : 0;
    };
    // Zero picks the third section, a negative value the second and the rest the first.
    int used = section(d.IsZero() ? 2 : d.negative ? 1 : 0);
    NumberPattern pattern = ParsePattern(sections[used]);
    DecimalDigits rounded = RoundForPattern(pattern, d);
    // With "0.0;(0.0);'nil'", -0.04 rounds to zero and prints "nil"; 0.04 likewise moves from the
    // first section to the zero section.
    if (rounded.IsZero() && used != 2 && !d.IsZero()) {
        // A value that rounds to zero shows as zero: the zero section, and no sign.
        used = section(2);
        pattern = ParsePattern(sections[used]);
    }
    // A minus is added only when a negative value uses the first section; a negative section
    // supplies its own marks, so "0;(0)" shows -5 as "(5)".
    return Render(pattern, rounded, used == 0 && d.negative && !rounded.IsZero());
}

QString FormatDateTime(const QString& format, TDateTime value) {
    // Outside years 1..9999 there is no date to show.
    if (!DateTimeToQt(value).date().isValid()) return QString();
    const DateParts parts = Decode(value);
    QString out;
    AppendDateTime(out, format.isEmpty() ? QStringLiteral("c") : format, parts, 0);
    return out;
}

QString FloatToStr(double value) {
    return GeneralText(value, 15);
}

bool TryStrToFloat(const QString& text, double& value) {
    // Blanks are trimmed at both ends. An ASCII copy is built for from_chars, with the settings'
    // separator turned into '.' and a leading '+' dropped.
    const QString s = TrimBlanks(text);
    const QChar dec = FormatSettings().DecimalSeparator;
    std::string ascii;
    int i = 0;
    const int n = int(s.size());
    auto digits = [&]() {
        int count = 0;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            ascii.push_back(char(s[i].unicode()));
            ++i;
            ++count;
        }
        return count;
    };
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') ascii.push_back('-');
        ++i;
    }
    int mantissa = digits();
    // Only the settings' separator counts: with the default ',' the text "1.5" fails at the i != n
    // check.
    if (i < n && s[i] == dec) {
        ascii.push_back('.');
        ++i;
        mantissa += digits();
    }
    // There must be a digit on at least one side of the separator: "5," and ",5" pass, "," fails.
    if (mantissa == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ascii.push_back(char(s[i++].unicode()));
        // An exponent needs digits of its own.
        if (digits() == 0) return false;
    }
    if (i != n) return false;
    double v = 0.0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // Out of range is settled by size: "1e-400" reads as 0, while "1e400" fails. A mantissa of
    // only zeros also reads as 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small reads as zero, too large is an error.
        const auto e = ascii.find('e');
        const size_t signLen = ascii[0] == '-' ? 1 : 0;
        // e counts from the start of ascii, so the sign length is taken off the length; npos keeps
        // the rest.
        const std::string mantissa = ascii.substr(signLen, e == std::string::npos ? e : e - signLen);
        const long exp = e == std::string::npos ? 0 : std::strtol(ascii.c_str() + e + 1, nullptr, 10);
        const auto first = mantissa.find_first_of("123456789");
        const auto point = mantissa.find('.');
        const long intDigits = long(point == std::string::npos ? mantissa.size() : point);
        // Power of ten of the first significant digit.
        const long magnitude =
            long(first) < intDigits ? intDigits - long(first) : intDigits - long(first) + 1;
        if (first != std::string::npos && magnitude + exp > 0) return false;
        value = 0.0;
        return true;
    }
    // Any other parse error, or a result that is not finite, fails.
    if (res.ec != std::errc() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const QString& text) {
    double v;
    if (!TryStrToFloat(text, v)) ThrowConvert("'%1' is not a valid floating point value", text);
    return v;
}

double StrToFloatDef(const QString& text, double def) {
    double v;
    return TryStrToFloat(text, v) ? v : def;
}

namespace {
// Leading blanks, a sign, decimal digits or hexadecimal after '$' or "0x".
bool TryStrToInt64(const QString& text, qint64& value) {
    // Only spaces are skipped, and only at the start; trailing characters of any kind fail. The
    // sign comes before the "$" or "0x" prefix.
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with nothing after it, fails.
    if (i >= n) return false;
    quint64 acc = 0;
    // Negative values may reach 2^63 so that the minimum qint64 parses; hex does not wrap, so
    // "$FFFFFFFFFFFFFFFF" fails.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Checks acc * base + digit <= limit before computing it: "9223372036854775808" fails and
        // "-9223372036854775808" parses.
        if (acc > (limit - quint64(digit)) / quint64(base)) return false;
        acc = acc * quint64(base) + quint64(digit);
    }
    // Unsigned 0 - acc wraps, and the cast turns it into the negative value, 2^63 included.
    value = negative ? qint64(0 - acc) : qint64(acc);
    return true;
}
} // namespace

qint64 StrToInt(const QString& text) {
    qint64 v;
    if (!TryStrToInt64(text, v)) ThrowConvert("'%1' is not a valid integer value", text);
    return v;
}

qint64 StrToIntDef(const QString& text, qint64 def) {
    qint64 v;
    return TryStrToInt64(text, v) ? v : def;
}

QString IntToStr(qint64 value) {
    return QString::number(value);
}

QString DateToStr(TDateTime value) {
    return FormatDateTime(FormatSettings().ShortDateFormat, value);
}
QString TimeToStr(TDateTime value) {
    return FormatDateTime(FormatSettings().LongTimeFormat, value);
}
QString DateTimeToStr(TDateTime value) {
    // "c": the date, followed by the time unless it is zero to the second.
    return FormatDateTime(QStringLiteral("c"), value);
}

bool TryStrToDate(const QString& text, TDateTime& value) {
    Scanner sc(text);
    TDateTime d;
    if (!ScanDate(sc, d)) return false;
    // Trailing blanks are allowed; anything else fails the parse.
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
    value = d;
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& value) {
    Scanner sc(text);
    TDateTime t;
    if (!ScanTime(sc, t)) return false;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value) {
    Scanner sc(text);
    TDateTime d, t = 0.0;
    // With no date at the start, the whole text is parsed again as a time with a fresh scanner,
    // because the failed date scan may have moved pos_.
    if (!ScanDate(sc, d)) return TryStrToTime(text, value);
    sc.SkipBlanks();
    // A time after the date is optional; without one t stays 0.0.
    if (!sc.AtEnd()) {
        if (!ScanTime(sc, t)) return false;
        sc.SkipBlanks();
        if (!sc.AtEnd()) return false;
    }
    value = d + t;
    return true;
}

TDateTime StrToDate(const QString& text) {
    TDateTime v;
    if (!TryStrToDate(text, v)) ThrowConvert("'%1' is not a valid date", text);
    return v;
}

TDateTime StrToTime(const QString& text) {
    TDateTime v;
    if (!TryStrToTime(text, v)) ThrowConvert("'%1' is not a valid time", text);
    return v;
}

TDateTime StrToDateTime(const QString& text) {
    TDateTime v;
    if (!TryStrToDateTime(text, v)) ThrowConvert("'%1' is not a valid date and time", text);
    return v;
}

// The Def variants return def instead of throwing.
TDateTime StrToDateDef(const QString& text, TDateTime def) {
    TDateTime v;
    return TryStrToDate(text, v) ? v : def;
}

TDateTime StrToDateTimeDef(const QString& text, TDateTime def) {
    TDateTime v;
    return TryStrToDateTime(text, v) ? v : def;
}
