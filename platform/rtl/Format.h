#pragma once
// Formatting and parsing with the module's format settings. The settings are
// one process-wide object, as the original platform's were: code that switches
// them for a peer restores them afterwards (FormatSettingsGuard).
#include "platform/rtl/DateTime.h"
#include <QString>

struct TFormatSettings {
    QChar DecimalSeparator = ',';
    QChar ThousandSeparator = '.';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString CurrencyString = QStringLiteral("R$");
};

TFormatSettings& FormatSettings();

// Restores the process-wide settings when it goes out of scope.
class FormatSettingsGuard {
public:
    FormatSettingsGuard() : saved_(FormatSettings()) {}
    ~FormatSettingsGuard() { FormatSettings() = saved_; }
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

private:
    TFormatSettings saved_;
};

// Delphi format strings: "#,##0.00", ",0.00", "0.##", "00000", "0.00E+00",
// literal text in quotes, and up to three sections separated by ";"
// (positive;negative;zero).
QString FormatFloat(const QString& format, double value);
// "dd/mm/yyyy hh:nn:ss", "d", "m", "yy", "mmm", "mmmm", "ddd", "dddd", "hh",
// "nn", "ss", "zzz", "am/pm", "c", "/" and ":" as the separators, quoted literals.
QString FormatDateTime(const QString& format, TDateTime value);
QString FloatToStr(double value);                  // shortest text that reads back, module's decimal separator
double StrToFloat(const QString& text);            // throws EConvertError; accepts the decimal separator, no thousands
double StrToFloatDef(const QString& text, double def);
bool TryStrToFloat(const QString& text, double& value);
qint64 StrToInt(const QString& text);              // throws EConvertError
qint64 StrToIntDef(const QString& text, qint64 def);
QString IntToStr(qint64 value);
QString DateToStr(TDateTime value);                // ShortDateFormat
QString TimeToStr(TDateTime value);                // LongTimeFormat
QString DateTimeToStr(TDateTime value);            // date, and the time when it is not midnight
TDateTime StrToDate(const QString& text);          // ShortDateFormat order; throws EConvertError
TDateTime StrToDateTime(const QString& text);      // a date, optionally followed by a time
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value);
TDateTime StrToDateDef(const QString& text, TDateTime def);
