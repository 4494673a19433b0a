#pragma once
// Data-aware controls: bound to a data source and a field. They show the
// field's text when the row changes; typing into one puts a browsing dataset
// into edit (when the source's AutoEdit allows); leaving one writes its text
// into the field (UpdateRecord), as does a Post. A read-only field, source or
// dataset leaves the control unable to change anything.
#include "platform/db/DataSource.h"
#include "platform/ui/StdCtrls.h"

// The link every data control holds: a field data link that also focuses
// its control when the field asks (TField::FocusControl).
class TDBControlLink : public TFieldDataLink {
    ORVEX_CLASS(TDBControlLink, TFieldDataLink)
public:
    explicit TDBControlLink(TWinControl* control) : control_(control) { Control = control; }
    // A user's change is about to happen: the dataset goes into edit when it
    // may; false when the field cannot be changed now.
    bool BeginChange();
    // The field's value is not writable through this control at all.
    bool EffectiveReadOnly() const;

protected:
    void FocusControl(TField** field) override;

private:
    TWinControl* control_;
};

// The members every field-bound control has: DataSource, DataField, Field,
// ReadOnly (the link's own flag, as the original's property was).
#define ORVEX_DB_BINDING(Self)                                                                         \
public:                                                                                               \
    TDBControlLink* DataLink() { return &link_; }                                                     \
    const TDBControlLink* DataLink() const { return &link_; }                                         \
    TDataSource* GetDataSource() const { return link_.GetDataSource(); }                              \
    void SetDataSource(TDataSource* const& ds) { link_.SetDataSource(ds); }                           \
    db::Prop<Self, TDataSource*, &Self::GetDataSource, &Self::SetDataSource> DataSource{this};        \
    QString GetDataField() const { return link_.GetFieldName(); }                                     \
    void SetDataField(const QString& f) { link_.SetFieldName(f); }                                    \
    db::Prop<Self, QString, &Self::GetDataField, &Self::SetDataField> DataField{this};                \
    TField* Field() const { return link_.Field(); }                                                   \
    bool EffectiveReadOnly() const { return link_.EffectiveReadOnly(); }                              \
                                                                                                      \
protected:                                                                                            \
    TDBControlLink link_{this};                                                                       \
                                                                                                      \
private:

// The text-edit behaviour over any edit class (TDBEdit and date edits share it
// without one deriving from the other, as on the original).
template <class Base> class TDBEditT : public Base {
public:
    explicit TDBEditT(TComponent* owner = nullptr);
    ~TDBEditT() override { link_.OnDataChange = nullptr; link_.OnUpdateData = nullptr; }
    TDBControlLink* DataLink() { return &link_; }
    TDataSource* GetDataSource() const { return link_.GetDataSource(); }
    void SetDataSource(TDataSource* const& ds) { link_.SetDataSource(ds); }
    db::Prop<TDBEditT, TDataSource*, &TDBEditT::GetDataSource, &TDBEditT::SetDataSource> DataSource{this};
    QString GetDataField() const { return link_.GetFieldName(); }
    void SetDataField(const QString& f) { link_.SetFieldName(f); }
    db::Prop<TDBEditT, QString, &TDBEditT::GetDataField, &TDBEditT::SetDataField> DataField{this};
    TField* Field() const { return link_.Field(); }
    bool GetReadOnly() const override { return link_.GetReadOnly(); }
    void SetReadOnly(bool r) override { link_.SetReadOnly(r); this->Changed(); }
    bool EffectiveReadOnly() const { return link_.EffectiveReadOnly(); }

    void DoEnter() override;
    void DoExit() override;
    void Change() override;

protected:
    bool BeginUserEdit() override { return link_.BeginChange(); }
    void FilterKey(QChar& key) override;
    virtual void DataChange();
    virtual void UpdateData();
    TDBControlLink link_{this};
    bool fromField_ = false;
    bool focused_ = false;
};

class TDBEdit : public TDBEditT<TCustomMaskEdit> {
    ORVEX_CLASS(TDBEdit, TCustomMaskEdit)
public:
    using TDBEditT<TCustomMaskEdit>::TDBEditT;
};

// A date edit bound to a field (the text is the field's date text).
class TDBDateEdit : public TDBEditT<TCustomMaskEdit> {
    ORVEX_CLASS(TDBDateEdit, TCustomMaskEdit)
public:
    using TDBEditT<TCustomMaskEdit>::TDBEditT;
    TDateTime GetDate() const;
    void SetDate(TDateTime d);
};

class TDBMemo : public TDBEditT<TCustomMemo> {
    ORVEX_CLASS(TDBMemo, TCustomMemo)
public:
    using TDBEditT<TCustomMemo>::TDBEditT;

protected:
    void DataChange() override;
    void UpdateData() override;
};

class TDBRichEdit : public TDBEditT<TCustomRichEdit> {
    ORVEX_CLASS(TDBRichEdit, TCustomRichEdit)
public:
    using TDBEditT<TCustomRichEdit>::TDBEditT;
};

// The rich edit of the extra library the coupon screens log into.
class TRxDBRichEdit : public TDBRichEdit {
    ORVEX_CLASS(TRxDBRichEdit, TDBRichEdit)
public:
    using TDBRichEdit::TDBRichEdit;
};

class TDBText : public TCustomLabel {
    ORVEX_CLASS(TDBText, TCustomLabel)
public:
    explicit TDBText(TComponent* owner = nullptr);
    TDataSource* GetDataSource() const { return link_.GetDataSource(); }
    void SetDataSource(TDataSource* const& ds) { link_.SetDataSource(ds); }
    db::Prop<TDBText, TDataSource*, &TDBText::GetDataSource, &TDBText::SetDataSource> DataSource{this};
    QString GetDataField() const { return link_.GetFieldName(); }
    void SetDataField(const QString& f) { link_.SetFieldName(f); }
    db::Prop<TDBText, QString, &TDBText::GetDataField, &TDBText::SetDataField> DataField{this};
    TField* Field() const { return link_.Field(); }

private:
    TFieldDataLink link_;
};

class TDBCheckBox : public TCustomCheckBox {
    ORVEX_CLASS(TDBCheckBox, TCustomCheckBox)
    ORVEX_DB_BINDING(TDBCheckBox)
public:
    explicit TDBCheckBox(TComponent* owner = nullptr);
    ~TDBCheckBox() override;
    // Texts of the field for ticked and not ticked; several separated by ";".
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    bool GetReadOnly() const { return link_.GetReadOnly(); }
    void SetReadOnly(const bool& r) { link_.SetReadOnly(r); Changed(); }
    db::Prop<TDBCheckBox, bool, &TDBCheckBox::GetReadOnly, &TDBCheckBox::SetReadOnly> ReadOnly{this};
    // The user's click: only when the field can change; the field takes the
    // value when the box is left or the row posted.
    void Toggle() override;
    void DoExit() override;

private:
    void DataChange();
    void UpdateData();
    TCheckBoxState FieldState() const;
};

class TDBRadioGroup : public TCustomRadioGroup {
    ORVEX_CLASS(TDBRadioGroup, TCustomRadioGroup)
    ORVEX_DB_BINDING(TDBRadioGroup)
public:
    explicit TDBRadioGroup(TComponent* owner = nullptr);
    ~TDBRadioGroup() override;
    // The field's text for each item; without Values the items' captions.
    TStringList Values;
    QString Value() const;
    bool GetReadOnly() const { return link_.GetReadOnly(); }
    void SetReadOnly(const bool& r) { link_.SetReadOnly(r); Changed(); }
    db::Prop<TDBRadioGroup, bool, &TDBRadioGroup::GetReadOnly, &TDBRadioGroup::SetReadOnly> ReadOnly{this};
    bool CanChoose() override { return link_.BeginChange(); }
    void DoExit() override;

protected:
    void ItemChosen() override;

private:
    void DataChange();
    void UpdateData();
    QString ButtonValue(int i) const;
    bool fromField_ = false;
};

class TDBComboBox : public TCustomComboBox {
    ORVEX_CLASS(TDBComboBox, TCustomComboBox)
    ORVEX_DB_BINDING(TDBComboBox)
public:
    explicit TDBComboBox(TComponent* owner = nullptr);
    ~TDBComboBox() override;
    bool GetReadOnly() const { return link_.GetReadOnly(); }
    void SetReadOnly(const bool& r) { link_.SetReadOnly(r); Changed(); }
    db::Prop<TDBComboBox, bool, &TDBComboBox::GetReadOnly, &TDBComboBox::SetReadOnly> ReadOnly{this};
    bool IsReadOnly() const override { return EffectiveReadOnly(); }
    void Change() override;
    void Click() override;
    void DoExit() override;

protected:
    bool BeginUserEdit() override { return link_.BeginChange(); }

private:
    void DataChange();
    void UpdateData();
    bool fromField_ = false;
};

// A combo whose list comes from another dataset: it shows ListField of the
// row whose KeyField equals the bound field, and stores KeyField's value.
class TDBLookupControl : public TCustomControl {
    ORVEX_CLASS(TDBLookupControl, TCustomControl)
    ORVEX_DB_BINDING(TDBLookupControl)
public:
    explicit TDBLookupControl(TComponent* owner = nullptr);
    ~TDBLookupControl() override;
    TDataSource* ListSource = nullptr;
    QString KeyField;
    QString ListField;   // several separated by ";": the first is shown
    QString ListFieldIndexText;
    int DropDownRows = 7;
    bool GetReadOnly() const { return link_.GetReadOnly(); }
    void SetReadOnly(const bool& r) { link_.SetReadOnly(r); Changed(); }
    db::Prop<TDBLookupControl, bool, &TDBLookupControl::GetReadOnly, &TDBLookupControl::SetReadOnly> ReadOnly{this};
    Variant GetKeyValue() const { return keyValue_; }
    void SetKeyValue(const Variant& v);
    db::Prop<TDBLookupControl, Variant, &TDBLookupControl::GetKeyValue, &TDBLookupControl::SetKeyValue> KeyValue{this};
    QString GetText() const override;
    // The list: ListField texts and KeyField values of the list dataset's rows.
    QStringList ListTexts() const;
    QVariantList ListKeys() const;
    // The user picks a key from the list: the field takes it at once.
    void UserSelectKey(const Variant& key);
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;
    void KeyDown(Word& key, TShiftState shift) override;

private:
    void DataChange();
    Variant keyValue_;
};

class TDBLookupComboBox : public TDBLookupControl {
    ORVEX_CLASS(TDBLookupComboBox, TDBLookupControl)
public:
    using TDBLookupControl::TDBLookupControl;
};

class TDBLookupListBox : public TDBLookupControl {
    ORVEX_CLASS(TDBLookupListBox, TDBLookupControl)
public:
    using TDBLookupControl::TDBLookupControl;
};

class TDBNavigator : public TCustomPanel {
    ORVEX_CLASS(TDBNavigator, TCustomPanel)
public:
    using TCustomPanel::TCustomPanel;
    TDataSource* DataSource = nullptr;
};

// ---- control grid -----------------------------------------------------------
class TDBCtrlGrid;
using TPaintPanelEvent = std::function<void(TDBCtrlGrid* DBCtrlGrid, int Index)>;

// A control grid: its child controls are one panel's template, repeated for
// every row of the data source's dataset. The controls themselves show and
// edit the current row; the other panels show their rows' values. Picking a
// panel moves the dataset. RowCount x ColCount panels are visible at once.
class TDBCtrlGrid : public TCustomPanel {
    ORVEX_CLASS(TDBCtrlGrid, TCustomPanel)
public:
    explicit TDBCtrlGrid(TComponent* owner = nullptr);
    ~TDBCtrlGrid() override;

    TDataSource* GetDataSource() const { return link_.GetDataSource(); }
    void SetDataSource(TDataSource* const& ds) { link_.SetDataSource(ds); }
    db::Prop<TDBCtrlGrid, TDataSource*, &TDBCtrlGrid::GetDataSource, &TDBCtrlGrid::SetDataSource> DataSource{this};
    TDataSet* DataSet() const { return link_.DataSet(); }

    int GetRowCount() const { return rowCount_; }
    void SetRowCount(const int& n);
    db::Prop<TDBCtrlGrid, int, &TDBCtrlGrid::GetRowCount, &TDBCtrlGrid::SetRowCount> RowCount{this};
    int GetColCount() const { return colCount_; }
    void SetColCount(const int& n);
    db::Prop<TDBCtrlGrid, int, &TDBCtrlGrid::GetColCount, &TDBCtrlGrid::SetColCount> ColCount{this};
    int PanelCount() const { return rowCount_ * colCount_; }
    int PanelHeight = 72;
    int PanelWidth = 200;
    bool AllowInsert = true;
    bool AllowDelete = true;
    TColor SelectedColor = clWindow;

    // Rows of the dataset (0-based); the row shown in the first visible panel.
    int RecordCount() const;
    int TopRow() const { return topRow_; }
    // The current row's panel among the visible ones (-1 without rows);
    // setting it moves the dataset to the row of that panel.
    int GetPanelIndex() const;
    void SetPanelIndex(const int& i);
    db::Prop<TDBCtrlGrid, int, &TDBCtrlGrid::GetPanelIndex, &TDBCtrlGrid::SetPanelIndex> PanelIndex{this};
    // Moves the dataset to a row (as a click on its panel does).
    void GotoRow(int row);
    // What a template control shows in a row's panel (its field's text).
    QString PanelText(int row, const TControl* control);
    // The template control's field name ("" for a control bound to none).
    QString FieldNameOf(const TControl* control) const;

    // Runs for each visible panel a desktop draws (Index among the visible panels).
    TPaintPanelEvent OnPaintPanel;
    void PaintPanel(int index);

    // What a person does: a click on a row's panel; Insert and Ctrl+Delete.
    void UserClickPanel(int row);
    void KeyDown(Word& key, TShiftState shift) override;

private:
    class GridLink : public TDataLink {
    public:
        explicit GridLink(TDBCtrlGrid* g) : g_(g) {}
    protected:
        void DataSetChanged() override { g_->Scrolled(); }
        void RecordChanged(TField*) override { g_->Changed(); }
        void ActiveChanged() override { g_->Scrolled(); }
    private:
        TDBCtrlGrid* g_;
    };
    void Scrolled();
    GridLink link_{this};
    int rowCount_ = 3;
    int colCount_ = 1;
    int topRow_ = 0;
};
