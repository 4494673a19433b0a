#pragma once
// A single-line edit for a number: filters keys so only a well-formed number
// can be typed, limits the decimals, shows the number formatted while it has
// no focus and can refuse to lose the focus outside a range.
#include "platform/ui/StdCtrls.h"

class TNumEdit : public TCustomEdit {
    ORVEX_CLASS(TNumEdit, TCustomEdit)
public:
    explicit TNumEdit(TComponent* owner = nullptr);

    TAlignment GetAlignment() const { return Alignment; }
    void SetAlignment(TAlignment a);
    int GetDecimals() const { return decimals_; }
    void SetDecimals(const int& d);
    db::Prop<TNumEdit, int, &TNumEdit::GetDecimals, &TNumEdit::SetDecimals> Decimals{this};
    bool GetShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(const bool& s);
    db::Prop<TNumEdit, bool, &TNumEdit::GetShowSeparator, &TNumEdit::SetShowSeparator> ShowSeparator{this};
    double MaxValue = 0;
    double MinValue = 0;
    TNotifyEvent OnOutOfRange;
    double GetValue() const;
    void SetValue(const double& v);
    db::Prop<TNumEdit, double, &TNumEdit::GetValue, &TNumEdit::SetValue> Value{this};

    // What the control paints while it has no focus.
    QString DisplayText() const;
    // Times the control refused something with the system beep (the desktop's).
    int Beeps = 0;

    void DoEnter() override;
    void DoExit() override;

protected:
    void FilterKey(QChar& key) override;

private:
    QString Fixo(double v) const;
    void Bipa();
    void Recusa(QChar& key) {
        Bipa();
        key = QChar(0);
    }
    int decimals_ = 2;
    bool showSeparator_ = true;
};
