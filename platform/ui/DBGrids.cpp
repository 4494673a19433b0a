/*
 * Binds a grid control to a dataset through a data link. Columns are either the ones a screen
 * added or, when none were added, one per visible field, built on demand and rebuilt when the
 * field list changes. Visible columns use a 0-based index that skips hidden ones, and row r is
 * record r + 1, so picking a row moves the dataset's cursor. A cell's look comes from resetting
 * the shared canvas, running the default and user draw handlers, and reading back what they
 * painted. Clicks, edits, ticks and keys forwarded by the desktop go through GotoRow and
 * SetSelectedIndex before they touch the data.
 */
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include <algorithm>

// Resolves the field by name on every call, so this is null while the dataset is closed or when no
// field has FieldName; callers check for null.
TField* TColumn::Field() const {
    TDataSet* ds = grid_->DataSet();
    return ds && ds->GetActive() ? ds->FindField(FieldName) : nullptr;
}

// Linear search through Columns, which in auto mode may rebuild the list first; a column no longer
// in the list, such as an auto column dropped by a rebuild, gives -1.
int TColumn::Index() const {
    for (int i = 0; i < grid_->Columns.Count(); ++i) {
        if (grid_->Columns.Items(i) == this) return i;
    }
    return -1;
}

// Clear frees only the declared columns, so the auto-built ones are deleted separately here.
TDBGridColumns::~TDBGridColumns() {
    Clear();
    for (TColumn* c : auto_) delete c;
}

// Compares the open dataset's visible field names, in order, with the names of the existing auto
// columns, and recreates every auto column only when they differ. Pointers from earlier Items
// calls stay valid while the field list is unchanged. For example, fields ID and DESCRICAO with
// DESCRICAO hidden give {ID}, and an existing single ID column is kept. A closed dataset gives no
// names, which empties the list.
void TDBGridColumns::RebuildDefault() const {
    TDataSet* ds = grid_->DataSet();
    std::vector<QString> names;
    if (ds && ds->GetActive()) {
        for (TField* f : ds->Fields) {
            if (f->Visible) names.push_back(f->FieldName);
        }
    }
    bool same = names.size() == auto_.size();
    for (size_t i = 0; same && i < names.size(); ++i) same = auto_[i]->FieldName == names[i];
    if (same) return;
    for (TColumn* c : auto_) delete c;
    auto_.clear();
    for (const QString& n : names) {
        auto* c = new TColumn(grid_);
        c->FieldName = n;
        // The caption is taken from the field's display label only when the column is built; a
        // later label change shows only after the field list changes.
        if (TField* f = ds->FindField(n)) c->Title.Caption = f->GetDisplayLabel();
        auto_.push_back(c);
    }
}

// Declared columns win: once any column is added, the dataset's fields no longer produce columns.
int TDBGridColumns::Count() const {
    if (!own_.empty()) return int(own_.size());
    RebuildDefault();
    return int(auto_.size());
}

TColumn* TDBGridColumns::Items(int i) const {
    // at() throws std::out_of_range for an index outside the list.
    if (!own_.empty()) return own_.at(size_t(i));
    RebuildDefault();
    return auto_.at(size_t(i));
}

// Adding the first declared column switches the collection out of auto mode; the auto columns stay
// allocated until a rebuild or the destructor.
TColumn* TDBGridColumns::Add() {
    auto* c = new TColumn(grid_);
    own_.push_back(c);
    grid_->Changed();
    return c;
}

// An empty declared list puts the collection back into auto mode on the next Count or Items; no
// Changed is sent here.
void TDBGridColumns::Clear() {
    for (TColumn* c : own_) delete c;
    own_.clear();
}

// Matches the current record's bookmark against each stored one with the dataset's own comparison;
// false without an open dataset or a bookmark.
bool TBookmarkList::GetCurrentRowSelected() const {
    TDataSet* ds = grid_->DataSet();
    if (!ds || !ds->GetActive()) return false;
    TBookmark cur = ds->GetBookmark();
    if (!cur) return false;
    for (const TBookmark& b : list_) {
        if (ds->CompareBookmarks(b, cur) == 0) return true;
    }
    return false;
}

// Adds the current bookmark only when s is true and it is not stored yet, and removes it only when
// s is false and it is stored, so duplicates never appear; Changed fires on every call, even when
// nothing changed.
void TBookmarkList::SetCurrentRowSelected(bool s) {
    TDataSet* ds = grid_->DataSet();
    if (!ds || !ds->GetActive()) return;
    TBookmark cur = ds->GetBookmark();
    if (!cur) return;
    auto it = std::find_if(list_.begin(), list_.end(), [&](const TBookmark& b) { return ds->CompareBookmarks(b, cur) == 0; });
    if (s && it == list_.end()) {
        list_.push_back(cur);
        // Kept in row order, so screens walking them go top to bottom.
        std::sort(list_.begin(), list_.end(), [&](const TBookmark& a, const TBookmark& b) { return ds->CompareBookmarks(a, b) < 0; });
    } else if (!s && it != list_.end()) {
        list_.erase(it);
    }
    grid_->Changed();
}

// Without a dataset every bookmark counts as invalid, so the list ends up empty.
void TBookmarkList::Refresh() {
    TDataSet* ds = grid_->DataSet();
    list_.erase(std::remove_if(list_.begin(), list_.end(), [&](const TBookmark& b) { return !ds || !ds->BookmarkValid(b); }),
                list_.end());
}

TCustomDBGrid::TCustomDBGrid(TComponent* owner) : TCustomControl(owner) {
    TabStop = true;
    Color = clWindow;
}

TCustomDBGrid::~TCustomDBGrid() = default;

// Clamps into range: with 2 visible columns, -1 becomes 0 and 5 becomes 1, so arrow keys stop at
// the edges. With no visible columns the index resets to 0 and no events fire. OnColExit and
// OnColEnter bracket the change only when the index really moves.
void TCustomDBGrid::SetSelectedIndex(int i) {
    int n = FieldCount();
    if (n == 0) {
        selectedIndex_ = 0;
        return;
    }
    i = std::clamp(i, 0, n - 1);
    if (i == selectedIndex_) return;
    if (OnColExit) OnColExit(this);
    selectedIndex_ = i;
    Changed();
    if (OnColEnter) OnColEnter(this);
}

// Counts visible columns whether or not their field exists.
int TCustomDBGrid::FieldCount() const {
    int n = 0;
    for (int i = 0; i < Columns.Count(); ++i) {
        if (Columns.Items(i)->Visible) ++n;
    }
    return n;
}

// i counts visible columns only: for columns A, hidden B and C, i = 1 gives C. An out-of-range i
// gives null.
TColumn* TCustomDBGrid::VisibleColumn(int i) const {
    int n = 0;
    for (int c = 0; c < Columns.Count(); ++c) {
        TColumn* col = Columns.Items(c);
        if (!col->Visible) continue;
        if (n++ == i) return col;
    }
    return nullptr;
}

TField* TCustomDBGrid::Fields(int i) const {
    TColumn* c = VisibleColumn(i);
    return c ? c->Field() : nullptr;
}

TField* TCustomDBGrid::SelectedField() const { return Fields(selectedIndex_); }

int TCustomDBGrid::RowCount() const {
    TDataSet* ds = DataSet();
    return ds && ds->GetActive() ? ds->RecordCount() : 0;
}

// RecNo is 1-based and rows are 0-based, so RecNo 1 is row 0; -1 means there is no open dataset.
int TCustomDBGrid::Row() const {
    TDataSet* ds = DataSet();
    return ds && ds->GetActive() ? ds->RecNo() - 1 : -1;
}

// Rows outside 0..RecordCount-1 are ignored, and SetRecNo is skipped when the cursor is already
// there.
void TCustomDBGrid::GotoRow(int row) {
    TDataSet* ds = DataSet();
    if (!ds || !ds->GetActive() || row < 0 || row >= ds->RecordCount()) return;
    if (ds->RecNo() != row + 1) ds->SetRecNo(row + 1);
}

QString TCustomDBGrid::CellText(int row, int visibleCol) { return CellLook(row, visibleCol).Text; }

// Draws the field's display text. A check-box column draws "[X]" when the field's string equals
// ValueChecked and "[ ]" otherwise. A null column or missing field draws empty text. The rect only
// places the text 2 pixels in; CellLook passes an empty rect.
void TCustomDBGrid::DefaultDrawColumnCell(const TRect& rect, int, TColumn* column, TGridDrawState) {
    TField* f = column ? column->Field() : nullptr;
    QString text = f ? f->DisplayText() : QString();
    if (f && column->CheckBox) text = f->GetAsString() == column->ValueChecked ? QStringLiteral("[X]") : QStringLiteral("[ ]");
    Canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, text);
}

// Peeks at record row + 1 without moving the cursor, so field reads in the handlers see that row.
// A missing dataset, column or row gives the default look.
TCellLook TCustomDBGrid::CellLook(int row, int visibleCol) {
    TCellLook look;
    TDataSet* ds = DataSet();
    TColumn* col = VisibleColumn(visibleCol);
    if (!ds || !ds->GetActive() || !col) return look;
    TDataSet::TRecordPeek peek(ds, row + 1);
    if (!peek.Valid()) return look;
    // gdSelected marks the whole current row; gdFocused marks only its selected column.
    bool current = row == Row();
    TGridDrawState state = 0;
    if (current && visibleCol == selectedIndex_) state |= gdFocused;
    if (current) state |= gdSelected;
    // Reset clears the text and drawn flag but not the colours, so brush and font are set from the
    // column each time.
    Canvas.Reset();
    Canvas.Brush.Color = col->Color;
    Canvas.Font = col->Font;
    // With DefaultDrawing on, the default text is drawn first and the handler may overwrite it.
    if (DefaultDrawing) DefaultDrawColumnCell(TRect{}, visibleCol, col, state);
    if (OnDrawColumnCell) OnDrawColumnCell(this, TRect{}, visibleCol, col, state);
    // Covers the case where nothing drew, for example DefaultDrawing off and no handler.
    if (!Canvas.Drawn()) DefaultDrawColumnCell(TRect{}, visibleCol, col, state);
    look.Text = Canvas.Text;
    look.Color = Canvas.Brush.Color;
    look.FontColor = Canvas.Font.Color;
    look.FontStyle = Canvas.Font.Style;
    return look;
}

// Every gate must allow the edit: dgEditing, the grid and column not read-only, an existing field
// that can be modified, and a link that can modify.
bool TCustomDBGrid::CanEditCell(int visibleCol) const {
    TColumn* col = VisibleColumn(visibleCol);
    TField* f = col ? col->Field() : nullptr;
    return (Options & dgEditing) && !ReadOnly && f && !col->ReadOnly && f->CanModify() && link_.CanModify();
}

// The row moves first, so the selection calls below act on the clicked row.
void TCustomDBGrid::UserClickCell(int row, int visibleCol, TShiftState shift) {
    GotoRow(row);
    // Ctrl toggles the clicked row, Shift adds it, and a plain click leaves only it selected.
    if (Options & dgMultiSelect) {
        if (shift.Contains(ssCtrl)) SelectedRows.SetCurrentRowSelected(!SelectedRows.CurrentRowSelected());
        else if (shift.Contains(ssShift)) SelectedRows.SetCurrentRowSelected(true);
        else {
            SelectedRows.Clear();
            SelectedRows.SetCurrentRowSelected(true);
        }
    }
    // A negative column keeps the current one, and OnCellClick then receives that column.
    if (visibleCol >= 0) SetSelectedIndex(visibleCol);
    if (OnCellClick) OnCellClick(VisibleColumn(selectedIndex_));
    Click();
}

void TCustomDBGrid::UserClickTitle(int visibleCol) {
    TColumn* c = VisibleColumn(visibleCol);
    if (c && OnTitleClick) OnTitleClick(c);
}

// The row and column move even when the edit is refused or Edit fails. Text goes through the
// field's SetText, so its conversion applies.
void TCustomDBGrid::UserEditCell(int row, int visibleCol, const QString& text) {
    GotoRow(row);
    SetSelectedIndex(visibleCol);
    if (!CanEditCell(visibleCol)) return;
    if (!link_.Edit()) return;
    Fields(visibleCol)->SetText(text);
}

// False for non-check-box columns, for closed datasets and for rows outside the dataset.
bool TCustomDBGrid::CellChecked(int row, int visibleCol) {
    TDataSet* ds = DataSet();
    TColumn* col = VisibleColumn(visibleCol);
    if (!ds || !ds->GetActive() || !col || !col->CheckBox) return false;
    TDataSet::TRecordPeek peek(ds, row + 1);
    TField* f = col->Field();
    return peek.Valid() && f && f->GetAsString() == col->ValueChecked;
}

// Throws before moving the row when the column is not a check box. A field holding neither stored
// value counts as unticked, so it becomes ValueChecked.
void TCustomDBGrid::UserTickCell(int row, int visibleCol) {
    TColumn* col = VisibleColumn(visibleCol);
    if (!col || !col->CheckBox) throw Exception(QStringLiteral("%1: column %2 is not a check box").arg(Name()).arg(visibleCol));
    GotoRow(row);
    SetSelectedIndex(visibleCol);
    if (!CanEditCell(visibleCol) || !link_.Edit()) return;
    TField* f = col->Field();
    f->SetAsString(f->GetAsString() == col->ValueChecked ? col->ValueUnchecked : col->ValueChecked);
}

// Arrow and page keys are claimed so the desktop does not use them to move the focus.
bool TCustomDBGrid::WantsKey(Word key, TShiftState) const {
    return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_PRIOR || key == VK_NEXT;
}

// The base handler runs first and may set key to 0 to consume it. Up and Down move the record.
// Left and Right move the column, clamped. Home and End go to the first or last column, or with
// Ctrl to the first or last record. Escape cancels an edit or insert.
void TCustomDBGrid::KeyDown(Word& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    TDataSet* ds = DataSet();
    if (!key || !ds || !ds->GetActive()) return;
    switch (key) {
    case VK_UP: ds->Prior(); break;
    case VK_DOWN: ds->Next(); break;
    case VK_HOME: if (shift.Contains(ssCtrl)) ds->First(); else SetSelectedIndex(0); break;
    // With no visible columns this passes -1, which SetSelectedIndex turns into 0.
    case VK_END: if (shift.Contains(ssCtrl)) ds->Last(); else SetSelectedIndex(FieldCount() - 1); break;
    case VK_LEFT: SetSelectedIndex(selectedIndex_ - 1); break;
    case VK_RIGHT: SetSelectedIndex(selectedIndex_ + 1); break;
    case VK_ESCAPE:
        if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
        break;
    default: break;
    }
}

// Only an inserted row that nobody modified is cancelled, and only with dgCancelOnExit; rows in
// edit or with changes keep their state.
void TCustomDBGrid::DoExit() {
    TDataSet* ds = DataSet();
    // Leaving the grid posts the row it was editing, as the original did.
    if (ds && ds->GetActive() && (Options & dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified()) ds->Cancel();
    TCustomControl::DoExit();
}
