#pragma once
// The ERP database every test runs on: the schema (and, unless asked
// otherwise, the demo data) is built once per test process into a template,
// and each test gets its own copy.
#include "platform/db/Driver.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace db::sqlite { class Session; }

namespace erptest {

enum class Contents { Schema, Demo };

// A private in-memory copy of the template, on a connection of its own.
class ErpDatabase {
public:
    explicit ErpDatabase(Contents contents = Contents::Demo, const QString& user = DefaultUser());
    ~ErpDatabase();

    db::Connection& Conn() { return *conn_; }
    std::shared_ptr<db::Connection> Shared() const { return conn_; }
    db::sqlite::Session& Session();

    static QString DefaultUser();   // the demo user, with rights in both demo companies

private:
    std::shared_ptr<db::Connection> conn_;
};

// A copy of the template in a file of its own (removed with the object), for
// tests that need several connections to one database.
class ErpDatabaseFile {
public:
    explicit ErpDatabaseFile(Contents contents = Contents::Demo);
    ~ErpDatabaseFile();

    QString Path() const { return path_; }
    // A new connection to the file; each has its own session.
    std::shared_ptr<db::Connection> Open(const QString& user = ErpDatabase::DefaultUser()) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// Copies the template's database into the one behind the connection,
// replacing what it held.
void CopyTemplateInto(db::Connection& target, Contents contents);

// A bound input value ("empresa", 2.0, FieldType::Float).
inline db::BoundParam Param(const QString& name, const Variant& value, db::FieldType type = db::FieldType::Unknown) {
    return db::BoundParam{name, value, type, db::ParamDirection::Input};
}

// Runs one statement and returns its rows (tests' shorthand).
std::vector<std::vector<Variant>> Rows(db::Connection& c, const QString& sql,
                                       std::vector<db::BoundParam> params = {});
// The first column of the first row; Null when there is no row.
Variant Value(db::Connection& c, const QString& sql, std::vector<db::BoundParam> params = {});
// Runs a statement that returns no rows; gives the rows affected.
qint64 Exec(db::Connection& c, const QString& sql, std::vector<db::BoundParam> params = {});

}  // namespace erptest
