#pragma once
// The dataset engine's base: a cursor over a cache of rows, the fields that
// read and write the current row, editing states, filters, bookmarks, cached
// updates, and the events screens hook into. TQuery, TMemTable and
// TClientDataSet are datasets; TDataSource publishes one to controls.
//
// Event order (every dataset, every operation):
//   Open      BeforeOpen, [rows], AfterOpen, AfterScroll (when there is a row)
//   Close     BeforeClose, [a pending edit is dropped], AfterClose
//   scrolling (First, Next, Prior, Last, MoveBy, RecNo, GotoBookmark):
//             [pending edit: posted when modified, else cancelled],
//             BeforeScroll, [move], AfterScroll; the pair fires even when the
//             cursor cannot move (Next on the last row)
//   Append/Insert
//             [pending edit posted/cancelled], BeforeInsert, BeforeScroll,
//             [new row, state dsInsert], OnNewRecord, AfterInsert, AfterScroll;
//             an exception in OnNewRecord removes the row and goes back to browse
//   Edit      BeforeEdit, [state dsEdit], AfterEdit; Edit on an empty dataset
//             is Insert; Edit in dsEdit/dsInsert does nothing
//   Locate    [pending edit posted/cancelled], BeforeScroll, [search];
//             when found: [move], AfterScroll
//   Post      [data links write their text: OnUpdateData], BeforePost,
//             [required fields checked: "Field 'X' must have a value"],
//             [write: cache, or the update object when live], [browse], AfterPost
//   Cancel    BeforeCancel, [edit undone], AfterCancel; cancelling an insert:
//             BeforeCancel, BeforeScroll, [row removed], AfterCancel, AfterScroll
//   Delete    BeforeDelete, BeforeScroll, [delete], AfterDelete, AfterScroll;
//             Delete in dsInsert is Cancel
//   OnCalcFields   when a calculated field of a row is read and the row changed
//             since its last calculation, in state dsCalcFields
//   OnFilterRecord for each row while Filtered, in state dsFilter, after the Filter text accepted it
// An exception raised in a Before... event (EAbort included) leaves the
// dataset as it was: the row stays in its editing state, nothing is written.
// A failed write in Post leaves the row in edit or insert with what was typed
// (OnPostError may retry or abort it); an exception from OnValidate refuses
// the value and keeps the field's previous one. Field OnChange runs after the
// value is written, before the data links hear of it.
//
// Field values are Variants; Null is an invalid Variant. Text fields store an
// empty text as Null, as Oracle does.
#include "platform/db/Driver.h"
#include "platform/db/Prop.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDataSet;
class TField;
class TDataSource;
class TDataLink;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue };

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime,
    ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftFixedChar, ftWideString,
    ftLargeint, ftOraBlob, ftOraClob, ftVariant, ftTimeStamp, ftFMTBcd
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

// Locate options combine with |: loCaseInsensitive | loPartialKey; {} is none.
enum TLocateOption : int { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TDataAction { daFail, daAbort, daRetry };

// What a dataset tells its data sources (and they their links).
enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, deFocusControl
};

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;
using TUpdateRecordEvent = std::function<void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;
using TUpdateErrorEvent =
    std::function<void(TDataSet* DataSet, EDatabaseError& E, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, QString& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const QString& Text)>;

QString FieldTypeName(TFieldType t);                  // "ftFloat"
db::FieldType ToDriverType(TFieldType t);
TFieldType FromDriverType(db::FieldType t);           // Oracle DATE reads as ftDateTime
TFieldType FieldTypeOfVariant(const Variant& v);      // ftUnknown for Null
// A variant array for Locate/Lookup over several fields.
Variant VarArrayOf(const QVariantList& values);

// ---------------------------------------------------------------- fields

class TField : public TComponent {
    ORVEX_CLASS(TField, TComponent)
public:
    explicit TField(TComponent* owner = nullptr);
    ~TField() override;

    // accessors behind the properties below
    TDataSet* GetDataSet() const { return dataset_; }
    void SetDataSet(TDataSet* ds);                 // a persistent field: Open binds it to its column
    virtual Variant GetAsVariant() const;
    virtual void SetAsVariant(const Variant& v);
    virtual QString GetAsString() const;
    virtual void SetAsString(const QString& v);
    virtual int GetAsInteger() const;
    virtual void SetAsInteger(const int& v);
    virtual qint64 GetAsLargeInt() const;
    virtual void SetAsLargeInt(const qint64& v);
    virtual double GetAsFloat() const;
    virtual void SetAsFloat(const double& v);
    virtual TDateTime GetAsDateTime() const;
    virtual void SetAsDateTime(const TDateTime& v);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(const bool& v);
    QString GetText() const;                        // edit text (EditFormat; OnGetText with DisplayText false)
    void SetText(const QString& v);                 // OnSetText, else AsString
    QString GetDisplayLabel() const { return displayLabel_.isEmpty() ? FieldName : displayLabel_; }
    void SetDisplayLabel(const QString& v) { displayLabel_ = v; }
    int GetDisplayWidth() const;
    void SetDisplayWidth(const int& v) { displayWidth_ = v; }

    db::Prop<TField, TDataSet*, &TField::GetDataSet, &TField::SetDataSet> DataSet{this};
    db::Prop<TField, Variant, &TField::GetAsVariant, &TField::SetAsVariant> Value{this};
    db::Prop<TField, Variant, &TField::GetAsVariant, &TField::SetAsVariant> AsVariant{this};
    db::Prop<TField, QString, &TField::GetAsString, &TField::SetAsString> AsString{this};
    db::Prop<TField, int, &TField::GetAsInteger, &TField::SetAsInteger> AsInteger{this};
    db::Prop<TField, qint64, &TField::GetAsLargeInt, &TField::SetAsLargeInt> AsLargeInt{this};
    db::Prop<TField, double, &TField::GetAsFloat, &TField::SetAsFloat> AsFloat{this};
    db::Prop<TField, double, &TField::GetAsFloat, &TField::SetAsFloat> AsCurrency{this};
    db::Prop<TField, TDateTime, &TField::GetAsDateTime, &TField::SetAsDateTime> AsDateTime{this};
    db::Prop<TField, bool, &TField::GetAsBoolean, &TField::SetAsBoolean> AsBoolean{this};
    db::Prop<TField, QString, &TField::GetText, &TField::SetText> Text{this};
    db::Prop<TField, QString, &TField::GetDisplayLabel, &TField::SetDisplayLabel> DisplayLabel{this};
    db::Prop<TField, int, &TField::GetDisplayWidth, &TField::SetDisplayWidth> DisplayWidth{this};

    QString FieldName;        // as the database returns it; compared case-insensitively
    int Size = 0;             // characters of a text field
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    TFieldKind FieldKind = fkData;
    QString DisplayFormat;    // FormatFloat / FormatDateTime pattern for DisplayText
    QString EditFormat;       // pattern for Text while editing
    QString EditMask;
    QString Origin;
    // lookup fields: the value of LookupResultField in the row of LookupDataSet
    // whose LookupKeyFields equal this dataset's KeyFields
    TDataSet* LookupDataSet = nullptr;
    QString LookupKeyFields;
    QString LookupResultField;
    QString KeyFields;

    TFieldNotifyEvent OnChange;     // after a value was written
    TFieldNotifyEvent OnValidate;   // before a value is written (the new value is readable); raise to refuse
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    TFieldType DataType() const { return dataType_; }
    bool IsNull() const;
    void Clear() { SetAsVariant(Variant()); }
    QString DisplayText() const;     // DisplayFormat; OnGetText with DisplayText true; "" for Null
    Variant OldValue() const;        // the value before the row was changed (from the database with cached updates)
    Variant NewValue() const { return GetAsVariant(); }
    Variant CurValue() const { return GetAsVariant(); }
    int Index() const;               // position in the dataset's Fields; -1 when unbound
    int FieldNo() const { return Index() + 1; }
    bool Calculated() const { return FieldKind == fkCalculated || FieldKind == fkInternalCalc; }
    bool Lookup() const { return FieldKind == fkLookup; }
    virtual bool IsBlob() const { return false; }
    bool CanModify() const;          // not read-only, not a lookup, and its dataset can modify
    void FocusControl();             // asks the data links to focus the control bound to this field
    // Raises EDatabaseError "Dataset not in edit or insert mode" unless the dataset accepts writes.
    void CheckEditing() const;

    // Internal: the dataset binds and unbinds fields.
    void Bind(TDataSet* ds, int slot) { dataset_ = ds; slot_ = slot; }
    int Slot() const { return slot_; }
    bool Persistent() const { return persistent_; }
    void SetPersistent(bool p) { persistent_ = p; }

protected:
    TField(TComponent* owner, TFieldType type);
    // Converts a value written into the field to the field's own kind.
    virtual Variant Normalize(const Variant& v) const { return v; }
    virtual QString FormatText(const Variant& v, bool display) const;
    void WriteValue(const Variant& v);
    TFieldType dataType_ = ftUnknown;

private:
    TDataSet* dataset_ = nullptr;
    int slot_ = -1;
    bool persistent_ = false;
    QString displayLabel_;
    int displayWidth_ = 0;
};

class TStringField : public TField {
    ORVEX_CLASS(TStringField, TField)
public:
    explicit TStringField(TComponent* owner = nullptr);
    QString GetAsString() const override;
protected:
    TStringField(TComponent* owner, TFieldType type) : TField(owner, type) {}
    Variant Normalize(const Variant& v) const override;
    QString FormatText(const Variant& v, bool display) const override;   // DisplayText through EditMask
};

class TWideStringField : public TStringField {
    ORVEX_CLASS(TWideStringField, TStringField)
public:
    explicit TWideStringField(TComponent* owner = nullptr) : TStringField(owner, ftWideString) { Size = 20; }
};

class TNumericField : public TField {
    ORVEX_CLASS(TNumericField, TField)
public:
    using TField::TField;
protected:
    TNumericField(TComponent* owner, TFieldType type) : TField(owner, type) {}
    QString FormatText(const Variant& v, bool display) const override;
};

class TIntegerField : public TNumericField {
    ORVEX_CLASS(TIntegerField, TNumericField)
public:
    explicit TIntegerField(TComponent* owner = nullptr) : TNumericField(owner, ftInteger) {}
    void SetAsString(const QString& v) override;
protected:
    TIntegerField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}
    Variant Normalize(const Variant& v) const override;
};

class TSmallintField : public TIntegerField {
    ORVEX_CLASS(TSmallintField, TIntegerField)
public:
    explicit TSmallintField(TComponent* owner = nullptr) : TIntegerField(owner, ftSmallint) {}
};

class TLargeintField : public TNumericField {
    ORVEX_CLASS(TLargeintField, TNumericField)
public:
    explicit TLargeintField(TComponent* owner = nullptr) : TNumericField(owner, ftLargeint) {}
    void SetAsString(const QString& v) override;
protected:
    Variant Normalize(const Variant& v) const override;
};

class TFloatField : public TNumericField {
    ORVEX_CLASS(TFloatField, TNumericField)
public:
    explicit TFloatField(TComponent* owner = nullptr) : TNumericField(owner, ftFloat) {}
    void SetAsString(const QString& v) override;
    bool Currency = false;    // without DisplayFormat, shows as money
    int Precision = 15;
protected:
    TFloatField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}
    Variant Normalize(const Variant& v) const override;
    QString FormatText(const Variant& v, bool display) const override;
};

class TCurrencyField : public TFloatField {
    ORVEX_CLASS(TCurrencyField, TFloatField)
public:
    explicit TCurrencyField(TComponent* owner = nullptr) : TFloatField(owner, ftCurrency) { Currency = true; }
};

class TBCDField : public TFloatField {
    ORVEX_CLASS(TBCDField, TFloatField)
public:
    explicit TBCDField(TComponent* owner = nullptr) : TFloatField(owner, ftBCD) {}
};

class TBooleanField : public TField {
    ORVEX_CLASS(TBooleanField, TField)
public:
    explicit TBooleanField(TComponent* owner = nullptr) : TField(owner, ftBoolean) {}
    QString DisplayValues = QStringLiteral("True;False");
    QString GetAsString() const override;
    void SetAsString(const QString& v) override;
protected:
    Variant Normalize(const Variant& v) const override;
    QString FormatText(const Variant& v, bool display) const override;
};

class TDateTimeField : public TField {
    ORVEX_CLASS(TDateTimeField, TField)
public:
    explicit TDateTimeField(TComponent* owner = nullptr) : TField(owner, ftDateTime) {}
    void SetAsString(const QString& v) override;
protected:
    TDateTimeField(TComponent* owner, TFieldType type) : TField(owner, type) {}
    Variant Normalize(const Variant& v) const override;
    QString FormatText(const Variant& v, bool display) const override;
};

class TDateField : public TDateTimeField {
    ORVEX_CLASS(TDateField, TDateTimeField)
public:
    explicit TDateField(TComponent* owner = nullptr) : TDateTimeField(owner, ftDate) {}
};

class TTimeField : public TDateTimeField {
    ORVEX_CLASS(TTimeField, TDateTimeField)
public:
    explicit TTimeField(TComponent* owner = nullptr) : TDateTimeField(owner, ftTime) {}
};

// BLOB columns: bytes. Values are QByteArray variants.
class TBlobField : public TField {
    ORVEX_CLASS(TBlobField, TField)
public:
    explicit TBlobField(TComponent* owner = nullptr) : TField(owner, ftBlob) {}
    bool IsBlob() const override { return true; }
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);
    int BlobSize() const { return int(AsBytes().size()); }
    void LoadFromFile(const QString& fileName);    // raises EFOpenError-like Exception when unreadable
    void SaveToFile(const QString& fileName) const;
    void LoadFromStream(QIODevice& stream);         // reads to the end
    void SaveToStream(QIODevice& stream) const;
    bool Modified() const;                          // written since the row was last read or posted
    QString GetAsString() const override;
    void SetAsString(const QString& v) override;
protected:
    TBlobField(TComponent* owner, TFieldType type) : TField(owner, type) {}
    Variant Normalize(const Variant& v) const override;
    QString FormatText(const Variant& v, bool display) const override;
};

// CLOB and LONG columns: texts of any length, values are QString variants.
class TMemoField : public TBlobField {
    ORVEX_CLASS(TMemoField, TBlobField)
public:
    explicit TMemoField(TComponent* owner = nullptr) : TBlobField(owner, ftMemo) {}
    QString GetAsString() const override;
    void SetAsString(const QString& v) override;
protected:
    Variant Normalize(const Variant& v) const override;
    QString FormatText(const Variant& v, bool display) const override;
};

// Creates the default field class for a type (TFloatField for ftFloat...).
TField* CreateFieldOfType(TFieldType type, TComponent* owner);

// The fields of a dataset, in column order (calculated and lookup fields last).
// Q->Fields[i], Q->Fields->Count(), Q->Fields.Count() all work.
class TFields {
public:
    int Count() const { return int(list_.size()); }
    TField* operator[](int i) const { return list_.at(size_t(i)); }
    TField* Fields(int i) const { return list_.at(size_t(i)); }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const;   // raises "Field 'X' not found"
    int IndexOf(const TField* f) const;
    TFields* operator->() { return this; }
    const TFields* operator->() const { return this; }
    std::vector<TField*>::const_iterator begin() const { return list_.begin(); }
    std::vector<TField*>::const_iterator end() const { return list_.end(); }

private:
    friend class TDataSet;
    void Assign(std::vector<TField*> list, bool indexed);   // indexed: names are fixed while the dataset is open
    void Remove(TField* f);
    std::vector<TField*> list_;
    TDataSet* owner_ = nullptr;
    QHash<QString, TField*> index_;    // upper-case name to field, while open
    bool indexed_ = false;
};

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
    int Precision = 0;
    int Scale = 0;
};

class TFieldDefs {
public:
    void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    TFieldDef* AddFieldDef();
    int Count() const { return int(list_.size()); }
    TFieldDef* Items(int i) { return &list_.at(size_t(i)); }
    const TFieldDef& operator[](int i) const { return list_.at(size_t(i)); }
    int IndexOf(const QString& name) const;     // case-insensitive; -1 when absent
    TFieldDef* Find(const QString& name);       // nullptr when absent
    void Clear() { list_.clear(); }
    TFieldDefs* operator->() { return this; }
    const TFieldDefs* operator->() const { return this; }
    std::vector<TFieldDef>& List() { return list_; }

private:
    std::vector<TFieldDef> list_;
};

// ---------------------------------------------------------------- bookmarks

// A bookmark names a row: within one opening by the row itself; after a
// reopen by its place and the values of its identity fields (the key columns
// the update object writes by, else the first field), so it stays valid only
// while the same row is still there.
struct TBookmarkData {
    quint64 generation = 0;
    qint64 rowId = -1;
    int position = -1;
    QVariantList key;
};
using TBookmark = std::shared_ptr<const TBookmarkData>;

// ---------------------------------------------------------------- dataset

class TDataSet : public TComponent {
    ORVEX_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    bool GetActive() const;
    void SetActive(const bool& value);
    db::Prop<TDataSet, bool, &TDataSet::GetActive, &TDataSet::SetActive> Active{this};
    QString GetFilter() const;
    void SetFilter(const QString& text);   // raises EDatabaseError for a malformed expression
    db::Prop<TDataSet, QString, &TDataSet::GetFilter, &TDataSet::SetFilter> Filter{this};
    bool GetFiltered() const;
    void SetFiltered(const bool& on);
    db::Prop<TDataSet, bool, &TDataSet::GetFiltered, &TDataSet::SetFiltered> Filtered{this};

    void Open();
    void Close();
    TDataSetState State() const;

    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);       // rows actually moved (signed)
    bool Eof() const;
    bool Bof() const;
    int RecordCount();              // visible rows (fetches all)
    int RecNo() const;              // 1-based among visible rows; -1 without a current row
    void SetRecNo(int recNo);
    bool IsEmpty();

    TFields Fields;
    TFieldDefs FieldDefs;
    int FieldCount() const { return Fields.Count(); }
    TField* FieldByName(const QString& name) const;   // raises "Field 'X' not found"
    TField* FindField(const QString& name) const;     // nullptr when absent
    QStringList FieldNames() const;
    // A field's value by name: Q->FieldValue("X") reads, SetFieldValue writes.
    Variant FieldValue(const QString& name) const { return FieldByName(name)->GetAsVariant(); }
    void SetFieldValue(const QString& name, const Variant& v) { FieldByName(name)->SetAsVariant(v); }

    void Append();
    void Insert();                  // before the current row
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();         // posts a modified edit, cancels an unmodified one
    void UpdateRecord();            // lets the data links write their pending text
    bool Modified() const;          // a field was written since Edit/Insert
    virtual bool CanModify() const;

    // keyFields separated by ";"; keyValues one value or VarArrayOf(...) / QVariantList
    bool Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options = 0);
    // resultFields separated by ";" give a QVariantList; Null when no row matches
    Variant Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields);

    TBookmark GetBookmark() const;  // nullptr without a current row
    void GotoBookmark(const TBookmark& bm);   // raises "Record not found" for an invalid one
    void FreeBookmark(TBookmark& bm) { bm.reset(); }
    bool BookmarkValid(const TBookmark& bm) const;
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // While disabled, links hear only state changes (open, close, edit...),
    // the request to write their text, and browse-mode checks; the last
    // EnableControls tells them the dataset changed. Default fields are freed
    // at Close: a link re-finds its field when told the dataset is active.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    virtual void Refresh();         // reads the rows again and keeps the current row when it still exists

    // Cached updates: Post and Delete only change the cache; ApplyUpdates
    // writes it (OnUpdateRecord, else the update object) in change order and
    // leaves it as it was; CommitUpdates forgets it; CancelUpdates undoes it.
    bool CachedUpdates = false;
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus() const;   // of the current row
    void RevertRecord();                  // undoes the cached change of the current row

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TUpdateRecordEvent OnUpdateRecord;
    TUpdateErrorEvent OnUpdateError;
    TDataSetErrorEvent OnPostError, OnDeleteError;

    // Grids read rows other than the current one: while a peek lives, the
    // fields read row recNo (1-based among visible rows, see RecordCount); no
    // event fires and the current row does not move.
    class TRecordPeek {
    public:
        TRecordPeek(TDataSet* ds, int recNo);
        ~TRecordPeek();
        TRecordPeek(const TRecordPeek&) = delete;
        TRecordPeek& operator=(const TRecordPeek&) = delete;
        bool Valid() const { return valid_; }
    private:
        TDataSet* ds_;
        const void* saved_;
        bool valid_;
    };

    // Internal: what fields and data sources call.
    Variant GetFieldData(const TField* f) const;
    void SetFieldData(TField* f, const Variant& v);     // checks the state, validates, notifies
    Variant GetOldFieldData(const TField* f) const;
    bool FieldBlobModified(const TField* f) const;
    void DataEvent(TDataEvent event, const void* info = nullptr);
    void AttachDataSource(TDataSource* ds);
    void DetachDataSource(TDataSource* ds);
    void FieldDestroyed(TField* f);
    void PersistentFieldAdded(TField* f);
    void Notification(TComponent* component, bool removing) override;

    // Rows of one opening, read as the cursor asks for them.
    class RowSource {
    public:
        virtual ~RowSource();
        virtual bool Fetch(std::vector<Variant>& values) = 0;   // false at the end
    };

protected:
    // Runs the query (or builds the table) and describes its columns.
    virtual std::unique_ptr<RowSource> OpenCursor(std::vector<TFieldDef>& columns) = 0;
    virtual void CloseCursor() {}
    // Writes one change of the current row to the database now (not caching):
    // a TQuery with an update object. The base keeps changes in memory only.
    virtual void WriteRow(TUpdateKind kind) {}
    // Writes one cached change (the fields read the changed row): the update object.
    virtual void ApplyRow(TUpdateKind kind);
    // Whether Post/Delete keep a change log (cached updates) instead of writing now.
    virtual bool LogsChanges() const { return CachedUpdates; }
    // The fields that identify a row across reopens.
    virtual QStringList IdentityFields() const;
    // Called after the cursor moved to another row (master-detail, client datasets).
    virtual void CursorMoved() {}
    // Called after a row was posted, before AfterPost (sorted memory tables).
    virtual void RowPosted() {}
    // Sorting by fields (memory tables); empty list restores the order of arrival.
    void SortRows(const QStringList& fieldNames, const std::vector<bool>& descending = {});
    void FetchAll();
    void CheckActive() const;
    void CheckInactive() const;
    // Writes the change log in change order (OnUpdateRecord, else ApplyRow);
    // ids of the rows written go to `applied`. A failure is counted; past
    // maxErrors (0: the first) it propagates. The log itself is not changed.
    int ApplyChanges(int maxErrors, std::vector<qint64>* applied);
    void ClearChangeLogOf(const std::vector<qint64>& rowIds);   // forgets applied changes
    std::vector<qint64> ChangedRowIds() const;                  // in change order
    bool GotoRowId(qint64 rowId);                                // no events
    void CloseForRebuild();                                      // closes without events
    void RemoveAllRows();                                        // stays open, no events but a data change

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class TField;
    friend class TRecordPeek;
    friend class TDataSource;
    friend class TDataLink;
};
