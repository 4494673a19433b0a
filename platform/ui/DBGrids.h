#pragma once
// The data grid: rows of a data source's dataset, one column per field (or
// the columns the screen declared). The current row is the dataset's current
// row; picking a row moves the dataset. Drawing is the desktop's: a grid
// answers what a cell shows (text, colours) through its draw handler.
#include "platform/db/DataSource.h"
#include "platform/ui/StdCtrls.h"

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TBrush {
    TColor Color = clWindow;
};

// What a cell handler paints on: the colours it sets and the text it draws.
class TCanvas {
public:
    TBrush Brush;
    TFont Font;
    void FillRect(const TRect&) { filled_ = true; }
    void TextOut(int, int, const QString& text) { Text = text; drawn_ = true; }
    void TextRect(const TRect&, int, int, const QString& text) { Text = text; drawn_ = true; }
    QString Text;
    bool Drawn() const { return drawn_; }
    void Reset() { drawn_ = false; filled_ = false; Text.clear(); }

private:
    bool drawn_ = false;
    bool filled_ = false;
};

// The look of one cell as a desktop shows it.
struct TCellLook {
    QString Text;
    TColor Color = clWindow;
    TColor FontColor = clWindowText;
    TFontStyles FontStyle = 0;
};

class TCustomDBGrid;

struct TColumnTitle {
    QString Caption;
    TAlignment Alignment = taLeftJustify;
    TFont Font;
    TColor Color = clBtnFace;
};

class TColumn : public TPersistent {
    ORVEX_CLASS(TColumn, TPersistent)
public:
    explicit TColumn(TCustomDBGrid* grid) : grid_(grid) {}
    QString FieldName;
    TColumnTitle Title;
    int Width = 64;
    bool Visible = true;
    bool ReadOnly = false;
    TColor Color = clWindow;
    TFont Font;
    TAlignment Alignment = taLeftJustify;
    TStringList PickList;
    // A check-box column: ticked while the field's text is ValueChecked;
    // ticking writes ValueChecked or ValueUnchecked.
    bool CheckBox = false;
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    TCustomDBGrid* Grid() const { return grid_; }
    TField* Field() const;
    int Index() const;

private:
    TCustomDBGrid* grid_;
};

class TDBGridColumns {
public:
    explicit TDBGridColumns(TCustomDBGrid* g) : grid_(g) {}
    ~TDBGridColumns();
    // Declared columns; without any, one per visible field of the dataset.
    int Count() const;
    TColumn* Items(int i) const;
    TColumn* operator[](int i) const { return Items(i); }
    TColumn* Add();
    void Clear();
    bool Persistent() const { return !own_.empty(); }
    TDBGridColumns* operator->() { return this; }

private:
    friend class TCustomDBGrid;
    void RebuildDefault() const;
    TCustomDBGrid* grid_;
    std::vector<TColumn*> own_;
    mutable std::vector<TColumn*> auto_;
};

// Selected rows of a multi-select grid, as bookmarks.
class TBookmarkList {
public:
    explicit TBookmarkList(TCustomDBGrid* g) : grid_(g) {}
    int Count() const { return int(list_.size()); }
    TBookmark Items(int i) const { return list_.at(size_t(i)); }
    TBookmark operator[](int i) const { return Items(i); }
    bool GetCurrentRowSelected() const;
    void SetCurrentRowSelected(bool s);
    bool CurrentRowSelected() const { return GetCurrentRowSelected(); }
    void Clear() { list_.clear(); }
    // Drops the bookmarks whose rows are gone.
    void Refresh();
    TBookmarkList* operator->() { return this; }

private:
    TCustomDBGrid* grid_;
    std::vector<TBookmark> list_;
};

enum TDBGridOption : unsigned {
    dgEditing = 1, dgAlwaysShowEditor = 2, dgTitles = 4, dgIndicator = 8, dgColumnResize = 16, dgColLines = 32,
    dgRowLines = 64, dgTabs = 128, dgRowSelect = 256, dgAlwaysShowSelection = 512, dgConfirmDelete = 1024,
    dgCancelOnExit = 2048, dgMultiSelect = 4096
};
using TDBGridOptions = unsigned;

enum TGridDrawStateItem : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

using TDBGridClickEvent = std::function<void(TColumn* Column)>;
using TDrawColumnCellEvent = std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column,
                                                TGridDrawState State)>;

class TCustomDBGrid : public TCustomControl {
    ORVEX_CLASS(TCustomDBGrid, TCustomControl)
public:
    explicit TCustomDBGrid(TComponent* owner = nullptr);
    ~TCustomDBGrid() override;

    TDataSource* GetDataSource() const { return link_.GetDataSource(); }
    void SetDataSource(TDataSource* const& ds) { link_.SetDataSource(ds); }
    db::Prop<TCustomDBGrid, TDataSource*, &TCustomDBGrid::GetDataSource, &TCustomDBGrid::SetDataSource> DataSource{this};
    TDataSet* DataSet() const { return link_.DataSet(); }

    TDBGridColumns Columns{this};
    TDBGridOptions Options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                             dgConfirmDelete | dgCancelOnExit;
    bool ReadOnly = false;
    TCanvas Canvas;
    TBookmarkList SelectedRows{this};
    bool DefaultDrawing = true;

    // The focused column among the visible ones.
    int GetSelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int i);
    db::Prop<TCustomDBGrid, int, &TCustomDBGrid::GetSelectedIndex, &TCustomDBGrid::SetSelectedIndex> SelectedIndex{this};
    TField* SelectedField() const;
    int FieldCount() const;               // columns the grid shows
    TColumn* VisibleColumn(int i) const;  // i-th shown column
    TField* Fields(int i) const;

    // Rows of the dataset (0-based), and the current one.
    int RowCount() const;
    int Row() const;
    // Moves the dataset to the row (as a click on it does).
    void GotoRow(int row);
    QString CellText(int row, int visibleCol);
    // Runs the draw handler for the cell and says what it painted.
    TCellLook CellLook(int row, int visibleCol);
    void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
    bool CanEditCell(int visibleCol) const;
    // Whether a check-box column's cell is ticked.
    bool CellChecked(int row, int visibleCol);

    TDBGridClickEvent OnTitleClick;
    TDBGridClickEvent OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TDrawColumnCellEvent OnDrawColumnCell;
    TNotifyEvent OnEditButtonClick;

    // User interaction the desktop forwards.
    void UserClickCell(int row, int visibleCol, TShiftState shift = {});
    void UserClickTitle(int visibleCol);
    // Types a cell's new text: the dataset goes into edit, the field takes the text.
    void UserEditCell(int row, int visibleCol, const QString& text);
    // Ticks or unticks a check-box column's cell: the row goes into edit.
    void UserTickCell(int row, int visibleCol);
    void KeyDown(Word& key, TShiftState shift) override;
    bool WantsKey(Word key, TShiftState shift) const override;
    void DoExit() override;

private:
    class GridLink : public TDataLink {
    public:
        explicit GridLink(TCustomDBGrid* g) : g_(g) {}
    protected:
        void DataSetChanged() override { g_->Changed(); }
        void RecordChanged(TField*) override { g_->Changed(); }
        void UpdateData() override {}
    private:
        TCustomDBGrid* g_;
    };
    GridLink link_{this};
    int selectedIndex_ = 0;
};

class TDBGrid : public TCustomDBGrid {
    ORVEX_CLASS(TDBGrid, TCustomDBGrid)
public:
    using TCustomDBGrid::TCustomDBGrid;
};
