// Interim implementation: the full format-string engine replaces this file.
#include "platform/rtl/Format.h"
#include "platform/rtl/Exception.h"
#include <cmath>

TFormatSettings& FormatSettings() {
    static TFormatSettings s;
    return s;
}

QString FormatFloat(const QString& format, double value) {
    int dot = format.indexOf('.');
    int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    QString s = QString::number(value, 'f', decimals);
    return s.replace('.', FormatSettings().DecimalSeparator);
}

QString FormatDateTime(const QString& format, TDateTime value) {
    QString f = format;
    f.replace(QLatin1String("nn"), QLatin1String("mm"));
    return DateTimeToQt(value).toString(f);
}

QString FloatToStr(double value) {
    QString s = QString::number(value, 'g', 15);
    return s.replace('.', FormatSettings().DecimalSeparator);
}

bool TryStrToFloat(const QString& text, double& value) {
    QString s = text.trimmed();
    s.replace(FormatSettings().DecimalSeparator, '.');
    bool ok = false;
    value = s.toDouble(&ok);
    return ok;
}

double StrToFloat(const QString& text) {
    double v;
    if (!TryStrToFloat(text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

double StrToFloatDef(const QString& text, double def) {
    double v;
    return TryStrToFloat(text, v) ? v : def;
}

qint64 StrToInt(const QString& text) {
    bool ok = false;
    qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

qint64 StrToIntDef(const QString& text, qint64 def) {
    bool ok = false;
    qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : def;
}

QString IntToStr(qint64 value) { return QString::number(value); }

QString DateToStr(TDateTime value) { return DateToQt(value).toString(QStringLiteral("dd/MM/yyyy")); }
QString TimeToStr(TDateTime value) { return TimeToQt(value).toString(QStringLiteral("hh:mm:ss")); }
QString DateTimeToStr(TDateTime value) {
    if (value == std::floor(value)) return DateToStr(value);
    return DateToStr(value) + ' ' + TimeToStr(value);
}

bool TryStrToDateTime(const QString& text, TDateTime& value) {
    for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy", "d/M/yyyy"}) {
        QDateTime dt = QDateTime::fromString(text.trimmed(), QLatin1String(f));
        if (dt.isValid()) {
            value = DateTimeFromQt(dt);
            return true;
        }
    }
    return false;
}
bool TryStrToDate(const QString& text, TDateTime& value) { return TryStrToDateTime(text, value); }

TDateTime StrToDateTime(const QString& text) {
    TDateTime v;
    if (!TryStrToDateTime(text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return v;
}
TDateTime StrToDate(const QString& text) { return StrToDateTime(text); }
TDateTime StrToDateDef(const QString& text, TDateTime def) {
    TDateTime v;
    return TryStrToDate(text, v) ? v : def;
}
