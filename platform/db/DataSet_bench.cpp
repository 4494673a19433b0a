// Opening and walking 100,000 rows through TQuery against the driver's own
// loop over the same statement.
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 100000;

TDatabase& Db() {
    static std::unique_ptr<TDatabase> db = [] {
        db::sqlite::RegisterSqliteDriver();
        auto d = std::make_unique<TDatabase>();
        d->DatabaseName = "Data_Base";
        d->Params->Add("SERVER NAME=:memory:");
        d->Open();
        db::Connection& c = d->Connection();
        std::vector<db::BoundParam> none;
        c.Prepare("CREATE TABLE BENCH (N NUMBER(10), NOME VARCHAR2(40), VALOR NUMBER(15,2), DATA DATE)")->Execute(none);
        c.StartTransaction();
        auto ins = c.Prepare("INSERT INTO BENCH VALUES (:N, :NOME, :VALOR, :DATA)");
        for (int i = 0; i < kRows; ++i) {
            std::vector<db::BoundParam> p{{"N", Variant(i)},
                                          {"NOME", Variant(QStringLiteral("Material %1").arg(i))},
                                          {"VALOR", Variant(i * 0.5)},
                                          {"DATA", VarFromDateTime(45000 + i % 365)}};
            ins->Execute(p);
        }
        c.Commit();
        return d;
    }();
    return *db;
}

const char* kSelect = "SELECT N, NOME, VALOR, DATA FROM BENCH";

void BM_RawDriverLoop(benchmark::State& state) {
    db::Connection& c = Db().Connection();
    for (auto _ : state) {
        auto st = c.Prepare(kSelect);
        std::vector<db::BoundParam> none;
        st->Execute(none);
        qint64 rows = 0;
        double sum = 0;
        while (st->Next()) {
            Variant n = st->Value(0), nome = st->Value(1), valor = st->Value(2), data = st->Value(3);
            sum += valor.toDouble();
            benchmark::DoNotOptimize(nome);
            benchmark::DoNotOptimize(data);
            ++rows;
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawDriverLoop)->Unit(benchmark::kMillisecond);

void BM_QueryOpenAndWalk(benchmark::State& state) {
    Db();
    for (auto _ : state) {
        TQuery q;
        q.DatabaseName = "Data_Base";
        q.SQL->SetText(kSelect);
        q.Open();
        TField* n = q.Fields[0];
        TField* nome = q.Fields[1];
        TField* valor = q.Fields[2];
        TField* data = q.Fields[3];
        qint64 rows = 0;
        double sum = 0;
        while (!q.Eof()) {
            Variant a = n->GetAsVariant(), b = nome->GetAsVariant(), d = data->GetAsVariant();
            sum += valor->AsFloat;
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
            benchmark::DoNotOptimize(d);
            ++rows;
            q.Next();
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QueryOpenAndWalk)->Unit(benchmark::kMillisecond);

void BM_QueryWalkByFieldName(benchmark::State& state) {
    Db();
    for (auto _ : state) {
        TQuery q;
        q.DatabaseName = "Data_Base";
        q.SQL->SetText(kSelect);
        q.Open();
        double sum = 0;
        while (!q.Eof()) {
            sum += q.FieldByName("VALOR")->AsFloat;
            benchmark::DoNotOptimize(q.FieldByName("NOME")->AsString());
            q.Next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QueryWalkByFieldName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
