#pragma once
// The seam between the dataset engine and a database driver. The engine
// speaks Oracle SQL; a driver runs it (the embedded SQLite driver translates,
// the ODBC driver passes it through to Oracle). Nothing above this interface
// knows which driver it talks to.
#include "platform/rtl/Variant.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

enum class FieldType {
    Unknown,
    String,    // VARCHAR2, CHAR
    Integer,   // NUMBER(p,0) with p <= 9, and integer expressions
    LargeInt,  // NUMBER(p,0) with 10 <= p <= 18
    Float,     // NUMBER, NUMBER(p,s), FLOAT and numeric expressions
    Date,      // DATE (Oracle's DATE carries a time: values are QDateTime)
    DateTime,  // TIMESTAMP
    Boolean,
    Memo,      // CLOB, LONG
    Blob,      // BLOB, LONG RAW, RAW
};

QString FieldTypeName(FieldType t);

struct ColumnInfo {
    QString name;       // as the database returns it (unquoted aliases in capitals)
    FieldType type = FieldType::Unknown;
    int size = 0;       // characters for strings
    int precision = 0;
    int scale = 0;
    bool nullable = true;
};

enum class ParamDirection { Input, Output, InputOutput, Result };

// One bound value. Parameters are named by their text without the colon
// (":empresa" is "empresa", ":1" is "1"); names compare case-insensitively and
// a name used twice in one statement takes one value.
struct BoundParam {
    QString name;
    Variant value;                          // invalid = Null
    FieldType type = FieldType::Unknown;    // Unknown: take the type from the value
    ParamDirection direction = ParamDirection::Input;
};

// A prepared statement on one connection. Execute runs it with the bound
// values; for a query, Next walks the rows (true while a row is current).
class Statement {
public:
    virtual ~Statement();
    virtual QStringList ParamNames() const = 0;              // distinct, in order of first use
    virtual void Execute(std::vector<BoundParam>& params) = 0; // output values are written back
    virtual bool IsQuery() const = 0;                         // produces rows
    virtual int ColumnCount() const = 0;
    virtual ColumnInfo Column(int i) const = 0;
    virtual bool Next() = 0;                                   // advances to the next row
    virtual Variant Value(int column) const = 0;               // of the current row
    virtual qint64 RowsAffected() const = 0;
    virtual void Close() = 0;                                  // releases the rows; may Execute again
};

// One session with the database. Transactions follow Oracle: every statement
// runs inside the session's transaction once StartTransaction was called; a
// COMMIT or ROLLBACK sent as SQL (alone or inside a block) ends it too.
class Connection {
public:
    virtual ~Connection();
    virtual std::unique_ptr<Statement> Prepare(const QString& sql) = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    virtual QString UserName() const = 0;
    virtual QString DriverName() const = 0;
    // Parameters it was opened with (SERVER NAME, USER NAME, PASSWORD, ...).
    virtual QHash<QString, QString> Params() const = 0;
};

// Opens connections from name=value parameters ("SERVER NAME", "USER NAME",
// "PASSWORD"). Drivers register themselves by name ("SQLITE", "ORACLE").
class Driver {
public:
    virtual ~Driver();
    virtual QString Name() const = 0;
    virtual std::shared_ptr<Connection> Connect(const QHash<QString, QString>& params) = 0;
};

void RegisterDriver(std::shared_ptr<Driver> driver);
std::shared_ptr<Driver> FindDriver(const QString& name);   // case-insensitive; nullptr when unknown
// The driver used when the parameters name none (the embedded one, once registered).
void SetDefaultDriver(const QString& name);
std::shared_ptr<Driver> DefaultDriver();

}  // namespace db
