#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
TDateTime (*g_now)() = nullptr;

TDateTime SystemNow() {
    return DateTimeFromQt(QDateTime::currentDateTime());
}
} // namespace

TDateTime DateFromQt(const QDate& d) {
    return d.isValid() ? double(kEpoch.daysTo(d)) : 0.0;
}

TDateTime DateTimeFromQt(const QDateTime& dt) {
    // A local time inside a daylight-saving gap is "invalid" to Qt but still
    // carries its date and time; the day number only needs those.
    const QDate d = dt.date();
    if (!d.isValid()) return 0.0;
    const QTime t = dt.time();
    return DateFromQt(d) + (t.isValid() ? t.msecsSinceStartOfDay() : 0) / 86400000.0;
}

QDate DateToQt(TDateTime value) {
    return DateTimeToQt(value).date();
}

QTime TimeToQt(TDateTime value) {
    return DateTimeToQt(value).time();
}

QDateTime DateTimeToQt(TDateTime value) {
    // Years 1..9999 only; anything else (or NaN) has no date.
    if (!std::isfinite(value) || value < -693593.0 || value >= 2958466.0) return QDateTime();
    // Round to the millisecond first so 23:59:59.9995 rolls into the next day.
    // Day numbers run on continuously below zero: -0.25 is 1899-12-29 18:00.
    const qint64 total = qint64(std::llround(value * 86400000.0));
    const qint64 days = total >= 0 ? total / 86400000 : -((-total + 86399999) / 86400000);
    const qint64 ms = total - days * 86400000;
    const QDate date = kEpoch.addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    QDateTime local(date, time);
    // Dates at midnight fall in the daylight-saving gap where clocks jumped
    // at 00:00 (Brazil until 2019); keep the wall-clock value rather than an
    // invalid one.
    if (!local.isValid()) return QDateTime(date, time, Qt::UTC);
    return local;
}

TDateTime EncodeDate(int year, int month, int day) {
    QDate d(year, month, day);
    if (!d.isValid() || year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return DateFromQt(d);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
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

TDateTime Now() {
    return g_now ? g_now() : SystemNow();
}
TDateTime Date() {
    return std::floor(Now());
}
TDateTime Time() {
    TDateTime n = Now();
    return n - std::floor(n);
}
void SetNowProvider(TDateTime (*provider)()) {
    g_now = provider;
}

TDateTime IncMonth(TDateTime value, int months) {
    QDateTime dt = DateTimeToQt(value);
    return DateTimeFromQt(QDateTime(dt.date().addMonths(months), dt.time()));
}

TDateTime Trunc(TDateTime value) {
    return std::floor(value);
}

int DayOfWeek(TDateTime value) {
    return DateToQt(value).dayOfWeek() % 7 + 1;
}

bool IsLeapYear(int year) {
    return QDate::isLeapYear(year);
}

int DaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}
