/*
 * Supplies the shared arithmetic behind the Oracle-style SQL functions. It covers a decimal type
 * kept as a digit string with a decimal exponent, a proleptic Gregorian calendar over day numbers
 * counted from 1899-12-30, the NLS date languages and parameter strings, and date TRUNC/ROUND.
 * Doubles enter Decimal through FromDouble, are rounded or truncated in place, and leave as
 * double, qint64 or digit strings. Dates are split by SplitDate into DateParts, which PeriodStart
 * and RoundDate map back to a day number with an optional time fraction. Failures are raised
 * through Fail as an EDatabaseError carrying an ORA code.
 */
#include "platform/db/sqlite/functions/OracleCore.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <charconv>
#include <cmath>

namespace db::sqlite::ora {

void Fail(int code, const char* text) {
    // The code is zero-padded to five digits, so Fail(1722, "invalid number") yields "ORA-01722:
    // invalid number", and the numeric code also travels in the exception.
    throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(QString::fromUtf8(text)),
                         code);
}

// ---- Decimal ----

void Decimal::Normalize() {
    // Restores the Decimal invariant. Leading zeros are dropped and point is lowered by their
    // count, so "00123" with point 2 (0.123) becomes "123" with point 0. Trailing zeros carry no
    // value and are popped. An empty digit string is the one form of zero, with neg and point
    // cleared.
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    if (lead) {
        digits.erase(0, lead);
        point -= int(lead);
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) {
        neg = false;
        point = 0;
    }
}

Decimal Decimal::FromDouble(double v, int significant) {
    Decimal x;
    if (!std::isfinite(v)) Fail(1426, "numeric overflow");
    // Zero, including -0.0, returns the empty canonical value at once.
    if (v == 0) return x;
    char buf[64];
    // Shortest scientific text: 1.005 gives "1.005e+00" and -0.0125 gives "-1.25e-02". The
    // mantissa digits without the dot become digits, and the exponent plus one becomes point,
    // since 1.25e-02 = 0.125 x 10^-1.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    size_t i = 0;
    if (s[i] == '-') {
        x.neg = true;
        ++i;
    }
    size_t e = s.find('e');
    for (size_t k = i; k < e; ++k)
        if (s[k] != '.') x.digits += s[k];
    int exp10 = std::stoi(s.substr(e + 1));
    x.point = exp10 + 1;
    x.Normalize();
    // Cuts to the significant digits. 0.1 + 0.2 prints as 3.0000000000000004e-01, which is 17
    // digits with point 0. Round(15) sees '0' at index 15, keeps 15 digits and normalizes them to
    // "3", that is 0.3.
    if (int(x.digits.size()) > significant) x.Round(significant - x.point);
    return x;
}

Decimal Decimal::FromInt(qint64 v) {
    Decimal x;
    if (v == 0) return x;
    x.neg = v < 0;
    // Negation is done in unsigned arithmetic, so the most negative qint64, which has no positive
    // counterpart, still yields its 19 digits.
    unsigned long long u = x.neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    x.digits = std::to_string(u);
    x.point = int(x.digits.size());
    x.Normalize();
    return x;
}

void Decimal::Round(int places) {
    // keep is how many leading digits survive. 1.005 is "1005" with point 1, so Round(2) keeps 3
    // digits, sees '5' and turns "100" into "101" (1.01). A keep of 0 still rounds: 0.6 with
    // Round(0) empties digits, carries into a new '1' and becomes 1. A keep below 0 means the
    // whole value lies under half the unit, so it becomes zero.
    long keep = long(point) + places;
    if (keep >= long(digits.size())) return;
    if (keep < 0) {
        *this = Decimal();
        return;
    }
    bool up = digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (up) {
        // The carry runs through trailing nines. 9.96 with Round(1) keeps "99", and both turn to
        // '0'. The carry falls off the front, so '1' is inserted and point rises, giving "1" with
        // point 2 (10).
        long i = long(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[size_t(i)];
        }
    }
    Normalize();
}

void Decimal::Trunc(int places) {
    // Counts the same digits as Round but never carries. A keep of 0 or less leaves no digit, so
    // 0.6 truncated to 0 places is zero.
    long keep = long(point) + places;
    if (keep >= long(digits.size())) return;
    if (keep <= 0) {
        *this = Decimal();
        return;
    }
    digits.resize(size_t(keep));
    Normalize();
}

double Decimal::ToDouble() const {
    if (digits.empty()) return 0.0;
    // Builds text such as "-0.12345e3" (-123.45), so from_chars does the decimal-to-binary
    // rounding.
    std::string s = (neg ? "-0." : "0.") + digits + "e" + std::to_string(point);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

bool Decimal::ToInt64(qint64& out) const {
    if (digits.empty()) {
        out = 0;
        return true;
    }
    // Only values with no fractional digits and at most 18 integer digits qualify, which always
    // fit in qint64. The loop pads missing places with zeros, so "12" with point 4 yields 1200.
    if (point < int(digits.size()) || point > 18) return false;
    qint64 v = 0;
    for (int i = 0; i < point; ++i) v = v * 10 + (i < int(digits.size()) ? digits[size_t(i)] - '0' : 0);
    out = neg ? -v : v;
    return true;
}

std::string Decimal::IntDigits() const {
    if (point <= 0 || digits.empty()) return {};
    // With point 5 and digits "12" the result is "12000"; with point 2 and "12345" it is "12".
    if (point <= int(digits.size())) return digits.substr(0, size_t(point));
    return digits + std::string(size_t(point) - digits.size(), '0');
}

std::string Decimal::FracDigits() const {
    if (point >= int(digits.size())) return {};
    // A negative point puts zeros right after the decimal point: point -2 with "5" gives "005",
    // that is .005.
    if (point < 0) return std::string(size_t(-point), '0') + digits;
    return digits.substr(size_t(point));
}

// ---- calendar ----

qint64 FloorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    // C++ division truncates toward zero, so this steps down by one when there is a remainder and
    // the signs differ. FloorDiv(-1, 86400000) is therefore -1, which SplitDate needs for times
    // before the epoch.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int MonthDays(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : days[m - 1];
}

qint64 DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so February and its leap day fall at the end of the counted
    // year. era is the 400-year cycle of 146097 days, with the division floored for negative
    // years.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 moves the origin from 0000-03-01 to 1970-01-01, and adding 25569 moves it
    // to 1899-12-30, so DaysFromCivil(1899, 12, 30) is 0.
    return era * 146097 + qint64(doe) - 719468 + 25569;
}

void CivilFromDays(qint64 days, int& y, int& m, int& d) {
    // Inverse of DaysFromCivil. The same shifts take the day number back to a count from
    // 0000-03-01. mp runs from March (0) to February (11), which is why January and February add
    // one to the year.
    qint64 z = days - 25569 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(qint64(yoe) + era * 400) + (m <= 2);
}

// Day 0 (1899-12-30) was a Saturday: (0 + 6) % 7 + 1 = 7. The extra + 7 keeps negative day numbers
// in the range 1..7.
int WeekDay(qint64 days) { return int(((days + 6) % 7 + 7) % 7) + 1; }

int IsoWeek(qint64 days, int* isoYear) {
    int wd = WeekDay(days);
    int iso = wd == 1 ? 7 : wd - 1;  // Monday = 1
    // Moves to the Thursday of the same Monday-based week; that Thursday's calendar year is the
    // ISO year. For 2021-01-01, a Friday, the Thursday is 2020-12-31, so the ISO year is 2020 and
    // the week is 365 / 7 + 1 = 53.
    qint64 thursday = days - iso + 4;
    int y, m, d;
    CivilFromDays(thursday, y, m, d);
    if (isoYear) *isoYear = y;
    return int((thursday - DaysFromCivil(y, 1, 1)) / 7 + 1);
}

DateParts SplitDate(double dayNumber) {
    // To the millisecond first, so 10:30:44.9999999 from day arithmetic reads 10:30:45;
    // a true fraction of a second is then cut off, as Oracle's DATE has none.
    DateParts p;
    const qint64 totalMs = std::llround(dayNumber * 86400000.0);
    // FloorDiv keeps the time of day positive before the epoch: -0.25 gives day -1 and 64800000
    // ms, that is 18:00 on 1899-12-29.
    p.day = FloorDiv(totalMs, 86400000);
    const qint64 ms = totalMs - p.day * 86400000;
    const qint64 secs = ms / 1000;
    CivilFromDays(p.day, p.y, p.m, p.d);
    p.hh = int(secs / 3600);
    p.mi = int(secs / 60 % 60);
    p.ss = int(secs % 60);
    p.ms = int(ms % 1000);
    return p;
}

double JoinDate(int y, int m, int d, int hh, int mi, int ss) {
    return double(DaysFromCivil(y, m, d)) + (hh * 3600 + mi * 60 + ss) / 86400.0;
}

// ---- languages ----

const DateLanguage& Language(const QString& nlsDateLanguage) {
    static const DateLanguage pt{
        {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro", "Outubro",
         "Novembro", "Dezembro"},
        {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"},
        {"Domingo", "Segunda-Feira", "Terça-Feira", "Quarta-Feira", "Quinta-Feira", "Sexta-Feira", "Sábado"},
        {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"},
        9,
        13};
    static const DateLanguage en{
        {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
         "November", "December"},
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        9,
        9};
    // Any name not recognized as Portuguese falls back to English. The widths 9 and 13 pad MONTH
    // and DAY to the longest Portuguese names, "Fevereiro" and "Segunda-Feira".
    QString n = nlsDateLanguage.trimmed().toUpper();
    if (n.contains(QLatin1String("PORTUGUESE")) || n == QLatin1String("PTB") || n == QLatin1String("PT"))
        return pt;
    return en;
}

QString Fold(const QString& s) {
    // Decomposition splits each precomposed letter into a base letter plus a combining mark, and
    // dropping the non-spacing marks leaves the base. So "Março" folds to "MARCO" and matches
    // input typed without accents.
    QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out.toUpper();
}

// ---- NLS parameter strings ----

NlsSettings ApplyNlsParam(const NlsSettings& nls, const QString& nlsParam) {
    // Reads KEY = value pairs with no separator needed between them. A quoted value ends at the
    // closing quote, with '' standing for one quote. An unquoted value runs, trimmed, to the next
    // "NLS_" in any case. So "NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY='R$'" sets decimal ',',
    // group '.' and currency "R$". Keys other than the six named below raise ORA-12702; three of
    // the six are accepted and ignored.
    NlsSettings out = nls;
    const QString s = nlsParam;
    int i = 0;
    auto skip = [&] {
        while (i < s.size() && s[i].isSpace()) ++i;
    };
    auto bad = [] { Fail(12702, "invalid NLS parameter string used in SQL function"); };
    skip();
    while (i < s.size()) {
        int k = i;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_'))) ++i;
        QString key = s.mid(k, i - k).toUpper();
        skip();
        // A missing key or a missing '=' raises, and Fail throws, so the ++i below only runs on
        // well-formed input.
        if (key.isEmpty() || i >= s.size() || s[i] != QLatin1Char('=')) bad();
        ++i;
        skip();
        QString value;
        if (i < s.size() && s[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s[i++];
            }
            if (!closed) bad();
        } else {
            int next = s.indexOf(QLatin1String("NLS_"), i, Qt::CaseInsensitive);
            if (next < 0) next = int(s.size());
            value = s.mid(i, next - i).trimmed();
            i = next;
        }
        skip();
        if (key == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
            // Needs exactly two distinct non-digit characters: the decimal character first, the
            // group character second.
            if (value.size() != 2 || value[0] == value[1] || value[0].isDigit() || value[1].isDigit()) bad();
            out.decimal = value[0];
            out.group = value[1];
        } else if (key == QLatin1String("NLS_CURRENCY")) {
            out.currency = value;
        } else if (key == QLatin1String("NLS_DATE_LANGUAGE")) {
            out.dateLanguage = value;
        } else if (key != QLatin1String("NLS_ISO_CURRENCY") && key != QLatin1String("NLS_CALENDAR") &&
                   key != QLatin1String("NLS_DUAL_CURRENCY")) {
            bad();
        }
    }
    return out;
}

// A clock supplied through nls.now takes precedence over the system clock.
double Today(const NlsSettings& nls) { return nls.now ? nls.now() : ::Now(); }

// ---- date TRUNC / ROUND ----

namespace {
enum class Unit { Century, Year, IsoYear, Quarter, Month, Week1, IsoWeek, MonthWeek, Day, Week, Hour, Minute, Bad };

Unit UnitOf(const QString& fmt) {
    // Matches the whole trimmed, upper-cased text against the table; anything else maps to Bad,
    // which TruncDate and RoundDate turn into ORA-01899.
    const QString f = fmt.trimmed().toUpper();
    static const struct {
        const char* name;
        Unit unit;
    } table[] = {{"CC", Unit::Century},   {"SCC", Unit::Century},  {"SYYYY", Unit::Year},    {"YYYY", Unit::Year},
                 {"YEAR", Unit::Year},    {"SYEAR", Unit::Year},   {"YYY", Unit::Year},      {"YY", Unit::Year},
                 {"Y", Unit::Year},       {"RRRR", Unit::Year},    {"RR", Unit::Year},       {"IYYY", Unit::IsoYear},
                 {"IYY", Unit::IsoYear},  {"IY", Unit::IsoYear},   {"I", Unit::IsoYear},     {"Q", Unit::Quarter},
                 {"MONTH", Unit::Month},  {"MON", Unit::Month},    {"MM", Unit::Month},      {"RM", Unit::Month},
                 {"WW", Unit::Week1},     {"IW", Unit::IsoWeek},   {"W", Unit::MonthWeek},   {"DDD", Unit::Day},
                 {"DD", Unit::Day},       {"J", Unit::Day},        {"DAY", Unit::Week},      {"DY", Unit::Week},
                 {"D", Unit::Week},       {"HH", Unit::Hour},      {"HH12", Unit::Hour},     {"HH24", Unit::Hour},
                 {"MI", Unit::Minute}};
    for (const auto& e : table)
        if (f == QLatin1String(e.name)) return e.unit;
    return Unit::Bad;
}

qint64 IsoYearStart(int isoYear) {
    // ISO week 1 is the Monday-based week that holds 4 January, so its Monday is the first day of
    // the ISO year.
    qint64 jan4 = DaysFromCivil(isoYear, 1, 4);
    int wd = WeekDay(jan4);
    int iso = wd == 1 ? 7 : wd - 1;
    return jan4 - (iso - 1);
}

// The start of the period containing the date, as a day number or with time.
double PeriodStart(const DateParts& p, Unit u) {
    switch (u) {
    case Unit::Century: {
        // Centuries run from year 01 to year 00: 2000 starts 1901-01-01 and 2001 starts
        // 2001-01-01. Years at or below 0 go to year 1.
        int c = p.y > 0 ? (p.y - 1) / 100 : 0;
        return double(DaysFromCivil(c * 100 + 1, 1, 1));
    }
    case Unit::Year: return double(DaysFromCivil(p.y, 1, 1));
    case Unit::IsoYear: {
        int iy;
        IsoWeek(p.day, &iy);
        return double(IsoYearStart(iy));
    }
    case Unit::Quarter: return double(DaysFromCivil(p.y, (p.m - 1) / 3 * 3 + 1, 1));
    case Unit::Month: return double(DaysFromCivil(p.y, p.m, 1));
    case Unit::Week1: {
        qint64 jan1 = DaysFromCivil(p.y, 1, 1);
        // WW counts whole 7-day blocks from 1 January, whatever weekday that is, so 8 January
        // starts the second block.
        return double(jan1 + (p.day - jan1) / 7 * 7);
    }
    case Unit::IsoWeek: {
        int wd = WeekDay(p.day);
        // Steps back to Monday: WeekDay 2 (Monday) subtracts 0 and WeekDay 1 (Sunday) subtracts 6.
        return double(p.day - ((wd + 5) % 7));
    }
    case Unit::MonthWeek: {
        qint64 first = DaysFromCivil(p.y, p.m, 1);
        // W counts 7-day blocks from the 1st of the month in the same way.
        return double(first + (p.day - first) / 7 * 7);
    }
    case Unit::Day: return double(p.day);
    // DAY, DY and D truncate to Sunday, since WeekDay counts Sunday as 1.
    case Unit::Week: return double(p.day - (WeekDay(p.day) - 1));
    // Hour and minute keep the time cut to the unit; the units above drop the time entirely.
    case Unit::Hour: return double(p.day) + p.hh / 24.0;
    case Unit::Minute: return double(p.day) + (p.hh * 60 + p.mi) / 1440.0;
    case Unit::Bad: break;
    }
    Fail(1899, "bad precision specifier");
}
}  // namespace

bool IsDateRoundFormat(const QString& fmt) { return UnitOf(fmt) != Unit::Bad; }

double TruncDate(double v, const QString& fmt) {
    Unit u = UnitOf(fmt);
    if (u == Unit::Bad) Fail(1899, "bad precision specifier");
    return PeriodStart(SplitDate(v), u);
}

double RoundDate(double v, const QString& fmt) {
    Unit u = UnitOf(fmt);
    if (u == Unit::Bad) Fail(1899, "bad precision specifier");
    DateParts p = SplitDate(v);
    double exact = double(p.day) + (p.hh * 3600 + p.mi * 60 + p.ss) / 86400.0;
    switch (u) {
    case Unit::Century: {
        int c = p.y > 0 ? (p.y - 1) / 100 : 0;
        // Rounds up from year 51 of a century: 2051 gives 2101-01-01 and 2050 gives 2001-01-01.
        int inCentury = p.y - c * 100;  // 1..100
        return double(DaysFromCivil((inCentury > 50 ? c + 1 : c) * 100 + 1, 1, 1));
    }
    // Rounds up from 1 July.
    case Unit::Year: return double(DaysFromCivil(p.m >= 7 ? p.y + 1 : p.y, 1, 1));
    case Unit::IsoYear: {
        int iy;
        IsoWeek(p.day, &iy);
        // The ISO year rounds up from July only while it equals the calendar year. A late-December
        // date that already belongs to the next ISO year keeps that year.
        return double(IsoYearStart(p.m >= 7 && iy == p.y ? iy + 1 : iy));
    }
    case Unit::Quarter: {
        int qm = (p.m - 1) / 3 * 3 + 1;
        // Rounds up from the 16th of a quarter's second month: 16 May goes to 1 July and 15 May to
        // 1 April. The fourth quarter rolls into the next year.
        bool up = p.m - qm == 2 || (p.m - qm == 1 && p.d >= 16);
        if (!up) return double(DaysFromCivil(p.y, qm, 1));
        return qm == 10 ? double(DaysFromCivil(p.y + 1, 1, 1)) : double(DaysFromCivil(p.y, qm + 3, 1));
    }
    case Unit::Month:
        // Rounds up from the 16th, rolling December into January of the next year.
        if (p.d < 16) return double(DaysFromCivil(p.y, p.m, 1));
        return p.m == 12 ? double(DaysFromCivil(p.y + 1, 1, 1)) : double(DaysFromCivil(p.y, p.m + 1, 1));
    // Rounds up from noon.
    case Unit::Day: return p.hh >= 12 ? double(p.day + 1) : double(p.day);
    case Unit::Hour: {
        int secs = p.hh * 3600 + p.mi * 60 + p.ss;
        // Integer half-up on seconds. 10:30:00 is 37800 s, and (37800 + 1800) / 3600 = 11, so it
        // becomes 11:00; 10:29:59 gives 10:00.
        return double(p.day) + ((secs + 1800) / 3600) / 24.0;
    }
    case Unit::Minute: {
        int secs = p.hh * 3600 + p.mi * 60 + p.ss;
        // Half-up to the minute, so 30 seconds or more round up.
        return double(p.day) + ((secs + 30) / 60) / 1440.0;
    }
    default: {
        double start = PeriodStart(p, u);
        // Week units move to the next period start once 3.5 days or more have passed since this
        // one, with the time of day counted through exact.
        return exact - start >= 3.5 ? start + 7 : start;
    }
    }
}

}  // namespace db::sqlite::ora
