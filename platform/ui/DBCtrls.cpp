/*
 * The data controls' behaviour: each control's link calls DataChange to show the field when the
 * row or field changes, and UpdateData to put the control's value into the field when the record
 * is written. A user's change first asks the link's BeginChange, which may put the dataset into
 * edit, and then marks the link with SetModified. A fromField_ flag, raised while a control is
 * filled from its field, keeps that fill from counting as a user change. Leaving a control writes
 * it through ExitWritingField, whose rethrow keeps the focus on a refused value. The control grid
 * maps dataset rows onto its visible panels through topRow_.
 */
#include "platform/ui/DBCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Forms.h"
#include <algorithm>

// ---- the link ---------------------------------------------------------------
bool TDBControlLink::BeginChange() {
    // With no field, or one that cannot be modified, no edit is started; otherwise Edit's answer
    // decides.
    if (!Field() || !CanModify()) return false;
    return Edit();
}

bool TDBControlLink::EffectiveReadOnly() const { return GetReadOnly() || !Field() || !CanModify(); }

void TDBControlLink::FocusControl(TField** field) {
    // Worked out before the base call runs, and only for a request naming this control's own
    // field; a null pointer or null field never focuses.
    bool mine = field && *field && *field == Field();
    TFieldDataLink::FocusControl(field);
    // CanFocus is asked first so that SetFocus, which raises EInvalidOperation on a control that
    // cannot take the focus, is only reached when it can succeed.
    if (mine && control_->CanFocus()) control_->SetFocus();
}

namespace {
// Case-insensitive match against any ";"-separated entry: with "S;Sim", the text "sim" matches.
bool ValueMatch(const QString& values, const QString& text) {
    for (const QString& v : values.split(';')) {
        if (v.compare(text, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// What a person may type into a field of that kind.
bool IsValidChar(const TField* f, QChar c) {
    // Integer kinds take digits and signs, and float kinds also take the decimal separator and an
    // exponent letter. Any other kind takes every character.
    switch (f->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc:
        return c.isDigit() || c == '+' || c == '-';
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return c.isDigit() || c == '+' || c == '-' || c == FormatSettings().DecimalSeparator || c == 'e' || c == 'E';
    default: return true;
    }
}

bool IsTextField(const TField* f) {
    return f->DataType() == ftString || f->DataType() == ftWideString || f->DataType() == ftFixedChar;
}

// On failure the text is selected and the exception goes on, so the caller's later steps (clearing
// focus state, the base DoExit) do not run.
void ExitWritingField(TWinControl* c, TDBControlLink& link) {
    try {
        link.UpdateRecord();
    } catch (...) {
        // The field refused the text: the focus stays so the user can fix it.
        if (auto* e = dynamic_cast<TCustomEdit*>(c)) e->SelectAll();
        throw;
    }
}
}  // namespace

// ---- edits ------------------------------------------------------------------
template <class Base> TDBEditT<Base>::TDBEditT(TComponent* owner) : Base(owner) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { UpdateData(); };
    // A change of the editing state only raises the revision so the desktop redraws.
    link_.OnEditingChange = [this](TObject*) { this->Changed(); };
}

template <class Base> void TDBEditT<Base>::DataChange() {
    fromField_ = true;
    QString t;
    if (TField* f = Field()) {
        // While focused on a modifiable field the editing text is shown, otherwise the display
        // text.
        t = focused_ && link_.CanModify() ? f->GetText() : f->DisplayText();
        // Only an unset MaxLength takes the field's size, so a limit set on the control stays.
        if (this->MaxLength == 0 && IsTextField(f)) this->MaxLength = f->Size;
    }
    try {
        this->SetText(t);
    } catch (...) {
        // Lowered before rethrowing so later typing still counts as a user change.
        fromField_ = false;
        throw;
    }
    // The text now equals the field's, so nothing is pending.
    this->Modified = false;
    fromField_ = false;
}

template <class Base> void TDBEditT<Base>::UpdateData() {
    if (TField* f = Field()) f->SetText(this->Text());
}

template <class Base> void TDBEditT<Base>::Change() {
    // A change coming from DataChange does not mark the link modified.
    if (!fromField_) link_.SetModified();
    Base::Change();
}

template <class Base> void TDBEditT<Base>::DoEnter() {
    focused_ = true;
    // Refills with the editing text on entry unless the user has an unwritten change, which would
    // otherwise be lost.
    if (link_.CanModify() && !link_.Modified()) DataChange();
    Base::DoEnter();
}

template <class Base> void TDBEditT<Base>::DoExit() {
    // Runs first: if the field refuses the text, focused_ stays true and the base DoExit is
    // skipped.
    ExitWritingField(this, link_);
    focused_ = false;
    // focused_ is cleared before Reset so that a refill of the text picks the display text.
    link_.Reset();
    Base::DoExit();
}

template <class Base> void TDBEditT<Base>::FilterKey(QChar& key) {
    if (key == QChar(27)) {
        // Esc gives the field's text back.
        link_.Reset();
        this->SelectAll();
        key = QChar(0);
        return;
    }
    // Characters below 32 (backspace, Enter) pass untouched, and so does any character when no
    // field is bound.
    if (key.unicode() >= 32 && Field() && !IsValidChar(Field(), key)) key = QChar(0);
}

// The template's definitions live in this file, so each base used by the data edits is
// instantiated here.
template class TDBEditT<TCustomMaskEdit>;
template class TDBEditT<TCustomMemo>;
template class TDBEditT<TCustomRichEdit>;

TDateTime TDBDateEdit::GetDate() const {
    // A null field gives 0. Without a field the text is parsed, and a text that is no date gives
    // 0.
    if (TField* f = Field()) return f->IsNull() ? 0 : f->GetAsDateTime();
    return StrToDateDef(Text(), 0);
}

void TDBDateEdit::SetDate(TDateTime d) {
    if (TField* f = Field()) {
        // When BeginChange fails the date is dropped without an error.
        if (link_.BeginChange()) f->SetAsDateTime(d);
    } else {
        SetText(DateToStr(d));
    }
}

void TDBMemo::DataChange() {
    fromField_ = true;
    QString t;
    // A blob is shown whole as a string, whether focused or not.
    if (TField* f = Field()) t = f->IsBlob() ? f->GetAsString() : (focused_ ? f->GetText() : f->DisplayText());
    SetText(t);
    Modified = false;
    fromField_ = false;
}

void TDBMemo::UpdateData() {
    // Written with SetAsString rather than SetText, unlike the other edits.
    if (TField* f = Field()) f->SetAsString(Text());
}

TDBText::TDBText(TComponent* owner) : TCustomLabel(owner) {
    // Setting Control lets TDBCtrlGrid::FieldNameOf find this label's field.
    link_.Control = this;
    link_.OnDataChange = [this](TObject*) { SetCaption(Field() ? Field()->DisplayText() : QString()); };
}

// ---- check box --------------------------------------------------------------
TDBCheckBox::TDBCheckBox(TComponent* owner) : TCustomCheckBox(owner) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { UpdateData(); };
}

TDBCheckBox::~TDBCheckBox() {
    // Cleared here because the link, a member, outlives the destructor body.
    link_.OnDataChange = nullptr;
    link_.OnUpdateData = nullptr;
}

// Without a field the box shows unchecked, and a null field shows grayed. A boolean field is read
// directly; any other field's text is matched against the value lists, and a text in neither list
// shows grayed.
TCheckBoxState TDBCheckBox::FieldState() const {
    TField* f = Field();
    if (!f) return cbUnchecked;
    if (f->IsNull()) return cbGrayed;
    if (f->DataType() == ftBoolean) return f->GetAsBoolean() ? cbChecked : cbUnchecked;
    QString t = f->GetText();
    // ValueChecked is tried first, so a text in both lists counts as checked.
    if (ValueMatch(ValueChecked, t)) return cbChecked;
    if (ValueMatch(ValueUnchecked, t)) return cbUnchecked;
    return cbGrayed;
}

void TDBCheckBox::DataChange() { SetState(FieldState()); }

void TDBCheckBox::UpdateData() {
    TField* f = Field();
    if (!f) return;
    // Grayed clears the field. Otherwise only the first entry is written: with ValueChecked
    // "S;Sim", a ticked box writes "S".
    if (State() == cbGrayed) f->Clear();
    else if (f->DataType() == ftBoolean) f->SetAsBoolean(Checked());
    else f->SetText((Checked() ? ValueChecked : ValueUnchecked).section(';', 0, 0));
}

void TDBCheckBox::Toggle() {
    // The box flips only after the dataset could enter edit, so a read-only field leaves it
    // unchanged.
    if (!link_.BeginChange()) return;
    TCustomCheckBox::Toggle();
    link_.SetModified();
}

void TDBCheckBox::DoExit() {
    ExitWritingField(this, link_);
    TCustomCheckBox::DoExit();
}

// ---- radio group ------------------------------------------------------------
TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { UpdateData(); };
    // Changing Values re-matches the field, since the texts that buttons stand for have changed.
    Values.OnChange = [this](TObject*) { DataChange(); };
}

TDBRadioGroup::~TDBRadioGroup() {
    link_.OnDataChange = nullptr;
    link_.OnUpdateData = nullptr;
    Values.OnChange = nullptr;
}

QString TDBRadioGroup::ButtonValue(int i) const {
    if (i < 0) return {};
    // A missing or empty Values entry falls back to the caption: with Items {"Yes","No"} and
    // Values {"1"}, button 1 stands for "No".
    if (i < Values.Count() && !Values[i].isEmpty()) return Values[i];
    return i < Items.Count() ? Items[i] : QString();
}

QString TDBRadioGroup::Value() const { return ButtonValue(ItemIndex()); }

void TDBRadioGroup::DataChange() {
    int index = -1;
    if (TField* f = Field()) {
        QString t = f->GetText();
        for (int i = 0; i < Items.Count(); ++i) {
            // Exact, case-sensitive match; the first matching button wins, and no match leaves
            // index -1, which clears the choice.
            if (ButtonValue(i) == t) {
                index = i;
                break;
            }
        }
    }
    fromField_ = true;
    try {
        SetItemIndex(index);
    } catch (...) {
        fromField_ = false;
        throw;
    }
    fromField_ = false;
}

void TDBRadioGroup::ItemChosen() {
    // Marks only while the dataset is editing, which CanChoose's BeginChange has arranged.
    if (!fromField_ && link_.Editing()) link_.SetModified();
}

void TDBRadioGroup::UpdateData() {
    if (TField* f = Field()) f->SetText(Value());
}

void TDBRadioGroup::DoExit() {
    ExitWritingField(this, link_);
    TCustomRadioGroup::DoExit();
}

// ---- combo ------------------------------------------------------------------
TDBComboBox::TDBComboBox(TComponent* owner) : TCustomComboBox(owner) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { UpdateData(); };
}

TDBComboBox::~TDBComboBox() {
    link_.OnDataChange = nullptr;
    link_.OnUpdateData = nullptr;
}

void TDBComboBox::DataChange() {
    fromField_ = true;
    QString t = Field() ? Field()->GetText() : QString();
    // A drop-down list selects the item with exactly the field's text, or none (-1) when it is
    // missing.
    if (Style == csDropDownList) SetItemIndex(Items.Lines().indexOf(t));
    else SetText(t);
    fromField_ = false;
}

void TDBComboBox::UpdateData() {
    if (TField* f = Field()) f->SetText(Text());
}

void TDBComboBox::Change() {
    if (!fromField_) link_.SetModified();
    TCustomComboBox::Change();
}

void TDBComboBox::Click() {
    TCustomComboBox::Click();
    // Marked after the base Click has changed the selection.
    if (!fromField_) link_.SetModified();
}

void TDBComboBox::DoExit() {
    ExitWritingField(this, link_);
    TCustomComboBox::DoExit();
}

// ---- lookup -----------------------------------------------------------------
TDBLookupControl::TDBLookupControl(TComponent* owner) : TCustomControl(owner) {
    TabStop = true;
    Color = clWindow;
    link_.OnDataChange = [this](TObject*) { DataChange(); };
}

TDBLookupControl::~TDBLookupControl() { link_.OnDataChange = nullptr; }

void TDBLookupControl::DataChange() {
    keyValue_ = Field() ? Field()->GetAsVariant() : Variant();
    Changed();
}

void TDBLookupControl::SetKeyValue(const Variant& v) {
    keyValue_ = v;
    Changed();
}

QString TDBLookupControl::GetText() const {
    TDataSet* ds = ListSource ? ListSource->GetDataSet() : nullptr;
    // Empty when the list dataset is missing or closed, the key is null or KeyField is unset.
    if (!ds || !ds->GetActive() || VarIsNull(keyValue_) || KeyField.isEmpty()) return {};
    // Only the first of ListField's names is looked up.
    return VarToStr(ds->Lookup(KeyField, keyValue_, ListField.section(';', 0, 0)));
}

QStringList TDBLookupControl::ListTexts() const {
    QStringList out;
    TDataSet* ds = ListSource ? ListSource->GetDataSet() : nullptr;
    if (!ds || !ds->GetActive()) return out;
    TField* f = ds->FindField(ListField.section(';', 0, 0));
    int n = ds->RecordCount();
    // Each row is visited through a TRecordPeek on rows 1..n, and rows it cannot reach are
    // skipped. ListKeys walks the same rows, so both lists line up by index when both fields
    // exist.
    for (int r = 1; r <= n && f; ++r) {
        TDataSet::TRecordPeek peek(ds, r);
        if (peek.Valid()) out.append(f->DisplayText());
    }
    return out;
}

QVariantList TDBLookupControl::ListKeys() const {
    QVariantList out;
    TDataSet* ds = ListSource ? ListSource->GetDataSet() : nullptr;
    if (!ds || !ds->GetActive()) return out;
    TField* f = ds->FindField(KeyField);
    int n = ds->RecordCount();
    for (int r = 1; r <= n && f; ++r) {
        TDataSet::TRecordPeek peek(ds, r);
        if (peek.Valid()) out.append(f->GetAsVariant());
    }
    return out;
}

void TDBLookupControl::UserSelectKey(const Variant& key) {
    // Order: OnDropDown, the write, Click, then OnCloseUp.
    if (OnDropDown) OnDropDown(this);
    if (!GetDataField().isEmpty()) {
        // A bound control writes only when BeginChange succeeds; an unbound one just keeps the
        // key.
        if (link_.BeginChange()) Field()->SetAsVariant(key);
    } else {
        SetKeyValue(key);
    }
    Click();
    if (OnCloseUp) OnCloseUp(this);
}

void TDBLookupControl::KeyDown(Word& key, TShiftState shift) { TCustomControl::KeyDown(key, shift); }

// ---- control grid -----------------------------------------------------------
TDBCtrlGrid::TDBCtrlGrid(TComponent* owner) : TCustomPanel(owner) {
    BevelOuter = bvNone;
    TabStop = true;
}

TDBCtrlGrid::~TDBCtrlGrid() = default;

void TDBCtrlGrid::SetRowCount(const int& n) {
    // Clamped to at least 1, so PanelCount is never below 1.
    rowCount_ = std::max(1, n);
    Scrolled();
}

void TDBCtrlGrid::SetColCount(const int& n) {
    colCount_ = std::max(1, n);
    Scrolled();
}

int TDBCtrlGrid::RecordCount() const {
    TDataSet* ds = DataSet();
    return ds && ds->GetActive() ? ds->RecordCount() : 0;
}

void TDBCtrlGrid::Scrolled() {
    // Keeps the current row inside the visible panels, scrolling as little as it can.
    TDataSet* ds = DataSet();
    const int n = RecordCount();
    // Example: 10 rows, 3 panels, topRow_ 0 and RecNo 6 give cur 5, which is at least 0+3, so
    // topRow_ becomes 3. A later RecNo 2 (cur 1 < 3) sets topRow_ to 1.
    const int cur = n > 0 ? ds->RecNo() - 1 : -1;
    if (cur < 0) topRow_ = 0;
    else if (cur < topRow_) topRow_ = cur;
    else if (cur >= topRow_ + PanelCount()) topRow_ = cur - PanelCount() + 1;
    // Keeps the last panels filled: with 4 rows and 3 panels topRow_ is at most 1, and with fewer
    // rows than panels it is 0.
    topRow_ = std::clamp(topRow_, 0, std::max(0, n - PanelCount()));
    Changed();
}

int TDBCtrlGrid::GetPanelIndex() const {
    TDataSet* ds = DataSet();
    // -1 when there are no rows or the dataset has no current record.
    if (RecordCount() == 0 || ds->RecNo() < 1) return -1;
    return ds->RecNo() - 1 - topRow_;
}

void TDBCtrlGrid::SetPanelIndex(const int& i) {
    // An index outside the visible panels is ignored.
    if (i >= 0 && i < PanelCount()) GotoRow(topRow_ + i);
}

void TDBCtrlGrid::GotoRow(int row) {
    TDataSet* ds = DataSet();
    if (row < 0 || row >= RecordCount()) return;
    // Moves only when the row differs, sparing a needless scroll.
    if (ds->RecNo() != row + 1) ds->SetRecNo(row + 1);
}

QString TDBCtrlGrid::FieldNameOf(const TControl* control) const {
    TDataSource* src = GetDataSource();
    if (!src) return {};
    for (TDataLink* l : src->Links()) {
        // Finds the field link, among the source's links, whose Control is this template control.
        if (auto* fl = dynamic_cast<TFieldDataLink*>(l); fl && fl->Control == control) return fl->GetFieldName();
    }
    return {};
}

QString TDBCtrlGrid::PanelText(int row, const TControl* control) {
    TDataSet* ds = DataSet();
    if (row < 0 || row >= RecordCount()) return {};
    const QString name = FieldNameOf(control);
    // A control bound to no field shows its own text in every panel.
    if (name.isEmpty()) return control->GetText();
    // The peek holds the dataset on that row while the field's text is read.
    TDataSet::TRecordPeek peek(ds, row + 1);
    TField* f = ds->FindField(name);
    return peek.Valid() && f ? f->DisplayText() : QString();
}

void TDBCtrlGrid::PaintPanel(int index) {
    if (OnPaintPanel) OnPaintPanel(this, index);
}

void TDBCtrlGrid::UserClickPanel(int row) {
    GotoRow(row);
    Click();
}

void TDBCtrlGrid::KeyDown(Word& key, TShiftState shift) {
    TCustomPanel::KeyDown(key, shift);
    TDataSet* ds = DataSet();
    // The base handler may already have used the key, leaving it 0.
    if (!key || !ds || !ds->GetActive()) return;
    // Insert needs no Shift, Alt or Ctrl, while Delete needs Ctrl and a non-empty dataset; a used
    // key is set to 0 so nothing else acts on it.
    if (key == VK_INSERT && shift.Empty() && AllowInsert && link_.CanModify()) {
        ds->Insert();
        key = 0;
    } else if (key == VK_DELETE && shift.Contains(ssCtrl) && AllowDelete && link_.CanModify() && !ds->IsEmpty()) {
        ds->Delete();
        key = 0;
    }
}
