#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
TDateTime (*g_now)() = nullptr;

TDateTime SystemNow() { return DateTimeFromQt(QDateTime::currentDateTime()); }
}  // namespace

TDateTime DateFromQt(const QDate& d) { return d.isValid() ? double(kEpoch.daysTo(d)) : 0.0; }

TDateTime DateTimeFromQt(const QDateTime& dt) {
    if (!dt.isValid()) return 0.0;
    const QTime t = dt.time();
    return DateFromQt(dt.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDate DateToQt(TDateTime value) { return kEpoch.addDays(qint64(std::floor(value))); }

QTime TimeToQt(TDateTime value) {
    double frac = value - std::floor(value);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    if (ms >= 86400000) ms = 86399999;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime DateTimeToQt(TDateTime value) {
    // Round to the millisecond first so 23:59:59.9995 rolls into the next day.
    qint64 total = qint64(std::llround(value * 86400000.0));
    qint64 days = total >= 0 ? total / 86400000 : -((-total + 86399999) / 86400000);
    qint64 ms = total - days * 86400000;
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime EncodeDate(int year, int month, int day) {
    QDate d(year, month, day);
    if (!d.isValid() || year < 1 || year > 9999) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return DateFromQt(d);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    QDate d = DateTimeToQt(value).date();
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    QTime t = DateTimeToQt(value).time();
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

TDateTime Now() { return g_now ? g_now() : SystemNow(); }
TDateTime Date() { return std::floor(Now()); }
TDateTime Time() {
    TDateTime n = Now();
    return n - std::floor(n);
}
void SetNowProvider(TDateTime (*provider)()) { g_now = provider; }

TDateTime IncMonth(TDateTime value, int months) {
    QDateTime dt = DateTimeToQt(value);
    return DateTimeFromQt(QDateTime(dt.date().addMonths(months), dt.time()));
}

TDateTime Trunc(TDateTime value) { return std::floor(value); }

int DayOfWeek(TDateTime value) { return DateToQt(value).dayOfWeek() % 7 + 1; }

bool IsLeapYear(int year) { return QDate::isLeapYear(year); }

int DaysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }
