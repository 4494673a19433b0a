/*
 * Connects a record set to a table-style grid. Columns read values through a data controller, and
 * each column's edit properties turn a raw value into cell text. The view keeps a lazily built
 * cache of record objects and a sorted list of selected zero-based record indices. It also tracks
 * the focused column and mirrors focus from the data set's one-based record number. User actions
 * such as clicks, key presses, ticks, lookups and edits first move focus through FocusRecord, then
 * change the bound field and fire the view's event handlers in a fixed order. Levels tie views to
 * a grid, footer summaries fold a column over every record, and a vertical grid shows one record
 * as rows of fields.
 */
#include "platform/ui/cxGrid.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Forms.h"
#include <QFile>
#include <algorithm>
#include <cmath>

// ---- edit kinds -------------------------------------------------------------
QString TcxCustomEditProperties::DisplayText(const Variant& value, TField* field) const {
    // When a field is bound, its own display text wins over the raw value, so field-level
    // formatting applies.
    return field ? field->DisplayText() : VarToStr(value);
}

// Tests whether a value counts as ticked: null is never ticked, and otherwise the value may equal
// ValueChecked as a variant or as case-insensitive text, so "TRUE" matches a ValueChecked of
// "True".
bool TcxCheckBoxProperties::IsChecked(const Variant& value) const {
    if (VarIsNull(value)) return false;
    return VarEquals(value, ValueChecked) || VarToStr(value).compare(VarToStr(ValueChecked), Qt::CaseInsensitive) == 0;
}

QString TcxCheckBoxProperties::DisplayText(const Variant& value, TField*) const {
    return IsChecked(value) ? DisplayChecked : DisplayUnchecked;
}

QString TcxBlobEditProperties::DisplayText(const Variant& value, TField* field) const {
    // The cell shows the memo's first line; the pop-up the whole text.
    QString t = field ? field->GetAsString() : VarToStr(value);
    // A text with no line break comes back whole.
    return t.section('\n', 0, 0);
}

// Shows the list-side text for a stored key. It looks up the row whose KeyFieldNames match the
// value and returns the field chosen by ListFieldIndex. Text is empty when there is no active list
// data set or the value is null.
QString TcxLookupComboBoxProperties::DisplayText(const Variant& value, TField*) const {
    TDataSet* ds = ListSource ? ListSource->GetDataSet() : nullptr;
    if (!ds || !ds->GetActive() || VarIsNull(value)) return {};
    QStringList fields = ListFieldNames.split(';');
    // ListFieldIndex is clamped into the list: with "Name;Code" an index of 5 becomes 1 and picks
    // "Code", and -1 becomes 0.
    QString shown = fields.value(std::clamp(ListFieldIndex, 0, int(fields.size()) - 1));
    return VarToStr(ds->Lookup(KeyFieldNames, value, shown));
}

namespace {
// Collects one column of the lookup list data set, in record order, for every record a peek can
// reach. The list is empty when the data set is missing or inactive or has no such field.
QVariantList LookupColumn(const TcxLookupComboBoxProperties& p, const QString& name) {
    QVariantList out;
    TDataSet* ds = p.ListSource ? p.ListSource->GetDataSet() : nullptr;
    TField* f = ds && ds->GetActive() ? ds->FindField(name) : nullptr;
    const int n = f ? ds->RecordCount() : 0;
    for (int r = 1; r <= n; ++r) {
        // The field value is read only while this peek is alive and valid, with records numbered
        // from 1.
        TDataSet::TRecordPeek peek(ds, r);
        if (peek.Valid()) out.append(f->GetAsVariant());
    }
    return out;
}
}  // namespace

// Gives the shown texts of the list in record order, so entry i here lines up with entry i of
// ListKeys.
QStringList TcxLookupComboBoxProperties::ListTexts() const {
    QStringList fields = ListFieldNames.split(';');
    QStringList out;
    for (const Variant& v : LookupColumn(*this, fields.value(std::clamp(ListFieldIndex, 0, int(fields.size()) - 1))))
        out.append(VarToStr(v));
    return out;
}

// Only the first key field name is used, so with a compound key the keys hold just its first part.
QVariantList TcxLookupComboBoxProperties::ListKeys() const { return LookupColumn(*this, KeyFieldNames.section(';', 0, 0)); }

// The format is picked in this order: an explicit DisplayFormat, then the field's own text, then a
// thousands pattern built from DecimalPlaces. With 2 places that pattern is ",0.00".
QString TcxCurrencyEditProperties::DisplayText(const Variant& value, TField* field) const {
    if (VarIsNull(value)) return {};
    if (!DisplayFormat.isEmpty()) return FormatFloat(DisplayFormat, VarToFloat(value));
    return field ? field->DisplayText() : FormatFloat(QStringLiteral(",0.") + QString(DecimalPlaces, '0'), VarToFloat(value));
}

// The format is picked in this order: an explicit DisplayFormat, then the field's own text, then
// the short date form.
QString TcxDateEditProperties::DisplayText(const Variant& value, TField* field) const {
    if (VarIsNull(value)) return {};
    if (!DisplayFormat.isEmpty()) return FormatDateTime(DisplayFormat, VarToDateTime(value));
    return field ? field->DisplayText() : DateToStr(VarToDateTime(value));
}

// The first item whose value matches, as a variant or as text, gives the description, so a stored
// 1 matches an item value of "1". No match gives empty text.
QString TcxImageComboBoxProperties::DisplayText(const Variant& value, TField*) const {
    for (const auto& i : Items) {
        if (VarEquals(i.Value, value) || VarToStr(i.Value) == VarToStr(value)) return i.Description;
    }
    return {};
}

// Matches in the same way as the image combo, but returns the item's caption.
QString TcxRadioGroupProperties::DisplayText(const Variant& value, TField*) const {
    for (const auto& i : Items) {
        if (VarEquals(i.Value, value) || VarToStr(i.Value) == VarToStr(value)) return i.Caption;
    }
    return {};
}

// Only checks that the file exists before recording its name and turning the localizer on; a
// missing file throws and leaves the earlier state untouched.
void TcxLocalizer::LoadFromFile(const QString& fileName) {
    if (!QFile::exists(fileName)) throw Exception(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
    FileName = fileName;
    Active = true;
}

// ---- summaries --------------------------------------------------------------
TcxDataSummaryItems::~TcxDataSummaryItems() = default;

// Each new item's Index is its position in the list, 0 for the first, and the list owns the item.
TcxDataSummaryItem* TcxDataSummaryItems::Add() {
    items_.push_back(std::make_unique<TcxDataSummaryItem>());
    items_.back()->Index = int(items_.size()) - 1;
    return items_.back().get();
}

// Creates an item as Add() does, then binds it to a column with a kind and format.
TcxDataSummaryItem* TcxDataSummaryItems::Add(TcxGridColumn* column, TcxSummaryKind kind, const QString& format) {
    TcxDataSummaryItem* i = Add();
    i->Column = column;
    i->Kind = kind;
    i->Format = format;
    return i;
}

// Returns the first item bound to the column, or null when there is none.
TcxDataSummaryItem* TcxDataSummaryItems::ItemOfColumn(const TcxGridColumn* c) const {
    for (const auto& i : items_) {
        if (i->Column == c) return i.get();
    }
    return nullptr;
}

// Folds one footer item over every record of the bound data set. The field comes from the item's
// FieldName, or else from its column's binding. Count ignores nulls when a field is found and
// counts every reachable record when it is not. The other kinds skip null values, so the values 4,
// null and 8 give sum 12, min 4, max 8 and average 6.
Variant TcxDataSummary::FooterSummaryValues(int index) const {
    TcxDataSummaryItem* item = FooterSummaryItems.Items(index);
    TDataSet* ds = dc_->DataSet();
    // With no active data set or a kind of skNone the result is null.
    if (!ds || !ds->GetActive() || item->Kind == skNone) return {};
    QString name = item->FieldName;
    if (name.isEmpty() && item->Column) name = item->Column->DataBinding.FieldName;
    TField* f = ds->FindField(name);
    int n = ds->RecordCount();
    if (item->Kind == skCount) {
        int count = 0;
        for (int r = 1; r <= n; ++r) {
            TDataSet::TRecordPeek peek(ds, r);
            if (peek.Valid() && (!f || !f->IsNull())) ++count;
        }
        return count;
    }
    if (!f) return {};
    double acc = 0;
    int count = 0;
    for (int r = 1; r <= n; ++r) {
        TDataSet::TRecordPeek peek(ds, r);
        if (!peek.Valid() || f->IsNull()) continue;
        double v = f->GetAsFloat();
        switch (item->Kind) {
        case skSum: case skAverage: acc += v; break;
        // Min and max are seeded from the first non-null value, so negative values still come out
        // right.
        case skMin: acc = count == 0 ? v : std::min(acc, v); break;
        case skMax: acc = count == 0 ? v : std::max(acc, v); break;
        default: break;
        }
        ++count;
    }
    // When every value is null, or no record is reachable, the result is null.
    if (count == 0) return item->Kind == skSum ? Variant() : Variant();
    // The average divides by the number of non-null values, not by the record count.
    if (item->Kind == skAverage) acc /= count;
    return acc;
}

// Turns a footer value into text: counts default to the "0" pattern, other kinds with no Format
// use plain variant text, and a null value gives empty text.
QString TcxDataSummary::FooterSummaryTexts(int index) const {
    TcxDataSummaryItem* item = FooterSummaryItems.Items(index);
    Variant v = FooterSummaryValues(index);
    QString text;
    if (!VarIsNull(v)) {
        QString fmt = item->Format;
        if (fmt.isEmpty()) fmt = item->Kind == skCount ? QStringLiteral("0") : QString();
        text = fmt.isEmpty() ? VarToStr(v) : FormatFloat(fmt, VarToFloat(v));
    }
    // OnGetText runs even for a null value and may replace the text.
    if (item->OnGetText) item->OnGetText(item, v, true, text);
    return text;
}

// ---- data controller --------------------------------------------------------
struct TcxGridDataController::ViewLink : public TDataLink {
    // Relays data set notifications to the view so that selection and focus are checked again
    // after every change, scroll or activation.
    explicit ViewLink(TcxCustomGridTableView* v) : view(v) {}
    TcxCustomGridTableView* view;
    void DataSetChanged() override { view->DataSetMoved(); }
    void DataSetScrolled(int) override { view->DataSetMoved(); }
    // Field edits within the current record leave focus and selection alone.
    void RecordChanged(TField*) override {}
    void ActiveChanged() override { view->DataSetMoved(); }
};

TcxGridDataController::TcxGridDataController(TcxCustomGridTableView* view)
    : view_(view), link_(std::make_unique<ViewLink>(view)) {}
TcxGridDataController::~TcxGridDataController() = default;

TDataLink& TcxGridDataController::Link() { return *link_; }
TDataSource* TcxGridDataController::GetDataSource() const { return link_->GetDataSource(); }
void TcxGridDataController::SetDataSource(TDataSource* const& ds) { link_->SetDataSource(ds); }
TDataSet* TcxGridDataController::DataSet() const { return link_->DataSet(); }

// Returns 0 when there is no data set or it is inactive.
int TcxGridDataController::RecordCount() const {
    TDataSet* ds = DataSet();
    return ds && ds->GetActive() ? ds->RecordCount() : 0;
}

// Reads the column's field at a zero-based record index. The index is shifted by one for the peek,
// so record 0 is peeked as record 1. An unknown column, a missing field or a record the peek
// cannot reach gives null.
Variant TcxGridDataController::GetValue(int recordIndex, int itemIndex) const {
    TDataSet* ds = DataSet();
    if (!ds || !ds->GetActive() || itemIndex < 0 || itemIndex >= view_->ColumnCount()) return {};
    TField* f = ds->FindField(view_->Columns(itemIndex)->DataBinding.FieldName);
    if (!f) return {};
    TDataSet::TRecordPeek peek(ds, recordIndex + 1);
    return peek.Valid() ? f->GetAsVariant() : Variant();
}

// Returns the same text the column would draw, including any OnGetDisplayText change.
QString TcxGridDataController::GetDisplayText(int recordIndex, int itemIndex) const {
    if (itemIndex < 0 || itemIndex >= view_->ColumnCount()) return {};
    return view_->Columns(itemIndex)->CellText(recordIndex);
}

// Converts the data set's one-based record number to a zero-based index, with -1 when nothing can
// be focused.
int TcxGridDataController::GetFocusedRecordIndex() const {
    TDataSet* ds = DataSet();
    return ds && ds->GetActive() && !ds->IsEmpty() ? ds->RecNo() - 1 : -1;
}

void TcxGridDataController::SetFocusedRecordIndex(const int& i) { view_->FocusRecord(i); }

int TcxGridDataController::GetSelectedCount() const { return int(view_->Selection().size()); }
// Index i is a position in the sorted selection, not a record index, and at() throws when i is out
// of range.
int TcxGridDataController::GetSelectedRowIndex(int i) const { return view_->Selection().at(size_t(i)); }
void TcxGridDataController::ClearSelection() { view_->Controller.ClearSelection(); }
void TcxGridDataController::SelectAll() { view_->Controller.SelectAll(); }

// Finds the detail rows that belong to one master row and returns their zero-based indices. Master
// key names come from the detail controller's MasterKeyFieldNames or else from this controller's
// KeyFieldNames. They are paired by position with the detail's DetailKeyFieldNames. For "OrderID"
// on both sides, each detail row whose OrderID equals the master row's OrderID is returned.
std::vector<int> TcxGridDataController::DetailRecordIndices(int recordIndex, const TcxCustomGridTableView* detail) const {
    std::vector<int> out;
    TDataSet* master = DataSet();
    TDataSet* ds = detail->DataController.DataSet();
    if (!master || !ds || !master->GetActive() || !ds->GetActive()) return out;
    const TcxGridDataController& ddc = detail->DataController;
    QStringList mk = (ddc.MasterKeyFieldNames.isEmpty() ? KeyFieldNames : ddc.MasterKeyFieldNames).split(';');
    QStringList dk = ddc.DetailKeyFieldNames.split(';');
    QVariantList keys;
    {
        TDataSet::TRecordPeek peek(master, recordIndex + 1);
        if (!peek.Valid()) return out;
        for (const QString& k : mk) {
            TField* f = master->FindField(k.trimmed());
            // A missing master field adds a null key, and the matching detail field must then
            // equal null.
            keys.append(f ? f->GetAsVariant() : Variant());
        }
    }
    int n = ds->RecordCount();
    for (int r = 1; r <= n; ++r) {
        TDataSet::TRecordPeek peek(ds, r);
        if (!peek.Valid()) continue;
        bool match = true;
        for (int k = 0; k < dk.size() && match; ++k) {
            TField* f = ds->FindField(dk[k].trimmed());
            // A missing detail field rejects the row; a detail key with no master counterpart is
            // compared against a null value.
            match = f && VarEquals(f->GetAsVariant(), keys.value(k));
        }
        if (match) out.push_back(r - 1);
    }
    return out;
}

// ---- records ----------------------------------------------------------------
Variant TcxCustomGridRecord::Values(int itemIndex) const { return view_->DataController.GetValue(recordIndex_, itemIndex); }
QString TcxCustomGridRecord::DisplayTexts(int itemIndex) const {
    return view_->DataController.GetDisplayText(recordIndex_, itemIndex);
}
// True when the data set's current record is this record's index.
bool TcxCustomGridRecord::Focused() const { return view_->DataController.GetFocusedRecordIndex() == recordIndex_; }
// Passing false does nothing, since focus can only move to another record.
void TcxCustomGridRecord::SetFocused(bool f) {
    if (f) view_->FocusRecord(recordIndex_);
}
bool TcxCustomGridRecord::Selected() const {
    const auto& s = view_->Selection();
    return std::find(s.begin(), s.end(), recordIndex_) != s.end();
}
// Keeps the selection sorted and free of duplicates. OnSelectionChanged fires even when nothing
// was added or removed.
void TcxCustomGridRecord::SetSelected(bool sel) {
    auto& s = view_->Selection();
    auto it = std::find(s.begin(), s.end(), recordIndex_);
    if (sel && it == s.end()) {
        s.push_back(recordIndex_);
        std::sort(s.begin(), s.end());
    } else if (!sel && it != s.end()) {
        s.erase(it);
    }
    if (view_->OnSelectionChanged) view_->OnSelectionChanged(view_);
}

// ---- columns ----------------------------------------------------------------
TField* TcxGridItemDataBinding::Field() const {
    // Resolves the field each time it is asked, so a column bound to a name the data set lacks
    // gives null.
    TDataSet* ds = column_->GridView() ? column_->GridView()->DataController.DataSet() : nullptr;
    return ds && ds->GetActive() ? ds->FindField(FieldName) : nullptr;
}

// Each column starts with plain text properties and adds itself to the end of its view's column
// list.
TcxGridColumn::TcxGridColumn(TComponent* owner, TcxCustomGridTableView* view)
    : TComponent(owner), view_(view), properties_(std::make_unique<TcxTextEditProperties>()) {
    if (view_) view_->columns_.push_back(this);
}

// A view being destroyed first clears view_, so this column then skips telling it.
TcxGridColumn::~TcxGridColumn() {
    if (view_) view_->ColumnDestroyed(this);
}

void TcxGridColumn::SetVisible(const bool& v) { visible_ = v; }

// Position in the view's full column list, hidden columns included.
int TcxGridColumn::Index() const {
    auto& c = view_->columns_;
    return int(std::find(c.begin(), c.end(), this) - c.begin());
}

// Counts only visible columns before this one: with A visible, B hidden and C visible, C gives 1
// and B gives -1.
int TcxGridColumn::VisibleIndex() const {
    int n = 0;
    for (TcxGridColumn* c : view_->columns_) {
        if (c == this) return visible_ ? n : -1;
        if (c->visible_) ++n;
    }
    return -1;
}

bool TcxGridColumn::Focused() const { return view_->Controller.GetFocusedColumn() == this; }
void TcxGridColumn::SetFocused(bool f) {
    if (f) view_->Controller.SetFocusedColumn(this);
}

// Text comes from the edit properties when the field exists and the record can be peeked.
// OnGetDisplayText may then change it, and it runs even when the text stayed empty.
QString TcxGridColumn::CellText(int recordIndex) {
    TDataSet* ds = view_->DataController.DataSet();
    QString text;
    if (ds && ds->GetActive()) {
        TField* f = ds->FindField(DataBinding.FieldName);
        TDataSet::TRecordPeek peek(ds, recordIndex + 1);
        if (peek.Valid() && f) text = Properties()->DisplayText(f->GetAsVariant(), f);
    }
    if (OnGetDisplayText) OnGetDisplayText(this, view_->Record(recordIndex), text);
    return text;
}

// ---- controller and view data -----------------------------------------------
int TcxGridTableController::GetFocusedRowIndex() const { return view_->DataController.GetFocusedRecordIndex(); }
void TcxGridTableController::SetFocusedRowIndex(const int& i) { view_->FocusRecord(i); }
// Returns null when there is no focused record.
TcxCustomGridRecord* TcxGridTableController::FocusedRecord() const {
    int i = GetFocusedRowIndex();
    return i < 0 ? nullptr : view_->Record(i);
}
TcxGridColumn* TcxGridTableController::GetFocusedColumn() const { return view_->GetFocusedItem(); }
void TcxGridTableController::SetFocusedColumn(TcxGridColumn* const& c) { view_->SetFocusedItem(c); }
int TcxGridTableController::SelectedRowCount() const {
    // Without multi-select the focused row is the selection.
    if (!view_->OptionsSelection.MultiSelect) return GetFocusedRowIndex() >= 0 ? 1 : 0;
    return int(view_->Selection().size());
}
// Without multi-select, only i == 0 gives a row, the focused one.
TcxCustomGridRecord* TcxGridTableController::SelectedRows(int i) const {
    if (!view_->OptionsSelection.MultiSelect) return i == 0 ? FocusedRecord() : nullptr;
    return view_->Record(view_->Selection().at(size_t(i)));
}
// No event fires when the selection was already empty.
void TcxGridTableController::ClearSelection() {
    if (view_->Selection().empty()) return;
    view_->Selection().clear();
    if (view_->OnSelectionChanged) view_->OnSelectionChanged(view_);
}
// Selects every record index from 0 to RecordCount - 1 and always fires OnSelectionChanged.
void TcxGridTableController::SelectAll() {
    auto& s = view_->Selection();
    s.clear();
    for (int i = 0; i < view_->DataController.RecordCount(); ++i) s.push_back(i);
    if (view_->OnSelectionChanged) view_->OnSelectionChanged(view_);
}

int TcxGridViewData::RowCount() const { return view_->DataController.RecordCount(); }
// Returns null for an index outside 0 to RowCount - 1 rather than growing the record cache.
TcxCustomGridRecord* TcxGridViewData::Rows(int i) const {
    return i >= 0 && i < RowCount() ? view_->Record(i) : nullptr;
}

// ---- views ------------------------------------------------------------------
TcxCustomGridTableView::TcxCustomGridTableView(TComponent* owner) : TComponent(owner) {}

// Columns may outlive the view, so their back pointers are cleared first. The grid then drops this
// view from its levels.
TcxCustomGridTableView::~TcxCustomGridTableView() {
    for (TcxGridColumn* c : columns_) c->view_ = nullptr;
    if (grid_) grid_->ViewDestroyed(this);
}

// Setting the same column again fires nothing. OnFocusedItemChanged gets both the old and the new
// column, and either may be null.
void TcxCustomGridTableView::SetFocusedItem(TcxGridColumn* c) {
    if (c == focusedColumn_) return;
    TcxGridColumn* prev = focusedColumn_;
    focusedColumn_ = c;
    if (OnFocusedItemChanged) OnFocusedItemChanged(this, prev, c);
}

// Erases every entry for the column and drops focus from it when it was focused.
void TcxCustomGridTableView::ColumnDestroyed(TcxGridColumn* c) {
    columns_.erase(std::remove(columns_.begin(), columns_.end(), c), columns_.end());
    if (focusedColumn_ == c) focusedColumn_ = nullptr;
}

// New columns are owned by the view's owner when it has one, otherwise by the view.
TcxGridColumn* TcxCustomGridTableView::CreateColumn() { return new TcxGridColumn(Owner() ? Owner() : this, this); }

// Matches field names without regard to case and returns the first match.
TcxGridColumn* TcxCustomGridTableView::GetColumnByFieldName(const QString& name) const {
    for (TcxGridColumn* c : columns_) {
        if (c->DataBinding.FieldName.compare(name, Qt::CaseInsensitive) == 0) return c;
    }
    return nullptr;
}

int TcxCustomGridTableView::VisibleColumnCount() const {
    return int(std::count_if(columns_.begin(), columns_.end(), [](TcxGridColumn* c) { return c->Visible(); }));
}

// Returns the i-th visible column counted from 0, or null when fewer than i + 1 are visible.
TcxGridColumn* TcxCustomGridTableView::VisibleColumns(int i) const {
    int n = 0;
    for (TcxGridColumn* c : columns_) {
        if (c->Visible() && n++ == i) return c;
    }
    return nullptr;
}

// Builds record objects on first use and keeps them. Resizing moves only the owning pointers, so a
// record returned earlier stays at the same address. A negative index gives null.
TcxCustomGridRecord* TcxCustomGridTableView::Record(int recordIndex) const {
    if (recordIndex < 0) return nullptr;
    if (size_t(recordIndex) >= records_.size()) records_.resize(size_t(recordIndex) + 1);
    auto& r = records_[size_t(recordIndex)];
    if (!r) r = std::make_unique<TcxCustomGridRecord>(const_cast<TcxCustomGridTableView*>(this), recordIndex);
    return r.get();
}

// Called on data set notifications and after FocusRecord. It first drops selected indices that no
// longer exist, so with 3 rows a selected index of 4 goes. It then fires OnFocusedRecordChanged
// only when the focused index moved, and finally asks the grid to redraw.
void TcxCustomGridTableView::DataSetMoved() {
    int now = DataController.GetFocusedRecordIndex();
    int rows = DataController.RecordCount();
    selection_.erase(std::remove_if(selection_.begin(), selection_.end(), [&](int i) { return i >= rows; }), selection_.end());
    if (now != lastFocused_) {
        int prev = lastFocused_;
        lastFocused_ = now;
        // When nothing was focused before, the previous record is null, because Record(-1) returns
        // null.
        if (OnFocusedRecordChanged) OnFocusedRecordChanged(this, Record(prev), Record(now), false);
    }
    if (grid_) grid_->Changed();
}

// Moves the data set to a zero-based record. An out-of-range index or a refusal from
// OnCanFocusRecord returns false without moving. The result says whether the data set really
// landed there, since SetRecNo may not reach the record.
bool TcxCustomGridTableView::FocusRecord(int recordIndex) {
    TDataSet* ds = DataController.DataSet();
    if (!ds || !ds->GetActive() || recordIndex < 0 || recordIndex >= ds->RecordCount()) return false;
    if (OnCanFocusRecord) {
        bool allow = true;
        OnCanFocusRecord(this, Record(recordIndex), allow);
        if (!allow) return false;
    }
    if (ds->RecNo() != recordIndex + 1) ds->SetRecNo(recordIndex + 1);
    DataSetMoved();
    return ds->RecNo() == recordIndex + 1;
}

// Works out how one cell looks by letting draw handlers change a reset canvas. The column's
// handler runs first, and the view's handler runs only if the first did not set done. Canvas text
// replaces the cell text only when a handler actually drew.
TCellLook TcxCustomGridTableView::CellLook(int recordIndex, TcxGridColumn* column) {
    TCellLook look;
    TcxGridTableDataCellViewInfo info;
    info.Item = column;
    info.GridRecord = Record(recordIndex);
    info.Value = DataController.GetValue(recordIndex, column->Index());
    info.Text = column->CellText(recordIndex);
    info.Focused = recordIndex == DataController.GetFocusedRecordIndex();
    info.Selected = info.GridRecord && info.GridRecord->Selected();
    // The canvas is shared by every cell, so colour and font go back to window defaults each time
    // to stop one cell's look leaking into the next.
    Canvas.Reset();
    Canvas.Brush.Color = clWindow;
    Canvas.Font = TFont();
    bool done = false;
    if (column->OnCustomDrawCell) column->OnCustomDrawCell(this, &Canvas, &info, done);
    if (!done && OnCustomDrawCell) OnCustomDrawCell(this, &Canvas, &info, done);
    look.Text = Canvas.Drawn() ? Canvas.Text : info.Text;
    look.Color = Canvas.Brush.Color;
    look.FontColor = Canvas.Font.Color;
    look.FontStyle = Canvas.Font.Style;
    return look;
}

// Only check box columns can be ticked; other columns always give false.
bool TcxCustomGridTableView::CellChecked(int recordIndex, TcxGridColumn* column) {
    auto* p = column->PropertiesAs<TcxCheckBoxProperties>();
    return p && p->IsChecked(DataController.GetValue(recordIndex, column->Index()));
}

// Editing needs the view, the column, the edit properties, the field and the data link all to
// allow it. A column bound to a missing field is never editable.
bool TcxCustomGridTableView::CanEditCell(TcxGridColumn* column) const {
    TField* f = column->DataBinding.Field();
    return OptionsData.Editing && column->Options.Editing && !column->Properties()->ReadOnly && f && f->CanModify() &&
           const_cast<TcxGridDataController&>(DataController).Link().CanModify();
}

// Clicking first focuses the record and stops if focus was refused. With multi-select, Ctrl
// toggles the row, Shift fills the range, and a plain click leaves only this row selected.
// OnCellClick then runs, and a hyperlink column's start handler runs only when the click was not
// handled.
void TcxCustomGridTableView::UserClickCell(int recordIndex, TcxGridColumn* column, TShiftState shift) {
    if (!FocusRecord(recordIndex)) return;
    if (OptionsSelection.MultiSelect) {
        TcxCustomGridRecord* r = Record(recordIndex);
        if (shift.Contains(ssCtrl)) r->SetSelected(!r->Selected());
        else if (shift.Contains(ssShift) && !selection_.empty()) {
            // The range reaches from the lowest selected index or the clicked row to the highest,
            // so with {2,5} selected, a Shift-click on 3 gives {2,3,4,5} and a click on 7 gives 2
            // to 7.
            int from = std::min(selection_.front(), recordIndex), to = std::max(selection_.back(), recordIndex);
            selection_.clear();
            for (int i = from; i <= to; ++i) selection_.push_back(i);
            if (OnSelectionChanged) OnSelectionChanged(this);
        } else {
            selection_.clear();
            r->SetSelected(true);
        }
    }
    if (column) SetFocusedItem(column);
    bool handled = false;
    TcxGridTableDataCellViewInfo info;
    info.Item = column;
    info.GridRecord = Record(recordIndex);
    if (OnCellClick) OnCellClick(this, &info, 0, shift, handled);
    if (auto* h = column ? column->PropertiesAs<TcxHyperLinkEditProperties>() : nullptr; h && h->OnStartClick && !handled)
        h->OnStartClick(column);
}

// Runs the full single-click path first, so focus and selection are already updated when
// OnCellDblClick fires. OnDblClick runs only when the cell handler did not set handled.
void TcxCustomGridTableView::UserDblClickCell(int recordIndex, TcxGridColumn* column) {
    UserClickCell(recordIndex, column);
    bool handled = false;
    TcxGridTableDataCellViewInfo info;
    info.Item = column;
    info.GridRecord = Record(recordIndex);
    if (OnCellDblClick) OnCellDblClick(this, &info, 0, {}, handled);
    if (!handled && OnDblClick) OnDblClick(this);
}

void TcxCustomGridTableView::UserClickHeader(TcxGridColumn* column) {
    if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
}

// Edits a cell as the user typed it. Focus moves to the record and column first, and the edit
// stops quietly when editing is not allowed or the data link cannot enter edit mode. OnValidate
// may change the value or refuse it.
void TcxCustomGridTableView::UserEditCell(int recordIndex, TcxGridColumn* column, const QString& text) {
    if (!FocusRecord(recordIndex)) return;
    SetFocusedItem(column);
    if (!CanEditCell(column)) return;
    if (!DataController.Link().Edit()) return;
    TField* f = column->DataBinding.Field();
    Variant display = text;
    QString error;
    bool bad = false;
    if (column->Properties()->OnValidate) column->Properties()->OnValidate(column, display, error, bad);
    // A refused value keeps the row as it was; the error is shown once.
    if (bad) throw Exception(error.isEmpty() ? QStringLiteral("Invalid value") : error);
    // The text goes through the field's text conversion, so its own parsing and checks apply.
    f->SetText(VarToStr(display));
    // Events run in this order: the properties' OnChange, the properties' OnEditValueChanged, then
    // the view's OnEditValueChanged.
    if (column->Properties()->OnChange) column->Properties()->OnChange(column);
    if (column->Properties()->OnEditValueChanged) column->Properties()->OnEditValueChanged(column);
    if (OnEditValueChanged) OnEditValueChanged(this, column);
}

// Flips a check box cell between ValueChecked and ValueUnchecked. A non-check-box column throws
// before focus moves. ImmediatePost posts the record at once instead of leaving it in edit mode.
void TcxCustomGridTableView::UserTickCell(int recordIndex, TcxGridColumn* column) {
    auto* p = column->PropertiesAs<TcxCheckBoxProperties>();
    if (!p) throw Exception(QStringLiteral("%1 is not a check box column").arg(column->Name()));
    if (!FocusRecord(recordIndex)) return;
    SetFocusedItem(column);
    if (!CanEditCell(column) || !DataController.Link().Edit()) return;
    TField* f = column->DataBinding.Field();
    f->SetAsVariant(p->IsChecked(f->GetAsVariant()) ? p->ValueUnchecked : p->ValueChecked);
    if (p->OnChange) p->OnChange(column);
    if (p->OnEditValueChanged) p->OnEditValueChanged(column);
    if (OnEditValueChanged) OnEditValueChanged(this, column);
    if (p->ImmediatePost) DataController.DataSet()->Post();
}

// Stores the chosen lookup key in the bound field; OnChange is not fired on this path.
void TcxCustomGridTableView::UserChooseLookup(int recordIndex, TcxGridColumn* column, const Variant& key) {
    if (!FocusRecord(recordIndex)) return;
    SetFocusedItem(column);
    if (!CanEditCell(column) || !DataController.Link().Edit()) return;
    column->DataBinding.Field()->SetAsVariant(key);
    if (column->Properties()->OnEditValueChanged) column->Properties()->OnEditValueChanged(column);
    if (OnEditValueChanged) OnEditValueChanged(this, column);
}

// Fires the given button's handler once focus has moved; a column without button properties
// throws.
void TcxCustomGridTableView::UserClickCellButton(int recordIndex, TcxGridColumn* column, int buttonIndex) {
    auto* p = column->PropertiesAs<TcxButtonEditProperties>();
    if (!p) throw Exception(QStringLiteral("%1 has no button").arg(column->Name()));
    if (!FocusRecord(recordIndex)) return;
    SetFocusedItem(column);
    if (p->OnButtonClick) p->OnButtonClick(column, buttonIndex);
}

// OnKeyDown runs first and can swallow a key by setting it to 0. An editable focused column's edit
// handler runs next, then a button column's ClickKey shortcut, which triggers button 0. Any key
// still left moves the focus or cancels an edit.
void TcxCustomGridTableView::KeyDown(Word& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    TcxGridColumn* col = focusedColumn_;
    // A focused editable cell has its editor up: edit keys go there first.
    bool editor = col && OptionsData.Editing && col->Options.Editing && col->Options.Focusing;
    if (key && editor && OnEditKeyDown) OnEditKeyDown(this, col, nullptr, key, shift);
    if (!key) return;
    if (auto* p = editor ? col->PropertiesAs<TcxButtonEditProperties>() : nullptr; p && ShortCut(key, shift) == p->ClickKey) {
        if (p->OnButtonClick) p->OnButtonClick(col, 0);
        key = 0;
        return;
    }
    TDataSet* ds = DataController.DataSet();
    if (!ds || !ds->GetActive()) return;
    int cur = DataController.GetFocusedRecordIndex();
    switch (key) {
    // At row 0 Up asks for -1 and at the last row Down asks for RecordCount, and FocusRecord
    // refuses both, so the focus stays put.
    case VK_UP: FocusRecord(cur - 1); break;
    case VK_DOWN: FocusRecord(cur + 1); break;
    // Home and End jump only with Ctrl held; without it they do nothing here.
    case VK_HOME: if (shift.Contains(ssCtrl)) FocusRecord(0); break;
    case VK_END: if (shift.Contains(ssCtrl)) FocusRecord(DataController.RecordCount() - 1); break;
    case VK_ESCAPE:
        // Escape drops pending changes only while the data set is in edit or insert mode.
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
        break;
    default: break;
    }
}

void TcxCustomGridTableView::KeyPress(QChar& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

TcxGridColumn* TcxGridDBTableView::CreateColumn() { return new TcxGridDBColumn(Owner() ? Owner() : this, this); }

TcxGridBand* TcxGridBands::Add() {
    bands_.push_back(std::make_unique<TcxGridBand>());
    bands_.back()->Index = int(bands_.size()) - 1;
    return bands_.back().get();
}

TcxGridColumn* TcxGridBandedTableView::CreateColumn() { return new TcxGridBandedColumn(Owner() ? Owner() : this, this); }

// Returns a band's columns ordered by row and then by column inside the band. The stable sort
// keeps list order for equal positions.
std::vector<TcxGridColumn*> TcxGridBandedTableView::BandColumns(int bandIndex) const {
    std::vector<TcxGridColumn*> out;
    for (TcxGridColumn* c : columns_) {
        if (c->Position.BandIndex == bandIndex) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](TcxGridColumn* a, TcxGridColumn* b) {
        return a->Position.RowIndex != b->Position.RowIndex ? a->Position.RowIndex < b->Position.RowIndex
                                                            : a->Position.ColIndex < b->Position.ColIndex;
    });
    return out;
}

TcxGridColumn* TcxGridDBBandedTableView::CreateColumn() { return new TcxGridDBBandedColumn(Owner() ? Owner() : this, this); }

// ---- grid and levels --------------------------------------------------------
TcxGridLevel::TcxGridLevel(TComponent* owner, TcxGrid* grid, TcxGridLevel* parent)
    : TComponent(owner), grid_(grid), parent_(parent) {}

// Detaches its view only if the view still points at this level, removes itself from its parent,
// and leaves its children with no parent.
TcxGridLevel::~TcxGridLevel() {
    if (view_ && view_->Level() == this) view_->AttachGrid(nullptr, nullptr);
    if (parent_) {
        auto& v = parent_->levels_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    for (TcxGridLevel* l : levels_) l->parent_ = nullptr;
}

// The old view is detached only if it still belongs to this level, so a view moved to another
// level keeps that link.
void TcxGridLevel::SetGridView(TcxCustomGridTableView* const& v) {
    if (view_ && view_->Level() == this) view_->AttachGrid(nullptr, nullptr);
    view_ = v;
    if (v) v->AttachGrid(grid_, this);
}

// Walks the whole subtree so that no level keeps a pointer to a destroyed view.
void TcxGridLevel::ForgetView(TcxCustomGridTableView* v) {
    if (view_ == v) view_ = nullptr;
    for (TcxGridLevel* l : levels_) l->ForgetView(v);
}

// A new child level's owner is the grid, and the level is added after its existing siblings.
TcxGridLevel* TcxGridLevel::Add() {
    // Levels belong to their grid, so they live exactly as long as it does.
    auto* l = new TcxGridLevel(grid_, grid_, this);
    levels_.push_back(l);
    return l;
}

// The root level is owned by the grid and has no parent. Grids take keyboard focus and paint with
// the window colour.
TcxGrid::TcxGrid(TComponent* owner) : TCustomControl(owner), root_(new TcxGridLevel(this, this, nullptr)) {
    TabStop = true;
    Color = clWindow;
}

// Walks every level and detaches views still sited on this grid, so they keep no pointer to it.
TcxGrid::~TcxGrid() {
    // The views outlive the grid when they were created first.
    std::function<void(TcxGridLevel*)> detach = [&](TcxGridLevel* l) {
        if (l->GetGridView() && l->GetGridView()->Site() == this) l->GetGridView()->AttachGrid(nullptr, nullptr);
        for (int i = 0; i < l->Count(); ++i) detach(l->Items(i));
    };
    detach(root_);
}

// The active level is the root's first child, or null when the root has none.
TcxGridLevel* TcxGrid::ActiveLevel() const { return root_->Count() ? root_->Items(0) : nullptr; }

TcxCustomGridTableView* TcxGrid::ActiveView() const {
    TcxGridLevel* l = ActiveLevel();
    return l ? l->GetGridView() : nullptr;
}

// Clears focus from the view and removes it from every level.
void TcxGrid::ViewDestroyed(TcxCustomGridTableView* v) {
    if (focusedView_ == v) focusedView_ = nullptr;
    root_->ForgetView(v);
}

// Only arrow keys are claimed, so the grid keeps them for row and column movement.
bool TcxGrid::WantsKey(Word key, TShiftState) const { return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT; }

// The control's own handling runs first and may consume the key before the focused view sees it.
void TcxGrid::KeyDown(Word& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (key && FocusedView()) FocusedView()->KeyDown(key, shift);
}

void TcxGrid::KeyPress(QChar& key) {
    TCustomControl::KeyPress(key);
    if (key != QChar(0) && FocusedView()) FocusedView()->KeyPress(key);
}

// ---- vertical grid ----------------------------------------------------------
TcxDBEditorRow::TcxDBEditorRow(TComponent* owner, TcxDBVerticalGrid* grid) : TcxCustomRow(owner), grid_(grid) {
    // Points the row's properties back at the row so Value() can reach the field.
    Properties.row = this;
}

// Looks the field up by name on each call, giving null when there is no source or the data set is
// inactive.
TField* TcxDBEditorRow::Field() const {
    TDataSource* src = grid_->DataController.DataSource;
    TDataSet* ds = src ? src->GetDataSet() : nullptr;
    return ds && ds->GetActive() ? ds->FindField(Properties.DataBinding.FieldName) : nullptr;
}

Variant TcxDBEditorRow::RowProperties::Value() const {
    TField* f = row->Field();
    return f ? f->GetAsVariant() : Variant();
}

QString TcxDBEditorRow::DisplayText() const {
    TField* f = Field();
    return f ? Properties.EditProperties->DisplayText(f->GetAsVariant(), f) : QString();
}

TcxDBVerticalGrid::TcxDBVerticalGrid(TComponent* owner) : TCustomControl(owner) {
    TabStop = true;
    Color = clWindow;
}

TcxDBVerticalGrid::~TcxDBVerticalGrid() = default;

TcxCategoryRow* TcxDBVerticalGrid::AddCategory(const QString& caption) {
    // Rows are owned by the grid's owner when it has one, otherwise by the grid, and they show in
    // the order they were added.
    auto* r = new TcxCategoryRow(Owner() ? Owner() : this);
    r->Properties.Caption = caption;
    rows_.push_back(r);
    return r;
}

TcxDBEditorRow* TcxDBVerticalGrid::AddEditorRow(const QString& caption, const QString& fieldName, TcxCustomRow* parent) {
    auto* r = new TcxDBEditorRow(Owner() ? Owner() : this, this);
    r->Properties.Caption = caption;
    r->Properties.DataBinding.FieldName = fieldName;
    r->Parent = parent;
    rows_.push_back(r);
    return r;
}

// Writes typed text into a row's field only when the field, the source, the grid, the row and the
// edit properties all allow editing. After asking the source to edit, it writes only if the data
// set really entered edit or insert mode.
void TcxDBVerticalGrid::UserEditRow(TcxDBEditorRow* row, const QString& text) {
    TField* f = row->Field();
    TDataSource* src = DataController.DataSource;
    if (!f || !src || !OptionsData.Editing || !row->Options.Editing || row->Properties.EditProperties->ReadOnly) return;
    if (!f->CanModify() || src->ReadOnly) return;
    src->Edit();
    TDataSetState s = src->State();
    if (s != dsEdit && s != dsInsert) return;
    f->SetText(text);
}
