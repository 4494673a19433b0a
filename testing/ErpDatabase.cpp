/*
 * Builds, once per process for each kind of contents, an in-memory SQLite template holding the
 * schema and, for Demo, the demo data, then gives each ErpDatabase or ErpDatabaseFile its own copy
 * through the SQLite backup API. Prepare registers the driver and installs erpdb before any
 * connection is opened. Template caches both templates behind one mutex, and CopyTemplateInto
 * copies a template's main database over the target's. Rows, Value and Exec each prepare, run and
 * close one statement.
 */
#include "testing/ErpDatabase.h"

#include "erpdb/Erpdb.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"

#include <sqlite3.h>
#include <mutex>

namespace erptest {

namespace {

std::shared_ptr<db::Connection> OpenDriver(const QString& server, const QString& user) {
    return db::sqlite::OpenConnection({{QStringLiteral("SERVER NAME"), server},
                                       {QStringLiteral("USER NAME"), user},
                                       {QStringLiteral("PASSWORD"), QString()}});
}

// call_once runs registration and install a single time even when threads race, and Template and
// both constructors call this before opening anything.
void Prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        db::sqlite::RegisterSqliteDriver();
        erpdb::Install();
    });
}

// The process's templates, built on first use and kept to the end.
db::Connection& Template(Contents contents) {
    Prepare();
    // Holding the connections keeps the templates alive, since an ":memory:" database vanishes
    // when its connection closes.
    static std::shared_ptr<db::Connection> schema, demo;
    static std::mutex lock;
    // The lock covers the build too, so a concurrent caller waits instead of building a duplicate
    // template.
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = contents == Contents::Demo ? demo : schema;
    // If CreateSchema or SeedDemo throws, slot stays empty and the next call tries again.
    if (!slot) {
        auto c = OpenDriver(QStringLiteral(":memory:"), QStringLiteral("ORVEX"));
        erpdb::CreateSchema(*c);
        if (contents == Contents::Demo) erpdb::SeedDemo(*c);
        slot = c;
    }
    return *slot;
}

db::sqlite::Session& SessionOrThrow(db::Connection& c) {
    auto* s = db::sqlite::SessionOf(c);
    // Only the embedded driver exposes the raw sqlite3 handle that the backup needs.
    if (!s) throw Exception(QStringLiteral("not a connection of the embedded driver"));
    return *s;
}

}  // namespace

void CopyTemplateInto(db::Connection& target, Contents contents) {
    db::Connection& source = Template(contents);
    sqlite3* from = SessionOrThrow(source).Handle();
    sqlite3* to = SessionOrThrow(target).Handle();
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    // On init failure SQLite reports the error on the destination handle.
    if (!b) throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(to)));
    // A page count of -1 copies the whole database in one step, and finish is called before
    // checking rc so the backup object is released on failure too.
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw EDatabaseError(QString::fromUtf8(sqlite3_errstr(rc)));
}

ErpDatabase::ErpDatabase(Contents contents, const QString& user) {
    Prepare();
    // A fresh ":memory:" connection per object keeps each copy private, and user becomes this
    // connection's user name.
    conn_ = OpenDriver(QStringLiteral(":memory:"), user);
    CopyTemplateInto(*conn_, contents);
}

ErpDatabase::~ErpDatabase() = default;

db::sqlite::Session& ErpDatabase::Session() { return SessionOrThrow(*conn_); }

QString ErpDatabase::DefaultUser() { return erpdb::DemoUser(); }

ErpDatabaseFile::ErpDatabaseFile(Contents contents) {
    Prepare();
    // The file lives in the temporary directory, so it goes away with dir_.
    path_ = dir_.filePath(QStringLiteral("erp.db"));
    // This connection only writes the copy and is dropped when the constructor returns, and later
    // connections come from Open.
    auto c = OpenDriver(path_, QStringLiteral("ORVEX"));
    CopyTemplateInto(*c, contents);
}

ErpDatabaseFile::~ErpDatabaseFile() = default;

std::shared_ptr<db::Connection> ErpDatabaseFile::Open(const QString& user) const {
    return OpenDriver(path_, user);
}

std::vector<std::vector<Variant>> Rows(db::Connection& c, const QString& sql, std::vector<db::BoundParam> params) {
    auto st = c.Prepare(sql);
    st->Execute(params);
    std::vector<std::vector<Variant>> rows;
    // Statements that return no rows give an empty vector.
    if (st->IsQuery()) {
        while (st->Next()) {
            std::vector<Variant> row;
            for (int i = 0; i < st->ColumnCount(); ++i) row.push_back(st->Value(i));
            rows.push_back(std::move(row));
        }
    }
    st->Close();
    return rows;
}

Variant Value(db::Connection& c, const QString& sql, std::vector<db::BoundParam> params) {
    const auto rows = Rows(c, sql, std::move(params));
    // Null covers both no row and a row with no columns.
    if (rows.empty() || rows.front().empty()) return Null();
    return rows.front().front();
}

qint64 Exec(db::Connection& c, const QString& sql, std::vector<db::BoundParam> params) {
    auto st = c.Prepare(sql);
    st->Execute(params);
    const qint64 n = st->RowsAffected();
    st->Close();
    return n;
}

}  // namespace erptest
