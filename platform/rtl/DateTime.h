#pragma once
// Date-times as day numbers: days since 1899-12-30, the fraction is the time
// of day. This is how the module and its database keep every date. Below
// zero the numbers run on continuously (-0.25 is 1899-12-29 18:00), as day
// arithmetic in SQL expects.
#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

constexpr TDateTime kOneHour = 1.0 / 24.0;
constexpr TDateTime kOneMinute = 1.0 / 1440.0;
constexpr TDateTime kOneSecond = 1.0 / 86400.0;

TDateTime DateTimeFromQt(const QDateTime& dt);
TDateTime DateFromQt(const QDate& d);
QDateTime DateTimeToQt(TDateTime value);
QDate DateToQt(TDateTime value);
QTime TimeToQt(TDateTime value);

TDateTime EncodeDate(int year, int month, int day); // throws EConvertError when invalid
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// The local clock. Tests and the desktop may replace it (see SetNowProvider).
TDateTime Now();
TDateTime Date(); // today at midnight
TDateTime Time(); // fraction of today
// Replaces the clock that Now/Date/Time read; nullptr restores the system clock.
void SetNowProvider(TDateTime (*provider)());

TDateTime IncMonth(TDateTime value, int months = 1); // keeps the day, clamped to the month's end
TDateTime Trunc(TDateTime value);                    // the date part
int DayOfWeek(TDateTime value);                      // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
