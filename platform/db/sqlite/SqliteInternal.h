#pragma once
// Internals of the embedded driver: the connection (which is also the
// session), the statement translations and the catalog they resolve against.
#include "platform/db/SqlTokenizer.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"
#include <QHash>
#include <QSet>
#include <exception>
#include <memory>
#include <sqlite3.h>

#if ORVEX_HAVE_ORACLE_FUNCTIONS
#include "platform/db/sqlite/functions/OracleFunctions.h"
#endif

namespace db::sqlite {

#if !ORVEX_HAVE_ORACLE_FUNCTIONS
struct NlsSettings {
    QString dateFormat = QStringLiteral("DD/MM/RRRR");
    QChar decimal = QLatin1Char(',');
    QChar group = QLatin1Char('.');
    QString currency = QStringLiteral("R$");
    QString dateLanguage = QStringLiteral("BRAZILIAN PORTUGUESE");
    std::function<double()> now;
};
#endif

class SqliteConnection;
struct TableFunction;

// A query whose rows are still being read; before the connection writes, its
// remaining rows are read into memory so no read stays open across the write
// (SQLite would otherwise hold the autocommitted write until the read ends).
class OpenCursor {
public:
    virtual ~OpenCursor() = default;
    virtual void Drain() = 0;
};

// What one connection's virtual table module for a table function knows.
struct VTabAux {
    SqliteConnection* conn = nullptr;
    QString name;
    const TableFunction* fn = nullptr;
};

[[noreturn]] void RaiseOra(int code, const QString& text);
// A statement as error messages quote it: trimmed, a role's password masked.
QString QuotedStatement(const QString& sql);

// One occurrence of a parameter in the translated text; "?n" is slot n-1.
struct Slot {
    QString name;
    FieldType target = FieldType::Unknown;  // the column it is compared with or stored into
};

enum class Kind {
    Query,     // produces rows
    Dml,       // runs on SQLite, no rows
    Ddl,       // runs on SQLite and changes the catalog
    Action,    // done by the driver itself (blocks, sequences, session settings ...)
};

struct Translation;
using Action = std::function<void(SqliteConnection&, Translation&, std::vector<BoundParam>&)>;

struct Translation {
    QString source;
    Kind kind = Kind::Dml;
    QString sql;                           // the SQLite text
    std::vector<Slot> binds;
    QStringList paramNames;                // distinct, in order of first use
    QHash<QString, FieldType> hints;       // result column types of expressions, by output name
    Action action;
    // Result column types, once known for this text.
    std::vector<FieldType> types;
    bool typesKnown = false;
    // The prepared statement, reused while no other statement holds it.
    sqlite3_stmt* stmt = nullptr;
    bool stmtInUse = false;
    // Which bound value each slot took on the last run, by position in the
    // value list, and the names that list had: the same names map the same way.
    std::vector<QString> boundNames;
    std::vector<int> slotParam;
    bool slotParamKnown = false;
    ~Translation();
};

struct TableInfo {
    QString stored;                        // the name in the database file ("ORVEX_MAT.NOTA_ENTRADA")
    QStringList columns;                   // in order
    QHash<QString, QString> types;         // column -> declared type
    bool view = false;
};

class Catalog {
public:
    void Load(sqlite3* db);
    bool loaded = false;
    int schemaVersion = -1;
    QHash<QString, TableInfo> tables;      // by stored name, upper case
    QHash<QString, QStringList> byBareName; // bare name -> stored names
    QSet<QString> schemas;
    QSet<QString> privateTables;           // stored names of session-private tables
    QStringList sequences;                 // stored sequence names
    const TableInfo* Find(const QString& stored) const;
};

FieldType TypeFromDecl(const QString& decl, int* size = nullptr, int* precision = nullptr, int* scale = nullptr);
bool IsNumberType(FieldType t);
bool IsDateType(FieldType t);

// Translates one Oracle statement for this connection.
std::shared_ptr<Translation> Translate(SqliteConnection& c, const QString& sql);
// Normalized text for looking up registered blocks: white space collapsed and
// letter case folded outside strings.
QString NormalizeBlockText(const QString& text);

class SqliteConnection : public Connection, public Session, public std::enable_shared_from_this<SqliteConnection> {
public:
    explicit SqliteConnection(const QHash<QString, QString>& params);
    ~SqliteConnection() override;

    // Connection
    std::unique_ptr<Statement> Prepare(const QString& sql) override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    QString UserName() const override { return user_; }
    QString DriverName() const override { return QStringLiteral("SQLITE"); }
    QHash<QString, QString> Params() const override { return params_; }

    // Session
    QString User() const override { return user_; }
    int Uid() const override { return uid_; }
    Variant Get(const QString& key) const override;
    void Set(const QString& key, const Variant& value) override;
    qint64 Exec(const QString& sql, const std::vector<BoundParam>& params = {}) override;
    std::vector<std::vector<Variant>> Query(const QString& sql, const std::vector<BoundParam>& params = {}) override;
    Connection& Conn() override { return *this; }
    ::sqlite3* Handle() override { return db_; }
    void SetDatabaseLink(const QString& name, const QString& file) override;
    void SetBusyTimeout(int ms) override;
    int TranslationCount() const override { return translations_; }
    int OpenCursorCount() const override { return int(openCursors.values().size()); }

    // Driver internals
    sqlite3* db() const { return db_; }
    std::shared_ptr<db::sqlite::Translation> Translated(const QString& sql);
    Catalog& Cat();
    void InvalidateCatalog();
    void Run(const char* sql);            // internal SQL; raises on failure
    void RunChecked(const QString& sql);
    [[noreturn]] void RaiseSqlite(int rc, const QString& source);
    NlsSettings& Nls() { return nls_; }
    QHash<QString, QString>& NlsParams() { return nlsParams_; }

    // Sequences and package calls made from SQL functions.
    qint64 NextVal(const QString& schemaDb, const QString& name);
    qint64 CurrVal(const QString& name);
    // Links: the attached schema for a link name, or empty for the local database.
    QString AttachLink(const QString& link);
    // Creates this session's copy of a private table; false when there is no shared definition.
    bool EnsurePrivateTable(const QString& stored);
    void EnsurePrivateTables();
    // A rollback may have undone the creation of session copies.
    void AfterRollback();
    void EnsureTableFunction(const QString& name);

    // Transactions as the blocks see them.
    int generation = 0;                   // bumps on every COMMIT/ROLLBACK
    void SqlCommit();
    void SqlRollback();
    int savepointSeq = 0;

    // An exception thrown by a C++ routine inside a SQL function, rethrown
    // when the statement fails.
    std::exception_ptr pendingError;

    // A handful at most: a vector beats a hash here.
    struct CursorList {
        std::vector<OpenCursor*> v;
        void insert(OpenCursor* c) {
            for (OpenCursor* x : v)
                if (x == c) return;
            v.push_back(c);
        }
        void remove(OpenCursor* c) {
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i] == c) {
                    v[i] = v.back();
                    v.pop_back();
                    return;
                }
        }
        bool isEmpty() const { return v.empty(); }
        std::vector<OpenCursor*> values() const { return v; }
    } openCursors;
    void DrainCursors(OpenCursor* except);

    // Lock statement: takes the write lock for the open transaction.
    void LockExclusive();

private:
    QHash<QString, QString> params_;
    sqlite3* db_ = nullptr;
    QString user_;
    int uid_ = 0;
    QHash<QString, Variant> state_;
    QHash<QString, qint64> currval_;
    NlsSettings nls_;
    QHash<QString, QString> nlsParams_;
    QHash<QString, std::shared_ptr<db::sqlite::Translation>> cache_;
    // The text looked up last: a dataset re-running its statement skips the hash.
    QString lastSql_;
    std::shared_ptr<db::sqlite::Translation> lastTr_;
    void ClearCache();
    int translations_ = 0;
    Catalog catalog_;
    QHash<QString, QString> links_;       // name -> file set on this session
    QHash<QString, QString> attached_;    // link -> attached schema ("" = local)
    QSet<QString> privateReady_;
    QSet<QString> tableFunctions_;
    std::vector<std::unique_ptr<VTabAux>> vtabAux_;
    QHash<QString, sqlite3_stmt*> seqStmts_;
};

// Values between Variants and SQLite.
void BindValue(sqlite3_stmt* st, int index, const Variant& v);
Variant ColumnValue(sqlite3_stmt* st, int col, FieldType type);
Variant SqliteToVariant(sqlite3_value* v);
void ResultVariant(sqlite3_context* ctx, const Variant& v);

// Converts a bound value for the column type it meets, as Oracle's implicit conversion does.
Variant ConvertForTarget(const Variant& v, FieldType target, const NlsSettings& nls);

// Anonymous blocks.
Action CompileBlock(SqliteConnection& c, const QString& sql);

// Table functions.
void RegisterTableFunction(SqliteConnection& c, const QString& name, const TableFunction* fn,
                           std::vector<std::unique_ptr<VTabAux>>& keep);
QString TableFunctionModuleName(const QString& name);

void RegisterDriverFunctions(SqliteConnection& c);

}  // namespace db::sqlite
