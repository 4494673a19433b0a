#pragma once
// Databases, queries, parameters, update objects and stored procedures.
//
// TDatabase: found by DatabaseName, case-insensitively, among the live ones.
// It either opens a connection of its own from Params (the driver named in
// "DRIVER NAME", else the default driver; AfterConnect runs) or adopts an
// outside connection through Handle (no AfterConnect; detaching or closing
// leaves that connection open). Closing a database closes its datasets.
//
// TQuery: changing the SQL closes the query and rebuilds the parameters from
// the text; a parameter whose name is still in the text keeps its value and
// type, the others are dropped and new ones start Null. Parameters keep their
// values across Close/Open. With DataSource set, parameters not assigned by
// code take the values of the master's fields of the same name, and every
// change of the master's current row reopens the query.
// Editing: with CachedUpdates, Post and Delete change the cache and
// ApplyUpdates writes it through UpdateObject (or OnUpdateRecord); without
// it, a query with an UpdateObject writes at Post and Delete; a query with
// neither is read-only ("Cannot modify a read-only dataset"). Fields of a
// query are not Required by the columns' NOT NULL: a form sets Required on the
// fields it wants checked at Post.
#include "platform/db/DataSet.h"

class QIODevice;
class TDBDataSet;
class TQuery;
class TUpdateSQL;
class TDataSource;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TPersistent {
    ORVEX_CLASS(TParam, TPersistent)
public:
    explicit TParam(const QString& name = QString(), TFieldType type = ftUnknown, TParamType paramType = ptInput);

    Variant GetValue() const { return value_; }
    void SetValue(const Variant& v);            // takes the type from the value while DataType is ftUnknown
    QString GetAsString() const;
    void SetAsString(const QString& v);         // DataType becomes ftString
    int GetAsInteger() const;
    void SetAsInteger(const int& v);            // ftInteger
    qint64 GetAsLargeInt() const;
    void SetAsLargeInt(const qint64& v);        // ftLargeint
    double GetAsFloat() const;
    void SetAsFloat(const double& v);           // ftFloat
    void SetAsCurrency(const double& v);        // ftCurrency
    TDateTime GetAsDateTime() const;
    void SetAsDateTime(const TDateTime& v);     // ftDateTime
    void SetAsDate(const TDateTime& v);         // ftDate
    bool GetAsBoolean() const;
    void SetAsBoolean(const bool& v);           // ftBoolean
    QString GetAsMemo() const;
    void SetAsMemo(const QString& v);           // ftMemo: texts of any length
    QByteArray GetAsBlob() const;
    void SetAsBlob(const QByteArray& v);        // ftBlob

    db::Prop<TParam, Variant, &TParam::GetValue, &TParam::SetValue> Value{this};
    db::Prop<TParam, QString, &TParam::GetAsString, &TParam::SetAsString> AsString{this};
    db::Prop<TParam, QString, &TParam::GetAsString, &TParam::SetAsString> Text{this};
    db::Prop<TParam, int, &TParam::GetAsInteger, &TParam::SetAsInteger> AsInteger{this};
    db::Prop<TParam, int, &TParam::GetAsInteger, &TParam::SetAsInteger> AsSmallInt{this};
    db::Prop<TParam, qint64, &TParam::GetAsLargeInt, &TParam::SetAsLargeInt> AsLargeInt{this};
    db::Prop<TParam, double, &TParam::GetAsFloat, &TParam::SetAsFloat> AsFloat{this};
    db::Prop<TParam, double, &TParam::GetAsFloat, &TParam::SetAsCurrency> AsCurrency{this};
    db::Prop<TParam, double, &TParam::GetAsFloat, &TParam::SetAsFloat> AsBCD{this};
    db::Prop<TParam, TDateTime, &TParam::GetAsDateTime, &TParam::SetAsDateTime> AsDateTime{this};
    db::Prop<TParam, TDateTime, &TParam::GetAsDateTime, &TParam::SetAsDate> AsDate{this};
    db::Prop<TParam, bool, &TParam::GetAsBoolean, &TParam::SetAsBoolean> AsBoolean{this};
    db::Prop<TParam, QString, &TParam::GetAsMemo, &TParam::SetAsMemo> AsMemo{this};
    db::Prop<TParam, QByteArray, &TParam::GetAsBlob, &TParam::SetAsBlob> AsBlob{this};

    QString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptInput;
    bool Bound = false;           // a value was assigned by code

    bool IsNull() const { return VarIsNull(value_); }
    void Clear();                 // Null; keeps the type
    void LoadFromFile(const QString& fileName, TFieldType blobType = ftBlob);   // the file's bytes
    void LoadFromStream(QIODevice& stream, TFieldType blobType = ftBlob);
    void AssignField(const TField* f);        // value, type and name of a field
    void AssignFieldValue(const TField* f, const Variant& v);
    void Assign(const TParam& other);         // name, type, kind, value

    // Internal: output values come back from the driver.
    void SetValueRaw(const Variant& v) { value_ = v; }

private:
    Variant value_;
};

// Q->Params[i], Q->Params->Count(), Q->Params.ParamByName(...) all work.
class TParams {
public:
    TParams() = default;
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;
    int Count() const { return int(list_.size()); }
    TParam* operator[](int i) const { return list_.at(size_t(i)).get(); }
    TParam* Items(int i) const { return list_.at(size_t(i)).get(); }
    TParam* ParamByName(const QString& name) const;   // raises "Parameter 'X' not found"
    TParam* FindParam(const QString& name) const;     // nullptr when absent
    TParam* CreateParam(TFieldType type, const QString& name, TParamType paramType = ptInput);
    void RemoveParam(TParam* p);
    void Clear() { list_.clear(); }
    void Assign(const TParams& other);
    // Rebuilds the list from a statement's text; with keepValues, a parameter
    // whose name is still there keeps its value, type and kind.
    void ParseSQL(const QString& sql, bool keepValues);
    TParams* operator->() { return this; }
    const TParams* operator->() const { return this; }

private:
    std::vector<std::unique_ptr<TParam>> list_;
};

class TDatabase : public TComponent {
    ORVEX_CLASS(TDatabase, TComponent)
public:
    explicit TDatabase(TComponent* owner = nullptr);
    ~TDatabase() override;

    bool GetConnected() const;
    void SetConnected(const bool& on);
    db::Prop<TDatabase, bool, &TDatabase::GetConnected, &TDatabase::SetConnected> Connected{this};
    db::Connection* GetHandle() const;
    void SetHandle(db::Connection* const& handle);   // adopts (not owned; no AfterConnect); nullptr detaches
    db::Prop<TDatabase, db::Connection*, &TDatabase::GetHandle, &TDatabase::SetHandle> Handle{this};

    QString DatabaseName;
    QString DriverName;          // used when Params name no "DRIVER NAME"
    TStringList* const Params;   // name=value lines: SERVER NAME, USER NAME, PASSWORD ...
    bool LoginPrompt = false;
    bool KeepConnection = true;

    void Open();
    void Close();                // closes its datasets first
    void CloseDataSets();
    void StartTransaction();     // raises when one is open already
    void Commit();
    void Rollback();
    bool InTransaction() const;  // asks the connection (a COMMIT sent as SQL ends it too)

    int DataSetCount() const { return int(datasets_.size()); }
    TDBDataSet* DataSets(int i) const { return datasets_.at(size_t(i)); }

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // The live database of that name (case-insensitive); nullptr when none.
    static TDatabase* FindDatabase(const QString& name);
    // The connection, for statements; raises when not connected.
    db::Connection& Connection() const;

    void RegisterDataSet(TDBDataSet* ds);
    void UnregisterDataSet(TDBDataSet* ds);

private:
    std::shared_ptr<db::Connection> own_;
    db::Connection* adopted_ = nullptr;
    std::vector<TDBDataSet*> datasets_;
};

// A dataset on a named database.
class TDBDataSet : public TDataSet {
    ORVEX_CLASS(TDBDataSet, TDataSet)
public:
    explicit TDBDataSet(TComponent* owner = nullptr);
    ~TDBDataSet() override;
    QString DatabaseName;
    // The database named by DatabaseName; raises EDatabaseError when there is none.
    TDatabase* Database() const;
    // Internal: its database is closing or going away.
    virtual void DatabaseClosing();

protected:
    // Finds the database, connects it when needed and remembers it.
    TDatabase& OpenDatabase();
    TDatabase* attached_ = nullptr;
};

class TQuery : public TDBDataSet {
    ORVEX_CLASS(TQuery, TDBDataSet)
public:
    explicit TQuery(TComponent* owner = nullptr);
    ~TQuery() override;

    TStrings* const SQL;          // changing it closes the query and rebuilds Params
    TParams Params;
    TParam* ParamByName(const QString& name) const { return Params.ParamByName(name); }
    int ParamCount() const { return Params.Count(); }

    TDataSource* GetDataSource() const { return master_; }
    void SetDataSource(TDataSource* const& ds);
    db::Prop<TQuery, TDataSource*, &TQuery::GetDataSource, &TQuery::SetDataSource> DataSource{this};
    TUpdateSQL* GetUpdateObject() const { return updateObject_; }
    void SetUpdateObject(TUpdateSQL* const& u);
    db::Prop<TQuery, TUpdateSQL*, &TQuery::GetUpdateObject, &TQuery::SetUpdateObject> UpdateObject{this};

    bool RequestLive = false;
    bool UniDirectional = false;

    void ExecSQL();               // runs a statement; output parameters come back
    void Prepare();
    void UnPrepare();
    bool Prepared() const;
    qint64 RowsAffected() const { return rowsAffected_; }
    QString Text() const;         // the SQL as one text
    bool CanModify() const override;

    // Internal
    void Notification(TComponent* component, bool removing) override;
    void DatabaseClosing() override;
    void MasterChanged();         // the master's current row changed

protected:
    std::unique_ptr<RowSource> OpenCursor(std::vector<TFieldDef>& columns) override;
    void CloseCursor() override;
    void WriteRow(TUpdateKind kind) override;
    void ApplyRow(TUpdateKind kind) override;
    QStringList IdentityFields() const override;

private:
    class MasterLink;
    void SqlChanged();
    void FillFromMaster();
    std::vector<db::BoundParam> BindParams() const;
    void ReadOutputs(const std::vector<db::BoundParam>& bound);
    db::Statement& Statement();
    std::unique_ptr<db::Statement> stmt_;
    db::Connection* stmtConn_ = nullptr;
    TDataSource* master_ = nullptr;
    std::unique_ptr<MasterLink> masterLink_;
    TUpdateSQL* updateObject_ = nullptr;
    qint64 rowsAffected_ = 0;
};

// The statements that write a cached row: ":FIELD" takes the field's new
// value, ":OLD_FIELD" its value before the change. A statement of comments
// only (or empty) is accepted and writes nothing.
class TUpdateSQL : public TComponent {
    ORVEX_CLASS(TUpdateSQL, TComponent)
public:
    explicit TUpdateSQL(TComponent* owner = nullptr);
    ~TUpdateSQL() override;

    TStrings* const InsertSQL;
    TStrings* const ModifySQL;
    TStrings* const DeleteSQL;
    TStrings* SQL(TUpdateKind kind) const;

    TDataSet* GetDataSet() const { return dataset_; }
    void SetDataSet(TDataSet* const& ds);
    db::Prop<TUpdateSQL, TDataSet*, &TUpdateSQL::GetDataSet, &TUpdateSQL::SetDataSet> DataSet{this};

    // The statement for one kind, on the dataset's database (parameters built from the text).
    TQuery* Query(TUpdateKind kind);
    void SetParams(TUpdateKind kind);    // from the dataset's current row
    void ExecSQL(TUpdateKind kind);
    void Apply(TUpdateKind kind) { SetParams(kind); ExecSQL(kind); }
    // Writes the current row of another dataset (a client dataset's change
    // log) on the database of `db`.
    void ApplyFor(TDataSet* source, TUpdateKind kind, TDBDataSet* db);

    void Notification(TComponent* component, bool removing) override;

private:
    void SetParamsFrom(TDataSet* source, TUpdateKind kind);
    TDataSet* dataset_ = nullptr;
    std::unique_ptr<TQuery> queries_[3];
};

// Runs "BEGIN name(:a, :b); END;" (or "BEGIN :Result := name(...); END;" for
// a stored function with a ptResult parameter) with Params in their order.
class TStoredProc : public TDBDataSet {
    ORVEX_CLASS(TStoredProc, TDBDataSet)
public:
    explicit TStoredProc(TComponent* owner = nullptr);
    ~TStoredProc() override;

    QString StoredProcName;        // "ORVEX.PKG_X.PROC"
    TParams Params;
    TParam* ParamByName(const QString& name) const { return Params.ParamByName(name); }
    int ParamCount() const { return Params.Count(); }
    void Prepare();
    void UnPrepare();
    void ExecProc();
    QString CallText() const;      // the block ExecProc runs

    void DatabaseClosing() override;

protected:
    std::unique_ptr<RowSource> OpenCursor(std::vector<TFieldDef>& columns) override;

private:
    std::unique_ptr<db::Statement> stmt_;
    QString preparedText_;
};
