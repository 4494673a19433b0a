/*
 * Declares the model side of the grid pack, which draws nothing itself. Edit-kind property objects
 * describe how a value is shown and edited. A column owns its own kind or borrows one from a
 * repository item. A table view bundles a data controller (dataset link, summaries, focus and
 * selection) with a controller and a view-data facade that read through it, plus its columns. A
 * grid holds a tree of levels under a root level, each level pointing at one view. A desktop reads
 * these objects to fill its widgets and calls the view's User methods for what a person does; the
 * vertical grid does the same for the per-field rows of one record.
 */
#pragma once
// The grid pack's grids: a grid control with levels, table and banded views
// bound to a data source through their data controller, columns with edit
// kinds (text, check box, memo pop-up, hyperlink, button edit, lookup),
// footer summaries, multi-select, per-cell drawing and text handlers,
// master-detail levels, and the vertical grid. Rows are the dataset's rows;
// focusing a row moves the dataset, and the dataset's moves focus the row.
#include "platform/ui/DBGrids.h"
#include <memory>

class TcxGrid;
class TcxGridLevel;
class TcxCustomGridTableView;
class TcxGridColumn;
class TcxCustomGridRecord;

// ---- edit kinds (column Properties) -----------------------------------------
using TcxEditValidateEvent = std::function<void(TObject* Sender, Variant& DisplayValue, QString& ErrorText, bool& Error)>;

// Base of every edit kind. Columns, repository items and vertical-grid rows each hold one, and its
// DisplayText turns a field value into the cell's text; subclasses override it where the kind
// changes the text.
class TcxCustomEditProperties : public TPersistent {
    ORVEX_CLASS(TcxCustomEditProperties, TPersistent)
public:
    bool ReadOnly = false;
    // Before a typed value is taken: Error refuses it with ErrorText.
    TcxEditValidateEvent OnValidate;
    TAlignment Alignment = taLeftJustify;
    TNotifyEvent OnChange;
    TNotifyEvent OnEditValueChanged;
    // The text a cell of this kind shows for a field value.
    virtual QString DisplayText(const Variant& value, TField* field) const;
};

class TcxTextEditProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxTextEditProperties, TcxCustomEditProperties)
public:
    int MaxLength = 0;
    TEditCharCase CharCase = ecNormal;
};

class TcxMaskEditProperties : public TcxTextEditProperties {
    ORVEX_CLASS(TcxMaskEditProperties, TcxTextEditProperties)
public:
    QString EditMask;
};

class TcxCheckBoxProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxCheckBoxProperties, TcxCustomEditProperties)
public:
    // The stored values that count as ticked and unticked, and the texts shown for them; by
    // default both pairs are the words True and False.
    Variant ValueChecked = Variant(QStringLiteral("True"));
    Variant ValueUnchecked = Variant(QStringLiteral("False"));
    QString DisplayChecked = QStringLiteral("True");
    QString DisplayUnchecked = QStringLiteral("False");
    bool ImmediatePost = false;
    bool IsChecked(const Variant& value) const;
    QString DisplayText(const Variant& value, TField* field) const override;
};

class TcxMemoProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxMemoProperties, TcxCustomEditProperties)
public:
    TScrollStyle ScrollBars = ssNone;
    bool WantReturns = true;
};

// A memo shown in a pop-up from the cell.
class TcxBlobEditProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxBlobEditProperties, TcxCustomEditProperties)
public:
    int PopupWidth = 250;
    int PopupHeight = 140;
    TScrollStyle MemoScrollBars = ssNone;
    bool BlobEditKindMemo = true;
    QString DisplayText(const Variant& value, TField* field) const override;
};

using TcxEditButtonClickEvent = std::function<void(TObject* Sender, int AButtonIndex)>;

class TcxButtonEditProperties : public TcxTextEditProperties {
    ORVEX_CLASS(TcxButtonEditProperties, TcxTextEditProperties)
public:
    int ButtonCount = 1;
    // ClickKey starts as Ctrl+Enter, built from the scCtrl bit and VK_RETURN.
    TShortCut ClickKey = TShortCut(scCtrl | VK_RETURN);
    TcxEditButtonClickEvent OnButtonClick;
};

class TcxHyperLinkEditProperties : public TcxTextEditProperties {
    ORVEX_CLASS(TcxHyperLinkEditProperties, TcxTextEditProperties)
public:
    QString Prefix;
    bool SingleClick = true;
    TNotifyEvent OnStartClick;
};

class TcxLookupComboBoxProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxLookupComboBoxProperties, TcxCustomEditProperties)
public:
    // The list the drop-down reads its rows from; with no list source there are no rows to offer.
    TDataSource* ListSource = nullptr;
    QString KeyFieldNames;
    QString ListFieldNames;    // several separated by ";"
    int ListFieldIndex = 0;    // the one shown
    QString DisplayText(const Variant& value, TField* field) const override;
    // The drop-down's rows: the shown texts and their keys, in the list's order.
    QStringList ListTexts() const;
    // ListKeys pairs with ListTexts index by index; the desktop maps the row a person picks at
    // index i to ListKeys()[i].
    QVariantList ListKeys() const;
};

class TcxCurrencyEditProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxCurrencyEditProperties, TcxCustomEditProperties)
public:
    QString DisplayFormat;
    int DecimalPlaces = 2;
    QString DisplayText(const Variant& value, TField* field) const override;
};

// Shares every currency formatting member and adds none, so
// PropertiesAs<TcxCurrencyEditProperties>() also matches a calc column.
class TcxCalcEditProperties : public TcxCurrencyEditProperties {
    ORVEX_CLASS(TcxCalcEditProperties, TcxCurrencyEditProperties)
};

class TcxDateEditProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxDateEditProperties, TcxCustomEditProperties)
public:
    QString DisplayFormat;
    QString DisplayText(const Variant& value, TField* field) const override;
};

class TcxComboBoxProperties : public TcxTextEditProperties {
    ORVEX_CLASS(TcxComboBoxProperties, TcxTextEditProperties)
public:
    // The lines offered in the drop-down; the desktop's combo lists Items.Lines() in this order.
    TStringList Items;
    bool DropDownListStyle = false;
};

// Items that show a description for a stored value.
struct TcxImageComboBoxItem {
    QString Description;
    Variant Value;
    int ImageIndex = -1;
};

class TcxImageComboBoxProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxImageComboBoxProperties, TcxCustomEditProperties)
public:
    std::vector<TcxImageComboBoxItem> Items;
    // Appends with ImageIndex -1; items keep insertion order, which is the order a combo lists
    // their descriptions.
    void Add(const QString& description, const Variant& value) { Items.push_back({description, value, -1}); }
    QString DisplayText(const Variant& value, TField* field) const override;
};

// One choice of a radio group: Caption is what the button shows, Value what the field stores.
struct TcxRadioGroupItem {
    QString Caption;
    Variant Value;
};

class TcxRadioGroupProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxRadioGroupProperties, TcxCustomEditProperties)
public:
    std::vector<TcxRadioGroupItem> Items;
    // The desktop lays the items out top to bottom, column after column, over this many columns; a
    // value below 1 counts as 1.
    int Columns = 1;
    void Add(const QString& caption, const Variant& value) { Items.push_back({caption, value}); }
    QString DisplayText(const Variant& value, TField* field) const override;
};

class TcxSpinEditProperties : public TcxCustomEditProperties {
    ORVEX_CLASS(TcxSpinEditProperties, TcxCustomEditProperties)
public:
    double MinValue = 0, MaxValue = 0, Increment = 1;
};

// Edit kinds kept once and shared by columns and editors (RepositoryItem).
class TcxEditRepositoryItem : public TComponent {
    ORVEX_CLASS(TcxEditRepositoryItem, TComponent)
public:
    // The item takes ownership of properties through props_ and deletes it with itself, so pass a
    // fresh heap object that nothing else deletes.
    TcxEditRepositoryItem(TComponent* owner, TcxCustomEditProperties* properties) : TComponent(owner), props_(properties) {}
    TcxCustomEditProperties* Properties() const { return props_.get(); }

private:
    std::unique_ptr<TcxCustomEditProperties> props_;
};

class TcxEditRepositoryButtonItem : public TcxEditRepositoryItem {
    ORVEX_CLASS(TcxEditRepositoryButtonItem, TcxEditRepositoryItem)
public:
    // Each typed item hands the base a properties object of its own kind, and props_ is set
    // nowhere else, so the static_cast in Properties() matches the real class.
    explicit TcxEditRepositoryButtonItem(TComponent* owner = nullptr)
        : TcxEditRepositoryItem(owner, new TcxButtonEditProperties()) {}
    TcxButtonEditProperties* Properties() const {
        return static_cast<TcxButtonEditProperties*>(TcxEditRepositoryItem::Properties());
    }
};

class TcxEditRepositoryLookupComboBoxItem : public TcxEditRepositoryItem {
    ORVEX_CLASS(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)
public:
    explicit TcxEditRepositoryLookupComboBoxItem(TComponent* owner = nullptr)
        : TcxEditRepositoryItem(owner, new TcxLookupComboBoxProperties()) {}
    TcxLookupComboBoxProperties* Properties() const {
        return static_cast<TcxLookupComboBoxProperties*>(TcxEditRepositoryItem::Properties());
    }
};

class TcxEditRepository : public TComponent {
    ORVEX_CLASS(TcxEditRepository, TComponent)
public:
    using TComponent::TComponent;
    // A new item owned by the repository's owner (the form), so it is found by name.
    template <class Item> Item* CreateItem(const QString& name) {
        // A repository with no owner owns the items itself. Example:
        // CreateItem<TcxEditRepositoryButtonItem>("btnEdit") on a form-owned repository gives a
        // button item owned by the form.
        auto* i = new Item(Owner() ? Owner() : this);
        i->SetName(name);
        return i;
    }
};

// The grid pack's translation of its own texts; inactive until a file is loaded.
class TcxLocalizer : public TComponent {
    ORVEX_CLASS(TcxLocalizer, TComponent)
public:
    using TComponent::TComponent;
    QString FileName;
    QString Locale;
    // Starts false; LoadFromFile is the call that reads a file.
    bool Active = false;
    // Takes the translation file; raises when it cannot be read.
    void LoadFromFile(const QString& fileName);
};

// ---- summaries --------------------------------------------------------------
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
// Where a summary item is shown: under a group or in the view's footer.
enum TcxSummaryPosition { spGroup, spFooter };

class TcxDataSummaryItem;
using TcxSummaryGetTextEvent =
    std::function<void(TcxDataSummaryItem* Sender, const Variant& AValue, bool AIsFooter, QString& AText)>;

// One summary: what to compute (Kind) over which field, either FieldName or Column, and how to
// show it. The desktop finds a column's footer item through ItemOfColumn.
class TcxDataSummaryItem : public TPersistent {
    ORVEX_CLASS(TcxDataSummaryItem, TPersistent)
public:
    TcxSummaryKind Kind = skSum;
    QString FieldName;                // or the column's field
    TcxGridColumn* Column = nullptr;
    QString Format;                   // FormatFloat pattern; text around it stays ("Total:,0")
    TcxSummaryPosition Position = spFooter;
    TcxSummaryGetTextEvent OnGetText;
    int Index = 0;
};

// Owns its items. Items(i) uses at(), so an index outside 0..Count()-1 throws std::out_of_range
// instead of reading past the end.
class TcxDataSummaryItems {
public:
    ~TcxDataSummaryItems();
    TcxDataSummaryItem* Add();
    TcxDataSummaryItem* Add(TcxGridColumn* column, TcxSummaryKind kind, const QString& format = {});
    int Count() const { return int(items_.size()); }
    TcxDataSummaryItem* Items(int i) const { return items_.at(size_t(i)).get(); }
    TcxDataSummaryItem* operator[](int i) const { return Items(i); }
    // Returns this, so items->Count() and items.Count() are the same call; the other operator->
    // members here follow the same pattern.
    TcxDataSummaryItems* operator->() { return this; }
    // The desktop takes the item returned here and searches Items for its index to pass to
    // FooterSummaryTexts.
    TcxDataSummaryItem* ItemOfColumn(const TcxGridColumn* c) const;

private:
    std::vector<std::unique_ptr<TcxDataSummaryItem>> items_;
};

class TcxGridDataController;

// The view's summaries. It keeps only the data controller pointer, so footer values are worked out
// through the controller's dataset each time they are asked for.
class TcxDataSummary {
public:
    // Built with the controller as its own member Summary, so dc_ points at the object that
    // contains it.
    explicit TcxDataSummary(TcxGridDataController* dc) : dc_(dc) {}
    TcxDataSummaryItems FooterSummaryItems;
    TcxDataSummaryItems DefaultGroupSummaryItems;
    // Computed from every row of the dataset as it is now (Null for no rows
    // of a sum/min/max/average; count of rows with a non-null value).
    Variant FooterSummaryValues(int i) const;
    // The text the footer shows: the item's Format over the value, then its OnGetText.
    QString FooterSummaryTexts(int i) const;
    TcxDataSummary* operator->() { return this; }

private:
    TcxGridDataController* dc_;
};

// ---- data controller, records ----------------------------------------------
class TcxGridDataController {
public:
    explicit TcxGridDataController(TcxCustomGridTableView* view);
    // Declared out of line because link_ is a unique_ptr to ViewLink, which stays an incomplete
    // type in this header.
    ~TcxGridDataController();
    TDataSource* GetDataSource() const;
    // The setter takes a const reference to the pointer so it fits the setter slot of db::Prop;
    // the DataSource member routes reads and writes through GetDataSource and SetDataSource.
    void SetDataSource(TDataSource* const& ds);
    db::Prop<TcxGridDataController, TDataSource*, &TcxGridDataController::GetDataSource,
             &TcxGridDataController::SetDataSource> DataSource{this};
    TDataSet* DataSet() const;
    QString KeyFieldNames;
    QString MasterKeyFieldNames;
    QString DetailKeyFieldNames;
    TcxDataSummary Summary{this};
    struct {
        bool GridMode = false;
        bool SmartRefresh = false;
        bool SyncMode = true;
    } DataModeController;
    // The desktop sizes a cx grid's table to this many rows.
    int RecordCount() const;
    // The value of a column's field in a record (0-based among the dataset's rows).
    Variant GetValue(int recordIndex, int itemIndex) const;
    QString GetDisplayText(int recordIndex, int itemIndex) const;
    int GetFocusedRecordIndex() const;
    void SetFocusedRecordIndex(const int& i);   // moves the dataset
    db::Prop<TcxGridDataController, int, &TcxGridDataController::GetFocusedRecordIndex,
             &TcxGridDataController::SetFocusedRecordIndex> FocusedRecordIndex{this};
    int GetSelectedCount() const;
    // The i-th selected row, for i from 0 to GetSelectedCount()-1.
    int GetSelectedRowIndex(int i) const;
    void ClearSelection();
    void SelectAll();
    // Records of the detail view whose detail keys equal this record's master keys.
    std::vector<int> DetailRecordIndices(int recordIndex, const TcxCustomGridTableView* detail) const;
    TcxGridDataController* operator->() { return this; }
    TcxCustomGridTableView* View() const { return view_; }
    TDataLink& Link();

private:
    TcxCustomGridTableView* view_;
    // Defined with the controller's methods; the controller owns one through link_.
    struct ViewLink;
    std::unique_ptr<ViewLink> link_;
};

// A handle on one dataset row by index. It keeps only the view and the index, so Values and
// DisplayTexts read through the view; Index() and RecordIndex() return the same number, and
// IsData() is always true.
class TcxCustomGridRecord {
public:
    TcxCustomGridRecord(TcxCustomGridTableView* v, int recordIndex) : view_(v), recordIndex_(recordIndex) {}
    int RecordIndex() const { return recordIndex_; }
    int Index() const { return recordIndex_; }
    Variant Values(int itemIndex) const;
    QString DisplayTexts(int itemIndex) const;
    bool Focused() const;
    void SetFocused(bool f);
    bool Selected() const;
    void SetSelected(bool s);
    // A plain flag; nothing in this class reads it.
    bool Expanded = false;
    bool IsData() const { return true; }
    TcxCustomGridTableView* GridView() const { return view_; }

private:
    TcxCustomGridTableView* view_;
    int recordIndex_;
};
using TcxGridDataRow = TcxCustomGridRecord;

// ---- columns ----------------------------------------------------------------
class TcxGridItemDataBinding {
public:
    // Holds its column so Field() can resolve FieldName through that column's view.
    explicit TcxGridItemDataBinding(TcxGridColumn* c) : column_(c) {}
    // Name of the dataset field the column shows; Field() looks it up from this name.
    QString FieldName;
    TField* Field() const;
    TcxGridItemDataBinding* operator->() { return this; }

private:
    TcxGridColumn* column_;
};

struct TcxGridColumnOptions {
    bool Editing = true;
    bool Focusing = true;
    bool Filtering = true;
    bool Sorting = true;
    bool Moving = true;
    bool Grouping = true;
    bool HorzSizing = true;
};

struct TcxGridColumnPosition {
    int BandIndex = 0;
    int ColIndex = 0;
    int RowIndex = 0;
};

class TcxGridTableDataCellViewInfo;
using TcxGridGetDisplayTextEvent = std::function<void(TcxGridColumn* Sender, TcxCustomGridRecord* ARecord, QString& AText)>;
using TcxGridTableDataCellCustomDrawEvent =
    std::function<void(TcxCustomGridTableView* Sender, TCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;

// A grid column: caption, width, visibility, options, field binding and edit kind. The view keeps
// it in columns_, and the desktop shows only the visible ones, in VisibleColumns order.
class TcxGridColumn : public TComponent {
    ORVEX_CLASS(TcxGridColumn, TComponent)
public:
    TcxGridColumn(TComponent* owner, TcxCustomGridTableView* view);
    ~TcxGridColumn() override;
    QString Caption;
    int Width = 64;
    bool GetVisible() const { return visible_; }
    void SetVisible(const bool& v);
    // Reading Visible calls GetVisible, and assigning it calls SetVisible.
    db::Prop<TcxGridColumn, bool, &TcxGridColumn::GetVisible, &TcxGridColumn::SetVisible> Visible{this};
    TcxGridColumnOptions Options;
    TcxGridColumnPosition Position;
    TcxGridItemDataBinding DataBinding{this};
    TAlignment HeaderAlignmentHorz = taLeftJustify;
    int GroupIndex = -1;
    int SortIndex = -1;
    TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
    TcxGridGetDisplayTextEvent OnGetDisplayText;
    // The column's edit kind: Properties<TcxCheckBoxProperties>() makes it a
    // check-box column, and so on. A text edit until set.
    TcxCustomEditProperties* Properties() const {
        return RepositoryItem ? RepositoryItem->Properties() : properties_.get();
    }
    // When set, the column's kind is the repository item's.
    TcxEditRepositoryItem* RepositoryItem = nullptr;
    // Replaces the column's own kind with a fresh P and returns it for setting up. The old
    // properties object is deleted, so pointers to it go stale, and while RepositoryItem is set
    // Properties() still returns the repository's kind.
    template <class P> P* SetProperties() {
        auto* p = new P();
        properties_.reset(p);
        return p;
    }
    // dynamic_cast gives null when the kind is another class; the desktop tests
    // PropertiesAs<TcxCheckBoxProperties>() to treat a column as a check box.
    template <class P> P* PropertiesAs() const { return dynamic_cast<P*>(Properties()); }
    // Dereferences Properties(), so the column must have a kind at the time of the call.
    QString PropertiesClassName() const { return Properties()->ClassName(); }
    int Index() const;
    // The column's position among the visible columns; the desktop uses it to find the table
    // column of the focused column.
    int VisibleIndex() const;
    TcxCustomGridTableView* GridView() const { return view_; }
    bool Focused() const;
    void SetFocused(bool f);
    // The cell's text: the field through the edit kind, then OnGetDisplayText.
    QString CellText(int recordIndex);

private:
    friend class TcxCustomGridTableView;
    // The view this column belongs to, read through GridView().
    TcxCustomGridTableView* view_;
    // The column's own kind, used only while RepositoryItem is null.
    std::unique_ptr<TcxCustomEditProperties> properties_;
    bool visible_ = true;
};

// Adds nothing to TcxGridColumn; TcxGridDBTableView's Columns(i) casts to this class.
class TcxGridDBColumn : public TcxGridColumn {
    ORVEX_CLASS(TcxGridDBColumn, TcxGridColumn)
public:
    using TcxGridColumn::TcxGridColumn;
};

class TcxGridBandedColumn : public TcxGridColumn {
    ORVEX_CLASS(TcxGridBandedColumn, TcxGridColumn)
public:
    using TcxGridColumn::TcxGridColumn;
};

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
    ORVEX_CLASS(TcxGridDBBandedColumn, TcxGridBandedColumn)
public:
    using TcxGridBandedColumn::TcxGridBandedColumn;
};

// What a cell draw or click handler receives: the column, the record, the value, the shown text
// and the cell's state.
class TcxGridTableDataCellViewInfo {
public:
    TcxGridColumn* Item = nullptr;
    TcxCustomGridRecord* GridRecord = nullptr;
    Variant Value;
    QString Text;
    bool Selected = false;
    bool Focused = false;
};

// ---- views ------------------------------------------------------------------
struct TcxGridTableOptionsData {
    bool Editing = true, Inserting = true, Deleting = true, Appending = false, CancelOnExit = true,
         DeletingConfirmation = true;
};
// The desktop shows the footer row only when Footer is set, and shows the header and the row
// indicator from Header and Indicator.
struct TcxGridTableOptionsView {
    bool Footer = false, GroupByBox = true, Indicator = false, ColumnAutoWidth = false, CellAutoHeight = false,
         Header = true, GridLines = true;
};
struct TcxGridTableOptionsSelection {
    // With MultiSelect set the desktop lets the table select several rows; otherwise one.
    bool MultiSelect = false, CellSelect = true, HideSelection = false, InvertSelect = true;
};
struct TcxGridTableOptionsBehavior {
    bool FocusCellOnTab = false, GoToNextCellOnEnter = false, ImmediateEditor = true, IncSearch = false,
         FocusFirstCellOnNewRecord = false;
};

class TcxGridTableController {
public:
    // A facade over the view's focus and selection. Rows and records are one-to-one here, so each
    // Record-named member forwards to the matching Row one.
    explicit TcxGridTableController(TcxCustomGridTableView* v) : view_(v) {}
    int GetFocusedRowIndex() const;
    void SetFocusedRowIndex(const int& i);
    db::Prop<TcxGridTableController, int, &TcxGridTableController::GetFocusedRowIndex,
             &TcxGridTableController::SetFocusedRowIndex> FocusedRowIndex{this};
    int FocusedRecordIndex() const { return GetFocusedRowIndex(); }
    TcxCustomGridRecord* FocusedRecord() const;
    TcxCustomGridRecord* FocusedRow() const { return FocusedRecord(); }
    TcxGridColumn* GetFocusedColumn() const;
    void SetFocusedColumn(TcxGridColumn* const& c);
    db::Prop<TcxGridTableController, TcxGridColumn*, &TcxGridTableController::GetFocusedColumn,
             &TcxGridTableController::SetFocusedColumn> FocusedColumn{this};
    TcxGridColumn* FocusedItem() const { return GetFocusedColumn(); }
    int SelectedRowCount() const;
    TcxCustomGridRecord* SelectedRows(int i) const;
    int SelectedRecordCount() const { return SelectedRowCount(); }
    TcxCustomGridRecord* SelectedRecords(int i) const { return SelectedRows(i); }
    void ClearSelection();
    void SelectAll();
    TcxGridTableController* operator->() { return this; }

private:
    TcxCustomGridTableView* view_;
};

class TcxGridViewData {
public:
    // Rows seen from the view; RecordCount and Records(i) forward to RowCount and Rows(i), because
    // every row is a data record.
    explicit TcxGridViewData(TcxCustomGridTableView* v) : view_(v) {}
    int RowCount() const;
    int RecordCount() const { return RowCount(); }
    TcxCustomGridRecord* Rows(int i) const;
    TcxCustomGridRecord* Records(int i) const { return Rows(i); }
    TcxGridViewData* operator->() { return this; }

private:
    TcxCustomGridTableView* view_;
};

using TcxGridCellClickEvent = std::function<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                                 int AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridFocusedRecordChangedEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrev,
                                                            TcxCustomGridRecord* AFocused, bool ANewItemRecordFocusingChanged)>;
using TcxGridEditKeyEvent = std::function<void(TcxCustomGridTableView* Sender, TcxGridColumn* AItem, TWinControl* AEdit,
                                               Word& Key, TShiftState Shift)>;
using TcxGridColumnEvent = std::function<void(TcxCustomGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridAllowRecordEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;

// A grid view: a data controller bound to a dataset, the view's columns, option groups, event
// handlers and the User methods a desktop calls. Focus and selection are kept here and exposed
// through Controller and the data controller.
class TcxCustomGridTableView : public TComponent {
    ORVEX_CLASS(TcxCustomGridTableView, TComponent)
public:
    explicit TcxCustomGridTableView(TComponent* owner = nullptr);
    ~TcxCustomGridTableView() override;

    // These members receive this before the view's constructor body runs, so their constructors
    // may store the pointer but must not use the view yet.
    TcxGridDataController DataController{this};
    TcxGridTableOptionsData OptionsData;
    TcxGridTableOptionsView OptionsView;
    TcxGridTableOptionsSelection OptionsSelection;
    TcxGridTableOptionsBehavior OptionsBehavior;
    TcxGridTableController Controller{this};
    TcxGridViewData ViewData{this};
    TCanvas Canvas;
    TcxGrid* Site() const { return grid_; }
    // Site() and Control() both return the grid set by AttachGrid, and null before it.
    TcxGrid* Control() const { return grid_; }
    TcxGridLevel* Level() const { return level_; }

    // A new column of the view's kind, owned by the view's owner (the form).
    virtual TcxGridColumn* CreateColumn();
    int ColumnCount() const { return int(columns_.size()); }
    // at() throws std::out_of_range for an index outside 0..ColumnCount()-1.
    TcxGridColumn* Columns(int i) const { return columns_.at(size_t(i)); }
    int ItemCount() const { return ColumnCount(); }
    TcxGridColumn* Items(int i) const { return Columns(i); }
    TcxGridColumn* GetColumnByFieldName(const QString& name) const;
    int VisibleColumnCount() const;
    // Index i counts only visible columns; the desktop numbers its table columns the same way.
    TcxGridColumn* VisibleColumns(int i) const;

    TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
    TcxGridCellClickEvent OnCellClick;
    TcxGridCellClickEvent OnCellDblClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TcxGridEditKeyEvent OnEditKeyDown;
    TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
    TcxGridColumnEvent OnColumnHeaderClick;
    TcxGridColumnEvent OnEditValueChanged;
    // Asked before a record takes the focus; AAllow left false keeps the focus where it was.
    TcxGridAllowRecordEvent OnCanFocusRecord;
    TcxGridAllowRecordEvent OnCanSelectRecord;
    TNotifyEvent OnSelectionChanged;
    std::function<void(TcxCustomGridTableView* Sender, TcxGridColumn* APrev, TcxGridColumn* AFocused)> OnFocusedItemChanged;

    // What a cell shows, after the column's and the view's draw handlers.
    TCellLook CellLook(int recordIndex, TcxGridColumn* column);
    // Only the text part of CellLook, so it includes whatever the draw handlers changed.
    QString CellText(int recordIndex, TcxGridColumn* column) { return CellLook(recordIndex, column).Text; }
    // The desktop uses this to tick or untick a check-box column's cell.
    bool CellChecked(int recordIndex, TcxGridColumn* column);
    // The desktop marks a cell editable, or a check box tickable, only when this returns true.
    bool CanEditCell(TcxGridColumn* column) const;

    // User interaction the desktop forwards.
    void UserClickCell(int recordIndex, TcxGridColumn* column, TShiftState shift = {});
    void UserDblClickCell(int recordIndex, TcxGridColumn* column);
    void UserClickHeader(TcxGridColumn* column);
    // Types a cell's new value: the row goes into edit, the field takes the text.
    void UserEditCell(int recordIndex, TcxGridColumn* column, const QString& text);
    void UserTickCell(int recordIndex, TcxGridColumn* column);
    void UserChooseLookup(int recordIndex, TcxGridColumn* column, const Variant& key);
    void UserClickCellButton(int recordIndex, TcxGridColumn* column, int buttonIndex = 0);
    // The grid passes the keys it receives to its focused view through these.
    void KeyDown(Word& key, TShiftState shift);
    void KeyPress(QChar& key);

    // Internal.
    TcxGridColumn* GetFocusedItem() const { return focusedColumn_; }
    void SetFocusedItem(TcxGridColumn* c);
    std::vector<int>& Selection() { return selection_; }
    const std::vector<int>& Selection() const { return selection_; }
    TcxCustomGridRecord* Record(int recordIndex) const;
    void DataSetMoved();
    bool FocusRecord(int recordIndex);   // OnCanFocusRecord may refuse
    void ColumnDestroyed(TcxGridColumn* c);
    // Sets only the two back-pointers; it adds nothing to the level's or the grid's own lists.
    void AttachGrid(TcxGrid* g, TcxGridLevel* l) { grid_ = g; level_ = l; }

protected:
    friend class TcxGridColumn;
    // Non-owning: columns belong to the form, and the derived Columns(i) accessors cast entries of
    // this vector.
    std::vector<TcxGridColumn*> columns_;

private:
    TcxGrid* grid_ = nullptr;
    TcxGridLevel* level_ = nullptr;
    std::vector<int> selection_;
    // Mutable, so the const Record() can add to it; it owns every record object it holds.
    mutable std::vector<std::unique_ptr<TcxCustomGridRecord>> records_;
    // The column returned by GetFocusedItem, and null when no column is focused.
    TcxGridColumn* focusedColumn_ = nullptr;
    int lastFocused_ = -1;
};

class TcxGridTableView : public TcxCustomGridTableView {
    ORVEX_CLASS(TcxGridTableView, TcxCustomGridTableView)
public:
    using TcxCustomGridTableView::TcxCustomGridTableView;
};

class TcxGridDBTableView : public TcxGridTableView {
    ORVEX_CLASS(TcxGridDBTableView, TcxGridTableView)
public:
    using TcxGridTableView::TcxGridTableView;
    TcxGridColumn* CreateColumn() override;
    // Hides the base Columns(i) and static_casts without checking, so every column of this view
    // has to be a TcxGridDBColumn.
    TcxGridDBColumn* Columns(int i) const { return static_cast<TcxGridDBColumn*>(columns_.at(size_t(i))); }
    // Same unchecked cast over what CreateColumn() returns.
    TcxGridDBColumn* CreateDBColumn() { return static_cast<TcxGridDBColumn*>(CreateColumn()); }
};

class TcxGridBand {
public:
    QString Caption;
    bool Visible = true;
    int Width = 0;
    int Index = 0;
    bool FixedKind = false;
};

// Owns its bands; Items(i) throws std::out_of_range outside 0..Count()-1.
class TcxGridBands {
public:
    TcxGridBand* Add();
    int Count() const { return int(bands_.size()); }
    TcxGridBand* Items(int i) const { return bands_.at(size_t(i)).get(); }
    TcxGridBand* operator[](int i) const { return Items(i); }
    TcxGridBands* operator->() { return this; }

private:
    std::vector<std::unique_ptr<TcxGridBand>> bands_;
};

// A table view whose columns are grouped into Bands; BandColumns reads them back per band.
class TcxGridBandedTableView : public TcxGridTableView {
    ORVEX_CLASS(TcxGridBandedTableView, TcxGridTableView)
public:
    using TcxGridTableView::TcxGridTableView;
    TcxGridBands Bands;
    TcxGridColumn* CreateColumn() override;
    // The columns of a band, in their column order.
    std::vector<TcxGridColumn*> BandColumns(int bandIndex) const;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
    ORVEX_CLASS(TcxGridDBBandedTableView, TcxGridBandedTableView)
public:
    using TcxGridBandedTableView::TcxGridBandedTableView;
    TcxGridColumn* CreateColumn() override;
    TcxGridDBBandedColumn* Columns(int i) const { return static_cast<TcxGridDBBandedColumn*>(columns_.at(size_t(i))); }
};

// ---- grid and levels --------------------------------------------------------
class TcxGridLevel : public TComponent {
    ORVEX_CLASS(TcxGridLevel, TComponent)
public:
    TcxGridLevel(TComponent* owner, TcxGrid* grid, TcxGridLevel* parent);
    ~TcxGridLevel() override;
    TcxCustomGridTableView* GetGridView() const { return view_; }
    // Reading GridView calls GetGridView; assigning it calls SetGridView.
    void SetGridView(TcxCustomGridTableView* const& v);
    db::Prop<TcxGridLevel, TcxCustomGridTableView*, &TcxGridLevel::GetGridView, &TcxGridLevel::SetGridView> GridView{this};
    QString Caption;
    bool Visible = true;
    // Adds a child level below this one; Items(i) then returns it by position.
    TcxGridLevel* Add();
    int Count() const { return int(levels_.size()); }
    TcxGridLevel* Items(int i) const { return levels_.at(size_t(i)); }
    TcxGridLevel* ParentLevel() const { return parent_; }
    TcxGrid* Grid() const { return grid_; }
    // Forgets a view that is going away, here and below.
    void ForgetView(TcxCustomGridTableView* v);

private:
    TcxGrid* grid_;
    TcxGridLevel* parent_;
    TcxCustomGridTableView* view_ = nullptr;
    std::vector<TcxGridLevel*> levels_;
};

// The grid control. The desktop shows only ActiveView() in its table and empties the table when
// there is none.
class TcxGrid : public TCustomControl {
    ORVEX_CLASS(TcxGrid, TCustomControl)
public:
    explicit TcxGrid(TComponent* owner = nullptr);
    ~TcxGrid() override;
    // The root level; its children are the grid's top levels.
    TcxGridLevel* Levels() const { return root_; }
    TcxGridLevel* ActiveLevel() const;
    TcxCustomGridTableView* ActiveView() const;
    // Falls back to ActiveView() while no view has been set.
    TcxCustomGridTableView* FocusedView() const { return focusedView_ ? focusedView_ : ActiveView(); }
    // Stores v unchecked; passing null makes FocusedView() follow ActiveView() again.
    void SetFocusedView(TcxCustomGridTableView* v) { focusedView_ = v; }
    // The focused view gets the keys.
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    bool WantsKey(Word key, TShiftState shift) const override;
    void ViewDestroyed(TcxCustomGridTableView* v);

private:
    TcxGridLevel* root_;
    TcxCustomGridTableView* focusedView_ = nullptr;
};

// ---- vertical grid ----------------------------------------------------------
class TcxCustomRow : public TComponent {
    ORVEX_CLASS(TcxCustomRow, TComponent)
public:
    using TComponent::TComponent;
    bool Visible = true;
    int Height = -1;
    bool Expanded = true;
    // Rows form a tree through Parent, but the grid keeps them flat in rows_; the desktop lists
    // the visible ones in that flat order and does not read Parent or Expanded.
    TcxCustomRow* Parent = nullptr;
};

// The desktop shows its caption with an empty value cell.
class TcxCategoryRow : public TcxCustomRow {
    ORVEX_CLASS(TcxCategoryRow, TcxCustomRow)
public:
    using TcxCustomRow::TcxCustomRow;
    struct {
        QString Caption;
    } Properties;
};

class TcxDBVerticalGrid;

// One field of the current record, shown as a caption and the field's text.
class TcxDBEditorRow : public TcxCustomRow {
    ORVEX_CLASS(TcxDBEditorRow, TcxCustomRow)
public:
    TcxDBEditorRow(TComponent* owner, TcxDBVerticalGrid* grid);
    struct RowProperties {
        QString Caption;
        struct {
            QString FieldName;
        } DataBinding;
        // Each row starts with its own text edit kind and owns it.
        std::unique_ptr<TcxCustomEditProperties> EditProperties = std::make_unique<TcxTextEditProperties>();
        // Starts as null.
        TcxDBEditorRow* row = nullptr;
        Variant Value() const;
        RowProperties* operator->() { return this; }
    } Properties;
    struct {
        bool Editing = true;
        bool Focusing = true;
    } Options;
    TField* Field() const;
    // The text the desktop shows in the row's value column.
    QString DisplayText() const;

private:
    TcxDBVerticalGrid* grid_;
};

class TcxDBVerticalGrid : public TCustomControl {
    ORVEX_CLASS(TcxDBVerticalGrid, TCustomControl)
public:
    explicit TcxDBVerticalGrid(TComponent* owner = nullptr);
    ~TcxDBVerticalGrid() override;
    struct Controller {
        TDataSource* DataSource = nullptr;
        Controller* operator->() { return this; }
    } DataController;
    struct {
        bool Editing = true;
    } OptionsData;
    TcxCategoryRow* AddCategory(const QString& caption);
    TcxDBEditorRow* AddEditorRow(const QString& caption, const QString& fieldName, TcxCustomRow* parent = nullptr);
    int RowCount() const { return int(rows_.size()); }
    // at() throws std::out_of_range for an index outside 0..RowCount()-1.
    TcxCustomRow* Rows(int i) const { return rows_.at(size_t(i)); }
    // Types a row's new value into the current record.
    void UserEditRow(TcxDBEditorRow* row, const QString& text);

private:
    // All rows, categories and editor rows alike, in the order they were added.
    std::vector<TcxCustomRow*> rows_;
};
