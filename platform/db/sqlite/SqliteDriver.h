#pragma once
// The embedded database: SQLite speaking the Oracle dialect the module sends.
// erpdb registers the ERP's routines, blocks and row sources here; every
// connection this driver opens gets them.
//
// In the database file a table ORVEX_MAT.NOTA_ENTRADA is stored under the one
// name "ORVEX_MAT.NOTA_ENTRADA" (upper case, the dot inside the quoted name);
// sequences are rows of "ORA$SEQUENCES", session-private tables are listed in
// "ORA$PRIVATE". Dates are day numbers (days since 1899-12-30). Statements sent
// through the driver use Oracle's names; raw SQLite code (Session::Handle)
// must quote the stored names.
#include "platform/db/Driver.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace db::sqlite {

class Session;

// Per-connection state, as an Oracle session has it: the user, NLS formats,
// package variables (current company ...) and the session's CURRVALs.
class Session {
public:
    virtual ~Session();
    virtual QString User() const = 0;
    virtual int Uid() const = 0;
    // Package state by name ("ORVEX.PKG_ORVEX.EMPRESA"); Null when unset.
    virtual Variant Get(const QString& key) const = 0;
    virtual void Set(const QString& key, const Variant& value) = 0;
    // Runs Oracle SQL on this same connection, inside its transaction.
    virtual qint64 Exec(const QString& sql, const std::vector<BoundParam>& params = {}) = 0;
    // Runs a query on this connection; rows as value lists, columns by position.
    virtual std::vector<std::vector<Variant>> Query(const QString& sql,
                                                    const std::vector<BoundParam>& params = {}) = 0;
    virtual Connection& Conn() = 0;
    virtual ::sqlite3* Handle() = 0;
    // A database link of this session only (name -> database file); overrides
    // the registry's entry of that name.
    virtual void SetDatabaseLink(const QString& name, const QString& file) {}
    // How long a writer waits for another connection's write lock before
    // failing with ORA-00054 (milliseconds).
    virtual void SetBusyTimeout(int ms) {}
    // Statements translated so far (the cache makes a repeated text free).
    virtual int TranslationCount() const { return 0; }
    // Queries still reading from the database file (not yet read to their end).
    virtual int OpenCursorCount() const { return 0; }
};

// A stored function usable inside SELECTs and blocks ("ORVEX.PKG_ORVEX.GET_EMPRESA").
using ScalarFunction = std::function<Variant(Session&, const std::vector<Variant>& args)>;
// A stored procedure; OUT and IN OUT arguments are written into args.
using Procedure = std::function<void(Session&, std::vector<Variant>& args)>;
// The implementation of one whole block or statement the driver cannot run
// generically (variables, IF, LOOP ...), found by its text. Parameters are
// the statement's bound values; output parameters are written back.
using BlockHandler = std::function<void(Session&, std::vector<BoundParam>& params)>;
// A pipelined function used as a row source: TABLE(schema.pkg.fn(args)).
struct TableFunction {
    std::vector<ColumnInfo> columns;
    std::function<std::vector<std::vector<Variant>>(Session&, const std::vector<Variant>& args)> rows;
};

// Argument kinds of a procedure, so a block's call can pass OUT variables.
enum class ArgMode { In, Out, InOut };

class Registry {
public:
    static Registry& Instance();

    // Names are schema-qualified, any letter case ("orvex.pkg_orvex.set_empresa").
    void AddFunction(const QString& name, ScalarFunction fn, FieldType resultType = FieldType::Unknown);
    void AddProcedure(const QString& name, Procedure fn, std::vector<ArgMode> modes = {});
    // The text is compared after normalizing white space and letter case outside strings.
    void AddBlock(const QString& text, BlockHandler handler);
    void AddTableFunction(const QString& name, TableFunction fn);
    // Runs on every connection the driver opens, after the routines are installed
    // (the place where erpdb creates session-private tables).
    void AddConnectionInitializer(std::function<void(Session&)> init);
    // A table whose rows belong to each session ("ORVEX.CLAUSULA_IN"), as an
    // Oracle global temporary table. CREATE GLOBAL TEMPORARY TABLE marks one too.
    void AddPrivateTable(const QString& name);
    // A database link: "MASTER" -> database file, attached on first use. A
    // link without an entry names the local database.
    void SetDatabaseLink(const QString& name, const QString& file);

    // Looked up by the driver.
    const ScalarFunction* FindFunction(const QString& name, FieldType* resultType = nullptr) const;
    const Procedure* FindProcedure(const QString& name, std::vector<ArgMode>* modes = nullptr) const;
    const BlockHandler* FindBlock(const QString& text) const;
    const TableFunction* FindTableFunction(const QString& name) const;
    const std::vector<std::function<void(Session&)>>& Initializers() const;
    bool IsPrivateTable(const QString& name) const;
    QString DatabaseLink(const QString& name) const;  // empty when unknown
    // Every registered name, for resolving qualified names.
    QStringList FunctionNames() const;
    QStringList ProcedureNames() const;
    QStringList TableFunctionNames() const;

    struct Impl;
private:
    Registry();
    std::unique_ptr<Impl> d;
};

// The driver, registered as "SQLITE" (and made the default) by RegisterSqliteDriver.
// Parameters: "SERVER NAME" is the database file (":memory:" for a private one),
// "USER NAME" becomes USER, "PASSWORD" is accepted and not checked,
// "BUSY TIMEOUT" (milliseconds, default 5000) is how long a writer waits,
// "USER ID" gives UID (default: a stable number derived from the user name).
void RegisterSqliteDriver();

// Opens a connection directly (what the driver's Connect does).
std::shared_ptr<Connection> OpenConnection(const QHash<QString, QString>& params);
// The session behind a connection this driver opened; nullptr for others.
Session* SessionOf(Connection& c);

}  // namespace db::sqlite
