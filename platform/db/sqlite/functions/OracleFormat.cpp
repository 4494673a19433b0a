// Oracle's date and number format models: TO_CHAR, TO_DATE, TO_NUMBER.
#include "platform/db/sqlite/functions/OracleCore.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <cmath>
#include <optional>

namespace db::sqlite {
using namespace ora;

namespace {

// ---------------------------------------------------------------- dates

enum class DK {
    // One kind per date format word; Lit carries literal text. AM/PM, A.M./P.M., AD/BC and
    // A.D./B.C. each share a kind, because the output follows the date and not the spelling in the
    // mask.
    Lit, FM, FX, SYYYY, YYYY, YCYYY, YYY, YY, Y, RRRR, RR, IYYY, IYY, IY, I, MM, MON, MONTH, RM, DDD, DD, D, DY,
    DAY, HH, HH12, HH24, MI, SS, SSSSS, AM, AMDOT, AD, ADDOT, Q, WW, IW, W, J, CC, SCC, FF
};
// How a name or suffix is lettered, taken from how the mask spells the element.
enum class Case { Upper, Initcap, Lower };

// One parsed element. lit is used only by Lit tokens; for those, cs is Lower for punctuation runs
// and Upper for quoted text, and ParseDate matches the two differently. ff is the FF precision
// digit, or 0 when none was given.
struct DTok {
    DK k = DK::Lit;
    QString lit;
    Case cs = Case::Upper;
    int ff = 0;
    bool th = false, sp = false;  // ordinal / spelled suffixes of a number element
};

// Scanned in order, and the first case-insensitive prefix match wins. Longer words must therefore
// precede their prefixes: SYYYY before YYYY before YYY, HH24 before HH, SSSSS before SS, A.M.
// before AM. A word placed after its own prefix would never match.
const struct {
    const char* text;
    DK k;
} kDateWords[] = {
    {"SYYYY", DK::SYYYY}, {"SCC", DK::SCC},     {"Y,YYY", DK::YCYYY}, {"YYYY", DK::YYYY},   {"YYY", DK::YYY},
    {"YY", DK::YY},       {"Y", DK::Y},         {"RRRR", DK::RRRR},   {"RR", DK::RR},       {"RM", DK::RM},
    {"IYYY", DK::IYYY},   {"IYY", DK::IYY},     {"IY", DK::IY},       {"IW", DK::IW},       {"I", DK::I},
    {"MONTH", DK::MONTH}, {"MON", DK::MON},     {"MM", DK::MM},       {"MI", DK::MI},       {"DDD", DK::DDD},
    {"DAY", DK::DAY},     {"DY", DK::DY},       {"DD", DK::DD},       {"D", DK::D},         {"HH24", DK::HH24},
    {"HH12", DK::HH12},   {"HH", DK::HH},       {"SSSSS", DK::SSSSS}, {"SS", DK::SS},       {"A.M.", DK::AMDOT},
    {"P.M.", DK::AMDOT},  {"AM", DK::AM},       {"PM", DK::AM},       {"Q", DK::Q},         {"WW", DK::WW},
    {"W", DK::W},         {"J", DK::J},         {"CC", DK::CC},       {"FM", DK::FM},       {"FX", DK::FX},
    {"FF", DK::FF},       {"A.D.", DK::ADDOT},  {"B.C.", DK::ADDOT},  {"AD", DK::AD},       {"BC", DK::AD},
};

// Number elements are the only ones that may take SP, TH, SPTH or THSP.
bool IsNumberElement(DK k) {
    switch (k) {
    case DK::SYYYY: case DK::YYYY: case DK::YYY: case DK::YY: case DK::Y: case DK::RRRR: case DK::RR:
    case DK::IYYY: case DK::IYY: case DK::IY: case DK::I: case DK::MM: case DK::DDD: case DK::DD: case DK::D:
    case DK::HH: case DK::HH12: case DK::HH24: case DK::MI: case DK::SS: case DK::SSSSS: case DK::Q:
    case DK::WW: case DK::IW: case DK::W: case DK::J: case DK::CC: case DK::SCC:
        return true;
    default:
        return false;
    }
}

// Looks at the first two letters only. 'month' gives Lower, 'Month' gives Initcap, and 'MONTH' or
// 'MOnth' give Upper. A one-letter word such as 'd' is Lower or Upper by itself.
Case CaseOf(const QString& matched) {
    QChar first, second;
    for (QChar c : matched) {
        if (!c.isLetter()) continue;
        if (first.isNull())
            first = c;
        else {
            second = c;
            break;
        }
    }
    if (first.isLower()) return Case::Lower;
    if (!second.isNull() && second.isLower()) return Case::Initcap;
    return Case::Upper;
}

// Tokenizes a mask from left to right. Double-quoted text becomes one literal, and each run of
// non-alphanumeric characters becomes one punctuation literal. Every other position must start a
// word of kDateWords; otherwise, or when a quote is left unclosed, ORA-01821 is raised.
std::vector<DTok> ParseDateFormat(const QString& fmt) {
    std::vector<DTok> out;
    int i = 0;
    const int n = int(fmt.size());
    while (i < n) {
        QChar c = fmt[i];
        if (c == QLatin1Char('"')) {
            int end = fmt.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) Fail(1821, "date format not recognized");
            DTok t;
            t.lit = fmt.mid(i + 1, end - i - 1);
            out.push_back(t);
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            if (!out.empty() && out.back().k == DK::Lit && out.back().cs == Case::Lower)  // merge punctuation runs
                out.back().lit += c;
            else {
                DTok t;
                t.lit = c;
                t.cs = Case::Lower;  // marks a punctuation literal
                out.push_back(t);
            }
            ++i;
            continue;
        }
        bool found = false;
        for (const auto& w : kDateWords) {
            const QLatin1String word(w.text);
            if (fmt.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) continue;
            DTok t;
            t.k = w.k;
            t.cs = CaseOf(fmt.mid(i, word.size()));
            i += int(word.size());
            // FF1 to FF9 set the precision; FF alone leaves ff at 0, which FormatDate reads as 6.
            if (t.k == DK::FF && i < n && fmt[i] >= QLatin1Char('1') && fmt[i] <= QLatin1Char('9'))
                t.ff = fmt[i++].digitValue();
            if (IsNumberElement(t.k)) {
                // Reads four characters so that SPTH and THSP are tried before SP or TH alone.
                const QString next = fmt.mid(i, 4).toUpper();
                if (next == QLatin1String("SPTH") || next == QLatin1String("THSP")) {
                    t.sp = t.th = true;
                    i += 4;
                } else if (next.startsWith(QLatin1String("SP"))) {
                    t.sp = true;
                    i += 2;
                } else if (next.startsWith(QLatin1String("TH"))) {
                    t.th = true;
                    i += 2;
                }
            }
            out.push_back(t);
            found = true;
            break;
        }
        if (!found) Fail(1821, "date format not recognized");
    }
    return out;
}

QString ApplyCase(const QString& s, Case cs) {
    switch (cs) {
    case Case::Upper: return s.toUpper();
    case Case::Lower: return s.toLower();
    case Case::Initcap: break;
    }
    return s;  // the tables hold the names in initial capitals
}

// Greedy over a table that includes the subtractive pairs: 1994 takes M, CM, XC and IV to give
// MCMXCIV. Zero or negative input gives an empty string.
QString Roman(int n) {
    static const struct {
        int v;
        const char* s;
    } t[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
             {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString out;
    for (const auto& e : t)
        while (n >= e.v) {
            out += QLatin1String(e.s);
            n -= e.v;
        }
    return out;
}

// Spelled numbers and ordinals are always English.
QString Spell(qint64 n) {
    static const char* ones[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN",
                                 "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN",
                                 "EIGHTEEN", "NINETEEN"};
    static const char* tens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    auto below100 = [&](qint64 v) {
        if (v < 20) return QString::fromLatin1(ones[v]);
        QString s = QString::fromLatin1(tens[v / 10]);
        if (v % 10) s += QLatin1Char('-') + QString::fromLatin1(ones[v % 10]);
        return s;
    };
    auto below1000 = [&](qint64 v) {
        if (v < 100) return below100(v);
        QString s = QString::fromLatin1(ones[v / 100]) + QStringLiteral(" HUNDRED");
        if (v % 100) s += QLatin1Char(' ') + below100(v % 100);
        return s;
    };
    // The sign is dropped and the value is spelled in groups of three. 1234021 gives ONE MILLION,
    // TWO HUNDRED THIRTY-FOUR THOUSAND and TWENTY-ONE, joined by spaces; a zero thousands or units
    // group is skipped.
    n = std::abs(n);
    if (n == 0) return QStringLiteral("ZERO");
    QStringList parts;
    if (n >= 1000000) parts << below1000(n / 1000000 % 1000) + QStringLiteral(" MILLION");
    if (n / 1000 % 1000) parts << below1000(n / 1000 % 1000) + QStringLiteral(" THOUSAND");
    if (n % 1000) parts << below1000(n % 1000);
    return parts.join(QLatin1Char(' '));
}

QString SpellOrdinal(qint64 n) {
    QString s = Spell(n);
    // Only the text after the last space or hyphen changes. TWENTY-ONE becomes TWENTY-FIRST,
    // TWENTY becomes TWENTIETH through the Y rule, and FOUR becomes FOURTH.
    const qsizetype cut = std::max(s.lastIndexOf(QLatin1Char(' ')), s.lastIndexOf(QLatin1Char('-'))) + 1;
    const QString last = s.mid(cut);
    static const struct {
        const char* word;
        const char* ordinal;
    } irregular[] = {{"ONE", "FIRST"}, {"TWO", "SECOND"}, {"THREE", "THIRD"}, {"FIVE", "FIFTH"},
                     {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    for (const auto& e : irregular)
        if (last == QLatin1String(e.word)) return s.left(cut) + QLatin1String(e.ordinal);
    if (last.endsWith(QLatin1Char('Y'))) return s.left(s.size() - 1) + QStringLiteral("IETH");
    return s + QStringLiteral("TH");
}

QString OrdinalSuffix(qint64 n) {
    n = std::abs(n);
    // 11, 12 and 13, and also 111 or 212, take TH whatever their last digit.
    if (n % 100 >= 11 && n % 100 <= 13) return QStringLiteral("TH");
    switch (n % 10) {
    case 1: return QStringLiteral("ST");
    case 2: return QStringLiteral("ND");
    case 3: return QStringLiteral("RD");
    default: return QStringLiteral("TH");
    }
}

// Spelled words in initial capitals capitalize after spaces and hyphens too.
QString CaseWords(const QString& upper, Case cs) {
    if (cs == Case::Upper) return upper;
    QString s = upper.toLower();
    // In Initcap, "TWENTY-FIRST" becomes "Twenty-First".
    if (cs == Case::Initcap)
        for (qsizetype i = 0; i < s.size(); ++i)
            if (i == 0 || s[i - 1] == QLatin1Char(' ') || s[i - 1] == QLatin1Char('-')) s[i] = s[i].toUpper();
    return s;
}

QString FormatDate(double v, const QString& fmt, const NlsSettings& nls) {
    // Splits the date once and computes the weekday, day of year and ISO week up front, then
    // appends each token's text. Each FM toggles fill mode; while it is on, numbers are not
    // zero-padded and names are not space-padded. tok points at the current token, so num can read
    // its suffix flags and case.
    const std::vector<DTok> toks = ParseDateFormat(fmt);
    const DateParts p = SplitDate(v);
    const DateLanguage& lang = Language(nls.dateLanguage);
    const int wd = WeekDay(p.day);
    const int doy = int(p.day - DaysFromCivil(p.y, 1, 1)) + 1;
    int isoYear = 0;
    const int isoWeek = IsoWeek(p.day, &isoYear);
    bool fm = false;
    QString out;
    const DTok* tok = nullptr;
    // Spelled output replaces the digits entirely. Otherwise the number is zero-padded to the
    // element width, so DD for day 5 gives "05", or "5" under FM. TH appends the suffix in
    // capitals only when the element itself was written in capitals.
    auto num = [&](qint64 n, int width) {
        if (tok->sp) {
            out += CaseWords(tok->th ? SpellOrdinal(n) : Spell(n), tok->cs);
            return;
        }
        QString s = QString::number(n);
        if (!fm && s.size() < width) s = QString(width - s.size(), QLatin1Char('0')) + s;
        if (tok->th) s += tok->cs == Case::Upper ? OrdinalSuffix(n) : OrdinalSuffix(n).toLower();
        out += s;
    };
    auto text = [&](const QString& s, Case cs, int width) {
        QString t = ApplyCase(s, cs);
        if (!fm && t.size() < width) t += QString(width - t.size(), QLatin1Char(' '));
        out += t;
    };
    for (const DTok& t : toks) {
        tok = &t;
        switch (t.k) {
        case DK::Lit: out += t.lit; break;
        case DK::FM: fm = !fm; break;
        case DK::FX: break;
        case DK::SYYYY:
            // Negative years get a minus; other years get a blank sign slot, which FM removes.
            out += p.y < 0 ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" "));
            num(std::abs(p.y), 4);
            break;
        case DK::YYYY:
        case DK::RRRR: num(p.y, 4); break;
        case DK::YCYYY:
            // Always zero-pads the last three digits, so 2024 prints as 2,024 whether or not FM is
            // on.
            out += QString::number(p.y / 1000) + QLatin1Char(',') +
                   QStringLiteral("%1").arg(p.y % 1000, 3, 10, QLatin1Char('0'));
            break;
        case DK::YYY: num(p.y % 1000, 3); break;
        case DK::YY:
        case DK::RR: num(p.y % 100, 2); break;
        case DK::Y: num(p.y % 10, 1); break;
        case DK::IYYY: num(isoYear, 4); break;
        case DK::IYY: num(isoYear % 1000, 3); break;
        case DK::IY: num(isoYear % 100, 2); break;
        case DK::I: num(isoYear % 10, 1); break;
        case DK::MM: num(p.m, 2); break;
        case DK::MON: text(lang.monthsShort[p.m - 1], t.cs, 3); break;
        case DK::MONTH: text(lang.months[p.m - 1], t.cs, lang.monthWidth); break;
        // Roman months are upper case unless written in lower case, and are padded to 4, the width
        // of VIII.
        case DK::RM: text(Roman(p.m), t.cs == Case::Lower ? Case::Lower : Case::Upper, 4); break;
        case DK::DDD: num(doy, 3); break;
        case DK::DD: num(p.d, 2); break;
        case DK::D: num(wd, 1); break;
        case DK::DY: text(lang.daysShort[wd - 1], t.cs, 3); break;
        case DK::DAY: text(lang.days[wd - 1], t.cs, lang.dayWidth); break;
        case DK::HH:
        // 12-hour clock: hours 0 and 12 show as 12, and 13 shows as 01.
        case DK::HH12: num(p.hh % 12 == 0 ? 12 : p.hh % 12, 2); break;
        case DK::HH24: num(p.hh, 2); break;
        case DK::MI: num(p.mi, 2); break;
        case DK::SS: num(p.ss, 2); break;
        case DK::SSSSS: num(p.hh * 3600 + p.mi * 60 + p.ss, 5); break;
        case DK::AM: out += ApplyCase(p.hh < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), t.cs); break;
        case DK::AMDOT: out += ApplyCase(p.hh < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), t.cs); break;
        case DK::AD: out += ApplyCase(p.y > 0 ? QStringLiteral("AD") : QStringLiteral("BC"), t.cs); break;
        case DK::ADDOT: out += ApplyCase(p.y > 0 ? QStringLiteral("A.D.") : QStringLiteral("B.C."), t.cs); break;
        case DK::Q: num((p.m - 1) / 3 + 1, 1); break;
        // Counts 7-day blocks from 1 January, so days 1 to 7 of the year are week 1.
        case DK::WW: num((doy - 1) / 7 + 1, 2); break;
        case DK::IW: num(isoWeek, 2); break;
        case DK::W: num((p.d - 1) / 7 + 1, 1); break;
        // Shifts the day number by the offset that ParseDate subtracts again, and pads it to 7
        // digits.
        case DK::J: num(p.day + 2415019, 7); break;
        case DK::CC:
        case DK::SCC: num(p.y > 0 ? (p.y - 1) / 100 + 1 : 0, 2); break;
        case DK::FF: {
            // Only milliseconds are kept: FF2 on 45 ms gives "04", and FF or FF6 gives "045000".
            QString ms = QStringLiteral("%1").arg(p.ms, 3, 10, QLatin1Char('0'));
            int digits = t.ff ? t.ff : 6;
            ms = digits <= 3 ? ms.left(digits) : ms + QString(digits - 3, QLatin1Char('0'));
            out += ms;
            break;
        }
        }
    }
    return out;
}

// The year of the session clock; ParseDate uses it to complete short years.
int CurrentYear(const NlsSettings& nls) { return SplitDate(Today(nls)).y; }

// Reads a month or day name (full or abbreviated) at pos; returns its index or -1.
int MatchName(const QString& input, int& pos, const QStringList& full, const QStringList& brief) {
    // Both lists are tried, and the longest folded prefix wins. So input starting "MARÇO" reads as
    // the full Portuguese March rather than its abbreviation "MAR". Case and accents are ignored
    // because both sides are folded.
    QString rest = Fold(input.mid(pos));
    int best = -1, bestLen = 0;
    for (const QStringList* list : {&full, &brief})
        for (int i = 0; i < list->size(); ++i) {
            QString name = Fold((*list)[i]);
            if (rest.startsWith(name) && int(name.size()) > bestLen) {
                best = i;
                bestLen = int(name.size());
            }
        }
    if (best >= 0) {
        // Fold keeps the length of precomposed letters, so the length carries over.
        pos += bestLen;
    }
    return best;
}

double ParseDate(const QString& input, const QString& fmt, const NlsSettings& nls) {
    // Reads the input against the mask element by element, storing each field in an optional so
    // that missing fields can be defaulted afterwards: year and month from the session clock, day
    // 1, time 00:00:00. The fields are then validated and combined, with J taking precedence over
    // DDD and DDD over month and day. Outside FX, case, spacing and punctuation are loose, and
    // input that ends early stops the reading; FX makes literals, widths and length exact.
    const std::vector<DTok> toks = ParseDateFormat(fmt);
    const DateLanguage& lang = Language(nls.dateLanguage);
    std::optional<int> year, month, day, hour, minute, second, doy, julian, sssss;
    bool pm = false, meridian = false, hour12 = false;
    bool fx = false, fm = false;
    int digitsRead = 0;  // of the last number read, to tell "23" from "2023"
    int pos = 0;
    const int n = int(input.size());
    auto skipSpaces = [&] {
        while (pos < n && input[pos].isSpace()) ++pos;
    };
    // True when the following token reads digits, in which case readNumber stops at the element's
    // own width. So YYMMDD reads "240315" as 24, 03, 15. A punctuation literal counts as
    // non-numeric, so "2024-03-15" with YY-MM-DD lets YY take all four digits.
    auto nextIsNumeric = [&](size_t i) {
        if (i + 1 >= toks.size()) return false;
        DK k = toks[i + 1].k;
        return k != DK::Lit && k != DK::MON && k != DK::MONTH && k != DK::DY && k != DK::DAY && k != DK::AM &&
               k != DK::AMDOT && k != DK::FM && k != DK::FX;
    };
    for (size_t ti = 0; ti < toks.size(); ++ti) {
        const DTok& t = toks[ti];
        if (t.th || t.sp) Fail(1821, "date format not recognized");  // suffixes are for output only
        if (t.k == DK::FX) {
            fx = !fx;
            continue;
        }
        if (t.k == DK::FM) {
            fm = !fm;
            continue;
        }
        if (t.k == DK::Lit) {
            if (t.cs == Case::Lower && !fx) {  // punctuation matches any punctuation, or none
                while (pos < n && !input[pos].isLetterOrNumber()) ++pos;
                continue;
            }
            if (!fx) skipSpaces();
            if (pos >= n) break;
            // A quoted literal is matched after skipping spaces, ignoring case outside FX. If the
            // input has already ended, the rest of the mask is not read and the defaults apply.
            if (input.mid(pos, t.lit.size()).compare(t.lit, fx ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
                Fail(1861, "literal does not match format string");
            pos += int(t.lit.size());
            continue;
        }
        if (!fx) {
            // Outside FX, separators before an element are skipped, but a sign in front of SYYYY
            // is left for readNumber.
            while (pos < n && !input[pos].isLetterOrNumber() &&
                   !(t.k == DK::SYYYY && (input[pos] == QLatin1Char('-') || input[pos] == QLatin1Char('+'))))
                ++pos;
        }
        // Outside FX, input that ends early leaves the remaining fields to their defaults; FX
        // demands every element.
        if (pos >= n) {
            if (fx) Fail(1840, "input value not long enough for date format");
            break;
        }
        // Reads at most maxw digits, and a sign only when sign is set. Under FX without FM the
        // count must equal width exactly, so '5' for DD fails with ORA-01862 while '05' passes.
        auto readNumber = [&](int width, int wideWidth, bool sign = false) -> int {
            bool negative = false;
            if (sign && pos < n && (input[pos] == QLatin1Char('-') || input[pos] == QLatin1Char('+'))) {
                negative = input[pos] == QLatin1Char('-');
                ++pos;
            }
            int maxw = (!fx && !nextIsNumeric(ti)) ? wideWidth : width;
            int start = pos;
            qint64 v = 0;
            while (pos < n && pos - start < maxw && input[pos].isDigit()) v = v * 10 + input[pos++].digitValue();
            int got = pos - start;
            if (got == 0) Fail(1858, "a non-numeric character was found where a numeric was expected");
            if (fx && !fm && got != width) Fail(1862, "the numeric value does not match the length of the format item");
            digitsRead = got;
            return int(negative ? -v : v);
        };
        switch (t.k) {
        case DK::SYYYY: year = readNumber(4, 4, true); break;
        case DK::YYYY: year = readNumber(4, 4); break;
        case DK::YCYYY: {
            int hi = readNumber(1, 1);
            if (pos < n && input[pos] == QLatin1Char(',')) ++pos;
            int lo = readNumber(3, 3);
            // The comma is optional, so "2,024" and "2024" both give 2024.
            year = hi * 1000 + lo;
            break;
        }
        case DK::YYY:
        case DK::YY:
        case DK::Y: {
            int width = t.k == DK::YYY ? 3 : t.k == DK::YY ? 2 : 1;
            int v = readNumber(width, 4);
            if (digitsRead <= width) {  // the current century (decade...) fills in
                // With the clock in 2031, YY reading "24" gives 2031 - 31 + 24 = 2024. Four digits
                // read for YY are kept as the full year.
                int cy = CurrentYear(nls);
                int mod = width == 3 ? 1000 : width == 2 ? 100 : 10;
                v = cy - cy % mod + v;
            }
            year = v;
            break;
        }
        case DK::RRRR:
        case DK::RR: {
            int v = readNumber(t.k == DK::RR ? 2 : 4, 4);
            if (digitsRead <= 2) {  // two digits: the RR window around the current year
                int cy = CurrentYear(nls);
                // Two-digit years go to the half-century nearest the clock. In 2031, 75 gives 1975
                // and 24 gives 2024; in 2061, 24 gives 2124 and 75 gives 2075.
                int century = cy - cy % 100;
                int last = cy % 100;
                if (v < 50 && last >= 50)
                    century += 100;
                else if (v >= 50 && last < 50)
                    century -= 100;
                v += century;
            }
            year = v;
            break;
        }
        case DK::MM:
            if (!fx && input[pos].isLetter()) {  // MM also takes MON and MONTH
                int m = MatchName(input, pos, lang.months, lang.monthsShort);
                if (m < 0) Fail(1843, "not a valid month");
                month = m + 1;
            } else {
                month = readNumber(2, 2);
            }
            break;
        case DK::MON:
        case DK::MONTH: {
            int m = MatchName(input, pos, lang.months, lang.monthsShort);
            if (m < 0) Fail(1843, "not a valid month");
            month = m + 1;
            break;
        }
        case DK::RM: {
            // Longer numerals come first, so that VIII is not read as V and XII is not read as X.
            static const char* romans[] = {"XII", "XI", "X", "IX", "VIII", "VII", "VI", "V", "IV", "III", "II", "I"};
            static const int values[] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
            int found = -1;
            for (int r = 0; r < 12 && found < 0; ++r) {
                QLatin1String s(romans[r]);
                if (input.mid(pos, s.size()).compare(s, Qt::CaseInsensitive) == 0) {
                    found = values[r];
                    pos += int(s.size());
                }
            }
            if (found < 0) Fail(1843, "not a valid month");
            month = found;
            break;
        }
        case DK::DDD: doy = readNumber(3, 3); break;
        case DK::DD: day = readNumber(2, 2); break;
        // D and the day names are only checked for form; they do not feed into the date.
        case DK::D: readNumber(1, 1); break;
        case DK::DY:
        case DK::DAY:
            if (MatchName(input, pos, lang.days, lang.daysShort) < 0) Fail(1846, "not a valid day of the week");
            break;
        case DK::HH:
        case DK::HH12: hour = readNumber(2, 2); hour12 = true; break;
        case DK::HH24: hour = readNumber(2, 2); break;
        case DK::MI: minute = readNumber(2, 2); break;
        case DK::SS: second = readNumber(2, 2); break;
        case DK::SSSSS: sssss = readNumber(5, 5); break;
        case DK::J: julian = readNumber(7, 7); break;
        // Fractional seconds are consumed and dropped, since the result keeps whole seconds.
        case DK::FF: {
            while (pos < n && input[pos].isDigit()) ++pos;
            break;
        }
        case DK::AM:
        case DK::AMDOT: {
            QString rest = input.mid(pos, 4).toUpper();
            // Dotted forms are tested before plain ones, and either meridian element accepts both
            // spellings.
            if (rest.startsWith(QLatin1String("A.M.")) || rest.startsWith(QLatin1String("P.M."))) {
                pm = rest[0] == QLatin1Char('P');
                pos += 4;
            } else if (rest.startsWith(QLatin1String("AM")) || rest.startsWith(QLatin1String("PM"))) {
                pm = rest[0] == QLatin1Char('P');
                pos += 2;
            } else {
                Fail(1855, "AM/A.M. or PM/P.M. required");
            }
            meridian = true;
            break;
        }
        case DK::AD:
        case DK::ADDOT: {
            QString rest = input.mid(pos, 4).toUpper();
            // Only AD is accepted; BC raises ORA-01841.
            if (rest.startsWith(QLatin1String("A.D."))) pos += 4;
            else if (rest.startsWith(QLatin1String("AD"))) pos += 2;
            else if (rest.startsWith(QLatin1String("BC")) || rest.startsWith(QLatin1String("B.C.")))
                Fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
            else
                Fail(1856, "BC/B.C. or AD/A.D. required");
            break;
        }
        // Elements with no meaning in input here, such as Q, WW, IW, W, CC and the ISO year forms,
        // raise ORA-01820.
        default: Fail(1820, "format code cannot appear in date input format");
        }
    }
    // Trailing spaces are allowed; anything else left over raises ORA-01830.
    skipSpaces();
    if (pos < n) Fail(1830, "date format picture ends before converting entire input string");

    const DateParts today = SplitDate(Today(nls));
    int y = year.value_or(today.y);
    if (y == 0) Fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (y < -4713 || y > 9999) Fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    qint64 dayNumber;
    if (julian) {
        if (*julian < 1 || *julian > 5373484) Fail(1854, "julian date must be between 1 and 5373484");
        // Counts back from the same offset that FormatDate adds, after checking the range
        // 1..5373484.
        dayNumber = qint64(*julian) - 2415019;
    } else if (doy) {
        int maxDoy = Leap(y) ? 366 : 365;
        if (*doy < 1 || *doy > maxDoy) Fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
        dayNumber = DaysFromCivil(y, 1, 1) + *doy - 1;
    } else {
        int m = month.value_or(today.m);
        if (m < 1 || m > 12) Fail(1843, "not a valid month");
        // Day defaults to 1. It is checked against 1..31 first and then against the month's
        // length, so 31 April gives ORA-01839 and 32 gives ORA-01847.
        int d = day.value_or(1);
        if (d < 1 || d > 31) Fail(1847, "day of month must be between 1 and last day of month");
        if (d > MonthDays(y, m)) Fail(1839, "date not valid for month specified");
        dayNumber = DaysFromCivil(y, m, d);
    }
    int secs = 0;
    // SSSSS replaces any hour, minute and second read.
    if (sssss) {
        if (*sssss < 0 || *sssss > 86399) Fail(1853, "seconds in day must be between 0 and 86399");
        secs = *sssss;
    } else {
        int h = hour.value_or(0);
        // With HH, HH12 or a meridian, a read hour must be 1..12. A meridian then maps 12 AM to 0,
        // 12 PM to 12 and 1 PM to 13; with no hour read it gives 00 or 12.
        if (hour12 || meridian) {
            if (hour && (h < 1 || h > 12)) Fail(1849, "hour must be between 1 and 12");
            if (meridian) h = h % 12 + (pm ? 12 : 0);
        } else if (h < 0 || h > 23) {
            Fail(1850, "hour must be between 0 and 23");
        }
        int mi = minute.value_or(0), ss = second.value_or(0);
        if (mi < 0 || mi > 59) Fail(1851, "minutes must be between 0 and 59");
        if (ss < 0 || ss > 59) Fail(1852, "seconds must be between 0 and 59");
        secs = h * 3600 + mi * 60 + ss;
    }
    return double(dayNumber) + secs / 86400.0;
}

// ---------------------------------------------------------------- numbers

struct NumFmt {
    // One flag per number element seen. localTrail marks an L written after digits or the decimal,
    // and hexLower and rnLower record lower-case spellings.
    bool fm = false, blank = false, dollar = false, local = false, localTrail = false, pr = false, mi = false;
    bool signLead = false, signTrail = false, eeee = false, hex = false, hexLower = false, tm = false, tme = false;
    bool rn = false, rnLower = false, hasDec = false;
    QChar decTok;
    QString intPart;  // '9', '0', 'X', 'G', ','
    QString frac;     // '9', '0'
    // Digits after V; they are also appended to intPart.
    int vDigits = 0;
    int width = 0;  // display width outside fill mode, for the '#' of an overflow

    // Counts digit positions in the integer part, group marks excluded and V digits included.
    int IntDigits() const {
        int c = 0;
        for (QChar ch : intPart)
            if (ch == QLatin1Char('9') || ch == QLatin1Char('0') || ch == QLatin1Char('X')) ++c;
        return c;
    }
};

[[noreturn]] void BadNumberFormat() { Fail(1481, "invalid number format model"); }

// Parses an upper-cased copy of the mask, taking the FM prefix first; TM, TM9, TME and RN must
// then stand alone. A misplaced or repeated element raises ORA-01481.
NumFmt ParseNumberFormat(const QString& fmt, const NlsSettings& nls) {
    NumFmt f;
    const QString u = fmt.toUpper();
    int i = 0;
    const int n = int(u.size());
    if (u.startsWith(QLatin1String("FM"))) {
        f.fm = true;
        i = 2;
    }
    const QString rest = u.mid(i);
    if (rest == QLatin1String("TM") || rest == QLatin1String("TM9") || rest == QLatin1String("TME")) {
        f.tm = true;
        f.tme = rest == QLatin1String("TME");
        return f;
    }
    if (rest == QLatin1String("RN")) {
        f.rn = true;
        // RN prints in lower case only when the mask spells it 'rn' exactly.
        f.rnLower = fmt.mid(i) == QLatin1String("rn");
        return f;
    }
    bool inV = false;
    const int start = i;
    while (i < n) {
        QChar c = u[i];
        switch (c.unicode()) {
        case '9':
        case '0':
            // After V, 9s and 0s are integer positions that scale the value instead of showing a
            // fraction.
            if (inV) {
                f.intPart += c;
                ++f.vDigits;
            } else if (f.hasDec) {
                f.frac += c;
            } else {
                f.intPart += c;
            }
            ++i;
            break;
        case 'X':
            if (f.hasDec) BadNumberFormat();
            f.hex = true;
            // A lower-case x anywhere switches the output to lower-case hex digits.
            if (fmt[i] == QLatin1Char('x')) f.hexLower = true;
            f.intPart += c;
            ++i;
            break;
        case ',':
        case 'G':
            if (f.hasDec || inV) BadNumberFormat();
            f.intPart += c;
            ++i;
            break;
        case '.':
        case 'D':
            if (f.hasDec || inV) BadNumberFormat();
            f.hasDec = true;
            f.decTok = c;
            ++i;
            break;
        case '$':
            if (f.dollar) BadNumberFormat();
            f.dollar = true;
            ++i;
            break;
        case 'L':
            if (f.local) BadNumberFormat();
            f.local = true;
            // An L after any digit or the decimal prints after the number; a leading L floats in
            // front of it.
            f.localTrail = !(f.intPart.isEmpty() && !f.hasDec);
            ++i;
            break;
        case 'B':
            f.blank = true;
            ++i;
            break;
        case 'S':
            // S is a sign only at the very start (after FM) or as the last character.
            if (i == start && !f.signLead)
                f.signLead = true;
            else if (i == n - 1)
                f.signTrail = true;
            else
                BadNumberFormat();
            ++i;
            break;
        case 'M':
            // MI and PR are valid only as the last element of the mask.
            if (u.mid(i, 2) != QLatin1String("MI") || i + 2 != n) BadNumberFormat();
            f.mi = true;
            i += 2;
            break;
        case 'P':
            if (u.mid(i, 2) != QLatin1String("PR") || i + 2 != n) BadNumberFormat();
            f.pr = true;
            i += 2;
            break;
        case 'E':
            if (u.mid(i, 4) != QLatin1String("EEEE")) BadNumberFormat();
            f.eeee = true;
            i += 4;
            break;
        case 'V':
            if (inV || f.hasDec) BadNumberFormat();
            inV = true;
            ++i;
            break;
        default: BadNumberFormat();
        }
    }
    // Only one sign element is allowed; the bools add up as 0 or 1.
    if (f.signLead + f.signTrail + f.mi + f.pr > 1) BadNumberFormat();
    if (f.hex) {  // hexadecimal takes only X, leading 0 and FM
        for (QChar ch : f.intPart)
            if (ch != QLatin1Char('X') && ch != QLatin1Char('0')) BadNumberFormat();
        if (f.hasDec || f.eeee || f.dollar || f.local || f.blank || f.signLead || f.signTrail || f.mi || f.pr ||
            f.vDigits)
            BadNumberFormat();
    }
    // Width of the output without FM. For example, "9,999.99" has 5 integer characters, the
    // decimal, 2 fraction digits and a 1-character sign slot, so 9; PR takes 2 for its brackets.
    f.width = int(f.intPart.size()) + (f.hasDec ? 1 : 0) + int(f.frac.size()) + (f.dollar ? 1 : 0) +
              (f.local ? 10 : 0) + (f.eeee ? 4 : 0) + (f.pr ? 2 : 1);  // L keeps room for a 10-character symbol
    return f;
}

// Prints the digits without padding. 0.5 gives ".5" and -0.5 gives "-.5", since no integer digit
// is printed. A point above 40 or below -129 switches to scientific form: digits "15" with point
// 42 give "1.5E+41".
QString PlainText(const Decimal& x, QChar decimal) {
    if (x.IsZero()) return QStringLiteral("0");
    QString s = x.neg ? QStringLiteral("-") : QString();
    if (x.point > 40 || x.point < -129) {
        s += QLatin1Char(x.digits[0]);
        if (x.digits.size() > 1) s += decimal + QString::fromLatin1(x.digits.substr(1));
        int e = x.point - 1;
        s += QStringLiteral("E%1%2").arg(e < 0 ? '-' : '+').arg(std::abs(e), 2, 10, QLatin1Char('0'));
        return s;
    }
    s += QString::fromLatin1(x.IntDigits());
    std::string fd = x.FracDigits();
    if (!fd.empty()) s += decimal + QString::fromLatin1(fd);
    return s;
}

// Turns the mask into a NumFmt and then takes one of four paths: TM text, Roman numerals,
// hexadecimal or the positional mask. A value that does not fit returns a run of '#' as wide as
// the mask, 15 for RN.
QString FormatNumber(const Decimal& value, const QString& fmt, const NlsSettings& nls) {
    const NumFmt f = ParseNumberFormat(fmt, nls);
    if (f.tm) {
        if (!f.tme) return PlainText(value, nls.decimal);
        if (value.IsZero()) return QStringLiteral("0E+00");
        Decimal m = value;
        // TME puts one digit before the point: 1234.5 ("12345", point 4) prints as 1.2345E+03.
        int e = m.point - 1;
        m.point = 1;
        QString s = PlainText(m, nls.decimal);
        return s + QStringLiteral("E%1%2").arg(e < 0 ? '-' : '+').arg(std::abs(e), 2, 10, QLatin1Char('0'));
    }
    const QString overflow(f.rn ? 15 : f.width, QLatin1Char('#'));
    if (f.rn) {
        Decimal r = value;
        r.Round(0);
        qint64 v = 0;
        // Rounds to an integer first; only 1..3999 can be written, right-aligned in 15 characters
        // unless FM.
        if (!r.ToInt64(v) || v < 1 || v > 3999) return overflow;
        QString s = Roman(int(v));
        if (f.rnLower) s = s.toLower();
        if (!f.fm) s = QString(15 - s.size(), QLatin1Char(' ')) + s;
        return s;
    }
    if (f.hex) {
        Decimal r = value;
        r.Round(0);
        qint64 v = 0;
        // Only non-negative values that fit in qint64 after rounding are printed, and more hex
        // digits than X/0 positions overflow. 255 with XXXX pads to "  FF" and then gains the sign
        // slot, giving "   FF"; with 0XXX it gives " 00FF".
        if (r.neg || !r.ToInt64(v)) return overflow;
        QString h = QString::number(v, 16);
        h = f.hexLower ? h.toLower() : h.toUpper();
        const int digits = f.IntDigits();
        if (h.size() > digits) return overflow;
        if (f.intPart.contains(QLatin1Char('0')))
            h = QString(digits - h.size(), QLatin1Char('0')) + h;
        else if (!f.fm)
            h = QString(digits - h.size(), QLatin1Char(' ')) + h;
        return f.fm ? h : QStringLiteral(" ") + h;
    }

    Decimal x = value;
    if (f.vDigits) {
        // V multiplies by 10^vDigits by moving point: 12.345 with 99V99 becomes 1234.5, which the
        // Round(0) below makes 1235.
        if (!x.IsZero()) x.point += f.vDigits;
    }
    const int nFrac = int(f.frac.size());
    const int nInt = f.IntDigits();
    QString body;
    QString expText;
    if (f.eeee) {
        // One digit before the point; further 9s only widen the field.
        int e = 0;
        const int lead = 1;
        if (!x.IsZero()) {
            e = x.point - lead;
            x.point = lead;
            x.Round(nFrac);
            // Rounding can carry into a second integer digit. 9.96 with 9.9EEEE becomes 10 (point
            // 2), so the exponent grows and the mantissa goes back to 1.0, printing 1.0E+01.
            if (x.point > lead) {
                ++e;
                x.point = lead;
            }
        }
        expText = QStringLiteral("E%1%2").arg(e < 0 ? '-' : '+').arg(std::abs(e), 2, 10, QLatin1Char('0'));
    } else {
        x.Round(nFrac);
    }
    // A zero result never prints a minus sign.
    if (x.IsZero()) x.neg = false;
    const std::string id = x.IntDigits();
    std::string fd = x.FracDigits();
    // The fraction is zero-filled to every mask position; FM may trim it again below.
    if (int(fd.size()) < nFrac) fd += std::string(size_t(nFrac) - fd.size(), '0');
    if (int(id.size()) > nInt) return overflow;

    // B blanks a zero result: all spaces at the mask width, or empty under FM.
    if (f.blank && x.IsZero()) return f.fm ? QString() : QString(f.width, QLatin1Char(' '));

    // Integer part, right to left. A position shows when it holds a significant
    // digit or lies at or after the first '0' of the mask.
    int firstZero = -1, digitIndex = 0;
    for (QChar ch : f.intPart) {
        if (ch == QLatin1Char('9') || ch == QLatin1Char('0')) {
            if (ch == QLatin1Char('0') && firstZero < 0) firstZero = digitIndex;
            ++digitIndex;
        }
    }
    // firstShown is the first digit position printed, and earlier positions are blanks. 5 in 9999
    // starts at position 3 ("   5"); in 0999 the mask's 0 moves the start to position 0 ("0005").
    int firstShown = nInt - int(id.size());
    if (firstZero >= 0 && firstZero < firstShown) firstShown = firstZero;
    if (id.empty() && nFrac == 0 && firstShown >= nInt && nInt > 0 && !f.eeee) firstShown = nInt - 1;  // zero shows as 0
    // EEEE always shows its one mantissa digit.
    if (f.eeee && nInt > 0 && firstShown >= nInt) firstShown = nInt - 1;
    QString intText;
    int d = 0;
    for (QChar ch : f.intPart) {
        if (ch == QLatin1Char('9') || ch == QLatin1Char('0')) {
            if (d >= firstShown) {
                // k maps the mask position onto id, right-aligned. A position left of id that is
                // still shown, because of a mask 0, prints 0.
                int k = d - (nInt - int(id.size()));
                intText += k >= 0 ? QLatin1Char(id[size_t(k)]) : QLatin1Char('0');
            } else {
                intText += QLatin1Char(' ');
            }
            ++d;
        } else {  // group separator: shown between shown digits only
            // A group mark shows only when a digit to its left is shown: 1234 in 9,999 prints
            // "1,234", while 5 prints "    5".
            bool shown = d > firstShown;
            intText += shown ? (ch == QLatin1Char('G') ? nls.group : QLatin1Char(',')) : QLatin1Char(' ');
        }
    }
    body = intText;
    if (f.hasDec) {
        QString fracText = QString::fromLatin1(fd);
        if (f.fm) {
            int keep = nFrac;
            while (keep > 0 && f.frac[keep - 1] == QLatin1Char('9') && fracText[keep - 1] == QLatin1Char('0')) --keep;
            fracText.truncate(keep);
        }
        // D prints the session decimal character; a literal '.' always prints '.'.
        body += (f.decTok == QLatin1Char('D') ? nls.decimal : QLatin1Char('.')) + fracText;
    }
    body += expText;

    // Floating prefix (sign and currency) goes right before the first shown character.
    int lead = 0;
    while (lead < body.size() && body[lead] == QLatin1Char(' ')) ++lead;
    QString prefix, suffix;
    const bool neg = x.neg;
    // Without S, MI or PR, a negative value takes a leading minus, and a non-negative value gets a
    // blank slot below.
    if (f.signLead) prefix += neg ? QLatin1Char('-') : QLatin1Char('+');
    else if (!f.signTrail && !f.mi && !f.pr && neg) prefix += QLatin1Char('-');
    if (f.dollar) prefix += QLatin1Char('$');
    if (f.local && !f.localTrail) prefix += nls.currency;
    if (f.local && f.localTrail) suffix += nls.currency;
    if (f.signTrail) suffix += neg ? QLatin1Char('-') : QLatin1Char('+');
    if (f.mi) suffix += neg ? QLatin1Char('-') : QLatin1Char(' ');
    if (f.pr) {
        // PR wraps negatives in angle brackets and leaves a trailing blank for other values.
        if (neg) prefix.prepend(QLatin1Char('<'));
        suffix += neg ? QLatin1Char('>') : QLatin1Char(' ');
    }
    // With 9,999.99, -1234.5 gives "-1,234.50" and 1234.5 gives " 1,234.50"; both are 9 characters
    // wide.
    QString out = body.left(lead) + prefix + body.mid(lead) + suffix;
    if (!f.pr && !f.signLead && !f.signTrail && !f.mi && !neg) out = QLatin1Char(' ') + out;  // the sign's slot
    if (!f.fm) {
        // Outside fill mode the text keeps the mask's width (negatives use the sign slot).
        if (out.size() < f.width) out = QString(f.width - out.size(), QLatin1Char(' ')) + out;
        return out;
    }
    // FM trims the blanks left by empty positions and by the sign slot, on both sides.
    int a = 0, b = int(out.size());
    while (a < b && out[a] == QLatin1Char(' ')) ++a;
    while (b > a && out[b - 1] == QLatin1Char(' ')) --b;
    return out.mid(a, b - a);
}

[[noreturn]] void InvalidNumber() { Fail(1722, "invalid number"); }

// Digits with one optional decimal character and an optional exponent.
Decimal ParseDigits(const QString& s, QChar decimal, bool allowExp) {
    // Only ASCII digits count. point is the number of digits before the decimal character, shifted
    // afterwards by the exponent. "007.5" gives digits "0075" with point 3, which Normalize makes
    // "75" with point 1. Any other character, or no digit at all, raises ORA-01722.
    Decimal x;
    int i = 0;
    const int n = int(s.size());
    bool seenDec = false, any = false;
    int intCount = 0;
    for (; i < n; ++i) {
        QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            x.digits += char(c.unicode());
            if (!seenDec) ++intCount;
            any = true;
        } else if (c == decimal && !seenDec) {
            seenDec = true;
        } else {
            break;
        }
    }
    if (!any) InvalidNumber();
    x.point = intCount;
    if (i < n) {
        if (!allowExp || (s[i] != QLatin1Char('E') && s[i] != QLatin1Char('e'))) InvalidNumber();
        ++i;
        bool eneg = false;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) eneg = s[i++] == QLatin1Char('-');
        if (i >= n) InvalidNumber();
        int e = 0;
        for (; i < n; ++i) {
            // The e > 1000 check stops the exponent before it can overflow int.
            if (!s[i].isDigit() || e > 1000) InvalidNumber();
            e = e * 10 + s[i].digitValue();
        }
        x.point += eneg ? -e : e;
    }
    x.Normalize();
    return x;
}

Decimal ParsePlain(const QString& text, QChar decimal) {
    QString s = text.trimmed();
    bool neg = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        // The sign may be followed by spaces, so "- 12" reads as -12.
        neg = s[0] == QLatin1Char('-');
        s = s.mid(1).trimmed();
    }
    Decimal x = ParseDigits(s, decimal, true);
    // Zero never carries a minus.
    x.neg = neg && !x.IsZero();
    return x;
}

double ParseNumber(const QString& text, const QString& fmt, const NlsSettings& nls) {
    // Undoes FormatNumber's layout. It strips the sign form the mask allows, then currency symbols
    // and group marks, and parses the digits, checking that they fit the mask's positions. TM
    // falls back to plain parsing, and RN input is always rejected.
    const NumFmt f = ParseNumberFormat(fmt, nls);
    if (f.tm) return ParsePlain(text, nls.decimal).ToDouble();
    if (f.rn) InvalidNumber();
    QString s = text.trimmed();
    if (s.isEmpty()) InvalidNumber();
    if (f.hex) {
        // Hex text must fit in the X positions and parse as unsigned base 16.
        if (s.size() > f.IntDigits()) InvalidNumber();
        bool ok = false;
        qulonglong v = s.toULongLong(&ok, 16);
        if (!ok) InvalidNumber();
        return double(v);
    }
    bool neg = false;
    // PR reads angle brackets, MI or a trailing S reads a trailing sign, and otherwise a leading
    // sign is accepted.
    if (f.pr && s.startsWith(QLatin1Char('<')) && s.endsWith(QLatin1Char('>'))) {
        neg = true;
        s = s.mid(1, s.size() - 2).trimmed();
    } else if ((f.mi || f.signTrail) && (s.endsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('+')))) {
        neg = s.endsWith(QLatin1Char('-'));
        s.chop(1);
    } else if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        neg = s[0] == QLatin1Char('-');
        s = s.mid(1);
    }
    s = s.trimmed();
    if (f.dollar && s.startsWith(QLatin1Char('$'))) s = s.mid(1);
    if (f.local && !nls.currency.isEmpty()) {
        if (s.startsWith(nls.currency)) s = s.mid(nls.currency.size());
        else if (s.endsWith(nls.currency)) s.chop(nls.currency.size());
    }
    if (f.dollar && s.endsWith(QLatin1Char('$'))) s.chop(1);
    s = s.trimmed();
    // Group characters are dropped where the mask has them.
    const QChar dec = f.decTok == QLatin1Char('.') ? QLatin1Char('.') : nls.decimal;
    QString digits;
    bool hasGroupG = f.intPart.contains(QLatin1Char('G')), hasComma = f.intPart.contains(QLatin1Char(','));
    int decPos = int(s.indexOf(dec));
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        bool beforeDec = decPos < 0 || i < decPos;
        // Group characters are removed only before the decimal character, and only when the mask
        // has G (session group) or ',' (comma).
        if (beforeDec && ((hasGroupG && c == nls.group) || (hasComma && c == QLatin1Char(',')))) continue;
        digits += c;
    }
    // A decimal character in the input is invalid when the mask has no D or '.'.
    if (!f.hasDec && decPos >= 0) InvalidNumber();
    // An exponent is accepted only for EEEE masks.
    Decimal x = ParseDigits(digits, dec, f.eeee);
    int pos = int(digits.indexOf(dec));
    int intCount = pos < 0 ? int(digits.size()) : pos;
    int fracCount = pos < 0 ? 0 : int(digits.size()) - pos - 1;
    if (!f.eeee) {
        int leadingZeros = 0;
        while (leadingZeros < intCount && digits[leadingZeros] == QLatin1Char('0')) ++leadingZeros;
        // Leading zeros do not use up positions: "0012" fits 99, but "12,345.6" fails 9,999.99
        // with 5 integer digits.
        if (intCount - leadingZeros > f.IntDigits() || fracCount > int(f.frac.size())) InvalidNumber();
    }
    // Undoes the V scaling by moving the point back.
    if (f.vDigits && !x.IsZero()) x.point -= f.vDigits;
    x.neg = neg && !x.IsZero();
    return x.ToDouble();
}

}  // namespace

// A character-level test, not a full parse. After an optional FM, the mask counts as numeric when
// it is TM, TM9, TME or RN, or when it uses only 9, 0, X and the listed element characters with at
// least one 9, 0 or X. So "99MI" counts and "DD" does not.
bool OracleIsNumberFormat(const QString& fmt) {
    QString u = fmt.trimmed().toUpper();
    if (u.startsWith(QLatin1String("FM"))) u = u.mid(2);
    if (u == QLatin1String("TM") || u == QLatin1String("TM9") || u == QLatin1String("TME") ||
        u == QLatin1String("RN"))
        return true;
    bool digit = false;
    for (int i = 0; i < u.size(); ++i) {
        QChar c = u[i];
        if (c == QLatin1Char('9') || c == QLatin1Char('0') || c == QLatin1Char('X')) digit = true;
        else if (!QStringLiteral(",.$BDEGLMIPRSV").contains(c)) return false;
    }
    return digit;
}

QString OracleToChar(double dayNumber, const QString& fmt, const NlsSettings& nls, const QString& nlsParam) {
    // An NLS parameter string overrides the session settings for this call only; an empty mask
    // falls back to the session date format.
    const NlsSettings s = nlsParam.isEmpty() ? nls : ApplyNlsParam(nls, nlsParam);
    return FormatDate(dayNumber, fmt.isEmpty() ? s.dateFormat : fmt, s);
}

QString OracleToCharNumber(double value, const QString& fmt, const NlsSettings& nls, const QString& nlsParam) {
    const NlsSettings s = nlsParam.isEmpty() ? nls : ApplyNlsParam(nls, nlsParam);
    // With no mask the number prints in plain form, through the decimal cut to 15 significant
    // digits.
    if (fmt.isEmpty()) return PlainText(Decimal::FromDouble(value), s.decimal);
    return FormatNumber(Decimal::FromDouble(value), fmt, s);
}

QString OracleNumberText(double value, const NlsSettings& nls) {
    return PlainText(Decimal::FromDouble(value), nls.decimal);
}

double OracleToDate(const QString& text, const QString& fmt, const NlsSettings& nls, const QString& nlsParam) {
    // An empty mask reads the text with the session date format.
    const NlsSettings s = nlsParam.isEmpty() ? nls : ApplyNlsParam(nls, nlsParam);
    return ParseDate(text, fmt.isEmpty() ? s.dateFormat : fmt, s);
}

double OracleToNumber(const QString& text, const QString& fmt, const NlsSettings& nls, const QString& nlsParam) {
    const NlsSettings s = nlsParam.isEmpty() ? nls : ApplyNlsParam(nls, nlsParam);
    // With no mask the text is read as a plain number with the session decimal character.
    if (fmt.isEmpty()) return ParsePlain(text, s.decimal).ToDouble();
    return ParseNumber(text, fmt, s);
}

namespace ora {
// Entry points the SQL functions use with exact decimals.
QString FormatNumberDecimal(const Decimal& v, const QString& fmt, const NlsSettings& nls) {
    return FormatNumber(v, fmt, nls);
}
QString PlainNumberText(const Decimal& v, const NlsSettings& nls) { return PlainText(v, nls.decimal); }
Decimal ParsePlainNumber(const QString& text, const NlsSettings& nls) { return ParsePlain(text, nls.decimal); }
}  // namespace ora

}  // namespace db::sqlite
