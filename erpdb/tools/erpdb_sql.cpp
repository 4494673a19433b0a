// erpdb-sql FILE: runs SQL read from standard input on the embedded ERP
// database FILE (created with the schema and the demo data when missing).
// A query prints a header line with its column names and one line per row,
// values separated by "|".
#include "erpdb/Erpdb.h"
#include "erpdb/SqlScript.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>

namespace {

// Prints a double in fixed notation with the shortest digits that read back to the same value, so
// 1234567.25 prints as "1234567.25" and 1.5 as "1.5", never in exponent form. 400 chars covers the
// longest fixed double, which has 309 integer digits plus a sign.
QString Number(double v) {
    // Without this check, -0.0 would print as "-0".
    if (v == 0) return QStringLiteral("0");   // also -0
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// A NULL becomes an empty field between the "|" separators. A date-only value gets " 00:00:00", so
// it has the same shape as a datetime. A bool prints as 1 or 0, and bytes print as upper-case hex.
QString Text(const Variant& v) {
    if (VarIsNull(v)) return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00:00");
    case QMetaType::Double:
    case QMetaType::Float:
        return Number(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        return v.toString();
    }
}

void Print(const QString& line) { std::cout << line.toUtf8().constData() << '\n'; }

// Runs one statement with no bound parameters. Only a query prints anything: its header, then one
// line per row. On an exception it writes one "ERROR: " line to stderr and returns false, and the
// caller moves on to the next statement.
bool RunStatement(db::Connection& c, const erpdb::ScriptStatement& st) {
    try {
        auto stmt = c.Prepare(st.text);
        std::vector<db::BoundParam> none;
        stmt->Execute(none);
        if (stmt->IsQuery()) {
            QStringList header;
            for (int i = 0; i < stmt->ColumnCount(); ++i) header << stmt->Column(i).name;
            Print(header.join(QLatin1Char('|')));
            while (stmt->Next()) {
                QStringList row;
                for (int i = 0; i < stmt->ColumnCount(); ++i) row << Text(stmt->Value(i));
                Print(row.join(QLatin1Char('|')));
            }
        }
        stmt->Close();
        return true;
    } catch (const std::exception& e) {
        // Flushes any rows already printed, so they come before the error when both streams go to
        // the same terminal.
        std::cout.flush();
        std::cerr << "ERROR: " << e.what() << std::endl;
        return false;
    }
}

}  // namespace

// Exit codes: 2 for a usage error, 1 if the database cannot be opened or any statement failed, and
// 0 otherwise.
int main(int argc, char** argv) {
    // An option is never taken for the name of a new database file.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: erpdb-sql FILE < statements.sql" << std::endl;
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The driver and the ERP installation are set up before any connection is opened.
    db::sqlite::RegisterSqliteDriver();
    erpdb::Install();

    std::shared_ptr<db::Connection> conn;
    // Checked before opening, because opening the file creates it.
    const bool fresh = !QFileInfo::exists(file);
    try {
        conn = db::sqlite::OpenConnection({{QStringLiteral("SERVER NAME"), file},
                                           {QStringLiteral("USER NAME"), erpdb::DemoUser()},
                                           {QStringLiteral("PASSWORD"), QString()}});
        // Only a new file gets the schema and the demo data, so later runs keep what earlier ones
        // wrote.
        if (fresh) {
            erpdb::CreateSchema(*conn);
            erpdb::SeedDemo(*conn);
        }
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << std::endl;
        if (fresh) {
            // A half-built file would pass for a database on the next run.
            conn.reset();
            // Removes the database together with its SQLite journal and WAL side files.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
        }
        return 1;
    }

    bool failed = false;
    erpdb::ScriptReader reader;
    std::string line;
    // ScriptReader collects lines until AddLine reports a complete statement. A failed statement
    // only sets the exit code, and reading goes on.
    while (std::getline(std::cin, line)) {
        QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
        // Drops the CR of CRLF input, so Windows-style scripts split the same way as plain ones.
        if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
        if (reader.AddLine(text) && !RunStatement(*conn, reader.Take())) failed = true;
    }
    // Runs a final statement that the input ended without terminating.
    if (reader.Finish() && !RunStatement(*conn, reader.Take())) failed = true;
    std::cout.flush();
    return failed ? 1 : 0;
}
