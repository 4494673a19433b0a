/*
 * Connects datasets to SQL databases through the db driver layer. TParam and TParams hold named,
 * typed parameter values parsed from SQL text, and BindValue coerces them before they reach the
 * driver. TDatabase instances register in a process-wide list searched by name. Each TDBDataSet
 * attaches on first use, and a closing database closes and detaches every attached dataset. TQuery
 * prepares one statement per connection, fills unbound parameters from a master dataset, and
 * streams rows through StatementRows. TUpdateSQL writes changed rows through one internal TQuery
 * per update kind, and TStoredProc wraps a procedure call in a BEGIN ... END block.
 */
#include "platform/db/Query.h"
#include "platform/db/DataSource.h"
#include "platform/db/SqlTokenizer.h"
#include "platform/rtl/Format.h"
#include <QFile>
#include <QIODevice>
#include <algorithm>

namespace {

// Every error raised here is an EDatabaseError carrying the given message.
[[noreturn]] void Raise(const QString& m) { throw EDatabaseError(m); }

// Each TDatabase adds itself on construction and removes itself on destruction; FindDatabase
// searches this list.
std::vector<TDatabase*>& Databases() {
    // Never destroyed: databases of an unloaded module may outlive this library's statics.
    static auto* list = new std::vector<TDatabase*>;
    return *list;
}

// True when the tokenizer finds nothing but trivia and ';', which includes empty text. TUpdateSQL
// uses this to skip a statement that has nothing to run.
bool OnlyComments(const QString& sql) {
    for (const db::Token& t : db::Tokenize(sql))
        if (!t.IsTrivia() && !t.IsSymbol(";")) return false;
    return true;
}

// ptInput and any type not listed bind as input.
db::ParamDirection Direction(TParamType t) {
    switch (t) {
    case ptOutput: return db::ParamDirection::Output;
    case ptInputOutput: return db::ParamDirection::InputOutput;
    case ptResult: return db::ParamDirection::Result;
    default: return db::ParamDirection::Input;
    }
}

// The value as the parameter's type asks, so the driver binds what the code meant.
Variant BindValue(const TParam& p) {
    // Null binds as an empty Variant whatever the declared type.
    Variant v = p.GetValue();
    if (VarIsNull(v)) return Variant();
    switch (p.DataType) {
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        // A number given to a date parameter is taken as a TDateTime value.
        if (VarIsNumeric(v)) return VarFromDateTime(v.toDouble());
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc:
        // A double given to an integer parameter is passed unchanged, not truncated.
        if (v.typeId() == QMetaType::Double) return v;
        if (VarIsStr(v)) {
            bool ok = false;
            // A string such as " 42 " becomes the 64-bit integer 42; a string that does not parse
            // is passed as it is.
            qint64 i = v.toString().trimmed().toLongLong(&ok);
            if (ok) return Variant(i);
        }
        break;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        if (VarIsStr(v)) {
            double d = 0;
            // A string that parses as a number binds as a double; otherwise the string goes
            // through unchanged.
            if (TryStrToFloat(v.toString().trimmed(), d)) return Variant(d);
        }
        break;
    default: break;
    }
    return v;
}

}  // namespace

// ---------------------------------------------------------------- TParam

TParam::TParam(const QString& name, TFieldType type, TParamType paramType)
    : Name(name), DataType(type), ParamType(paramType) {}

void TParam::SetValue(const Variant& v) {
    value_ = v;
    // The type is inferred only while still unknown, so later values keep the first inferred or
    // declared type.
    if (DataType == ftUnknown) DataType = FieldTypeOfVariant(v);
    Bound = true;
}

QString TParam::GetAsString() const { return VarToStr(value_); }
// Each typed setter overwrites DataType as well as the value, and marks the parameter bound.
void TParam::SetAsString(const QString& v) {
    value_ = Variant(v);
    DataType = ftString;
    Bound = true;
}
// The 64-bit result of VarToInt is narrowed to int.
int TParam::GetAsInteger() const { return int(VarToInt(value_)); }
void TParam::SetAsInteger(const int& v) {
    value_ = Variant(v);
    DataType = ftInteger;
    Bound = true;
}
qint64 TParam::GetAsLargeInt() const { return VarToInt(value_); }
void TParam::SetAsLargeInt(const qint64& v) {
    value_ = Variant(v);
    DataType = ftLargeint;
    Bound = true;
}
double TParam::GetAsFloat() const { return VarToFloat(value_); }
void TParam::SetAsFloat(const double& v) {
    value_ = Variant(v);
    DataType = ftFloat;
    Bound = true;
}
void TParam::SetAsCurrency(const double& v) {
    value_ = Variant(v);
    DataType = ftCurrency;
    Bound = true;
}
TDateTime TParam::GetAsDateTime() const { return VarToDateTime(value_); }
void TParam::SetAsDateTime(const TDateTime& v) {
    value_ = VarFromDateTime(v);
    DataType = ftDateTime;
    Bound = true;
}
void TParam::SetAsDate(const TDateTime& v) {
    value_ = VarFromDateTime(v);
    DataType = ftDate;
    Bound = true;
}
bool TParam::GetAsBoolean() const { return VarToBool(value_); }
void TParam::SetAsBoolean(const bool& v) {
    value_ = Variant(v);
    DataType = ftBoolean;
    Bound = true;
}
QString TParam::GetAsMemo() const {
    // Byte content is decoded as UTF-8.
    if (value_.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value_.toByteArray());
    return VarToStr(value_);
}
void TParam::SetAsMemo(const QString& v) {
    value_ = Variant(v);
    DataType = ftMemo;
    Bound = true;
}
QByteArray TParam::GetAsBlob() const {
    // Null gives empty bytes; a non-byte value gives its text encoded as UTF-8.
    if (VarIsNull(value_)) return QByteArray();
    if (value_.typeId() == QMetaType::QByteArray) return value_.toByteArray();
    return VarToStr(value_).toUtf8();
}
void TParam::SetAsBlob(const QByteArray& v) {
    value_ = Variant(v);
    DataType = ftBlob;
    Bound = true;
}

// A cleared parameter binds Null but stays bound, so FillFromMaster leaves it alone.
void TParam::Clear() {
    value_ = Variant();
    Bound = true;
}

void TParam::LoadFromFile(const QString& fileName, TFieldType blobType) {
    QFile f(fileName);
    // Raises a plain Exception naming the file and the error from QFile.
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    LoadFromStream(f, blobType);
}

void TParam::LoadFromStream(QIODevice& stream, TFieldType blobType) {
    const QByteArray bytes = stream.readAll();
    // Memo types store the bytes decoded as UTF-8 text; every other type stores the raw bytes.
    // DataType becomes the given type.
    if (blobType == ftMemo || blobType == ftFmtMemo || blobType == ftOraClob) value_ = Variant(QString::fromUtf8(bytes));
    else value_ = Variant(bytes);
    DataType = blobType;
    Bound = true;
}

void TParam::AssignField(const TField* f) {
    // The parameter takes the field's name as well as its value.
    Name = f->FieldName;
    AssignFieldValue(f, f->GetAsVariant());
}

void TParam::AssignFieldValue(const TField* f, const Variant& v) {
    // An untyped field leaves the type to be inferred from the value.
    DataType = f->DataType() == ftUnknown ? FieldTypeOfVariant(v) : f->DataType();
    value_ = v;
    Bound = true;
}

// Copies every member, including Bound, so the copy behaves as the source would when bound.
void TParam::Assign(const TParam& other) {
    Name = other.Name;
    DataType = other.DataType;
    ParamType = other.ParamType;
    value_ = other.value_;
    Bound = other.Bound;
}

// ---------------------------------------------------------------- TParams

TParam* TParams::FindParam(const QString& name) const {
    // Matches case-insensitively and returns the first match, or nullptr.
    for (auto& p : list_)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const {
    TParam* p = FindParam(name);
    if (!p) Raise(QStringLiteral("Parameter '%1' not found").arg(name));
    return p;
}

// Duplicate names are not checked; FindParam returns the earliest one.
TParam* TParams::CreateParam(TFieldType type, const QString& name, TParamType paramType) {
    list_.push_back(std::make_unique<TParam>(name, type, paramType));
    return list_.back().get();
}

// The parameter is destroyed, so any pointer to it is no longer valid.
void TParams::RemoveParam(TParam* p) {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [&](const std::unique_ptr<TParam>& x) { return x.get() == p; }),
                list_.end());
}

void TParams::Assign(const TParams& other) {
    // Without this guard, clearing list_ would destroy the parameters being copied.
    if (&other == this) return;
    list_.clear();
    for (auto& p : other.list_) {
        auto n = std::make_unique<TParam>();
        n->Assign(*p);
        list_.push_back(std::move(n));
    }
}

void TParams::ParseSQL(const QString& sql, bool keepValues) {
    // The old parameters are moved aside, so those the new text no longer names are destroyed when
    // the function returns.
    std::vector<std::unique_ptr<TParam>> old = std::move(list_);
    list_.clear();
    for (const QString& name : db::ParameterNames(sql)) {
        std::unique_ptr<TParam> p;
        if (keepValues) {
            for (auto& o : old)
                if (o && o->Name.compare(name, Qt::CaseInsensitive) == 0) {
                    p = std::move(o);
                    p->Name = name;
                    break;
                }
        }
        if (!p) p = std::make_unique<TParam>(name);
        list_.push_back(std::move(p));
    }
}

// ---------------------------------------------------------------- TDatabase

TDatabase::TDatabase(TComponent* owner) : TComponent(owner), Params(new TStringList) { Databases().push_back(this); }

TDatabase::~TDatabase() {
    // the owner of the handlers may be half destroyed already
    BeforeDisconnect = nullptr;
    AfterDisconnect = nullptr;
    // Errors from Close are swallowed so destruction continues.
    try {
        Close();
    } catch (...) {
    }
    // Datasets still attached are told the database is going, so none keeps a pointer to it.
    for (TDBDataSet* ds : datasets_) ds->DatabaseClosing();
    datasets_.clear();
    auto& l = Databases();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    delete Params;
}

TDatabase* TDatabase::FindDatabase(const QString& name) {
    // The first registered database whose name matches, ignoring case, wins.
    for (TDatabase* d : Databases())
        if (d->DatabaseName.compare(name, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

// Connected means holding either an owned connection or an adopted handle.
bool TDatabase::GetConnected() const { return own_ || adopted_; }

void TDatabase::SetConnected(const bool& on) {
    if (on) Open();
    else Close();
}

db::Connection* TDatabase::GetHandle() const { return own_ ? own_.get() : adopted_; }

void TDatabase::SetHandle(db::Connection* const& handle) {
    // Assigning the current handle does nothing. Otherwise the current connection is closed and
    // the new handle is adopted without ownership, so Close later forgets it without destroying
    // it.
    if (handle == GetHandle()) return;
    if (GetConnected()) Close();
    adopted_ = handle;
}

void TDatabase::Open() {
    if (GetConnected()) return;
    if (BeforeConnect) {
        // The handler is copied before the call, so the handler may reassign the event while it
        // runs.
        TNotifyEvent h = BeforeConnect;
        h(this);
    }
    // A DRIVER NAME line in Params overrides the DriverName property; when both are empty, the
    // default driver is used.
    QString driverName = Params->Values(QStringLiteral("DRIVER NAME"));
    if (driverName.isEmpty()) driverName = DriverName;
    std::shared_ptr<db::Driver> driver = driverName.isEmpty() ? db::DefaultDriver() : db::FindDriver(driverName);
    if (!driver) {
        if (driverName.isEmpty()) Raise(QStringLiteral("No database driver is registered"));
        Raise(QStringLiteral("Database driver '%1' not found").arg(driverName));
    }
    QHash<QString, QString> params;
    for (int i = 0; i < Params->Count(); ++i) {
        const QString n = Params->Names(i).trimmed();
        // The first line of a name wins, as Params->Values answers it.
        if (!n.isEmpty() && !params.contains(n.toUpper())) params.insert(n.toUpper(), Params->ValueFromIndex(i));
    }
    own_ = driver->Connect(params);
    // A driver returning no connection is reported with the database's name.
    if (!own_) Raise(QStringLiteral("Could not connect to database '%1'").arg(DatabaseName));
    if (AfterConnect) {
        TNotifyEvent h = AfterConnect;
        h(this);
    }
}

void TDatabase::Close() {
    if (!GetConnected()) return;
    if (BeforeDisconnect) {
        TNotifyEvent h = BeforeDisconnect;
        h(this);
    }
    // Datasets are closed before the connection goes, while they can still release their
    // statements.
    CloseDataSets();
    if (own_) {
        try {
            // A transaction left open is rolled back, ignoring errors, before the owned connection
            // is destroyed.
            if (own_->InTransaction()) own_->Rollback();
        } catch (...) {
        }
        own_.reset();
    }
    adopted_ = nullptr;
    if (AfterDisconnect) {
        TNotifyEvent h = AfterDisconnect;
        h(this);
    }
}

void TDatabase::CloseDataSets() {
    // The copy is needed because DatabaseClosing unregisters each dataset from datasets_ during
    // the loop.
    std::vector<TDBDataSet*> list = datasets_;
    for (TDBDataSet* ds : list) ds->DatabaseClosing();
}

db::Connection& TDatabase::Connection() const {
    db::Connection* c = GetHandle();
    // Raises when neither an owned nor an adopted connection is present.
    if (!c) Raise(QStringLiteral("Database '%1' is not connected").arg(DatabaseName));
    return *c;
}

void TDatabase::StartTransaction() {
    // Connects on demand; a second transaction while one is open raises.
    if (!GetConnected()) Open();
    if (Connection().InTransaction()) Raise(QStringLiteral("A user transaction is already active"));
    Connection().StartTransaction();
}

void TDatabase::Commit() { Connection().Commit(); }

void TDatabase::Rollback() {
    // a rollback ends the reads still pending on the connection: take their rows first
    for (TDBDataSet* ds : std::vector<TDBDataSet*>(datasets_))
        if (ds->GetActive()) {
            try {
                // RecordCount is called on each active dataset before rolling back, ignoring
                // errors.
                ds->RecordCount();
            } catch (...) {
            }
        }
    Connection().Rollback();
}

bool TDatabase::InTransaction() const {
    db::Connection* c = GetHandle();
    return c && c->InTransaction();
}

void TDatabase::RegisterDataSet(TDBDataSet* ds) {
    // Registering twice keeps one entry.
    if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}

void TDatabase::UnregisterDataSet(TDBDataSet* ds) {
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end());
}

// ---------------------------------------------------------------- TDBDataSet

TDBDataSet::TDBDataSet(TComponent* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() {
    // A destroyed dataset leaves its database's list so CloseDataSets never reaches it.
    if (attached_) attached_->UnregisterDataSet(this);
    attached_ = nullptr;
}

TDatabase* TDBDataSet::Database() const {
    // The name is looked up again on every call, so renaming DatabaseName switches databases.
    TDatabase* db = TDatabase::FindDatabase(DatabaseName);
    if (!db) Raise(QStringLiteral("Unknown database: %1").arg(DatabaseName));
    return db;
}

TDatabase& TDBDataSet::OpenDatabase() {
    TDatabase* db = Database();
    if (!db->GetConnected()) db->Open();
    // When the name now resolves to another database, the registration moves to it.
    if (attached_ != db) {
        if (attached_) attached_->UnregisterDataSet(this);
        attached_ = db;
        db->RegisterDataSet(this);
    }
    return *db;
}

void TDBDataSet::DatabaseClosing() {
    // After closing, the dataset is detached; the next OpenDatabase attaches it again.
    Close();
    if (attached_) attached_->UnregisterDataSet(this);
    attached_ = nullptr;
}

// ---------------------------------------------------------------- TQuery

class TQuery::MasterLink : public TDataLink {
public:
    explicit MasterLink(TQuery* q) : q_(q) {}

protected:
    void ActiveChanged() override {
        // A detail that is open reopens when its master becomes active.
        if (q_->GetActive() && Active()) q_->MasterChanged();
    }
    void CheckBrowseMode() override {
        if (q_->GetActive()) q_->CheckBrowseMode();
    }
    // Only a change with no field named, such as moving to another row, requeries; edits to single
    // master fields do not.
    void RecordChanged(TField* field) override {
        if (!field && q_->GetActive()) q_->MasterChanged();
    }

private:
    TQuery* q_;
};

TQuery::TQuery(TComponent* owner) : TDBDataSet(owner), SQL(new TStringList) {
    // Any edit of the SQL text closes the query, drops the statement and reparses parameters,
    // keeping values of names that remain.
    SQL->OnChange = [this](TObject*) { SqlChanged(); };
}

// The query closes while its statement still exists, then drops the link and statement, frees its
// update object, and deletes SQL last.
TQuery::~TQuery() {
    if (GetActive()) CloseForRebuild();
    masterLink_.reset();
    stmt_.reset();
    if (updateObject_ && updateObject_->GetDataSet() == this) updateObject_->SetDataSet(nullptr);
    delete SQL;
}

QString TQuery::Text() const { return SQL->Text(); }

void TQuery::SqlChanged() {
    Close();
    stmt_.reset();
    stmtConn_ = nullptr;
    Params.ParseSQL(SQL->Text(), true);
}

void TQuery::SetDataSource(TDataSource* const& ds) {
    if (ds == master_) return;
    // Only a source whose dataset is this query itself is refused.
    if (ds && ds->GetDataSet() == this) Raise(QStringLiteral("Circular datalinks are not allowed"));
    master_ = ds;
    if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(this);
    masterLink_->SetDataSource(ds);
    // FreeNotification lets Notification clear master_ when the source is destroyed.
    if (ds) ds->FreeNotification(this);
}

void TQuery::SetUpdateObject(TUpdateSQL* const& u) {
    if (u == updateObject_) return;
    // The old update object is released only if it still points at this query.
    if (updateObject_ && updateObject_->GetDataSet() == this) updateObject_->SetDataSet(nullptr);
    updateObject_ = u;
    if (u) {
        if (u->GetDataSet() && u->GetDataSet() != this) {
            // An update object taken from another query is removed from that query first, so it
            // serves one query at a time.
            if (auto* other = dynamic_cast<TQuery*>(u->GetDataSet())) other->updateObject_ = nullptr;
        }
        u->SetDataSet(this);
        u->FreeNotification(this);
    }
}

void TQuery::Notification(TComponent* component, bool removing) {
    TDBDataSet::Notification(component, removing);
    if (!removing) return;
    if (component == updateObject_) updateObject_ = nullptr;
    if (component == master_) {
        master_ = nullptr;
        if (masterLink_) masterLink_->SetDataSource(nullptr);
    }
}

// Rows can change with cached updates or an update object; otherwise the query is read-only.
bool TQuery::CanModify() const { return CachedUpdates || updateObject_ != nullptr; }

void TQuery::DatabaseClosing() {
    Close();
    // The statement belongs to the closing connection, so it is dropped along with the dataset's
    // attachment.
    stmt_.reset();
    stmtConn_ = nullptr;
    if (attached_) attached_->UnregisterDataSet(this);
    attached_ = nullptr;
}

void TQuery::FillFromMaster() {
    if (!master_) return;
    TDataSet* m = master_->GetDataSet();
    if (!m || !m->GetActive()) return;
    for (int i = 0; i < Params.Count(); ++i) {
        TParam* p = Params[i];
        // Values set by code are kept; only unbound parameters come from the master field of the
        // same name, found case by case through FindField.
        if (p->Bound) continue;
        if (TField* f = m->FindField(p->Name)) {
            p->AssignFieldValue(f, f->GetAsVariant());
            // Bound is reset so the next open reads the master's current row again instead of
            // keeping this value. For example, :PEDIDO follows the master's PEDIDO field on each
            // row change.
            p->Bound = false;
        }
    }
}

void TQuery::MasterChanged() {
    TDataSet* m = master_ ? master_->GetDataSet() : nullptr;
    if (!m || !m->GetActive() || !GetActive()) return;
    // Controls stay disabled across the reopen. The catch re-enables them before rethrowing, so a
    // failed reopen keeps the disable count balanced.
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

db::Statement& TQuery::Statement() {
    TDatabase& db = OpenDatabase();
    db::Connection* c = &db.Connection();
    // The statement is prepared once per connection and prepared again when the database was
    // reopened with a new connection.
    if (!stmt_ || stmtConn_ != c) {
        stmt_.reset();
        stmt_ = c->Prepare(SQL->Text());
        stmtConn_ = c;
    }
    return *stmt_;
}

// Opens the database if needed and prepares the current SQL.
void TQuery::Prepare() { Statement(); }

void TQuery::UnPrepare() {
    Close();
    stmt_.reset();
    stmtConn_ = nullptr;
}

bool TQuery::Prepared() const { return stmt_ != nullptr; }

std::vector<db::BoundParam> TQuery::BindParams() const {
    // One bound entry per parameter in list order, with the value coerced by BindValue.
    std::vector<db::BoundParam> out;
    out.reserve(size_t(Params.Count()));
    for (int i = 0; i < Params.Count(); ++i) {
        const TParam* p = Params[i];
        db::BoundParam b;
        b.name = p->Name;
        b.value = BindValue(*p);
        b.type = ToDriverType(p->DataType);
        b.direction = Direction(p->ParamType);
        out.push_back(std::move(b));
    }
    return out;
}

void TQuery::ReadOutputs(const std::vector<db::BoundParam>& bound) {
    for (const db::BoundParam& b : bound) {
        // Output, input-output and result values are written back by name through SetValueRaw.
        if (b.direction == db::ParamDirection::Input) continue;
        if (TParam* p = Params.FindParam(b.name)) p->SetValueRaw(b.value);
    }
}

namespace {
// Reads rows from a statement it does not own; the query's stmt_ keeps it alive, and the column
// count is fixed when the reader is made.
class StatementRows : public TDataSet::RowSource {
public:
    explicit StatementRows(db::Statement* s) : s_(s), n_(s->ColumnCount()) {}
    bool Fetch(std::vector<Variant>& values) override {
        if (!s_->Next()) return false;
        values.resize(size_t(n_));
        for (int i = 0; i < n_; ++i) values[size_t(i)] = s_->Value(i);
        return true;
    }

private:
    db::Statement* s_;
    int n_;
};
}  // namespace

// Makes RowSource reachable for the helper above.
std::unique_ptr<TDataSet::RowSource> TQuery::OpenCursor(std::vector<TFieldDef>& columns) {
    // The steps run in order: empty SQL raises, unbound parameters come from the master, the
    // statement is prepared, parameters are bound and executed, and outputs are read back. Only
    // then is a result set required.
    if (SQL->Text().trimmed().isEmpty()) Raise(QStringLiteral("No SQL statement available"));
    FillFromMaster();
    db::Statement& st = Statement();
    std::vector<db::BoundParam> bound = BindParams();
    st.Execute(bound);
    ReadOutputs(bound);
    if (!st.IsQuery()) {
        // A statement that returns no rows is closed before the error, so the next execution
        // starts fresh.
        st.Close();
        Raise(QStringLiteral("Error creating cursor handle"));
    }
    // A select reports -1 rows affected.
    rowsAffected_ = -1;
    const int n = st.ColumnCount();
    for (int i = 0; i < n; ++i) {
        const db::ColumnInfo c = st.Column(i);
        TFieldDef d;
        d.Name = c.name;
        d.DataType = FromDriverType(c.type);
        d.Size = c.size;
        d.Precision = c.precision;
        d.Scale = c.scale;
        // a query's result is no table: its fields are not required unless the form says so
        columns.push_back(d);
    }
    // The reader points at stmt_, so it must not outlive the statement.
    return std::make_unique<StatementRows>(&st);
}

void TQuery::CloseCursor() {
    // The statement is closed but stays prepared for the next open.
    if (stmt_) stmt_->Close();
}

void TQuery::ExecSQL() {
    // Raises while the query is open, since executing would reuse the statement that holds the
    // open cursor.
    CheckInactive();
    if (SQL->Text().trimmed().isEmpty()) Raise(QStringLiteral("No SQL statement available"));
    FillFromMaster();
    db::Statement& st = Statement();
    std::vector<db::BoundParam> bound = BindParams();
    try {
        st.Execute(bound);
    } catch (...) {
        // A failing execution closes the statement before the error propagates.
        st.Close();
        throw;
    }
    rowsAffected_ = st.RowsAffected();
    ReadOutputs(bound);
    st.Close();
}

void TQuery::WriteRow(TUpdateKind kind) {
    // Writing a row needs an update object; without one this raises even when CachedUpdates is
    // set.
    if (!updateObject_) Raise(QStringLiteral("Cannot modify a read-only dataset"));
    updateObject_->Apply(kind);
}

void TQuery::ApplyRow(TUpdateKind kind) { WriteRow(kind); }

QStringList TQuery::IdentityFields() const {
    QStringList out;
    if (updateObject_) {
        // OLD_ parameters of ModifySQL are tried first, then those of DeleteSQL. Only names that
        // are fields of this query count, each once ignoring case. For example, ":OLD_CODIGO"
        // gives CODIGO.
        for (TStrings* s : {updateObject_->ModifySQL, updateObject_->DeleteSQL}) {
            for (const QString& n : db::ParameterNames(s->Text())) {
                if (!n.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) continue;
                const QString f = n.mid(4);
                if (FindField(f) && !out.contains(f, Qt::CaseInsensitive)) out << f;
            }
            if (!out.isEmpty()) return out;
        }
    }
    // Without an update object, or with no usable OLD_ names, the base class chooses the fields.
    return TDBDataSet::IdentityFields();
}

// ---------------------------------------------------------------- TUpdateSQL

TUpdateSQL::TUpdateSQL(TComponent* owner)
    : TComponent(owner), InsertSQL(new TStringList), ModifySQL(new TStringList), DeleteSQL(new TStringList) {}

TUpdateSQL::~TUpdateSQL() {
    // The query is released only if it still uses this object.
    if (auto* q = dynamic_cast<TQuery*>(dataset_))
        if (q->GetUpdateObject() == this) q->SetUpdateObject(nullptr);
    for (auto& q : queries_) q.reset();
    delete InsertSQL;
    delete ModifySQL;
    delete DeleteSQL;
}

TStrings* TUpdateSQL::SQL(TUpdateKind kind) const {
    switch (kind) {
    case ukInsert: return InsertSQL;
    case ukDelete: return DeleteSQL;
    // ukModify and any other kind use ModifySQL.
    default: return ModifySQL;
    }
}

void TUpdateSQL::SetDataSet(TDataSet* const& ds) {
    dataset_ = ds;
    // FreeNotification lets Notification clear dataset_ if the dataset is destroyed first.
    if (ds) ds->FreeNotification(this);
}

void TUpdateSQL::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    if (removing && component == dataset_) dataset_ = nullptr;
}

TQuery* TUpdateSQL::Query(TUpdateKind kind) {
    // One internal query per kind, created on first use and owned by queries_.
    std::unique_ptr<TQuery>& q = queries_[int(kind)];
    if (!q) q = std::make_unique<TQuery>();
    // The database name follows the dataset on every call.
    if (auto* dbs = dynamic_cast<TDBDataSet*>(dataset_)) q->DatabaseName = dbs->DatabaseName;
    const QString text = SQL(kind)->Text();
    // The text is reassigned only when it changed, since assigning it closes the query and
    // reparses its parameters.
    if (q->SQL->Text() != text) q->SQL->SetText(text);
    return q.get();
}

void TUpdateSQL::SetParamsFrom(TDataSet* source, TUpdateKind kind) {
    TQuery* q = Query(kind);
    for (int i = 0; i < q->Params.Count(); ++i) {
        TParam* p = q->Params[i];
        QString name = p->Name;
        bool old = false;
        if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            old = true;
            // An OLD_ prefix asks for the field's OldValue under the name without the prefix.
            name = name.mid(4);
        }
        TField* f = source ? source->FindField(name) : nullptr;
        if (!f && old && source) {
            // When no field has the shortened name, a field named with the prefix itself supplies
            // its current value.
            f = source->FindField(p->Name);
            old = false;
        }
        // A parameter with no matching field keeps whatever value it had before.
        if (!f) continue;
        p->AssignFieldValue(f, old ? f->OldValue() : f->GetAsVariant());
    }
}

void TUpdateSQL::SetParams(TUpdateKind kind) { SetParamsFrom(dataset_, kind); }

void TUpdateSQL::ExecSQL(TUpdateKind kind) {
    // Text with only comments runs nothing.
    if (OnlyComments(SQL(kind)->Text())) return;
    Query(kind)->ExecSQL();
}

void TUpdateSQL::ApplyFor(TDataSet* source, TUpdateKind kind, TDBDataSet* dbSource) {
    if (OnlyComments(SQL(kind)->Text())) return;
    TQuery* q = Query(kind);
    // A given database source overrides the name Query copied from dataset_.
    if (dbSource) q->DatabaseName = dbSource->DatabaseName;
    SetParamsFrom(source, kind);
    q->ExecSQL();
}

// ---------------------------------------------------------------- TStoredProc

TStoredProc::TStoredProc(TComponent* owner) : TDBDataSet(owner) {}

TStoredProc::~TStoredProc() { stmt_.reset(); }

QString TStoredProc::CallText() const {
    QStringList args;
    QString result;
    // With a result parameter RESULT and arguments A and B for PKG.F, the text is "BEGIN :RESULT
    // := PKG.F(:A, :B); END;". If several parameters are results, the last one is used.
    for (int i = 0; i < Params.Count(); ++i) {
        const TParam* p = Params[i];
        if (p->ParamType == ptResult) result = QLatin1Char(':') + p->Name + QStringLiteral(" := ");
        else args << QLatin1Char(':') + p->Name;
    }
    QString call = StoredProcName.trimmed();
    // Without arguments no parentheses are written.
    if (!args.isEmpty()) call += QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringLiteral("BEGIN ") + result + call + QStringLiteral("; END;");
}

void TStoredProc::Prepare() {
    if (StoredProcName.trimmed().isEmpty()) Raise(QStringLiteral("No stored procedure name"));
    TDatabase& db = OpenDatabase();
    const QString text = CallText();
    // The call is prepared again only when its text changes; DatabaseClosing drops it when the
    // connection goes.
    if (!stmt_ || preparedText_ != text) {
        stmt_.reset();
        stmt_ = db.Connection().Prepare(text);
        preparedText_ = text;
    }
}

void TStoredProc::UnPrepare() {
    stmt_.reset();
    preparedText_.clear();
}

void TStoredProc::ExecProc() {
    Prepare();
    std::vector<db::BoundParam> bound;
    for (int i = 0; i < Params.Count(); ++i) {
        const TParam* p = Params[i];
        db::BoundParam b;
        b.name = p->Name;
        // Output and result parameters are sent empty; the others are coerced by BindValue.
        b.value = p->ParamType == ptOutput || p->ParamType == ptResult ? Variant() : BindValue(*p);
        b.type = ToDriverType(p->DataType);
        b.direction = Direction(p->ParamType);
        bound.push_back(std::move(b));
    }
    try {
        stmt_->Execute(bound);
    } catch (...) {
        // A failing call closes the statement before the error propagates.
        stmt_->Close();
        throw;
    }
    // Non-input values come back into the parameters of the same name.
    for (const db::BoundParam& b : bound) {
        if (b.direction == db::ParamDirection::Input) continue;
        if (TParam* p = Params.FindParam(b.name)) p->SetValueRaw(b.value);
    }
    stmt_->Close();
}

void TStoredProc::DatabaseClosing() {
    Close();
    // The prepared call belongs to the closing connection, so it is dropped with its text.
    stmt_.reset();
    preparedText_.clear();
    if (attached_) attached_->UnregisterDataSet(this);
    attached_ = nullptr;
}

// A stored procedure runs only through ExecProc; opening it as a dataset always raises.
std::unique_ptr<TDataSet::RowSource> TStoredProc::OpenCursor(std::vector<TFieldDef>&) {
    Raise(QStringLiteral("Error creating cursor handle"));
}
