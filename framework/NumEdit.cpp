/*
 * TNumEdit keeps its value only as text. GetValue parses that text, and SetValue, SetDecimals and
 * DoEnter rewrite it with a fixed number of decimals. FilterKey runs on each key press and keeps
 * the text a well-formed number by rewriting it or refusing the key; each refusal beeps and is
 * counted. DoExit checks the range and aborts the focus change when the value is outside it.
 */
#include "framework/NumEdit.h"
#include "platform/ui/Desktop.h"
#include "platform/rtl/Format.h"

TNumEdit::TNumEdit(TComponent* owner) : TCustomEdit(owner) {
    Alignment = taRightJustify;
    TabStop = true;
}

void TNumEdit::SetAlignment(TAlignment a) {
    if (a == Alignment) return;
    Alignment = a;
    if (Focused()) SelectAll();
    Changed();
}

void TNumEdit::SetDecimals(const int& d) {
    const double v = GetValue();
    // The value is read before the change and then written back with the new decimals; d is
    // clamped to 0..255.
    decimals_ = qBound(0, d, 255);
    SetText(Fixo(v));
    if (Focused()) SelectAll();
    Changed();
}

void TNumEdit::SetShowSeparator(const bool& s) {
    if (s == showSeparator_) return;
    showSeparator_ = s;
    Changed();
}

QString TNumEdit::Fixo(double v) const {
    // For 2 decimals the pattern is "0.00", so 1234.5 prints with two decimal places and no
    // grouping.
    return FormatFloat(decimals_ > 0 ? "0." + QString(decimals_, '0') : QStringLiteral("0"), v);
}

void TNumEdit::SetValue(const double& v) {
    SetText(Fixo(v));
    if (Focused()) SelectAll();
    Changed();
}

double TNumEdit::GetValue() const {
    const QString t = Text();
    // Text equal to the control's name reads as zero.
    if (t == Name()) return 0;
    const QChar sep = FormatSettings().DecimalSeparator;
    // The seed "0" lets empty text read as 0 and a leading separator work, e.g. ",5" becomes
    // "0,5".
    QString kept = QStringLiteral("0");
    bool temSep = false;
    for (QChar c : t) {
        if (c.isDigit()) kept += c;
        else if (c == sep && !temSep) {
            kept += c;
            temSep = true;
        }
    }
    double v = StrToFloatDef(kept, 0);
    // The sign comes only from a leading '-'; when nothing but the seed was kept, the value stays
    // 0 rather than -0.
    if (t.startsWith('-') && kept != QLatin1String("0")) v = -v;
    return v;
}

QString TNumEdit::DisplayText() const {
    const double v = GetValue();
    if (!showSeparator_) return Fixo(v);
    // The leading ',' in the pattern adds thousands grouping to the display.
    return FormatFloat(decimals_ > 0 ? ",0." + QString(decimals_, '0') : QStringLiteral(",0"), v);
}

void TNumEdit::Bipa() {
    ++Beeps;
    Beep();
}

void TNumEdit::DoEnter() {
    SetText(Fixo(GetValue()));
    TCustomEdit::DoEnter();
    SelectAll();
}

void TNumEdit::DoExit() {
    const double v = GetValue();
    // Both limits at zero mean there is no range; a value equal to a limit counts as inside.
    if ((MaxValue == 0 && MinValue == 0) || (MinValue <= v && v <= MaxValue)) {
        Changed();
        TCustomEdit::DoExit();
        return;
    }
    // A handler, when set, takes the place of the beep.
    if (OnOutOfRange) OnOutOfRange(this);
    else Bipa();
    SelectAll();
    // The focus stays: an aborted exit keeps the control focused.
    throw EAbort();
}

void TNumEdit::FilterKey(QChar& key) {
    const QChar sep = FormatSettings().DecimalSeparator;
    // Both '.' and ',' become the current decimal separator before any check.
    if (key == ',' || key == '.') key = sep;
    const ushort k = key.unicode();
    const bool aceito = k == 3 || k == 8 || k == 22 || k == 24 || key == sep || key == '-' || key.isDigit();
    if (!aceito) return Recusa(key);
    QString t = Text();
    const bool tudo = !t.isEmpty() && SelLength() == t.size();
    // With a negative value, a key typed at position 0 would land before the '-', so it is
    // refused.
    if (GetValue() < 0 && SelStart() == 0 && SelLength() == 0 && key != '-') return Recusa(key);
    if (key == sep && decimals_ == 0) return Recusa(key);
    if (key == '-') {
        // When the whole text is selected, '-' goes through and replaces it.
        if (tudo) return;
        const double v = GetValue();
        const int antes = int(t.size());
        int caret = SelStart();
        // '-' toggles the sign instead of being inserted, and the caret shifts by the change in
        // length: caret 2 in "12" ends at 3 in "-12".
        if (v > 0) t = "-" + t;
        else if (v < 0) t = t.mid(1);
        StoreText(t);
        SelStart = qMax(0, caret + int(t.size()) - antes);
        SelLength = 0;
        key = QChar(0);
        return;
    }
    if (key == sep) {
        const int p = int(t.indexOf(sep));
        // When a separator already exists, a new one only moves the caret past it.
        if (p >= 0 && !tudo) {
            SelStart = p + 1;
            SelLength = 0;
            key = QChar(0);
            return;
        }
        // A separator typed inside the digits cuts the text so at most decimals_ digits follow it:
        // "12345" with caret 1 and 2 decimals keeps "123", which becomes "1,23".
        if (p < 0 && !tudo && SelStart() + decimals_ < t.size()) {
            const int caret = SelStart();
            StoreText(t.left(caret + decimals_));
            SelStart = caret;
            SelLength = 0;
        }
        return;
    }
    t = Text();
    const int p = int(t.indexOf(sep));
    // When the decimal part is full, a key typed in the middle drops the last character to make
    // room; at the end, every key except control code 8 is refused.
    if (p >= 0 && SelStart() > p && t.size() - p - 1 >= decimals_ && SelLength() == 0) {
        if (SelStart() < t.size()) {
            const int caret = SelStart();
            StoreText(t.left(t.size() - 1));
            SelStart = caret;
        } else if (k != 8) {
            Recusa(key);
        }
    }
}
