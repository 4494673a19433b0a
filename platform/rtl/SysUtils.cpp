/*
 * Text helpers with 1-based positions: trimming of spaces and control characters, ASCII-only or
 * full case mapping, substring and search, literal replacement, quoting and hex formatting.
 */
#include "platform/rtl/SysUtils.h"

namespace {
bool IsBlank(QChar c) {
    // Every code unit up to U+0020 counts, so tabs, CR, LF and NUL are trimmed along with spaces.
    return c.unicode() <= ' ';
}

QString MapAscii(const QString& s, char from, char to, int delta) {
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= from && c.unicode() <= to) c = QChar(c.unicode() + delta);
    return out;
}
} // namespace

QString Trim(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString& s) {
    qsizetype b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.left(e);
}

QString UpperCase(const QString& s) {
    return MapAscii(s, 'a', 'z', 'A' - 'a');
}
QString LowerCase(const QString& s) {
    return MapAscii(s, 'A', 'Z', 'a' - 'A');
}
QString AnsiUpperCase(const QString& s) {
    return s.toUpper();
}
QString AnsiLowerCase(const QString& s) {
    return s.toLower();
}
bool SameText(const QString& a, const QString& b) {
    // The comparison runs after ASCII upper-casing only, so "é" and "É" still differ.
    return UpperCase(a) == UpperCase(b);
}

QString Copy(const QString& s, int index, int count) {
    // An index below 1 is clamped to 1, so Copy("abcdef", 0, 2) gives "ab". A count that runs past
    // the end is cut short by mid.
    if (index < 1) index = 1;
    if (count <= 0 || index > s.size()) return QString();
    return s.mid(index - 1, count);
}

int Pos(const QString& sub, const QString& s, int offset) {
    if (sub.isEmpty() || offset < 1) return 0;
    // indexOf works 0-based, so the offset is shifted down and the result shifted up. An absent
    // match gives -1 + 1 = 0.
    return int(s.indexOf(sub, offset - 1)) + 1;
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags) {
    // An empty pattern would match at every position, so the text comes back unchanged.
    if (oldPattern.isEmpty()) return s;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = s.indexOf(oldPattern, from, cs);
        if (at < 0) break;
        out += QStringView(s).mid(from, at - from);
        out += newPattern;
        // The search resumes in s after the replaced text and never inside newPattern, so
        // replacing "a" with "aa" in "aaa" ends at "aaaaaa".
        from = at + oldPattern.size();
        if (!(flags & rfReplaceAll)) break;
    }
    out += QStringView(s).mid(from);
    return out;
}

QString QuotedStr(const QString& s) {
    QString out = s;
    out.replace(QChar('\''), QStringLiteral("''"));
    return QChar('\'') + out + QChar('\'');
}

QString IntToHex(qint64 value, int digits) {
    // The value is cast to unsigned, so a negative number prints in its 16-digit two's-complement
    // form. digits only pads the result and never truncates it.
    QString h = QString::number(quint64(value), 16).toUpper();
    if (h.size() < digits) h = QString(digits - h.size(), QChar('0')) + h;
    return h;
}
