#pragma once
// Text routines with the original runtime's semantics: 1-based positions,
// blanks being every character up to the space, UpperCase/LowerCase touching
// ASCII letters only (AnsiUpperCase/AnsiLowerCase handle accents).
#include <QString>

QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
bool SameText(const QString& a, const QString& b); // ignoring the case of ASCII letters

// count characters from the 1-based index; out-of-range parts are cut off.
QString Copy(const QString& s, int index, int count);
// 1-based position of sub in s from offset on, 0 when absent (or sub is empty).
int Pos(const QString& sub, const QString& s, int offset = 1);

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
constexpr TReplaceFlags operator|(TReplaceFlags a, TReplaceFlags b) {
    return TReplaceFlags(unsigned(a) | unsigned(b));
}
// Without rfReplaceAll only the first occurrence is replaced.
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags);

QString QuotedStr(const QString& s);        // 'it''s'
QString IntToHex(qint64 value, int digits); // upper case, at least `digits` wide
