// Opening the classic register on a head office with 100,000 invoices in its
// last 60 days: from creating the screen to the first screen of grid rows.
#include "invoice/classic/U_Nota_Entrada.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include "testing/ErpDatabase.h"

#include <benchmark/benchmark.h>
#include <QDateTime>
#include <memory>

namespace {

// This many invoices are seeded once for all benchmarks in this file.
constexpr int kNotas = 100000;
// Number of grid rows read to count as the first screen.
constexpr int kLinhasTela = 30;

// The database, the seeded rows, the TDatabase bound to its connection and the scripted desktop
// live together for the whole run.
struct Ambiente {
    erptest::ErpDatabase erp;
    std::unique_ptr<TDatabase> Data_Base;
    std::unique_ptr<ScriptedDesktop> desk;

    Ambiente() {
        db::Connection& c = erp.Conn();
        std::vector<db::BoundParam> none;
        // Company 1 is selected for the session before seeding, and all inserts then run in a
        // single transaction.
        c.Prepare(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;"))->Execute(none);
        c.StartTransaction();
        auto ins = c.Prepare(QStringLiteral(
            "INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SENHA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
            "ESPECIE, ID_MODELO_DOCUMENTO_EFD, DATA_EMISSAO, DATA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, "
            "CODIGO_FORNECEDOR, CODIGO_INDICE, FORMA_PAGAMENTO, ORIGEM, SITUACAO, CONFERIDA, IMPORTADA, "
            "TIPO_DOCUMENTOS_RELACIONADOS, TOTAL_PRODUTOS, VALOR_TOTAL, TIPO_FRETE) "
            "VALUES (:K, :K, 1, :N, '1', 'NFe', 4, TRUNC(SYSDATE) - :D - 1, TRUNC(SYSDATE) - :D, 1, 2, 1, 'CREDITO', "
            "'M', :S, 'N', 0, 'NE', :V, :V, 'C')"));
        const char* situacoes[] = {"A", "F", "D", "V", "C", "R"};
        for (int i = 0; i < kNotas; ++i) {
            std::vector<db::BoundParam> p{erptest::Param(QStringLiteral("K"), 100000 + i),
                                          erptest::Param(QStringLiteral("N"), 500000 + i),
                                          erptest::Param(QStringLiteral("D"), i % 60),
                                          erptest::Param(QStringLiteral("S"), QString::fromLatin1(situacoes[i % 6])),
                                          erptest::Param(QStringLiteral("V"), 100.0 + i % 1000)};
            ins->Execute(p);
        }
        c.Commit();
        Data_Base = std::make_unique<TDatabase>();
        Data_Base->DatabaseName = QStringLiteral("Data_Base");
        Data_Base->Handle = &erp.Conn();
        desk = std::make_unique<ScriptedDesktop>();
        // The desktop clock starts at the real current time.
        desk->SetNow(VarToDateTime(QVariant(QDateTime::currentDateTime())));
    }
};

// The function-local static builds the environment on the first call only, so seeding is never
// timed and both benchmarks share it.
Ambiente& Amb() {
    static Ambiente a;
    return a;
}

// The grid paints the rows it shows; the list fetches only those.
void DesenhaPrimeiraTela(TF_Nota_Entrada* l) {
    for (int r = 0; r < kLinhasTela; ++r)
        for (int c = 0; c < l->DBGrid1->FieldCount(); ++c) benchmark::DoNotOptimize(l->DBGrid1->CellLook(r, c));
}

// What the user waits for: the screen created and shown, the first rows drawn.
void BM_AbreListaPrimeiraTela(benchmark::State& state) {
    Amb();
    qint64 linhas = 0;
    for (auto _ : state) {
        TF_Nota_Entrada* l = CriaNotaEntrada(Application);
        l->Show();
        DesenhaPrimeiraTela(l);
        // Reading the row count and freeing the screen run with the timer paused, so only
        // creating, showing and drawing are measured.
        state.PauseTiming();
        linhas = l->Q_Nota_Entrada->RecordCount();
        l->Free();
        Application->FreeReleasedForms();
        state.ResumeTiming();
    }
    // Reports the row count seen in the last iteration.
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_AbreListaPrimeiraTela)->Unit(benchmark::kMillisecond)->Iterations(5);

// Running the filter again on the open screen.
void BM_ExecutaFiltro(benchmark::State& state) {
    Amb();
    TF_Nota_Entrada* l = CriaNotaEntrada(Application);
    l->Show();
    for (auto _ : state) {
        // The filter button handler is called directly on the screen that stays open, so only the
        // re-query and redraw are timed.
        l->b_executaClick(l->b_executa);
        DesenhaPrimeiraTela(l);
    }
    l->Free();
    Application->FreeReleasedForms();
}
BENCHMARK(BM_ExecutaFiltro)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
