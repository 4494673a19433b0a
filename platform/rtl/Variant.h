#pragma once
// Field and parameter values are QVariants: an invalid QVariant is Null.
// Dates travel as QDateTime (never as a bare double), so a value keeps
// saying whether it is a date or a number.
#include "platform/rtl/DateTime.h"
#include <QByteArray>
#include <QString>
#include <QVariant>

using Variant = QVariant;

inline Variant Null() { return Variant(); }
bool VarIsNull(const Variant& v);          // invalid, or a null QVariant of any type
bool VarIsStr(const Variant& v);
bool VarIsNumeric(const Variant& v);       // integer or floating kinds (not Boolean)
bool VarIsDate(const Variant& v);          // QDateTime, QDate or QTime

Variant VarFromDateTime(TDateTime value);
TDateTime VarToDateTime(const Variant& v); // dates, numbers (days) and texts in the module's formats
// Text form with the module's formats: numbers as FloatToStr, dates as
// DateToStr (DateTimeToStr when there is a time), Null as "".
QString VarToStr(const Variant& v);
double VarToFloat(const Variant& v);       // Null gives 0; texts parse with the module's formats
qint64 VarToInt(const Variant& v);         // Null gives 0; rounds floating values half away from zero
bool VarToBool(const Variant& v);
// Equality as the original runtime compares variants: Null equals only Null,
// numbers by value, texts exactly.
bool VarEquals(const Variant& a, const Variant& b);
