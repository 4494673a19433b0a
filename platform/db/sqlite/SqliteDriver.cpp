/*
 * Implements the SQLite side of the database layer. It keeps a process-wide registry of C++
 * routines, maps SQLite errors to ORA-coded exceptions, converts values between Variant and
 * SQLite, and reads a catalog of tables, sequences and schemas from the database itself.
 * OpenConnection builds a SqliteConnection, runs the registered initializers and loads the
 * catalog. Prepare then looks up or translates the SQL and wraps it in a SqliteStatement, whose
 * Execute binds parameters and steps the statement. Writes, commits and rollbacks first drain the
 * connection's open cursors into memory. Any step failure goes through RaiseSqlite, which rethrows
 * an exception left by a C++ function before it looks at SQLite's own message.
 */
#include "platform/db/sqlite/SqliteInternal.h"
#include "platform/rtl/DateTime.h"
#include <QMap>
#include <cmath>

namespace db::sqlite {

Session::~Session() = default;

// ---------------------------------------------------------------- registry

struct Registry::Impl {
    // A scalar routine together with the result type that FindFunction reports to its caller.
    struct Fn {
        ScalarFunction fn;
        FieldType type;
    };
    // A procedure together with the mode of each of its arguments, by position.
    struct Proc {
        Procedure fn;
        std::vector<ArgMode> modes;
    };
    // Every key below is stored trimmed and upper-cased. Lookups only upper-case, so a name with
    // surrounding spaces is not found.
    QHash<QString, Fn> functions;
    QHash<QString, Proc> procedures;
    // Keyed by NormalizeBlockText, so block texts that normalize alike share one handler.
    QHash<QString, BlockHandler> blocks;
    QHash<QString, TableFunction> tableFunctions;
    // Run in registration order on every new connection by OpenConnection, before its catalog is
    // loaded.
    std::vector<std::function<void(Session&)>> initializers;
    QSet<QString> privateTables;
    // Link name to database file. AttachLink falls back to these when the connection has no entry
    // of its own.
    QHash<QString, QString> links;
};

Registry::Registry() : d(std::make_unique<Impl>()) {}

Registry& Registry::Instance() {
    // A function-local static is built on first use, and every connection shares this one
    // instance.
    static Registry r;
    return r;
}

void Registry::AddFunction(const QString& name, ScalarFunction fn, FieldType resultType) {
    // QHash::insert replaces an earlier routine of the same name, so the last registration wins.
    d->functions.insert(name.trimmed().toUpper(), {std::move(fn), resultType});
}

void Registry::AddProcedure(const QString& name, Procedure fn, std::vector<ArgMode> modes) {
    d->procedures.insert(name.trimmed().toUpper(), {std::move(fn), std::move(modes)});
}

void Registry::AddBlock(const QString& text, BlockHandler handler) {
    d->blocks.insert(NormalizeBlockText(text), std::move(handler));
}

void Registry::AddTableFunction(const QString& name, TableFunction fn) {
    d->tableFunctions.insert(name.trimmed().toUpper(), std::move(fn));
}

void Registry::AddConnectionInitializer(std::function<void(Session&)> init) {
    d->initializers.push_back(std::move(init));
}

void Registry::AddPrivateTable(const QString& name) { d->privateTables.insert(name.trimmed().toUpper()); }

void Registry::SetDatabaseLink(const QString& name, const QString& file) {
    d->links.insert(name.trimmed().toUpper(), file);
}

// Returns a pointer into the hash. It stays valid only while nothing is added, because QHash may
// rehash on insert. resultType is filled only on a hit.
const ScalarFunction* Registry::FindFunction(const QString& name, FieldType* resultType) const {
    auto it = d->functions.constFind(name.toUpper());
    if (it == d->functions.constEnd()) return nullptr;
    if (resultType) *resultType = it->type;
    return &it->fn;
}

const Procedure* Registry::FindProcedure(const QString& name, std::vector<ArgMode>* modes) const {
    auto it = d->procedures.constFind(name.toUpper());
    if (it == d->procedures.constEnd()) return nullptr;
    // The modes are copied out. The procedure itself is returned by pointer, under the same rule
    // as FindFunction.
    if (modes) *modes = it->modes;
    return &it->fn;
}

const BlockHandler* Registry::FindBlock(const QString& text) const {
    auto it = d->blocks.constFind(NormalizeBlockText(text));
    return it == d->blocks.constEnd() ? nullptr : &*it;
}

const TableFunction* Registry::FindTableFunction(const QString& name) const {
    auto it = d->tableFunctions.constFind(name.toUpper());
    return it == d->tableFunctions.constEnd() ? nullptr : &*it;
}

const std::vector<std::function<void(Session&)>>& Registry::Initializers() const { return d->initializers; }

bool Registry::IsPrivateTable(const QString& name) const { return d->privateTables.contains(name.toUpper()); }

// An unknown link gives an empty string, which AttachLink treats as "no file".
QString Registry::DatabaseLink(const QString& name) const { return d->links.value(name.toUpper()); }

// The names come back in their stored upper-case form, in no particular order.
QStringList Registry::FunctionNames() const { return d->functions.keys(); }
QStringList Registry::ProcedureNames() const { return d->procedures.keys(); }
QStringList Registry::TableFunctionNames() const { return d->tableFunctions.keys(); }

// ---------------------------------------------------------------- errors

void RaiseOra(int code, const QString& text) {
    // The code is zero-padded to five digits, so 904 becomes "ORA-00904: …". The numeric code
    // travels with the exception as well.
    throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), code);
}

// Copies the statement for error messages with the token after IDENTIFIED BY masked. For example,
// "CREATE USER U IDENTIFIED BY pw" becomes "CREATE USER U IDENTIFIED BY ***".
QString QuotedStatement(const QString& sql) {
    QString out;
    const std::vector<Token> toks = Tokenize(sql.trimmed());
    int state = 0;  // 1 after IDENTIFIED, 2 after IDENTIFIED BY
    for (const Token& t : toks) {
        // Whitespace and comments are copied and leave the state alone, so IDENTIFIED and BY may
        // be split across lines.
        if (t.IsTrivia()) {
            out += t.text;
            continue;
        }
        if (state == 2) {
            out += QStringLiteral("***");
            state = 0;
            continue;
        }
        // Any other word resets the state, so IDENTIFIED EXTERNALLY or a lone BY masks nothing.
        state = t.IsWord("IDENTIFIED") ? 1 : (state == 1 && t.IsWord("BY") ? 2 : 0);
        out += t.text;
    }
    return out;
}

namespace {

// Quotes each dotted part: T.C becomes "T"."C".
QString QuotedParts(const QString& dotted) {
    QStringList parts = dotted.split('.');
    for (QString& p : parts) p = '"' + p + '"';
    return parts.join('.');
}

// "ORA-01722: invalid number" at the start of a message gives its code.
int OraCode(const QString& msg) {
    // Needs "ORA-" plus five characters, which makes 9. "ORA-01722: invalid number" gives 1722,
    // and a non-numeric code gives -1.
    if (!msg.startsWith(QLatin1String("ORA-")) || msg.size() < 9) return -1;
    bool ok = false;
    int code = msg.mid(4, 5).toInt(&ok);
    return ok ? code : -1;
}

}  // namespace

// The checks run in a fixed order: pending C++ exception, lock conflict, an existing ORA code,
// then message patterns, and finally a generic error with code 0.
void SqliteConnection::RaiseSqlite(int rc, const QString& source) {
    // An exception thrown inside a SQL function by Guard wins over SQLite's generic "function
    // failed" text. It is cleared before the rethrow so that it is raised only once.
    if (pendingError) {
        std::exception_ptr e = pendingError;
        pendingError = nullptr;
        std::rethrow_exception(e);
    }
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    // The constructor turns on extended result codes. The low byte is the primary code, so for
    // example every BUSY variant maps to ORA-00054.
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        RaiseOra(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    int code = OraCode(msg);
    // A message that already starts with an ORA code, such as one set by a C++ function's
    // sqlite3_result_error, keeps its text and that code.
    if (code >= 0) throw EDatabaseError(msg, code);
    // Gives the rest of the message after the given prefix, trimmed. For "no such column: t.x"
    // this is "t.x", which becomes "T"."X".
    auto after = [&](const char* prefix) { return msg.mid(int(strlen(prefix))).trimmed(); };
    if (msg.startsWith(QLatin1String("no such table:")) || msg.startsWith(QLatin1String("no such view:")))
        RaiseOra(942, QStringLiteral("table or view does not exist"));
    if (msg.startsWith(QLatin1String("no such column:")))
        RaiseOra(904, QStringLiteral("%1: invalid identifier").arg(QuotedParts(after("no such column:").toUpper())));
    if (msg.startsWith(QLatin1String("no such function:")))
        RaiseOra(904, QStringLiteral("%1: invalid identifier").arg(QuotedParts(after("no such function:").toUpper())));
    if (msg.startsWith(QLatin1String("UNIQUE constraint failed:")) || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        QString what = after("UNIQUE constraint failed:");
        // When the text after the prefix is empty, the whole SQLite message is shown instead.
        if (what.isEmpty()) what = msg;
        RaiseOra(1, QStringLiteral("unique constraint (%1) violated").arg(what));
    }
    if (msg.startsWith(QLatin1String("NOT NULL constraint failed:")))
        RaiseOra(1400, QStringLiteral("cannot insert NULL into (%1)").arg(QuotedParts(after("NOT NULL constraint failed:"))));
    if (msg.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        RaiseOra(2291, QStringLiteral("integrity constraint violated - parent key not found"));
    if (msg.startsWith(QLatin1String("CHECK constraint failed:")))
        RaiseOra(2290, QStringLiteral("check constraint (%1) violated").arg(after("CHECK constraint failed:")));
    // This is a substring test, so any SQLite message containing "already exists" becomes
    // ORA-00955.
    if (msg.contains(QLatin1String("already exists")))
        RaiseOra(955, QStringLiteral("name is already used by an existing object"));
    if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input")))
        RaiseOra(900, QStringLiteral("invalid SQL statement (%1) in: %2").arg(msg, QuotedStatement(source)));
    // Unmatched errors keep SQLite's text and the masked source statement, and carry code 0.
    throw EDatabaseError(QStringLiteral("%1 in: %2").arg(msg, QuotedStatement(source)), 0);
}

// ---------------------------------------------------------------- values

bool IsNumberType(FieldType t) {
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float;
}
bool IsDateType(FieldType t) { return t == FieldType::Date || t == FieldType::DateTime; }

// Parses a declared type such as "NUMBER(10,2)": the base is NUMBER, p is 10 and s is 2. The
// out-parameters are optional and are always written when given.
FieldType TypeFromDecl(const QString& declIn, int* size, int* precision, int* scale) {
    QString decl = declIn.trimmed().toUpper();
    int p = -1, s = -1;
    int open = decl.indexOf('(');
    QString base = open < 0 ? decl : decl.left(open).trimmed();
    if (open >= 0) {
        QString args = decl.mid(open + 1);
        args.truncate(args.indexOf(')') < 0 ? args.size() : args.indexOf(')'));
        QStringList parts = args.split(',');
        bool ok = false;
        // Only the first word of the first argument counts, so "VARCHAR2(30 CHAR)" gives p = 30. A
        // non-numeric value leaves p at -1.
        p = parts.value(0).trimmed().split(' ').value(0).toInt(&ok);
        if (!ok) p = -1;
        // A scale that is not a number reads as 0, because toInt returns 0 on failure.
        if (parts.size() > 1) s = parts.value(1).trimmed().toInt();
    }
    // Size is set only for CHAR types. Every other type reports 0.
    if (size) *size = 0;
    if (precision) *precision = p < 0 ? 0 : p;
    if (scale) *scale = s < 0 ? 0 : s;
    if (base.isEmpty()) return FieldType::Unknown;
    if (base == QLatin1String("DATE")) return FieldType::Date;
    if (base.startsWith(QLatin1String("TIMESTAMP"))) return FieldType::DateTime;
    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        // Unspecified or zero scale with a precision picks an integer type: NUMBER(5) is Integer,
        // NUMBER(12) is LargeInt and NUMBER(20) is Float. NUMBER alone or NUMBER(10,2) is Float.
        if (p > 0 && s <= 0) return p <= 9 ? FieldType::Integer : (p <= 18 ? FieldType::LargeInt : FieldType::Float);
        return FieldType::Float;
    }
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("SMALLINT"))
        return FieldType::Integer;
    if (base == QLatin1String("BIGINT")) return FieldType::LargeInt;
    // "LONG RAW" does not equal "LONG", so it is not caught here. It falls through to the RAW test
    // and becomes Blob.
    if (base.contains(QLatin1String("CLOB")) || base == QLatin1String("LONG") || base == QLatin1String("TEXT"))
        return FieldType::Memo;
    if (base.contains(QLatin1String("CHAR"))) {
        // CHAR without a length counts as size 1, and "VARCHAR2(30)" gives 30.
        if (size) *size = p < 0 ? 1 : p;
        return FieldType::String;
    }
    if (base.contains(QLatin1String("BLOB")) || base.contains(QLatin1String("RAW"))) return FieldType::Blob;
    if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base.startsWith(QLatin1String("DOUBLE")) ||
        base == QLatin1String("BINARY_DOUBLE") || base == QLatin1String("BINARY_FLOAT"))
        return FieldType::Float;
    if (base == QLatin1String("BOOLEAN")) return FieldType::Boolean;
    return FieldType::Unknown;
}

namespace {
// Short plain-ASCII text (codes, names, flags) goes through a stack buffer:
// SQLite copies it anyway, so no UTF-8 copy on the heap.
void BindText(sqlite3_stmt* st, int i, const QString& s) {
    constexpr qsizetype kShort = 256;
    const qsizetype n = s.size();
    if (n <= kShort) {
        char buf[kShort];
        const QChar* p = s.constData();
        qsizetype k = 0;
        // Stops at the first character at or above 0x80. Only an all-ASCII string of at most 256
        // characters takes the buffer path.
        for (; k < n && p[k].unicode() < 0x80; ++k) buf[k] = char(p[k].unicode());
        if (k == n) {
            // SQLITE_TRANSIENT makes SQLite copy buf before returning, so the stack buffer may end
            // right after this call.
            sqlite3_bind_text64(st, i, buf, sqlite3_uint64(n), SQLITE_TRANSIENT, SQLITE_UTF8);
            return;
        }
    }
    QByteArray u = s.toUtf8();
    sqlite3_bind_text64(st, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}
}  // namespace

void BindValue(sqlite3_stmt* st, int i, const Variant& v) {
    // The common kinds first, without conversions.
    switch (v.typeId()) {
    // The first switch handles the common kinds directly. A null Variant of these kinds would bind
    // its zero or empty value here, and an empty QString binds NULL.
    case QMetaType::Int: sqlite3_bind_int64(st, i, *static_cast<const int*>(v.constData())); return;
    case QMetaType::LongLong: sqlite3_bind_int64(st, i, *static_cast<const qlonglong*>(v.constData())); return;
    case QMetaType::Double: sqlite3_bind_double(st, i, *static_cast<const double*>(v.constData())); return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isEmpty()) {
            sqlite3_bind_null(st, i);  // Oracle has no empty text
            return;
        }
        BindText(st, i, s);
        return;
    }
    default: break;
    }
    // From here on, every kind goes through VarIsNull first.
    if (VarIsNull(v)) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    // Every integer kind binds as a 64-bit integer through toLongLong.
    case QMetaType::ULongLong: sqlite3_bind_int64(st, i, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); return;
    // Dates and times bind as day numbers from DateTimeFromQt and DateFromQt. A bare time binds as
    // a fraction of a day, so 12:00 becomes 0.5.
    case QMetaType::QDateTime: sqlite3_bind_double(st, i, DateTimeFromQt(v.toDateTime())); return;
    case QMetaType::QDate: sqlite3_bind_double(st, i, DateFromQt(v.toDate())); return;
    case QMetaType::QTime: sqlite3_bind_double(st, i, v.toTime().msecsSinceStartOfDay() / 86400000.0); return;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT is needed because b is a local copy that ends with this block.
        sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: break;
    }
    // Any other kind binds as its toString text, and empty text binds as NULL.
    QString s = v.toString();
    if (s.isEmpty()) {
        sqlite3_bind_null(st, i);  // Oracle has no empty text
        return;
    }
    BindText(st, i, s);
}

namespace {
Variant DateValue(double d) { return Variant(DateTimeToQt(d)); }
}  // namespace

// The declared field type steers the conversion. Storage that does not fit the type, such as TEXT
// in a Date column, falls through to the raw storage class below. NULL is always an empty Variant.
Variant ColumnValue(sqlite3_stmt* st, int col, FieldType type) {
    const int ct = sqlite3_column_type(st, col);
    if (ct == SQLITE_NULL) return Variant();
    switch (type) {
    case FieldType::Date:
    case FieldType::DateTime:
        // Numeric storage in a date column is a day number and becomes a Qt date-time.
        if (ct == SQLITE_INTEGER || ct == SQLITE_FLOAT) return DateValue(sqlite3_column_double(st, col));
        break;
    case FieldType::Integer:
    case FieldType::LargeInt:
        if (ct == SQLITE_INTEGER) return Variant(qint64(sqlite3_column_int64(st, col)));
        if (ct == SQLITE_FLOAT) {
            double d = sqlite3_column_double(st, col);
            // A whole-valued float in an integer column becomes qint64, so 3.0 gives 3 while 3.5
            // stays a double. The 9e18 bound keeps the cast inside the qint64 range.
            if (d == std::floor(d) && std::fabs(d) < 9e18) return Variant(qint64(d));
            return Variant(d);
        }
        break;
    case FieldType::Float:
    case FieldType::Boolean:
        // Booleans read as numbers, not as bool, so 1 becomes 1.0.
        if (ct == SQLITE_INTEGER || ct == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, col));
        break;
    case FieldType::String:
    case FieldType::Memo:
        // Text columns always read as text. SQLite renders a stored integer 42 as "42".
        return Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                         sqlite3_column_bytes(st, col)));
    default: break;
    }
    switch (ct) {
    case SQLITE_INTEGER: return Variant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, col));
    case SQLITE_BLOB:
        return Variant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
    default:
        return Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                         sqlite3_column_bytes(st, col)));
    }
}

// Converts by storage class only. There is no declared type here, so dates arrive as plain
// numbers.
Variant SqliteToVariant(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Variant();
    case SQLITE_INTEGER: return Variant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return Variant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return Variant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

void ResultVariant(sqlite3_context* ctx, const Variant& v) {
    // An empty result string becomes NULL, the same rule BindValue applies.
    if (VarIsNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_result_int(ctx, v.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short: sqlite3_result_int64(ctx, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_result_double(ctx, v.toDouble()); return;
    case QMetaType::QDateTime: sqlite3_result_double(ctx, DateTimeFromQt(v.toDateTime())); return;
    case QMetaType::QDate: sqlite3_result_double(ctx, DateFromQt(v.toDate())); return;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        sqlite3_result_blob64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: break;
    }
    // Kinds not listed above, QTime among them, go out as their toString text.
    QString s = v.toString();
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    QByteArray u = s.toUtf8();
    sqlite3_result_text64(ctx, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ---------------------------------------------------------------- catalog

void Catalog::Load(sqlite3* db) {
    // Rebuilds everything from scratch. schemaVersion is read first so that Cat can later tell
    // whether the schema has changed since this load.
    tables.clear();
    byBareName.clear();
    schemas.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr);
    if (st && sqlite3_step(st) == SQLITE_ROW) schemaVersion = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // The LEFT JOIN keeps a table or view that yields no column rows as a single row with NULL
    // column fields. ORDER BY p.cid keeps columns in declaration order.
    const char* q =
        "SELECT m.name, m.type, p.name, p.type FROM "
        "(SELECT name, type FROM sqlite_temp_master WHERE type IN ('table','view') UNION "
        " SELECT name, type FROM sqlite_master WHERE type IN ('table','view')) m "
        "LEFT JOIN pragma_table_info(m.name) p ORDER BY m.name, p.cid";
    st = nullptr;
    if (sqlite3_prepare_v2(db, q, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            // SQLite's own objects and the driver's ORA$ tables are left out. DUAL is kept.
            if (name.startsWith(QLatin1String("sqlite_")) || name.startsWith(QLatin1String("ORA$"))) continue;
            const QString key = name.toUpper();
            TableInfo& t = tables[key];
            // The first row of a name fills in its stored spelling, its kind and its bare-name
            // entry. Later rows only add columns.
            if (t.stored.isEmpty()) {
                t.stored = name;
                t.view = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "view") == 0;
                int dot = key.lastIndexOf('.');
                // A dotted stored name such as "HR.EMP" is listed under its bare name EMP, and HR
                // is added to schemas. dot > 0 keeps a leading dot from making an empty schema.
                byBareName[dot < 0 ? key : key.mid(dot + 1)] << name;
                if (dot > 0) schemas.insert(key.left(dot));
            }
            if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
                QString col = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))).toUpper();
                // A column already seen for this key is skipped, so each name appears once in
                // columns, in first-seen order.
                if (!t.types.contains(col)) {
                    t.columns << col;
                    t.types.insert(col, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))));
                }
            }
        }
    }
    sqlite3_finalize(st);
    for (auto& list : byBareName) list.removeDuplicates();
    privateTables.clear();
    st = nullptr;
    // If ORA$PRIVATE is missing, the prepare fails and privateTables stays empty. The same holds
    // for sequences below.
    if (sqlite3_prepare_v2(db, "SELECT NAME FROM \"ORA$PRIVATE\"", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            privateTables.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toUpper());
    }
    sqlite3_finalize(st);
    sequences.clear();
    st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT NAME FROM \"ORA$SEQUENCES\"", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sequences << name;
            int dot = name.lastIndexOf('.');
            if (dot > 0) schemas.insert(name.left(dot).toUpper());
        }
    }
    sqlite3_finalize(st);
    const Registry& r = Registry::Instance();
    // Dotted registry names such as "PKG.F" add their part before the first dot to the known
    // schemas.
    for (const QStringList& names : {r.FunctionNames(), r.ProcedureNames(), r.TableFunctionNames()}) {
        for (const QString& n : names) {
            int dot = n.indexOf('.');
            if (dot > 0) schemas.insert(n.left(dot));
        }
    }
    loaded = true;
}

const TableInfo* Catalog::Find(const QString& stored) const {
    // Case-insensitive: "emp" and "EMP" find the same entry.
    auto it = tables.constFind(stored.toUpper());
    return it == tables.constEnd() ? nullptr : &*it;
}

// ---------------------------------------------------------------- statement

Translation::~Translation() {
    // Finalizes the translation's shared prepared statement, which SqliteStatement borrows rather
    // than owns.
    if (stmt) sqlite3_finalize(stmt);
}

namespace {

// A cursor over one Translation. An Action kind runs its C++ handler. Any other kind borrows the
// translation's prepared statement, or prepares a private copy when that one is busy, and steps
// it. Rows come live from SQLite until Drain copies the rest into buffer_. While a row is waiting,
// the statement sits in the connection's openCursors so that writes and transaction ends can drain
// it.
class SqliteStatement : public Statement, public OpenCursor {
public:
    SqliteStatement(std::shared_ptr<SqliteConnection> c, std::shared_ptr<Translation> tr)
        : c_(std::move(c)), tr_(std::move(tr)) {}
    ~SqliteStatement() override {
        // Leaving openCursors before releasing means DrainCursors never reaches a destroyed
        // statement.
        c_->openCursors.remove(this);
        ReleaseStmt();
    }

    void Drain() override {
        // Skipped while this statement is inside its own sqlite3_step, for example when a function
        // it runs triggers a drain. Also skipped when already drained or when no row is waiting.
        if (!st_ || stepping_ || drained_ || (!hasRow_ && !pending_)) return;
        const int n = sqlite3_column_count(st_);
        auto row = [&] {
            std::vector<Variant> r;
            r.reserve(size_t(n));
            for (int i = 0; i < n; ++i) r.push_back(ColumnValue(st_, i, (*types_)[size_t(i)]));
            buffer_.push_back(std::move(r));
        };
        // The row already stepped to comes first, at buffer_[0], so that Value and Next carry on
        // from where the live cursor stood.
        buffer_.clear();
        row();
        int rc;
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) row();
        // Resetting ends the read. The buffered rows stay, and if a step failed, the error is
        // raised after them.
        Reset();
        drained_ = true;
        bufPos_ = 0;
        c_->openCursors.remove(this);
        if (rc != SQLITE_DONE) c_->RaiseSqlite(rc, tr_->source);
    }

    QStringList ParamNames() const override { return tr_->paramNames; }
    bool IsQuery() const override { return tr_->kind == Kind::Query; }

    void Execute(std::vector<BoundParam>& params) override {
        // Clears the previous run's cursor state, so Execute may be called again on the same
        // object.
        hasRow_ = pending_ = false;
        drained_ = false;
        buffer_.clear();
        changes_ = 0;
        // A write reads the open queries to their end first, so they keep the rows
        // they had (as on Oracle) and an autocommitted write is not held back.
        // A block is no write itself: its statements drain as they run.
        if ((tr_->kind == Kind::Dml || tr_->kind == Kind::Ddl) && !c_->openCursors.isEmpty()) c_->DrainCursors(this);
        // Drops any stale exception from an earlier failed call, so that RaiseSqlite rethrows only
        // one set during this run.
        c_->pendingError = nullptr;
        if (tr_->kind == Kind::Action) {
            tr_->action(*c_, *tr_, params);
            return;
        }
        AcquireStmt();
        Reset();
        const int n = int(tr_->binds.size());
        // SlotParams raises ORA-01008 if a slot has no matching parameter, before anything is
        // bound.
        const int* slotParam = n ? SlotParams(params) : nullptr;
        for (int i = 0; i < n; ++i) {
            const Slot& s = tr_->binds[size_t(i)];
            const BoundParam* p = &params[size_t(slotParam[i])];
            // Text meets a DATE or NUMBER column, or was bound declaring such a type.
            FieldType target = s.target;
            if (target == FieldType::Unknown && (IsDateType(p->type) || IsNumberType(p->type))) target = p->type;
            // Other targets take text as it is (an empty one is Null either way).
            if ((IsDateType(target) || IsNumberType(target)) && p->value.typeId() == QMetaType::QString)
                BindValue(st_, i + 1, ConvertForTarget(p->value, target, c_->Nls()));
            else
                BindValue(st_, i + 1, p->value);
        }
        stepping_ = true;
        stepped_ = true;
        int rc = sqlite3_step(st_);
        stepping_ = false;
        if (rc == SQLITE_ROW) {
            // A query keeps its first row waiting, to be handed out by the first Next.
            pending_ = true;
        } else if (rc != SQLITE_DONE) {
            Reset();
            c_->RaiseSqlite(rc, tr_->source);
        } else {
            changes_ = sqlite3_changes64(c_->db());
            // DDL clears the catalog and the translation cache. tr_ still holds this translation,
            // so it outlives the clearing.
            if (tr_->kind == Kind::Ddl) c_->InvalidateCatalog();
        }
        // A non-query that returns rows is stepped to its end, so that its change count is final
        // before it is read.
        if (tr_->kind != Kind::Query && rc == SQLITE_ROW) {
            while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {}
            pending_ = false;
            if (rc != SQLITE_DONE) {
                Reset();
                c_->RaiseSqlite(rc, tr_->source);
            }
            changes_ = sqlite3_changes64(c_->db());
        }
        if (tr_->kind != Kind::Query) Reset();
        // Types are resolved here while a first row may be at hand, so its storage classes can
        // fill gaps.
        if (types_->empty()) ResolveTypes();
        // Only a statement with a row waiting becomes an open cursor that later writes must drain.
        if (pending_) c_->openCursors.insert(this);
    }

    // Only a query reports columns. A non-query's statement has been reset, and an Action has
    // none.
    int ColumnCount() const override { return st_ && tr_->kind == Kind::Query ? sqlite3_column_count(st_) : 0; }

    ColumnInfo Column(int i) const override {
        ColumnInfo ci;
        if (!st_ || i < 0 || i >= ColumnCount()) return ci;
        ci.name = QString::fromUtf8(sqlite3_column_name(st_, i));
        const char* decl = sqlite3_column_decltype(st_, i);
        // The size, precision and scale come from the declared type alone. The field type comes
        // from the resolved types, which may also use hints or the first row.
        if (decl) TypeFromDecl(QString::fromUtf8(decl), &ci.size, &ci.precision, &ci.scale);
        if (types_->empty()) const_cast<SqliteStatement*>(this)->ResolveTypes();
        ci.type = size_t(i) < types_->size() ? (*types_)[size_t(i)] : FieldType::Unknown;
        return ci;
    }

    bool Next() override {
        // After a drain, the first Next hands out buffer_[0] and later ones advance bufPos_. With
        // 3 buffered rows, three calls return true and the fourth returns false.
        if (drained_) {
            if (pending_) {
                pending_ = false;
                hasRow_ = true;
                return !buffer_.empty();
            }
            if (hasRow_ && bufPos_ + 1 < buffer_.size()) {
                ++bufPos_;
                return true;
            }
            hasRow_ = false;
            return false;
        }
        if (pending_) {
            pending_ = false;
            hasRow_ = true;
            return true;
        }
        // No live row left means the cursor is finished. Calling again does not step a reset
        // statement.
        if (!st_ || !hasRow_) return false;
        stepping_ = true;
        stepped_ = true;
        int rc = sqlite3_step(st_);
        stepping_ = false;
        if (rc == SQLITE_ROW) return true;
        hasRow_ = false;
        // At the end of the rows, the cursor leaves openCursors and resets, so it holds no read
        // open.
        c_->openCursors.remove(this);
        Reset();
        if (rc != SQLITE_DONE) c_->RaiseSqlite(rc, tr_->source);
        return false;
    }

    Variant Value(int column) const override {
        // Without a current row, or with an out-of-range column, the result is an empty Variant.
        if (!hasRow_ || column < 0 || size_t(column) >= types_->size()) return Variant();
        if (drained_) return bufPos_ < buffer_.size() ? buffer_[bufPos_][size_t(column)] : Variant();
        return ColumnValue(st_, column, (*types_)[size_t(column)]);
    }

    qint64 RowsAffected() const override { return changes_; }

    // Keeps the prepared statement and only resets it, so Execute can run again. The destructor
    // releases it.
    void Close() override {
        hasRow_ = pending_ = drained_ = false;
        buffer_.clear();
        c_->openCursors.remove(this);
        if (st_) Reset();
    }

private:
    void AcquireStmt() {
        // A statement is acquired once per object and kept across executions.
        if (st_) return;
        // The translation's statement is used unless another cursor has it. In that case, for
        // example the same SQL open twice, a private copy is prepared.
        if (tr_->stmt && !tr_->stmtInUse) {
            st_ = tr_->stmt;
            tr_->stmtInUse = true;
            owns_ = false;
            return;
        }
        QByteArray sql = tr_->sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(c_->db(), sql.constData(), int(sql.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            c_->RaiseSqlite(rc, tr_->source);
        }
        // A successful prepare with no statement means the text held only whitespace or comments.
        // That becomes ORA-00900.
        if (!st) RaiseOra(900, QStringLiteral("invalid SQL statement: %1").arg(QuotedStatement(tr_->source)));
        // The first statement prepared for a translation is handed to it for reuse, and is not
        // owned here. Only a second, concurrent copy is finalized by ReleaseStmt.
        if (!tr_->stmt) {
            tr_->stmt = st;
            tr_->stmtInUse = true;
            owns_ = false;
        } else {
            owns_ = true;
        }
        st_ = st;
    }

    void ReleaseStmt() {
        if (!st_) return;
        if (owns_) {
            sqlite3_finalize(st_);
        } else {
            Reset();  // back to the translation ready to run
            tr_->stmtInUse = false;
        }
        st_ = nullptr;
        stepped_ = false;
    }

    // Resets only a statement that ran since its last reset.
    void Reset() {
        if (!stepped_) return;
        sqlite3_reset(st_);
        stepped_ = false;
    }

    // The bound value of each slot, by position in params. Names compare
    // without case and the first value of a name wins; the mapping is kept
    // for as long as the list brings the same names.
    const int* SlotParams(const std::vector<BoundParam>& params) {
        Translation& tr = *tr_;
        // Parameters compare by size first, then by shared data pointer. An implicitly shared
        // QString of the same text takes the pointer test.
        bool same = tr.slotParamKnown && tr.boundNames.size() == params.size();
        for (size_t j = 0; same && j < params.size(); ++j) {
            QString& a = tr.boundNames[j];
            const QString& b = params[j].name;
            if (a.size() != b.size()) {
                same = false;
            } else if (a.constData() != b.constData()) {
                same = a == b;
                if (same) a = b;  // the caller's copy: the next run compares pointers
            }
        }
        // A mapping that differs in any name is rebuilt from scratch below.
        if (same) return tr.slotParam.data();
        std::vector<int> map(tr.binds.size(), -1);
        for (size_t i = 0; i < tr.binds.size(); ++i) {
            const QString& name = tr.binds[i].name;
            for (size_t j = 0; j < params.size(); ++j) {
                // The first case-insensitive match wins. Extra parameters that no slot uses are
                // allowed.
                if (params[j].name.compare(name, Qt::CaseInsensitive) == 0) {
                    map[i] = int(j);
                    break;
                }
            }
            // An unmatched slot throws before the new mapping is stored, so the next run tries
            // again.
            if (map[i] < 0) RaiseOra(1008, QStringLiteral("not all variables bound"));
        }
        tr.boundNames.clear();
        tr.boundNames.reserve(params.size());
        for (const BoundParam& b : params) tr.boundNames.push_back(b.name);
        tr.slotParam = std::move(map);
        tr.slotParamKnown = true;
        return tr.slotParam.data();
    }

    void ResolveTypes() {
        // Only queries resolve types, and only once a statement has been acquired.
        if (!st_ || tr_->kind != Kind::Query) return;
        // Once a translation has its types, every later cursor on it points at them instead of
        // resolving again.
        if (tr_->typesKnown) {
            types_ = &tr_->types;
            return;
        }
        const int n = sqlite3_column_count(st_);
        bool known = true;
        own_.assign(size_t(n), FieldType::Unknown);
        types_ = &own_;
        for (int i = 0; i < n; ++i) {
            FieldType t = FieldType::Unknown;
            const char* decl = sqlite3_column_decltype(st_, i);
            if (decl) t = TypeFromDecl(QString::fromUtf8(decl));
            // The order is declared type, then the translation's hint by column name, then the
            // storage class of the waiting first row. For "SELECT 1+1", the INTEGER storage of the
            // first row gives Float.
            if (t == FieldType::Unknown) t = tr_->hints.value(QString::fromUtf8(sqlite3_column_name(st_, i)), FieldType::Unknown);
            if (t == FieldType::Unknown && pending_) {
                switch (sqlite3_column_type(st_, i)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT: t = FieldType::Float; break;
                case SQLITE_BLOB: t = FieldType::Blob; break;
                case SQLITE_TEXT: t = FieldType::String; break;
                default: break;
                }
            }
            if (t == FieldType::Unknown) known = false;
            own_[size_t(i)] = t;
        }
        // Incomplete types found without a row stay local to this cursor, so a later run with a
        // row may complete them. Types taken from a first row are kept even when some stay
        // Unknown.
        if (known || pending_) {
            tr_->types = own_;
            tr_->typesKnown = true;
            types_ = &tr_->types;
        }
    }

    std::shared_ptr<SqliteConnection> c_;
    std::shared_ptr<Translation> tr_;
    sqlite3_stmt* st_ = nullptr;
    // True only for a private copy, which ReleaseStmt finalizes. A borrowed statement goes back to
    // the translation.
    bool owns_ = false;
    // A row has been stepped to but not yet handed out by Next.
    bool pending_ = false;
    // Value may read a current row.
    bool hasRow_ = false;
    qint64 changes_ = 0;
    std::vector<FieldType> own_;
    // It points at own_ until the translation holds a complete set, then at the translation's
    // vector.
    const std::vector<FieldType>* types_ = &own_;  // the translation's once known
    // Set only across a sqlite3_step, so Drain can tell that it was reached from inside this
    // statement's own step.
    bool stepping_ = false;
    bool stepped_ = false;  // stepped since the last reset
    // Rows now come from buffer_ at bufPos_ instead of the live statement.
    bool drained_ = false;
    std::vector<std::vector<Variant>> buffer_;
    size_t bufPos_ = 0;
};

int StableUid(const QString& user) {
    // 32-bit FNV-1a over the UTF-16 code units of the user name. The modulo and offset put the
    // result in the range 100 to 90099.
    quint32 h = 2166136261u;
    for (QChar ch : user) {
        h ^= ch.unicode();
        h *= 16777619u;
    }
    return int(h % 90000u) + 100;
}

}  // namespace

// ---------------------------------------------------------------- connection

SqliteConnection::SqliteConnection(const QHash<QString, QString>& params) : params_(params) {
    // An empty or missing SERVER NAME opens a private in-memory database.
    QString file = params.value(QStringLiteral("SERVER NAME"));
    if (file.isEmpty()) file = QStringLiteral(":memory:");
    user_ = params.value(QStringLiteral("USER NAME")).trimmed().toUpper();
    bool ok = false;
    uid_ = params.value(QStringLiteral("USER ID")).toInt(&ok);
    // A missing or non-numeric USER ID falls back to the hash of the upper-cased user name, so one
    // name always gets the same id.
    if (!ok) uid_ = StableUid(user_);
    // SQLITE_OPEN_NOMUTEX puts the handle in multi-thread mode, so one connection must not be used
    // by two threads at once.
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may return a handle even when the open fails. It is read for the message and then
        // closed before ORA-12154 is raised.
        QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        RaiseOra(12154, QStringLiteral("TNS:could not resolve the connect identifier specified (%1: %2)").arg(file, msg));
    }
    // RaiseSqlite relies on extended codes for its SQLITE_CONSTRAINT_PRIMARYKEY test.
    sqlite3_extended_result_codes(db_, 1);
    int timeout = params.value(QStringLiteral("BUSY TIMEOUT")).toInt(&ok);
    // A missing or non-numeric BUSY TIMEOUT waits 5000 ms on a locked database before SQLITE_BUSY,
    // which becomes ORA-00054.
    sqlite3_busy_timeout(db_, ok ? timeout : 5000);
    if (file != QLatin1String(":memory:") && !file.startsWith(QLatin1String("file::memory:")))
        Run("PRAGMA journal_mode=WAL");
    Run("PRAGMA trusted_schema=1");
    Run("PRAGMA case_sensitive_like=1");  // Oracle's LIKE tells the cases apart
    // The SQL functions are registered before any statement that may call them.
    RegisterDriverFunctions(*this);
#if ORVEX_HAVE_ORACLE_FUNCTIONS
    RegisterOracleFunctions(db_, &nls_);
#endif
    // The driver's own objects, created once per database file.
    sqlite3_stmt* st = nullptr;
    int have = 0;
    if (sqlite3_prepare_v2(db_,
                           "SELECT count(*) FROM sqlite_master WHERE name IN ('DUAL','ORA$SEQUENCES','ORA$PRIVATE')",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        have = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // A count below 3 means at least one of the three objects is missing. IF NOT EXISTS makes
    // creating all of them again harmless.
    if (have < 3) {
        Run("CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1))");
        // DUAL gets its single 'X' row only when it is empty, so opening again does not add rows.
        Run("INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)");
        Run("CREATE TABLE IF NOT EXISTS \"ORA$SEQUENCES\" (NAME TEXT PRIMARY KEY, VAL INTEGER NOT NULL, "
            "INCR INTEGER NOT NULL)");
        Run("CREATE TABLE IF NOT EXISTS \"ORA$PRIVATE\" (NAME TEXT PRIMARY KEY)");
    }
}

SqliteConnection::~SqliteConnection() {
    // The cache is cleared first so that its translations can finalize their statements.
    // sqlite3_close_v2 then defers the close while any statement is still unfinalized.
    ClearCache();
    for (sqlite3_stmt* s : seqStmts_) sqlite3_finalize(s);
    seqStmts_.clear();
    if (db_) sqlite3_close_v2(db_);
}

void SqliteConnection::Run(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    // The error text is freed either way. RaiseSqlite reads the message from sqlite3_errmsg
    // instead.
    sqlite3_free(err);
    if (rc != SQLITE_OK) RaiseSqlite(rc, QString::fromUtf8(sql));
}

void SqliteConnection::RunChecked(const QString& sql) { Run(sql.toUtf8().constData()); }

void SqliteConnection::ClearCache() {
    lastTr_.reset();
    lastSql_.clear();
    cache_.clear();
}

std::shared_ptr<Translation> SqliteConnection::Translated(const QString& sql) {
    // A one-entry fast path: the same string object matches on its data pointer, and an equal copy
    // matches on content.
    if (lastTr_ && sql.size() == lastSql_.size()) {
        if (sql.constData() == lastSql_.constData()) return lastTr_;
        if (sql == lastSql_) {
            // Taking the caller's copy makes the next call with that copy match on the pointer.
            lastSql_ = sql;  // the caller's copy: the next look-up compares pointers
            return lastTr_;
        }
    }
    auto it = cache_.constFind(sql);
    std::shared_ptr<Translation> tr;
    if (it != cache_.constEnd()) {
        tr = *it;
    } else {
        tr = Translate(*this, sql);
        ++translations_;
        // Past 2000 entries, the whole cache, including the last entry, is dropped before the new
        // translation goes in.
        if (cache_.size() > 2000) ClearCache();
        cache_.insert(sql, tr);
    }
    lastSql_ = sql;
    lastTr_ = tr;
    return tr;
}

Catalog& SqliteConnection::Cat() {
    if (catalog_.loaded) {
        // Another connection may have changed the schema since.
        sqlite3_stmt* st = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (version != catalog_.schemaVersion) {
            // Another connection (or a backup into this one) changed the schema.
            catalog_.loaded = false;
            // Translations built against the old schema are dropped along with the catalog.
            ClearCache();
        }
    }
    if (!catalog_.loaded) {
        catalog_.Load(db_);
        // Tables marked private in the registry join those listed in ORA$PRIVATE before their TEMP
        // copies are made.
        for (const QString& t : catalog_.tables.keys())
            if (Registry::Instance().IsPrivateTable(t)) catalog_.privateTables.insert(t);
        EnsurePrivateTables();
    }
    return catalog_;
}

void SqliteConnection::InvalidateCatalog() {
    catalog_.loaded = false;
    ClearCache();
}

std::unique_ptr<Statement> SqliteConnection::Prepare(const QString& sql) {
    // shared_from_this requires that the connection is owned by a shared_ptr, as OpenConnection
    // ensures. Each statement keeps its connection alive.
    return std::make_unique<SqliteStatement>(shared_from_this(), Translated(sql));
}

void SqliteConnection::StartTransaction() {
    // A transaction that is already open, including one with earlier writes, is refused with
    // ORA-01453.
    if (!sqlite3_get_autocommit(db_)) RaiseOra(1453, QStringLiteral("SET TRANSACTION must be first statement of transaction"));
    Run("BEGIN");
}

void SqliteConnection::SqlCommit() {
    // generation is raised on every call, even when there is nothing to commit.
    ++generation;
    // Open queries keep their rows, as on Oracle; outside a transaction there is
    // nothing to end, and a transaction that wrote nothing changes no rows.
    if (sqlite3_get_autocommit(db_)) return;
    if (!openCursors.isEmpty() && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE) DrainCursors(nullptr);
    Run("COMMIT");
}

void SqliteConnection::SqlRollback() {
    // generation is raised on every call, as in SqlCommit.
    ++generation;
    if (!sqlite3_get_autocommit(db_)) {
        // Open cursors are drained before ROLLBACK, as before COMMIT, so they keep their rows.
        if (!openCursors.isEmpty() && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE) DrainCursors(nullptr);
        Run("ROLLBACK");
    }
    // This runs even outside a transaction. TEMP copies made inside a rolled-back transaction are
    // gone, so they must be created again at next use.
    AfterRollback();
}

void SqliteConnection::Commit() { SqlCommit(); }
void SqliteConnection::Rollback() { SqlRollback(); }
bool SqliteConnection::InTransaction() const { return !sqlite3_get_autocommit(db_); }

Variant SqliteConnection::Get(const QString& key) const { return state_.value(key.toUpper()); }

// Keys are case-insensitive, and setting a null value removes the key.
void SqliteConnection::Set(const QString& key, const Variant& value) {
    if (VarIsNull(value))
        state_.remove(key.toUpper());
    else
        state_.insert(key.toUpper(), value);
}

qint64 SqliteConnection::Exec(const QString& sql, const std::vector<BoundParam>& params) {
    auto st = Prepare(sql);
    // Execute takes its parameters by non-const reference, so a copy is passed.
    std::vector<BoundParam> p = params;
    st->Execute(p);
    return st->RowsAffected();
}

std::vector<std::vector<Variant>> SqliteConnection::Query(const QString& sql, const std::vector<BoundParam>& params) {
    auto st = Prepare(sql);
    std::vector<BoundParam> p = params;
    st->Execute(p);
    std::vector<std::vector<Variant>> rows;
    // The column count is read once after Execute. A non-query reports 0 columns and no rows.
    const int n = st->ColumnCount();
    while (st->Next()) {
        std::vector<Variant> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i) row.push_back(st->Value(i));
        rows.push_back(std::move(row));
    }
    st->Close();
    return rows;
}

void SqliteConnection::SetDatabaseLink(const QString& name, const QString& file) { links_.insert(name.toUpper(), file); }

void SqliteConnection::SetBusyTimeout(int ms) { sqlite3_busy_timeout(db_, ms); }

QString SqliteConnection::AttachLink(const QString& linkIn) {
    const QString link = linkIn.toUpper();
    auto it = attached_.constFind(link);
    // Every link resolved before is answered from attached_, including one with no file, which
    // keeps returning an empty schema.
    if (it != attached_.constEnd()) return *it;
    QString file = links_.value(link);
    // A link set on this connection takes precedence over one from the registry.
    if (file.isEmpty()) file = Registry::Instance().DatabaseLink(link);
    QString schema;
    if (!file.isEmpty()) {
        schema = QStringLiteral("LINK$") + link;
        sqlite3_stmt* st = nullptr;
        // The schema name is LINK$ followed by the upper-cased link. The file is bound as a
        // parameter, not spliced into the SQL.
        QByteArray sql = QStringLiteral("ATTACH DATABASE ?1 AS \"%1\"").arg(schema).toUtf8();
        int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            QByteArray f = file.toUtf8();
            sqlite3_bind_text(st, 1, f.constData(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        // A failed attach is not recorded, so a later call tries it again.
        if (rc != SQLITE_DONE && rc != SQLITE_OK)
            RaiseOra(2019, QStringLiteral("connection description for remote database not found (%1)").arg(link));
    }
    attached_.insert(link, schema);
    return schema;
}

bool SqliteConnection::EnsurePrivateTable(const QString& stored) {
    // Each table is copied once per connection, until a rollback clears privateReady_.
    if (privateReady_.contains(stored.toUpper())) return true;
    sqlite3_stmt* st = nullptr;
    QString ddl;
    if (sqlite3_prepare_v2(db_, "SELECT sql FROM main.sqlite_master WHERE type='table' AND name=?1", -1, &st,
                           nullptr) == SQLITE_OK) {
        QByteArray n = stored.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) ddl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    // Anything that is not a table in main yields no copy and false.
    if (ddl.isEmpty()) return false;
    // The same definition as a TEMP table of this connection: it shadows the shared one.
    QString out;
    bool done = false;
    for (const Token& t : Tokenize(ddl)) {
        out += t.text;
        // Only the first TABLE word is changed. "CREATE TABLE T (…)" becomes "CREATE TABLE IF NOT
        // EXISTS temp. T (…)".
        if (!done && t.IsWord("TABLE")) {
            out += QStringLiteral(" IF NOT EXISTS temp.");
            done = true;
        }
    }
    RunChecked(out);
    privateReady_.insert(stored.toUpper());
    return true;
}

void SqliteConnection::EnsurePrivateTables() {
    // Inside a transaction nothing is created here. EnsurePrivateTable is left to first use.
    if (!sqlite3_get_autocommit(db_)) return;  // later, at first use
    QSet<QString> names = catalog_.privateTables;
    for (const QString& t : catalog_.tables.keys())
        if (Registry::Instance().IsPrivateTable(t)) names.insert(t);
    // Only names found in the catalog are copied, under their stored spelling.
    for (const QString& t : names)
        if (const TableInfo* info = catalog_.Find(t)) EnsurePrivateTable(info->stored);
}

void SqliteConnection::AfterRollback() {
    privateReady_.clear();
    ClearCache();
}

void SqliteConnection::EnsureTableFunction(const QString& name) {
    const QString key = name.toUpper();
    // A table function is registered once per connection. Unknown names are ignored without an
    // error.
    if (tableFunctions_.contains(key)) return;
    const TableFunction* fn = Registry::Instance().FindTableFunction(key);
    if (!fn) return;
    RegisterTableFunction(*this, key, fn, vtabAux_);
    tableFunctions_.insert(key);
}

void SqliteConnection::DrainCursors(OpenCursor* except) {
    // Iterates over a copy, because each Drain removes its cursor from openCursors.
    const std::vector<OpenCursor*> open = openCursors.values();
    for (OpenCursor* c : open)
        if (c != except) c->Drain();
}

void SqliteConnection::LockExclusive() {
    // Outside a transaction, BEGIN IMMEDIATE fails with ORA-00054 if another connection holds the
    // write lock. Otherwise the lock is taken and dropped again at once.
    if (sqlite3_get_autocommit(db_)) {
        // Outside a transaction the lock ends with the statement: only check it is free.
        Run("BEGIN IMMEDIATE");
        Run("COMMIT");
        return;
    }
    // Inside a transaction, this runs a write statement on DUAL that changes no row.
    Run("UPDATE DUAL SET DUMMY = DUMMY WHERE 0");
}

qint64 SqliteConnection::NextVal(const QString& schemaDb, const QString& name) {
    const QString key = schemaDb + '|' + name;
    // Statements are cached per schema and name. st refers into seqStmts_, so the prepare below
    // fills the cached slot.
    sqlite3_stmt*& st = seqStmts_[key];
    if (!st) {
        // An attached schema is quoted in front of the ORA$SEQUENCES table, so each database keeps
        // its own sequences.
        QString prefix = schemaDb.isEmpty() ? QString() : '"' + schemaDb + "\".";
        QByteArray sql = QStringLiteral("UPDATE %1\"ORA$SEQUENCES\" SET VAL = VAL + INCR WHERE NAME = ?1 RETURNING VAL")
                             .arg(prefix)
                             .toUtf8();
        int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            // A failed prepare removes its empty slot, so the next call prepares again.
            seqStmts_.remove(key);
            RaiseSqlite(rc, QString::fromUtf8(sql));
        }
    }
    sqlite3_reset(st);
    QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
    // With VAL 10 and INCR 1, the update stores 11 and RETURNING gives 11.
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        qint64 v = sqlite3_column_int64(st, 0);
        // The statement is stepped to its end so the UPDATE completes before reset.
        while (sqlite3_step(st) == SQLITE_ROW) {}
        sqlite3_reset(st);
        // CURRVAL is remembered by name alone, without the schema, and only for this connection.
        currval_.insert(name, v);
        return v;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) RaiseSqlite(rc, QStringLiteral("%1.NEXTVAL").arg(name));
    // No row updated means no sequence row of that name exists, which gives ORA-02289.
    RaiseOra(2289, QStringLiteral("sequence does not exist"));
}

qint64 SqliteConnection::CurrVal(const QString& name) {
    auto it = currval_.constFind(name);
    // A name that has not gone through NextVal on this connection raises ORA-08002.
    if (it == currval_.constEnd())
        RaiseOra(8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(name));
    return *it;
}

// ---------------------------------------------------------------- driver

namespace {

class SqliteDriverImpl : public Driver {
public:
    QString Name() const override { return QStringLiteral("SQLITE"); }
    std::shared_ptr<Connection> Connect(const QHash<QString, QString>& params) override { return OpenConnection(params); }
};

}  // namespace

void RegisterSqliteDriver() {
    RegisterDriver(std::make_shared<SqliteDriverImpl>());
    // The SQLite driver is also made the default.
    SetDefaultDriver(QStringLiteral("SQLITE"));
}

std::shared_ptr<Connection> OpenConnection(const QHash<QString, QString>& params) {
    auto c = std::make_shared<SqliteConnection>(params);
    // Initializers run before the catalog loads, so objects they create appear in it.
    for (const auto& init : Registry::Instance().Initializers()) init(*c);
    c->Cat();  // session copies of the private tables, outside any transaction
    return c;
}

// Returns null for any connection that is not a SqliteConnection.
Session* SessionOf(Connection& c) { return dynamic_cast<SqliteConnection*>(&c); }

}  // namespace db::sqlite
