/*
 * Reads SQL text embedded as Qt resources under one root and runs it on a connection. Schema()
 * orders the schema statements once per process: the table files' statements in path order with
 * their views held back, then those views, then every sequences file, then every triggers file.
 * CreateSchema and SeedDemo run their statements inside RunInTransaction, and Run rethrows any
 * Exception as an EDatabaseError that starts with origin and line.
 */
#include "erpdb/Erpdb.h"

#include "erpdb/SqlScript.h"
#include "erpdb/packages/Packages.h"
#include "platform/db/SqlTokenizer.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"

#include <QDirIterator>
#include <QFile>
#include <functional>
#include <mutex>

namespace erpdb {

namespace {

const QString kRoot = QStringLiteral(":/erpdb/");

// The first words of a statement in capitals, comments skipped.
QStringList FirstWords(const QString& sql, int n) {
    QStringList out;
    for (const auto& t : db::Tokenize(sql)) {
        if (t.IsTrivia()) continue;
        if (t.kind != db::TokenKind::Word || out.size() == n) break;
        out << t.text.toUpper();
    }
    return out;
}

bool IsView(const QString& sql) {
    const QStringList words = FirstWords(sql, 4);
    int i = 0;
    if (words.value(i) != QLatin1String("CREATE")) return false;
    ++i;
    // QStringList::value returns an empty string past the end, so a short statement such as
    // "CREATE" alone gives false rather than reading out of range.
    if (words.value(i) == QLatin1String("OR")) i += 2;   // OR REPLACE
    return words.value(i) == QLatin1String("VIEW");
}

// Every schema statement as (origin, statement), in the order they run.
using SchemaScripts = std::vector<std::pair<QString, ScriptStatement>>;

const SchemaScripts& Schema() {
    // A function-local static, so the files are read and split only on the first call, and C++
    // makes that first initialisation thread-safe.
    static const SchemaScripts scripts = [] {
        SchemaScripts s;
        QStringList tables, sequences, triggers;
        for (const QString& f : EmbeddedFiles(QStringLiteral("schema"))) {
            if (!f.endsWith(QLatin1String(".sql"))) continue;
            if (f.endsWith(QLatin1String("/sequences.sql"))) sequences << f;
            else if (f.endsWith(QLatin1String("/triggers.sql"))) triggers << f;
            else tables << f;
        }
        // Views, sequences and triggers after every table, so they may name any of them.
        SchemaScripts views;
        for (const QString& f : tables)
            for (auto& st : SplitScript(EmbeddedText(f))) (IsView(st.text) ? views : s).emplace_back(f, st);
        s.insert(s.end(), views.begin(), views.end());
        for (const QStringList& group : {sequences, triggers})
            for (const QString& f : group)
                for (auto& st : SplitScript(EmbeddedText(f))) s.emplace_back(f, st);
        return s;
    }();
    return scripts;
}

void Run(db::Connection& c, const QString& origin, const ScriptStatement& st) {
    try {
        auto stmt = c.Prepare(st.text);
        std::vector<db::BoundParam> none;
        stmt->Execute(none);
        stmt->Close();
    } catch (const Exception& e) {
        throw EDatabaseError(QStringLiteral("%1:%2: %3").arg(origin).arg(st.line).arg(e.Message()));
    }
}

void RunInTransaction(db::Connection& c, const std::function<void()>& work) {
    // Only a transaction started here is ended here; inside a caller's transaction the work joins
    // it.
    const bool own = !c.InTransaction();
    if (own) c.StartTransaction();
    try {
        work();
    } catch (...) {
        // InTransaction is checked again because the work may already have ended the transaction,
        // for example with a statement that commits.
        if (own && c.InTransaction()) c.Rollback();
        throw;
    }
    if (own && c.InTransaction()) c.Commit();
}

}  // namespace

QStringList EmbeddedFiles(const QString& folder) {
    QStringList files;
    const QString base = kRoot + folder;
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(kRoot.size());
    files.sort();
    return files;
}

QString EmbeddedText(const QString& path) {
    QFile f(kRoot + path);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Arquivo embutido inexistente: %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void Install() {
    static std::once_flag once;
    // call_once runs the registrations at most once, even when threads call Install at the same
    // time.
    std::call_once(once, [] {
        auto& r = db::sqlite::Registry::Instance();
        packages::RegisterSetNlsParameters(r);
        packages::RegisterPkgOrvex(r);
        packages::RegisterPkgErro(r);
        packages::RegisterPermissaoEmpresa(r);
        packages::RegisterPkgInconsistenciaContabil(r);
    });
}

void CreateSchema(db::Connection& c) {
    RunInTransaction(c, [&] {
        for (const auto& [origin, st] : Schema()) Run(c, origin, st);
    });
}

void RunScript(db::Connection& c, const QString& script, const QString& origin) {
    // No transaction of its own, so statements before a failing one stay applied unless the
    // caller's transaction rolls back.
    for (const auto& st : SplitScript(script)) Run(c, origin, st);
}

void SeedDemo(db::Connection& c) {
    RunInTransaction(c, [&] {
        for (const QString& f : EmbeddedFiles(QStringLiteral("demo")))
            if (f.endsWith(QLatin1String(".sql"))) RunScript(c, EmbeddedText(f), f);
    });
}

QString DemoUser() { return QStringLiteral("DEMO"); }

}  // namespace erpdb
