/*
 * Classifies QVariant values and converts them to dates, text, floats, integers and Booleans. An
 * invalid variant, a typed null or a date-less date all count as Null. Every converter checks
 * VarIsNull first, and dates are turned into TDateTime day numbers before they are formatted or
 * compared, so all date kinds come out alike.
 */
#include "platform/rtl/Variant.h"
#include "platform/rtl/Format.h"
#include <cmath>

bool VarIsNull(const Variant& v) {
    if (!v.isValid() || v.isNull()) return true;
    // A date variant without a date is no value at all (it would read as 1899-12-30).
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return !v.toDateTime().date().isValid();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    default:
        return false;
    }
}

bool VarIsStr(const Variant& v) {
    const int id = v.typeId();
    // QByteArray and QChar count as text along with QString.
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

bool VarIsNumeric(const Variant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool VarIsDate(const Variant& v) {
    const int id = v.typeId();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

Variant VarFromDateTime(TDateTime value) {
    return Variant(DateTimeToQt(value));
}

TDateTime VarToDateTime(const Variant& v) {
    if (VarIsNull(v)) return 0.0;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeFromQt(v.toDateTime());
    case QMetaType::QDate:
        return DateFromQt(v.toDate());
    case QMetaType::QTime:
        // A time alone becomes a fraction of a day: 06:00 is 21600000 ms, which gives 0.25.
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        break;
    }
    // Texts go through StrToDateTime, which raises EConvertError on text it cannot read. Any other
    // kind is taken as a day number.
    if (VarIsStr(v)) return StrToDateTime(v.toString());
    return v.toDouble();
}

QString VarToStr(const Variant& v) {
    if (VarIsNull(v)) return QString();
    // Dates are rebuilt from their day number, so QDate, QDateTime and QTime all format the same
    // way.
    if (VarIsDate(v)) return DateTimeToStr(VarToDateTime(v));
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        // Bytes map one to one onto characters as Latin-1.
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

double VarToFloat(const Variant& v) {
    if (VarIsNull(v)) return 0.0;
    if (VarIsDate(v)) return VarToDateTime(v);
    // Surrounding blanks are dropped before parsing. The module's format wants a decimal comma, so
    // "1.5" raises.
    if (VarIsStr(v)) return StrToFloat(v.toString().trimmed());
    return v.toDouble();
}

qint64 VarToInt(const Variant& v) {
    if (VarIsNull(v)) return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        // These integer kinds go straight to 64 bits, so large values keep every digit. Every
        // other kind is rounded from a double, 2.5 to 3 and -2.5 to -3.
        return v.toLongLong();
    default:
        break;
    }
    return qint64(std::llround(VarToFloat(v)));
}

bool VarToBool(const Variant& v) {
    if (VarIsNull(v)) return false;
    if (VarIsStr(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        // Other texts are read as numbers, with any nonzero value meaning true, so "0" is false.
        return StrToFloat(s) != 0.0;
    }
    return v.toBool();
}

bool VarEquals(const Variant& a, const Variant& b) {
    const bool an = VarIsNull(a), bn = VarIsNull(b);
    if (an || bn) return an && bn;
    if (VarIsNumeric(a) && VarIsNumeric(b)) return a.toDouble() == b.toDouble();
    // If either side is a date, both become day numbers and are compared within 1e-9 of a day.
    if (VarIsDate(a) || VarIsDate(b)) return std::fabs(VarToDateTime(a) - VarToDateTime(b)) < 1e-9;
    if (VarIsStr(a) && VarIsStr(b)) return a.toString() == b.toString();
    // Bool is not numeric, so true against 1 compares "True" with "1" and fails.
    return VarToStr(a) == VarToStr(b);
}
