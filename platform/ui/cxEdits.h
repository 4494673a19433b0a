/*
 * Declares the grid pack's editor class and its named variants. The edit holds a Variant value
 * and, while a person types, the raw text, which is parsed by kind on leaving or when the data
 * link asks for the value. The Date, Value, Checked and ItemIndex properties are views over that
 * one value. Person actions go through the User* methods and the key handlers, setters from code
 * through the properties, and DataBinding reaches the shared data link.
 */
#pragma once
// The grid pack's stand-alone editors, plain and data-aware. One editor
// class carries the behaviour; each named class picks its kind (text, number,
// date, check box, radio group, lookup, combo, memo) and its Properties.
// Bound through DataBinding they follow the same rules as the data controls:
// typing puts the dataset into edit, leaving writes the field.
#include "platform/ui/DBCtrls.h"
#include "platform/ui/cxGrid.h"

class TcxCustomEdit : public TWinControl {
    ORVEX_CLASS(TcxCustomEdit, TWinControl)
public:
    // Sets how text is parsed and shown and which person actions apply; each named class fixes
    // one.
    enum Kind { kText, kNumber, kDate, kCheck, kRadio, kLookup, kCombo, kMemo };
    // The edit takes ownership of properties and deletes it with itself.
    TcxCustomEdit(TComponent* owner, Kind kind, TcxCustomEditProperties* properties);
    ~TcxCustomEdit() override;

    // Forwards DataSource and DataField to the edit's link_; operator-> returns the struct itself,
    // so DataBinding->DataField and DataBinding.DataField name the same property.
    struct TcxEditDataBinding {
        TcxCustomEdit* edit = nullptr;
        TDataSource* GetDataSource() const { return edit->link_.GetDataSource(); }
        void SetDataSource(TDataSource* const& ds) { edit->link_.SetDataSource(ds); }
        db::Prop<TcxEditDataBinding, TDataSource*, &TcxEditDataBinding::GetDataSource,
                 &TcxEditDataBinding::SetDataSource> DataSource{this};
        QString GetDataField() const { return edit->link_.GetFieldName(); }
        void SetDataField(const QString& f) { edit->link_.SetFieldName(f); }
        db::Prop<TcxEditDataBinding, QString, &TcxEditDataBinding::GetDataField,
                 &TcxEditDataBinding::SetDataField> DataField{this};
        TField* Field() const { return edit->link_.Field(); }
        TcxEditDataBinding* operator->() { return this; }
    } DataBinding;
    struct {
        TColor Color = clWindow;
        TFont Font;
    } Style;

    // Owned by the edit and used unchecked by its methods, so it must not be null.
    TcxCustomEditProperties* Properties() const { return props_.get(); }
    // The edit's value, Null when empty; while a person types it lags behind the shown text.
    Variant GetEditValue() const { return value_; }
    void SetEditValue(const Variant& v);
    db::Prop<TcxCustomEdit, Variant, &TcxCustomEdit::GetEditValue, &TcxCustomEdit::SetEditValue> EditValue{this};
    QString GetText() const override;
    void SetText(const QString& s) override;
    bool EffectiveReadOnly() const;
    Kind EditKind() const { return kind_; }

    // Date, number and check-box views of the value.
    TDateTime GetDate() const;
    void SetDate(const TDateTime& d) { SetEditValue(VarFromDateTime(d)); }
    db::Prop<TcxCustomEdit, TDateTime, &TcxCustomEdit::GetDate, &TcxCustomEdit::SetDate> Date{this};
    // Reads the value through VarToFloat whatever the kind.
    double GetValue() const { return VarToFloat(value_); }
    void SetValue(const double& v) { SetEditValue(v); }
    db::Prop<TcxCustomEdit, double, &TcxCustomEdit::GetValue, &TcxCustomEdit::SetValue> Value{this};
    // Checked reads as false and ignores writes unless the properties are a check box's.
    bool GetChecked() const;
    void SetChecked(const bool& c);
    db::Prop<TcxCustomEdit, bool, &TcxCustomEdit::GetChecked, &TcxCustomEdit::SetChecked> Checked{this};
    // Gives -1 when no item holds the value; setting an index out of range empties the value.
    int GetItemIndex() const;
    void SetItemIndex(const int& i);
    db::Prop<TcxCustomEdit, int, &TcxCustomEdit::GetItemIndex, &TcxCustomEdit::SetItemIndex> ItemIndex{this};

    // What a person does with it.
    void Click() override;                 // a check box toggles
    void UserChooseIndex(int index);       // radio group or combo item
    void UserChooseKey(const Variant& key);  // lookup row
    // A lookup's drop-down rows (empty for other kinds).
    QStringList ListTexts() const;
    QVariantList ListKeys() const;
    void UserClickButton(int index = 0);   // button edit

    void DoEnter() override;
    void DoExit() override;
    void KeyPress(QChar& key) override;
    void KeyDown(Word& key, TShiftState shift) override;
    // Only a memo asks for Enter itself, where KeyPress turns it into a newline.
    bool WantsKey(Word key, TShiftState shift) const override { return kind_ == kMemo && key == VK_RETURN; }

protected:
    // Carries the DataBinding settings; its callbacks are wired in the constructor.
    TDBControlLink link_{this};

private:
    bool BeginChange();
    void UserChanged(const Variant& v, bool keepText);
    void DataChange();
    void UpdateData();
    Variant ParseText(const QString& t) const;
    Kind kind_;
    std::unique_ptr<TcxCustomEditProperties> props_;
    Variant value_;
    // typed_ holds the raw text a person has typed since the last parse; typing_ says whether it
    // stands in place of value_.
    QString typed_;
    bool typing_ = false;
    // Set on entering and cleared by the first key, which then replaces the text.
    bool selectAll_ = false;
};

// The default constructor creates the class's own Props; the three-argument one lets a derived
// class pass its kind and properties up. Properties() hides the base's pointer with a typed
// reference by static_cast, which holds only when the properties really are Props.
#define ORVEX_CX_EDIT(Name, Base, KindValue, Props)                                                  \
    class Name : public Base {                                                                      \
        ORVEX_CLASS(Name, Base)                                                                     \
    public:                                                                                         \
        explicit Name(TComponent* owner = nullptr) : Base(owner, KindValue, new Props()) {}         \
        Name(TComponent* owner, TcxCustomEdit::Kind k, TcxCustomEditProperties* p) : Base(owner, k, p) {} \
        Props& Properties() const { return *static_cast<Props*>(TcxCustomEdit::Properties()); }     \
    };

// DB and plain variants are built the same, and either binds through DataBinding. Combo and image
// combo share kCombo and differ only in their properties.
ORVEX_CX_EDIT(TcxCustomTextEdit, TcxCustomEdit, kText, TcxTextEditProperties)
ORVEX_CX_EDIT(TcxTextEdit, TcxCustomTextEdit, kText, TcxTextEditProperties)
ORVEX_CX_EDIT(TcxDBTextEdit, TcxCustomTextEdit, kText, TcxTextEditProperties)
ORVEX_CX_EDIT(TcxMaskEdit, TcxCustomTextEdit, kText, TcxMaskEditProperties)
ORVEX_CX_EDIT(TcxDBMaskEdit, TcxCustomTextEdit, kText, TcxMaskEditProperties)
ORVEX_CX_EDIT(TcxButtonEdit, TcxCustomTextEdit, kText, TcxButtonEditProperties)
ORVEX_CX_EDIT(TcxDBButtonEdit, TcxCustomTextEdit, kText, TcxButtonEditProperties)
ORVEX_CX_EDIT(TcxHyperLinkEdit, TcxCustomTextEdit, kText, TcxHyperLinkEditProperties)
ORVEX_CX_EDIT(TcxDBHyperLinkEdit, TcxCustomTextEdit, kText, TcxHyperLinkEditProperties)
ORVEX_CX_EDIT(TcxDateEdit, TcxCustomTextEdit, kDate, TcxDateEditProperties)
ORVEX_CX_EDIT(TcxDBDateEdit, TcxCustomTextEdit, kDate, TcxDateEditProperties)
ORVEX_CX_EDIT(TcxCalcEdit, TcxCustomTextEdit, kNumber, TcxCalcEditProperties)
ORVEX_CX_EDIT(TcxDBCalcEdit, TcxCustomTextEdit, kNumber, TcxCalcEditProperties)
ORVEX_CX_EDIT(TcxCurrencyEdit, TcxCustomTextEdit, kNumber, TcxCurrencyEditProperties)
ORVEX_CX_EDIT(TcxDBCurrencyEdit, TcxCustomTextEdit, kNumber, TcxCurrencyEditProperties)
ORVEX_CX_EDIT(TcxSpinEdit, TcxCustomTextEdit, kNumber, TcxSpinEditProperties)
ORVEX_CX_EDIT(TcxDBSpinEdit, TcxCustomTextEdit, kNumber, TcxSpinEditProperties)
ORVEX_CX_EDIT(TcxMemo, TcxCustomTextEdit, kMemo, TcxMemoProperties)
ORVEX_CX_EDIT(TcxDBMemo, TcxCustomTextEdit, kMemo, TcxMemoProperties)
ORVEX_CX_EDIT(TcxComboBox, TcxCustomTextEdit, kCombo, TcxComboBoxProperties)
ORVEX_CX_EDIT(TcxDBComboBox, TcxCustomTextEdit, kCombo, TcxComboBoxProperties)
ORVEX_CX_EDIT(TcxLookupComboBox, TcxCustomTextEdit, kLookup, TcxLookupComboBoxProperties)
ORVEX_CX_EDIT(TcxDBLookupComboBox, TcxCustomTextEdit, kLookup, TcxLookupComboBoxProperties)
ORVEX_CX_EDIT(TcxImageComboBox, TcxCustomTextEdit, kCombo, TcxImageComboBoxProperties)
ORVEX_CX_EDIT(TcxDBImageComboBox, TcxCustomTextEdit, kCombo, TcxImageComboBoxProperties)
ORVEX_CX_EDIT(TcxCustomCheckBox, TcxCustomEdit, kCheck, TcxCheckBoxProperties)
ORVEX_CX_EDIT(TcxCheckBox, TcxCustomCheckBox, kCheck, TcxCheckBoxProperties)
ORVEX_CX_EDIT(TcxDBCheckBox, TcxCustomCheckBox, kCheck, TcxCheckBoxProperties)
ORVEX_CX_EDIT(TcxCustomRadioGroup, TcxCustomEdit, kRadio, TcxRadioGroupProperties)
ORVEX_CX_EDIT(TcxRadioGroup, TcxCustomRadioGroup, kRadio, TcxRadioGroupProperties)
ORVEX_CX_EDIT(TcxDBRadioGroup, TcxCustomRadioGroup, kRadio, TcxRadioGroupProperties)
