/*
 * Keeps each editor's value as a Variant, plus the raw text while a person types, and converts
 * between them by kind. Setters from code replace the value and drop typed text without firing
 * events; the person paths (Click, KeyPress, UserChoose*) pass BeginChange and then UserChanged,
 * which marks the link modified and fires OnChange. For a bound edit the link's callbacks run
 * DataChange to load the field and UpdateData to write it, and DoExit sets off that write through
 * UpdateRecord.
 */
#include "platform/ui/cxEdits.h"
#include "platform/rtl/Format.h"

TcxCustomEdit::TcxCustomEdit(TComponent* owner, Kind kind, TcxCustomEditProperties* properties)
    : TWinControl(owner), kind_(kind), props_(properties) {
    // DataBinding reaches link_ through this pointer.
    DataBinding.edit = this;
    TabStop = true;
    Color = clWindow;
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { UpdateData(); };
}

TcxCustomEdit::~TcxCustomEdit() {
    // The callbacks capture this, so they are cleared before the members are destroyed.
    link_.OnDataChange = nullptr;
    link_.OnUpdateData = nullptr;
}

bool TcxCustomEdit::EffectiveReadOnly() const {
    if (props_->ReadOnly) return true;
    return link_.GetDataSource() ? link_.EffectiveReadOnly() : false;
}

// Asked before each change a person makes: an unbound edit needs only ReadOnly off, while a bound
// one leaves the answer to the link.
bool TcxCustomEdit::BeginChange() {
    if (props_->ReadOnly) return false;
    if (!link_.GetDataSource()) return true;
    return link_.BeginChange();
}

// Setting from code drops pending typed text and fires neither OnChange nor OnEditValueChanged.
void TcxCustomEdit::SetEditValue(const Variant& v) {
    value_ = v;
    typing_ = false;
    Changed();
}

// Typed text shows as typed until it is parsed; otherwise text, memo and plain combos show the
// value itself, a number uses a currency DisplayFormat when one is set, and the rest ask their
// properties.
QString TcxCustomEdit::GetText() const {
    if (typing_) return typed_;
    if (kind_ == kText || kind_ == kMemo) return VarToStr(value_);
    if (kind_ == kNumber && !VarIsNull(value_)) {
        auto* p = dynamic_cast<TcxCurrencyEditProperties*>(props_.get());
        if (p && !p->DisplayFormat.isEmpty()) return FormatFloat(p->DisplayFormat, VarToFloat(value_));
        return VarToStr(value_);
    }
    if (kind_ == kCombo && dynamic_cast<TcxComboBoxProperties*>(props_.get())) return VarToStr(value_);
    return props_->DisplayText(value_, nullptr);
}

void TcxCustomEdit::SetText(const QString& s) { SetEditValue(ParseText(s)); }

Variant TcxCustomEdit::ParseText(const QString& t) const {
    // Empty text is Null for every kind. For numbers, with ',' as thousand separator '1,234.5'
    // gives 1234.5, and 'abc' throws EConvertError.
    if (t.isEmpty()) return Variant();
    switch (kind_) {
    case kNumber: {
        double v;
        QString clean = t;
        clean.remove(FormatSettings().ThousandSeparator);
        if (!TryStrToFloat(clean, v)) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
        return v;
    }
    case kDate: return VarFromDateTime(StrToDate(t));
    default: return t;
    }
}

TDateTime TcxCustomEdit::GetDate() const { return VarIsNull(value_) ? 0 : VarToDateTime(value_); }

bool TcxCustomEdit::GetChecked() const {
    auto* p = dynamic_cast<TcxCheckBoxProperties*>(props_.get());
    return p && p->IsChecked(value_);
}

void TcxCustomEdit::SetChecked(const bool& c) {
    auto* p = dynamic_cast<TcxCheckBoxProperties*>(props_.get());
    if (p) SetEditValue(c ? p->ValueChecked : p->ValueUnchecked);
}

// Items match by the text of their Value, so a Null value matches none and gives -1.
int TcxCustomEdit::GetItemIndex() const {
    if (auto* p = dynamic_cast<TcxRadioGroupProperties*>(props_.get())) {
        for (size_t i = 0; i < p->Items.size(); ++i) {
            if (VarToStr(p->Items[i].Value) == VarToStr(value_) && !VarIsNull(value_)) return int(i);
        }
    }
    if (auto* p = dynamic_cast<TcxComboBoxProperties*>(props_.get())) return p->Items.Lines().indexOf(VarToStr(value_));
    if (auto* p = dynamic_cast<TcxImageComboBoxProperties*>(props_.get())) {
        for (size_t i = 0; i < p->Items.size(); ++i) {
            if (VarToStr(p->Items[i].Value) == VarToStr(value_) && !VarIsNull(value_)) return int(i);
        }
    }
    return -1;
}

void TcxCustomEdit::SetItemIndex(const int& i) {
    if (auto* p = dynamic_cast<TcxRadioGroupProperties*>(props_.get())) {
        SetEditValue(i >= 0 && i < int(p->Items.size()) ? p->Items[size_t(i)].Value : Variant());
    } else if (auto* p = dynamic_cast<TcxComboBoxProperties*>(props_.get())) {
        SetEditValue(i >= 0 && i < p->Items.Count() ? Variant(p->Items[i]) : Variant());
    } else if (auto* p = dynamic_cast<TcxImageComboBoxProperties*>(props_.get())) {
        SetEditValue(i >= 0 && i < int(p->Items.size()) ? p->Items[size_t(i)].Value : Variant());
    }
}

// keepText is true mid-typing: the typed text stays pending and only OnChange fires, while a
// finished choice also fires OnEditValueChanged.
void TcxCustomEdit::UserChanged(const Variant& v, bool keepText) {
    value_ = v;
    if (!keepText) typing_ = false;
    if (link_.GetDataSource()) link_.SetModified();
    Changed();
    if (props_->OnChange) props_->OnChange(this);
    if (!keepText && props_->OnEditValueChanged) props_->OnEditValueChanged(this);
}

void TcxCustomEdit::DataChange() {
    TField* f = link_.Field();
    value_ = f ? f->GetAsVariant() : Variant();
    typing_ = false;
    Changed();
}

void TcxCustomEdit::UpdateData() {
    TField* f = link_.Field();
    if (!f) return;
    // Typed text is parsed first, so a bad number or date throws here with typing still on.
    if (typing_) {
        value_ = ParseText(typed_);
        typing_ = false;
    }
    if (kind_ == kText || kind_ == kMemo) f->SetText(VarToStr(value_));
    else f->SetAsVariant(value_);
}

void TcxCustomEdit::Click() {
    // A check box toggles only when the change is allowed; the base Click runs either way.
    if (kind_ == kCheck && BeginChange()) {
        auto* p = static_cast<TcxCheckBoxProperties*>(props_.get());
        UserChanged(p->IsChecked(value_) ? p->ValueUnchecked : p->ValueChecked, false);
    }
    TWinControl::Click();
}

void TcxCustomEdit::UserChooseIndex(int index) {
    if (!BeginChange()) return;
    Variant v;
    if (auto* p = dynamic_cast<TcxRadioGroupProperties*>(props_.get())) {
        if (index < 0 || index >= int(p->Items.size())) return;
        v = p->Items[size_t(index)].Value;
    } else if (auto* p = dynamic_cast<TcxComboBoxProperties*>(props_.get())) {
        if (index < 0 || index >= p->Items.Count()) return;
        v = p->Items[index];
    } else if (auto* p = dynamic_cast<TcxImageComboBoxProperties*>(props_.get())) {
        if (index < 0 || index >= int(p->Items.size())) return;
        v = p->Items[size_t(index)].Value;
    } else {
        return;
    }
    UserChanged(v, false);
    TWinControl::Click();
}

void TcxCustomEdit::UserChooseKey(const Variant& key) {
    if (!BeginChange()) return;
    UserChanged(key, false);
    // A lookup writes its field at once, as the combo closes.
    if (link_.Field()) link_.UpdateRecord();
}

QStringList TcxCustomEdit::ListTexts() const {
    auto* p = dynamic_cast<const TcxLookupComboBoxProperties*>(props_.get());
    return p ? p->ListTexts() : QStringList();
}

QVariantList TcxCustomEdit::ListKeys() const {
    auto* p = dynamic_cast<const TcxLookupComboBoxProperties*>(props_.get());
    return p ? p->ListKeys() : QVariantList();
}

void TcxCustomEdit::UserClickButton(int index) {
    if (auto* p = dynamic_cast<TcxButtonEditProperties*>(props_.get()); p && p->OnButtonClick) p->OnButtonClick(this, index);
}

void TcxCustomEdit::DoEnter() {
    // Makes the first key typed replace the whole text; KeyPress clears the flag.
    selectAll_ = true;
    TWinControl::DoEnter();
}

void TcxCustomEdit::DoExit() {
    // An unbound edit has no UpdateData to parse its typed text, so it commits here and fires
    // OnEditValueChanged.
    if (typing_ && !link_.GetDataSource()) {
        Variant v = ParseText(typed_);
        typing_ = false;
        value_ = v;
        if (props_->OnEditValueChanged) props_->OnEditValueChanged(this);
    }
    link_.UpdateRecord();
    if (link_.GetDataSource()) link_.Reset();
    TWinControl::DoExit();
}

void TcxCustomEdit::KeyPress(QChar& key) {
    // The base runs first so OnKeyPress can swallow the key by zeroing it.
    TWinControl::KeyPress(key);
    if (key == QChar(0)) return;
    if (kind_ == kCheck) {
        if (key == ' ') Click();
        return;
    }
    if (kind_ == kRadio || kind_ == kLookup) return;
    ushort k = key.unicode();
    if (k == 27 && link_.GetDataSource()) {
        link_.Reset();
        key = QChar(0);
        return;
    }
    // Enter is a newline only in a memo.
    if (k == 13 && kind_ != kMemo) return;
    if (k < 32 && k != 8 && k != 13) return;
    if (!BeginChange()) return;
    // Entered by Tab on 'abc', the keys 'x', 'y', Backspace give 'x', 'xy', 'x': Backspace always
    // takes the last character.
    QString t = typing_ ? typed_ : GetText();
    if (selectAll_) t.clear();
    selectAll_ = false;
    if (k == 8) t.chop(1);
    else t += k == 13 ? QChar('\n') : key;
    typed_ = t;
    typing_ = true;
    // The value stays as it was until the text is parsed on leaving.
    UserChanged(value_, true);
}

void TcxCustomEdit::KeyDown(Word& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (!key) return;
    // The ClickKey short cut clicks the first button and is consumed.
    if (auto* p = dynamic_cast<TcxButtonEditProperties*>(props_.get()); p && ShortCut(key, shift) == p->ClickKey) {
        UserClickButton(0);
        key = 0;
    }
}
