#pragma once
// Formatting and parsing with the module's format settings. The settings are
// one process-wide object, as the original platform's were: code that switches
// them for a peer restores them afterwards (FormatSettingsGuard).
#include "platform/rtl/DateTime.h"
#include <array>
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
    std::array<QString, 12> ShortMonthNames{
        QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"), QStringLiteral("abr"),
        QStringLiteral("mai"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
        QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
    std::array<QString, 12> LongMonthNames{
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("mar\u00e7o"),
        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    // Index 0 is Sunday.
    std::array<QString, 7> ShortDayNames{
        QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),     QStringLiteral("qua"),
        QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("s\u00e1b")};
    std::array<QString, 7> LongDayNames{QStringLiteral("domingo"),          QStringLiteral("segunda-feira"),
                                        QStringLiteral("ter\u00e7a-feira"), QStringLiteral("quarta-feira"),
                                        QStringLiteral("quinta-feira"),     QStringLiteral("sexta-feira"),
                                        QStringLiteral("s\u00e1bado")};
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Two-digit years read as the year within this many years before now (or
    // the years after it).
    int TwoDigitYearCenturyWindow = 50;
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

// Delphi format strings: "#,##0.00", ",0.00" (a comma anywhere turns on
// grouping), "0.##", "00000", "0.00E+00", literal text in quotes, and up to
// three sections separated by ";" (positive;negative;zero; an empty section
// falls back to the first, a negative one with a minus). Halves round away
// from zero on the value's 15-digit decimal text; a value that rounds to zero
// shows as zero, without a sign. Other characters ('%' included) are text.
QString FormatFloat(const QString& format, double value);
// "d" "dd" "ddd" "dddd" "ddddd" "dddddd", "m" .. "mmmm" ("m" after an hour
// is minutes), "yy" "yyyy", "h" "hh" "n" "nn" "s" "ss" "z" "zzz", "am/pm"
// "a/p" "ampm", "t" "tt", "c"; "/" and ":" print the settings' separators;
// quoted text is literal. An empty format is "c".
QString FormatDateTime(const QString& format, TDateTime value);
QString FloatToStr(double value);       // up to 15 significant digits; "1E15" and "1E-5" beyond fixed range
double StrToFloat(const QString& text); // throws EConvertError; accepts the decimal separator, no thousands
double StrToFloatDef(const QString& text, double def);
bool TryStrToFloat(const QString& text, double& value);
qint64 StrToInt(const QString& text); // leading blanks, sign, "$FF"/"0xFF"; throws EConvertError
qint64 StrToIntDef(const QString& text, qint64 def);
QString IntToStr(qint64 value);
QString DateToStr(TDateTime value);     // ShortDateFormat
QString TimeToStr(TDateTime value);     // LongTimeFormat
QString DateTimeToStr(TDateTime value); // date, and the time when it is not midnight
// Day, month and year in ShortDateFormat's order; without a year, this year;
// two-digit years within TwoDigitYearCenturyWindow of now. Throws EConvertError.
TDateTime StrToDate(const QString& text);
TDateTime StrToDateTime(const QString& text); // a date, optionally followed by a time, or a time alone
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value);
TDateTime StrToDateDef(const QString& text, TDateTime def);
TDateTime StrToTime(const QString& text); // "hh:nn[:ss[,zzz]]" with optional am/pm; throws EConvertError
bool TryStrToTime(const QString& text, TDateTime& value);
TDateTime StrToDateTimeDef(const QString& text, TDateTime def);
