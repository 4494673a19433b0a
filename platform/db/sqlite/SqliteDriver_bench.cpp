// The driver against raw SQLite on the same statements: a cached SELECT by
// key and an INSERT.
#include "platform/db/sqlite/SqliteDriver.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace db;

namespace {

// Each benchmark gets its own in-memory database with 1000 materials, keys 0 to 999 and price i *
// 1.5, inserted in one transaction so that setup commits once.
std::shared_ptr<Connection> Fixture() {
    auto c = sqlite::OpenConnection({{"SERVER NAME", ":memory:"}, {"USER NAME", "orvex"}});
    std::vector<BoundParam> none;
    c->Prepare("create table orvex_mat.material (codigo number(10) primary key, descricao varchar2(60), "
               "preco number(15,2))")
        ->Execute(none);
    c->StartTransaction();
    auto ins = c->Prepare("insert into orvex_mat.material (codigo, descricao, preco) values (:c, :d, :p)");
    for (int i = 0; i < 1000; ++i) {
        std::vector<BoundParam> p{{"c", i}, {"d", QString("MATERIAL %1").arg(i)}, {"p", i * 1.5}};
        ins->Execute(p);
    }
    c->Commit();
    return c;
}

void BM_DriverSelectByKey(benchmark::State& state) {
    auto c = Fixture();
    const QString sql = QStringLiteral("select descricao, preco from orvex_mat.material where codigo = :codigo");
    // The names live in the dataset's parameter list; binding copies them.
    const QString codigo = QStringLiteral("codigo");
    int k = 0;
    for (auto _ : state) {
        // Prepare runs on every iteration, so the driver's lookup of a text it has already
        // translated is part of the measured cost.
        auto st = c->Prepare(sql);
        // Since 7 and 1000 share no factor, (k * 7) % 1000 visits all 1000 keys before repeating
        // (k = 143 gives key 1), so every lookup finds a row.
        std::vector<BoundParam> p{{codigo, (k++ * 7) % 1000}};
        st->Execute(p);
        st->Next();
        benchmark::DoNotOptimize(st->Value(0));
        benchmark::DoNotOptimize(st->Value(1));
    }
}
BENCHMARK(BM_DriverSelectByKey);

void BM_RawSelectByKey(benchmark::State& state) {
    auto c = Fixture();
    sqlite3* db = sqlite::SessionOf(*c)->Handle();
    sqlite3_stmt* st = nullptr;
    // Raw SQLite has to use the stored name in quotes and the capitalized columns; the statement
    // is prepared once and only reset and rebound on each iteration.
    sqlite3_prepare_v2(db, "SELECT DESCRICAO, PRECO FROM \"ORVEX_MAT.MATERIAL\" WHERE CODIGO = ?1", -1, &st, nullptr);
    int k = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, (k++ * 7) % 1000);
        sqlite3_step(st);
        // Wrapping the columns in Variant makes the raw path pay the same value conversion the
        // driver pays.
        benchmark::DoNotOptimize(Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))));
        benchmark::DoNotOptimize(Variant(sqlite3_column_double(st, 1)));
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawSelectByKey);

void BM_DriverInsert(benchmark::State& state) {
    auto c = Fixture();
    const QString sql = QStringLiteral("insert into orvex_mat.material (codigo, descricao, preco) values (:c, :d, :p)");
    // One open transaction keeps each insert from committing separately; the rollback after the
    // loop throws away all the inserted rows.
    c->StartTransaction();
    const QString nc = QStringLiteral("c"), nd = QStringLiteral("d"), np = QStringLiteral("p");
    const QString novo = QStringLiteral("NOVO");
    // Keys start at 100000, above the fixture's 0 to 999, so the primary key never collides.
    int k = 100000;
    for (auto _ : state) {
        auto st = c->Prepare(sql);
        std::vector<BoundParam> p{{nc, k++}, {nd, novo}, {np, 2.5}};
        st->Execute(p);
    }
    c->Rollback();
}
BENCHMARK(BM_DriverInsert)->Iterations(200000);  // the same growth of the database for both

void BM_RawInsert(benchmark::State& state) {
    auto c = Fixture();
    sqlite3* db = sqlite::SessionOf(*c)->Handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"ORVEX_MAT.MATERIAL\" (CODIGO, DESCRICAO, PRECO) VALUES (?1, ?2, ?3)", -1, &st,
                       nullptr);
    int k = 100000;
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, k++);
        // The text is converted to UTF-8 on each iteration, as the driver converts its QString;
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because d goes away at the end of the
        // iteration.
        QByteArray d = QStringLiteral("NOVO").toUtf8();
        sqlite3_bind_text(st, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, 2.5);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}
BENCHMARK(BM_RawInsert)->Iterations(200000);

}  // namespace

BENCHMARK_MAIN();
