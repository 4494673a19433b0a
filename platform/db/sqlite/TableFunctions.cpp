// Pipelined functions as row sources: each registered TableFunction is an
// eponymous virtual table whose hidden columns take the call's arguments, so
// TABLE(pkg.fn(:n)) works wherever a table can stand.
#include "platform/db/sqlite/SqliteInternal.h"

namespace db::sqlite {

// Number of hidden argument columns each table function gets, so at most eight arguments can reach
// it; argument a is bit a of the idxNum mask that BestIndex builds and Filter reads.
constexpr int kMaxArgs = 8;

namespace {

// base comes first so the sqlite3_vtab pointer SQLite hands back can be cast to VTab; columns is
// the count of result columns, and the hidden ARG$ columns start at that index.
struct VTab {
    sqlite3_vtab base;
    VTabAux* aux;
    int columns;
};

// Filter fills rows with the function's whole result in one call; pos is the current row, and args
// keep the call's arguments so the hidden columns can report them.
struct Cursor {
    sqlite3_vtab_cursor base;
    std::vector<std::vector<Variant>> rows;
    std::vector<Variant> args;
    size_t pos = 0;
};

// A String of size 0 is declared VARCHAR2(4000); a Float with scale 2 and no precision becomes
// NUMBER(38,2). An unlisted type yields an empty string, which leaves that column without a
// declared type.
QString DeclType(const ColumnInfo& c) {
    switch (c.type) {
    case FieldType::String: return QStringLiteral("VARCHAR2(%1)").arg(c.size > 0 ? c.size : 4000);
    case FieldType::Integer: return QStringLiteral("NUMBER(9)");
    case FieldType::LargeInt: return QStringLiteral("NUMBER(18)");
    case FieldType::Float:
        return c.scale > 0 ? QStringLiteral("NUMBER(%1,%2)").arg(c.precision > 0 ? c.precision : 38).arg(c.scale)
                           : QStringLiteral("NUMBER");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case FieldType::Memo: return QStringLiteral("CLOB");
    case FieldType::Blob: return QStringLiteral("BLOB");
    case FieldType::Boolean: return QStringLiteral("NUMBER(1)");
    default: return QString();
    }
}

// With a three-column function, the declared table is the three upper-cased result columns
// followed by ARG$0 to ARG$7, so ARG$0 is column index 3.
int Connect(sqlite3* db, void* pAux, int, const char* const*, sqlite3_vtab** out, char**) {
    auto* aux = static_cast<VTabAux*>(pAux);
    QStringList cols;
    for (const ColumnInfo& c : aux->fn->columns) cols << QStringLiteral("\"%1\" %2").arg(c.name.toUpper(), DeclType(c));
    for (int i = 0; i < kMaxArgs; ++i) cols << QStringLiteral("\"ARG$%1\" HIDDEN").arg(i);
    QByteArray ddl = QStringLiteral("CREATE TABLE x(%1)").arg(cols.join(QStringLiteral(", "))).toUtf8();
    int rc = sqlite3_declare_vtab(db, ddl.constData());
    if (rc != SQLITE_OK) return rc;
    auto* v = new VTab{};
    v->aux = aux;
    v->columns = int(aux->fn->columns.size());
    *out = &v->base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* v) {
    delete reinterpret_cast<VTab*>(v);
    return SQLITE_OK;
}

// Each equality on a hidden column becomes an argument passed to Filter, numbered by argument
// position rather than by constraint order. For example, constraints on ARG$2 and ARG$0 give ARG$0
// argv slot 1, ARG$2 slot 2 and mask 5. Omit tells SQLite not to recheck those constraints itself.
int BestIndex(sqlite3_vtab* vt, sqlite3_index_info* info) {
    auto* v = reinterpret_cast<VTab*>(vt);
    int byArg[kMaxArgs];
    for (int& x : byArg) x = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const int arg = c.iColumn - v->columns;
        if (arg < 0 || arg >= kMaxArgs) continue;
        // An argument that cannot be passed yet: ask for another join order.
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ) return SQLITE_CONSTRAINT;
        byArg[arg] = i;
    }
    int mask = 0, next = 1;
    for (int a = 0; a < kMaxArgs; ++a) {
        if (byArg[a] < 0) continue;
        info->aConstraintUsage[byArg[a]].argvIndex = next++;
        info->aConstraintUsage[byArg[a]].omit = 1;
        mask |= 1 << a;
    }
    info->idxNum = mask;
    info->estimatedCost = 10;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new Cursor{};
    *out = &c->base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* c) {
    delete reinterpret_cast<Cursor*>(c);
    return SQLITE_OK;
}

// The arguments are rebuilt from the mask. With mask 5, last is 2, args gets three entries,
// args[0] comes from argv[0], args[1] stays null and args[2] comes from argv[1]. A thrown
// exception is kept in pendingError so the connection can rethrow it, and its text replaces any
// earlier error message.
int Filter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<Cursor*>(cur);
    auto* v = reinterpret_cast<VTab*>(cur->pVtab);
    c->args.clear();
    int k = 0, last = -1;
    for (int a = 0; a < kMaxArgs; ++a)
        if (idxNum & (1 << a)) last = a;
    c->args.resize(size_t(last + 1));
    for (int a = 0; a <= last; ++a)
        if ((idxNum & (1 << a)) && k < argc) c->args[size_t(a)] = SqliteToVariant(argv[k++]);
    c->pos = 0;
    try {
        c->rows = v->aux->fn->rows(*v->aux->conn, c->args);
    } catch (const Exception& e) {
        v->aux->conn->pendingError = std::current_exception();
        sqlite3_free(v->base.zErrMsg);
        v->base.zErrMsg = sqlite3_mprintf("%s", e.Message().toUtf8().constData());
        return SQLITE_ERROR;
    } catch (const std::exception& e) {
        v->aux->conn->pendingError = std::current_exception();
        sqlite3_free(v->base.zErrMsg);
        v->base.zErrMsg = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cur) {
    reinterpret_cast<Cursor*>(cur)->pos++;
    return SQLITE_OK;
}

// An empty result makes this true at once, so the query gets no rows.
int Eof(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<Cursor*>(cur);
    return c->pos >= c->rows.size();
}

// A hidden column returns the argument it was given, or null if none was passed; a row shorter
// than the declared columns reads as null past its end.
int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i) {
    auto* c = reinterpret_cast<Cursor*>(cur);
    auto* v = reinterpret_cast<VTab*>(cur->pVtab);
    if (i >= v->columns) {
        size_t a = size_t(i - v->columns);
        ResultVariant(ctx, a < c->args.size() ? c->args[a] : Variant());
        return SQLITE_OK;
    }
    const auto& row = c->rows[c->pos];
    ResultVariant(ctx, size_t(i) < row.size() ? row[size_t(i)] : Variant());
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out) {
    *out = sqlite3_int64(reinterpret_cast<Cursor*>(cur)->pos + 1);
    return SQLITE_OK;
}

// With no xCreate the module is eponymous only: it is queried by its module name and cannot be
// created with CREATE VIRTUAL TABLE. xDestroy reuses Disconnect because there is no stored table
// to drop.
sqlite3_module MakeModule() {
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr;  // eponymous only
    m.xConnect = Connect;
    m.xBestIndex = BestIndex;
    m.xDisconnect = Disconnect;
    m.xDestroy = Disconnect;
    m.xOpen = Open;
    m.xClose = Close;
    m.xFilter = Filter;
    m.xNext = Next;
    m.xEof = Eof;
    m.xColumn = Column;
    m.xRowid = Rowid;
    return m;
}

const sqlite3_module kModule = MakeModule();

}  // namespace

// The VTabAux reaches Connect as pAux. Its owner is keep, not SQLite, since no destructor is
// passed, so keep must outlive the module's use on this connection.
void RegisterTableFunction(SqliteConnection& c, const QString& name, const TableFunction* fn,
                           std::vector<std::unique_ptr<VTabAux>>& keep) {
    auto aux = std::make_unique<VTabAux>();
    aux->conn = &c;
    aux->name = name;
    aux->fn = fn;
    QByteArray module = TableFunctionModuleName(name).toUtf8();
    sqlite3_create_module_v2(c.db(), module.constData(), &kModule, aux.get(), nullptr);
    keep.push_back(std::move(aux));
}

}  // namespace db::sqlite
