// The classic register driven as a user drives it, on the demo database.
#include "invoice/classic/U_Dados_XML.h"
#include "invoice/classic/U_Nota_Entrada.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "platform/db/Query.h"
#include "platform/ui/UserActions.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <set>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Numeros = std::set<qint64>;

// The demo head office's invoices of the last 60 days the register lists.
const Numeros kRecentesEmpresa1{12345, 2210, 12399, 2187, 12377, 2195, 88120, 12301,
                                4521,  887766, 3381, 2201, 12360, 1, 318};

// Fixture built anew for each test. It holds a demo ErpDatabase, a TDatabase bound to its
// connection and a scripted desktop. The register opened by Abre is kept in tela, so the
// destructor can free it when a test stops before Fecha.
class NotaEntradaTest : public ::testing::Test {
protected:
    NotaEntradaTest() {
        // The demo's dates follow the real day the database was seeded.
        desk.SetNow(VarToDateTime(QVariant(QDateTime::currentDateTime())));
        Data_Base = std::make_unique<TDatabase>();
        Data_Base->DatabaseName = QStringLiteral("Data_Base");
        // The screen's database uses the test's connection, so rows changed through Exec are what
        // the screen's queries read.
        Data_Base->Handle = &erp.Conn();
        // Sets company 1 in the package state before any screen opens. The combo's default of 1
        // and kRecentesEmpresa1 are checked against it.
        Exec(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;"));
    }
    // The form is freed first, then released forms, then the database, so no form is left holding
    // queries on a freed TDatabase.
    ~NotaEntradaTest() override {
        if (tela) tela->Free();
        Application->FreeReleasedForms();
        Data_Base.reset();
    }

    // Showing the register is what opens its list and creates the detail editor, as the first test
    // checks right after this call.
    TF_Nota_Entrada* Abre() {
        tela = CriaNotaEntrada(Application);
        tela->Show();
        return tela;
    }
    // Clearing tela keeps the destructor from freeing the same form again. Tests that reopen the
    // screen in a loop call this each round.
    void Fecha() {
        tela->Free();
        tela = nullptr;
    }

    qint64 Exec(const QString& sql, std::vector<db::BoundParam> p = {}) { return erptest::Exec(erp.Conn(), sql, p); }
    Variant Valor(const QString& sql, std::vector<db::BoundParam> p = {}) {
        return erptest::Value(erp.Conn(), sql, p);
    }
    // Reads the package's supply-note flag. The first test expects 0 before opening, 1 while shown
    // and 0 after closing.
    int Suprimento() {
        return Valor(QStringLiteral("SELECT ORVEX_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO FROM DUAL")).toInt();
    }
    // Walks the list query from First to Eof, so the set ignores order and the grid's sort. The
    // cursor is left past the last row.
    Numeros Listadas() {
        Numeros n;
        TQuery* q = tela->Q_Nota_Entrada;
        for (q->First(); !q->Eof(); q->Next()) n.insert(q->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsLargeInt());
        return n;
    }
    // Builds expected sets from the first column of a direct query, independent of the screen.
    Numeros Demo(const QString& sql) {
        Numeros n;
        for (const auto& r : erptest::Rows(erp.Conn(), sql)) n.insert(r.at(0).toLongLong());
        return n;
    }
    // A row of the table, column name -> value.
    QHash<QString, Variant> Linha(double chave) {
        // Stays empty when no row has the key, which the delete test uses to see that the invoice
        // is gone.
        QHash<QString, Variant> r;
        auto st = erp.Conn().Prepare(
            QStringLiteral("SELECT * FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :K"));
        std::vector<db::BoundParam> p{erptest::Param(QStringLiteral("K"), chave)};
        st->Execute(p);
        if (st->Next())
            for (int i = 0; i < st->ColumnCount(); ++i) r.insert(st->Column(i).name, st->Value(i));
        st->Close();
        return r;
    }
    // Drops the time of day: a TDateTime counts days in its whole part, so floor gives midnight
    // today and Hoje() - 60 is sixty days earlier.
    static TDateTime Hoje() { return std::floor(VarToDateTime(QVariant(QDateTime::currentDateTime()))); }

    erptest::ErpDatabase erp;
    std::unique_ptr<TDatabase> Data_Base;
    ScriptedDesktop desk;
    TF_Nota_Entrada* tela = nullptr;
};

TEST_F(NotaEntradaTest, FirstShowListsTheCompanysLast60DaysWithTheProceduresBoxes) {
    // The flag is 0 before the screen opens; Abre sets it to 1.
    EXPECT_EQ(Suprimento(), 0);
    auto* l = Abre();
    EXPECT_EQ(F_Nota_Entrada, l);
    EXPECT_EQ(l->Caption(), "Notas Entrada");
    EXPECT_EQ(Listadas(), kRecentesEmpresa1);
    EXPECT_EQ(VarToInt(l->Combo_Empresa->KeyValue()), 1);
    EXPECT_TRUE(l->Combo_Empresa->ListTexts().contains("<Todas>"));
    // The default window runs from 60 days before today to today.
    EXPECT_EQ(l->DataInicialEd->Date(), Hoje() - 60);
    EXPECT_EQ(l->DataFinalEd->Date(), Hoje());
    EXPECT_EQ(Suprimento(), 1);
    // Opening the screen leaves no transaction pending.
    EXPECT_FALSE(Data_Base->InTransaction());
    ASSERT_NE(F_Nota_Entrada_Detalhe, nullptr);
    // The detail editor is owned by the register and bound to its data source, so it edits the
    // list's current record.
    EXPECT_EQ(F_Nota_Entrada_Detalhe->Owner(), l);
    EXPECT_EQ(F_Nota_Entrada_Detalhe->DBEdit5->DataSource(), l->DS_Nota_Entrada);
    ASSERT_NE(F_Dados_XML, nullptr);
    EXPECT_EQ(l->utiliza_nfe, 1);
    EXPECT_EQ(l->tipo_ambiente, 2);

    // The screen-wide status codes: "D" labels the open box, "I" the divergent one.
    const struct {
        TCheckBox* caixa;
        const char* caption;
        TColor cor;
    } caixas[] = {
        {l->CkbAbertas, "* Abertas", clBlue},         {l->CkbAdvertencia, "* Advertências", clOlive},
        {l->CkbDivergentes, "* Divergentes", clRed},  {l->CkbCanceladas, "* Canceladas", clGray},
        {l->CkbDenegadas, "* Denegadas", clPurple},   {l->CkbFechadas, "* Fechadas", clGreen},
    };
    // Each status box has its caption and font colour, and each starts ticked.
    for (const auto& c : caixas) {
        EXPECT_EQ(c.caixa->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.caixa->Font.Color, c.cor) << c.caption;
        EXPECT_TRUE(c.caixa->Checked());
    }

    // Rows take the colour of their status box; a selected cell of the focused grid is white.
    TQuery* q = l->Q_Nota_Entrada;
    // Invoice 2187 is in situation D and draws red, the Divergentes colour; 12345 draws blue, the
    // Abertas colour.
    ASSERT_TRUE(q->Locate("NOTA_ENTRADA", 2187));
    EXPECT_EQ(q->FieldByName("SITUACAO")->AsString(), "D");
    // RecNo counts rows from 1 while CellLook takes a 0-based row, hence the -1.
    EXPECT_EQ(l->DBGrid1->CellLook(q->RecNo() - 1, 0).FontColor, clRed);
    ASSERT_TRUE(q->Locate("NOTA_ENTRADA", 12345));
    EXPECT_EQ(l->DBGrid1->CellLook(q->RecNo() - 1, 0).FontColor, clBlue);
    EXPECT_EQ(q->FieldByName("VALOR_TOTAL")->DisplayFormat, "###,###,##0.00");
    EXPECT_EQ(q->FieldByName("PESO_BRUTO")->DisplayFormat, ",0.00");

    // Closing frees both forms, clears both globals and puts the flag back to 0.
    Fecha();
    EXPECT_EQ(Suprimento(), 0);
    EXPECT_EQ(F_Nota_Entrada, nullptr);
    EXPECT_EQ(F_Nota_Entrada_Detalhe, nullptr);
}

TEST_F(NotaEntradaTest, FiltersByStatusCompanyAndEntryDate) {
    auto* l = Abre();
    // The recent list minus the given numbers: what remains when a status is hidden.
    auto sem = [](const Numeros& fora) {
        Numeros r;
        for (qint64 n : kRecentesEmpresa1)
            if (!fora.count(n)) r.insert(n);
        return r;
    };
    const Numeros fechadas = Demo(QStringLiteral("SELECT NOTA_ENTRADA FROM ORVEX_MAT.NOTA_ENTRADA WHERE SITUACAO = 'F'"));
    const Numeros baixadas = Demo(QStringLiteral(
        "SELECT NOTA_ENTRADA FROM ORVEX_MAT.NOTA_ENTRADA WHERE DATA_BAIXA_DIVERGENCIA IS NOT NULL AND SITUACAO = 'D'"));
    // The write-off case rests on 12377 being the only such demo invoice.
    ASSERT_EQ(baixadas, Numeros{12377});

    // ui::Tick toggles the box, so this unticks Fechadas. The new filter applies only when
    // b_executa is clicked.
    ui::Tick(l->CkbFechadas);
    ui::Click(l->b_executa);
    EXPECT_EQ(Listadas(), sem(fechadas));
    // With Fechadas unticked, the query binds FECHADA as "N".
    EXPECT_EQ(l->Q_Nota_Entrada->ParamByName("FECHADA")->AsString(), "N");
    // A divergent invoice whose divergences were written off counts as closed, and as divergent.
    EXPECT_TRUE(Listadas().count(12377));
    // Unticking Divergentes as well drops every D invoice and every invoice with a write-off date.
    ui::Tick(l->CkbDivergentes);
    ui::Click(l->b_executa);
    EXPECT_EQ(Listadas(), sem(Demo(QStringLiteral("SELECT NOTA_ENTRADA FROM ORVEX_MAT.NOTA_ENTRADA WHERE SITUACAO "
                                                  "IN ('F', 'D') OR DATA_BAIXA_DIVERGENCIA IS NOT NULL"))));
    // Ticks Divergentes back; Fechadas stays unticked for the next step.
    ui::Tick(l->CkbDivergentes);

    // Every status box unticked lists nothing.
    for (TCheckBox* c : {l->CkbAbertas, l->CkbAdvertencia, l->CkbDivergentes, l->CkbCanceladas, l->CkbDenegadas})
        ui::Tick(c);
    // Fechadas is already off, so after the loop no status box is ticked.
    ui::Click(l->b_executa);
    EXPECT_TRUE(l->Q_Nota_Entrada->IsEmpty());
    // All six are toggled back on, which restores the first list.
    for (TCheckBox* c : {l->CkbAbertas, l->CkbAdvertencia, l->CkbDivergentes, l->CkbCanceladas, l->CkbDenegadas,
                         l->CkbFechadas})
        ui::Tick(c);
    ui::Click(l->b_executa);
    EXPECT_EQ(Listadas(), kRecentesEmpresa1);

    // "<Todas>": every permitted company, the other filters kept.
    ui::ChooseKey(l->Combo_Empresa, 0);
    Numeros todas = kRecentesEmpresa1;
    todas.insert({2230, 88301});
    EXPECT_EQ(Listadas(), todas);

    // "Entrada" unticked: any entry date.
    ui::ChooseKey(l->Combo_Empresa, 1);
    // Unticking CheckBox6 disables the initial date and leaves the final date Null.
    ui::Tick(l->CheckBox6);
    EXPECT_FALSE(l->DataInicialEd->Enabled());
    EXPECT_TRUE(VarIsNull(l->DataFinalEd->EditValue()));
    ui::Click(l->b_executa);
    Numeros qualquerData = kRecentesEmpresa1;
    // Invoices entered outside the 60-day window, 12011 and 1980, now appear.
    qualquerData.insert({12011, 1980});
    EXPECT_EQ(Listadas(), qualquerData);

    // Ticked again: the last 60 days come back in the edits and in the list.
    ui::Tick(l->CheckBox6);
    EXPECT_TRUE(l->DataInicialEd->Enabled());
    EXPECT_EQ(l->DataInicialEd->Date(), Hoje() - 60);
    ui::Click(l->b_executa);
    EXPECT_EQ(Listadas(), kRecentesEmpresa1);

    // Title ordering keeps the filter.
    ui::ClickTitle(l->DBGrid1, 4);
    // After ordering by the title of column 4, invoice 1 comes first and the same set is listed.
    l->Q_Nota_Entrada->First();
    EXPECT_EQ(l->Q_Nota_Entrada->FieldByName("NOTA_ENTRADA")->AsInteger(), 1);
    EXPECT_EQ(Listadas(), kRecentesEmpresa1);
}

TEST_F(NotaEntradaTest, UnifiedConsoleSwitchRefusesTheScreen) {
    // Both a Null and a 0 switch let the screen open with its list active and no message.
    for (const char* valor : {"NULL", "0"}) {
        Exec(QStringLiteral("UPDATE ORVEX.CONFIG_ORVEX SET ATIVA_NOTA_ENTRADA_UNIFICADA = %1").arg(valor));
        auto* l = Abre();
        EXPECT_EQ(l->vAtivaCadNotaEntrada, 1) << valor;
        EXPECT_TRUE(l->Q_Nota_Entrada->Active()) << valor;
        Fecha();
    }
    EXPECT_TRUE(desk.Messages().empty());

    Exec(QStringLiteral("UPDATE ORVEX.CONFIG_ORVEX SET ATIVA_NOTA_ENTRADA_UNIFICADA = 1"));
    // A flag left by someone else is not touched by a refused screen.
    Exec(QStringLiteral("BEGIN ORVEX_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO(7); END;"));
    // With the switch at 1, the screen shows exactly one error, leaves the list closed and creates
    // no detail editor.
    auto* l = Abre();
    ASSERT_EQ(desk.Messages().size(), 1u);
    EXPECT_EQ(desk.LastMessage().Kind, "error");
    EXPECT_EQ(desk.LastMessage().Text,
              QStringLiteral("É necessário configurar o sistema para ativar a utilização da tela! Desative o parâmetro "
                             "\"Ativa Nota de Entrada Unificada\" nas Configurações do Sistema!\" "));
    EXPECT_EQ(l->vAtivaCadNotaEntrada, 0);
    EXPECT_FALSE(l->Q_Nota_Entrada->Active());
    EXPECT_EQ(F_Nota_Entrada_Detalhe, nullptr);
    EXPECT_TRUE(l->Visible());
    // The refused screen stays visible until the scripted clock moves on, then hides. The flag
    // still reads the 7 set before opening.
    desk.AdvanceClock(10);
    EXPECT_FALSE(l->Visible());
    Fecha();
    EXPECT_EQ(Suprimento(), 7);
}

TEST_F(NotaEntradaTest, NewInvoiceTakesTheSequenceAndDefaultsAndIsWrittenWithTheNullRules) {
    // The branch in a country with series 'A'.
    Exec(QStringLiteral("UPDATE ORVEX_FIS.EMPRESA SET ID_PAIS = 598 WHERE CODIGO_EMPRESA = 2"));
    auto* l = Abre();
    ui::ChooseKey(l->Combo_Empresa, 2);
    // Reading NEXTVAL uses up a value, so the editor's own draw on insert is expected to be the
    // next one, hence + 1. The same holds for the password sequence below.
    const double proxima = Valor(QStringLiteral("SELECT ORVEX_MAT.SQ_NOTA_ENTRADA.NEXTVAL FROM DUAL")).toDouble() + 1;
    const double senha = Valor(QStringLiteral("SELECT ORVEX_MAT.SQ_SENHA_NOTA.NEXTVAL FROM DUAL")).toDouble() + 1;

    // Registered before B_Novo. The handler runs when the editor opens modally, checks the insert
    // defaults, types the user's input and saves with B_Grava.
    desk.OnModal<TF_Nota_Entrada_Detalhe>([&](TF_Nota_Entrada_Detalhe& f) {
        TDataSet* t = f.MainTable;
        EXPECT_EQ(t->State(), dsInsert);
        EXPECT_TRUE(f.DBEdit5->Enabled());
        EXPECT_TRUE(f.DBDateEdit1->Enabled());
        auto v = [t](const char* c) { return t->FieldByName(QString::fromLatin1(c)); };
        EXPECT_EQ(v("SEQUENCIAL_NOTA_ENTRADA")->AsFloat(), proxima);
        EXPECT_EQ(v("SENHA")->AsFloat(), senha);
        EXPECT_EQ(v("CODIGO_EMPRESA")->AsInteger(), 2);
        EXPECT_EQ(v("UF_EMPRESA")->AsString(), "MT");
        EXPECT_EQ(v("CODIGO_PAIS")->AsInteger(), 598);
        EXPECT_EQ(v("SERIE")->AsString(), "A");
        EXPECT_EQ(v("DATA_ENTRADA")->AsDateTime(), Hoje());
        EXPECT_EQ(v("SITUACAO")->AsString(), "A");
        EXPECT_EQ(v("DESCRICAO_SITUACAO")->AsString(), "ABERTA");
        EXPECT_EQ(v("ORIGEM")->AsString(), "M");
        EXPECT_EQ(v("TIPO_FRETE")->AsString(), "C");
        EXPECT_EQ(v("CONFERIDA")->AsString(), "N");
        EXPECT_EQ(v("TIPO_DOCUMENTOS_RELACIONADOS")->AsString(), "NE");
        for (const char* c : {"CODIGO_INDICE"}) EXPECT_EQ(v(c)->AsInteger(), 1);
        // These numeric fields start at 0 rather than Null; TOTAL_PRODUTOS alone starts Null.
        for (const char* c : {"FRETE", "DESCONTOS", "VALOR_IPI", "VALOR_SERVICO", "SUBSTITUICAO_ICMS", "TRANSFERENCIA",
                              "IMPORTADA", "RATEIO_MANUAL", "VOUCHER", "VOUCHER_UTILIZADO"}) {
            EXPECT_FALSE(v(c)->IsNull()) << c;
            EXPECT_EQ(v(c)->AsFloat(), 0) << c;
        }
        EXPECT_TRUE(v("TOTAL_PRODUTOS")->IsNull());
        // User input: supplier and client 0, CONFERIDA cleared and a typed access key.
        v("SEQUENCIAL_CATEGORIA_ENTRADA")->AsInteger = 1;
        v("NOTA_ENTRADA")->AsInteger = 777001;
        v("CODIGO_FORNECEDOR")->AsInteger = 0;
        v("CODIGO_CLIENTE")->AsInteger = 0;
        v("CONFERIDA")->Clear();
        v("CHAVE_ACESSO_NFE")->AsString = "35250611222333000181550010000012341000012345";
        ui::Click(f.B_Grava);
    });
    ui::Click(l->B_Novo);
    // Drops the handler so it does not answer the editor's next modal open.
    desk.ForgetModal("TF_Nota_Entrada_Detalhe");

    auto r = Linha(proxima);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(VarToInt(r["CODIGO_EMPRESA"]), 2);
    EXPECT_EQ(VarToFloat(r["SENHA"]), senha);
    // On insert, supplier and client 0 are stored as Null, a cleared CONFERIDA comes back "N", and
    // a Null TOTAL_PRODUTOS becomes 0.
    EXPECT_TRUE(VarIsNull(r["CODIGO_FORNECEDOR"]));
    EXPECT_TRUE(VarIsNull(r["CODIGO_CLIENTE"]));
    EXPECT_EQ(VarToStr(r["CONFERIDA"]), "N");
    EXPECT_EQ(VarToFloat(r["TOTAL_PRODUTOS"]), 0);
    EXPECT_TRUE(VarIsNull(r["VALOR_TOTAL"]));  // written as it is on insert
    // The save leaves the category field, whose rules give the model's default series.
    EXPECT_EQ(VarToStr(r["SERIE"]), "1");
    EXPECT_EQ(VarToInt(r["VOUCHER"]), 0);
    EXPECT_EQ(VarToStr(r["CHAVE_ACESSO_NFE"]), "35250611222333000181550010000012341000012345");
    // The editor's company and category fields are locked once the header is posted.
    EXPECT_FALSE(F_Nota_Entrada_Detalhe->DBEdit5->Enabled());
    EXPECT_FALSE(F_Nota_Entrada_Detalhe->b_categoria->Enabled());

    // Update: supplier 0 kept as 0, client 0 as Null, Null total as 0; a new key is stored while
    // the category does not issue the note and the invoice was typed.
    Exec(QStringLiteral("UPDATE ORVEX_FIS.EMPRESA SET ID_PAIS = 1058 WHERE CODIGO_EMPRESA = 2"));
    // Locate makes this invoice the current record, which B_Altera opens in edit.
    ASSERT_TRUE(l->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", proxima));
    desk.OnModal<TF_Nota_Entrada_Detalhe>([&](TF_Nota_Entrada_Detalhe& f) {
        TDataSet* t = f.MainTable;
        EXPECT_EQ(t->State(), dsEdit);
        // The category rules fill the switch of a new invoice's category.
        t->FieldByName("IMPRIME_NOTA")->AsInteger = 0;
        EXPECT_FALSE(f.DBEdit5->Enabled());
        // The editor's show unlocks the dates of an invoice without items or payables.
        EXPECT_TRUE(f.DBDateEdit1->Enabled());
        t->FieldByName("CODIGO_FORNECEDOR")->AsInteger = 0;
        t->FieldByName("CODIGO_CLIENTE")->AsInteger = 0;
        t->FieldByName("VALOR_TOTAL")->Clear();
        t->FieldByName("CHAVE_ACESSO_NFE")->AsString = "35250611222333000181550010000012341000099999";
        ui::Click(f.B_Grava);
    });
    ui::Click(l->B_Altera);
    r = Linha(proxima);
    EXPECT_FALSE(VarIsNull(r["CODIGO_FORNECEDOR"]));
    EXPECT_EQ(VarToInt(r["CODIGO_FORNECEDOR"]), 0);
    EXPECT_TRUE(VarIsNull(r["CODIGO_CLIENTE"]));
    EXPECT_EQ(VarToFloat(r["VALOR_TOTAL"]), 0);
    EXPECT_EQ(VarToStr(r["CHAVE_ACESSO_NFE"]), "35250611222333000181550010000012341000099999");
    // The password drawn on insert is kept by the update.
    EXPECT_EQ(VarToFloat(r["SENHA"]), senha);
}

TEST_F(NotaEntradaTest, StoredAccessKeyStaysForImportedOrOwnNoteInvoices) {
    // The stored all-ones key lets each case tell whether the typed all-twos key replaced it.
    Exec(QStringLiteral("UPDATE ORVEX_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '11111111111111111111111111111111111111111111' "
                        "WHERE SEQUENCIAL_NOTA_ENTRADA = 9001"));
    auto* l = Abre();
    const struct {
        const char* caso;
        int importada;
        int imprimeNota;
        const char* gravada;
    } casos[] = {
        {"imported", 1, 0, "11111111111111111111111111111111111111111111"},
        {"own note", 0, 1, "11111111111111111111111111111111111111111111"},
        {"typed", 0, 0, "22222222222222222222222222222222222222222222"},
    };
    // Each round writes IMPORTADA to the table and the field, and sets IMPRIME_NOTA in the editor.
    // Only the case with both at 0 stores the typed key.
    for (const auto& c : casos) {
        Exec(QStringLiteral("UPDATE ORVEX_MAT.NOTA_ENTRADA SET IMPORTADA = :I WHERE SEQUENCIAL_NOTA_ENTRADA = 9001"),
             {erptest::Param("I", c.importada)});
        ASSERT_TRUE(l->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", 9001));
        desk.OnModal<TF_Nota_Entrada_Detalhe>([&](TF_Nota_Entrada_Detalhe& f) {
            // The category switch as the list read it.
            f.MainTable->FieldByName("IMPRIME_NOTA")->AsInteger = c.imprimeNota;
            f.MainTable->FieldByName("IMPORTADA")->AsInteger = c.importada;
            f.MainTable->FieldByName("CHAVE_ACESSO_NFE")->AsString = "22222222222222222222222222222222222222222222";
            ui::Click(f.B_Grava);
        });
        ui::Click(l->B_Altera);
        EXPECT_EQ(VarToStr(Linha(9001)["CHAVE_ACESSO_NFE"]), c.gravada) << c.caso;
    }
}

TEST_F(NotaEntradaTest, SavingAClosedInvoiceMarksItsReturnBulletin) {
    const struct {
        const char* caso;
        int chave;
        int imprimeNota;
        const char* situacao;
    } casos[] = {
        {"closed, note of the party", 9008, 0, "I"},
        {"closed, own note", 9008, 1, "A"},
        {"open", 9001, 0, "A"},
    };
    // Each round reopens bulletin 2 as "A" and links it to the invoice. Only the closed invoice
    // 9008 saved with IMPRIME_NOTA 0 moves the bulletin to "I".
    for (const auto& c : casos) {
        Exec(QStringLiteral("UPDATE ORVEX_VEN.BOLETIM_OCORRENCIA_DEV SET SITUACAO = 'A' WHERE ID_BOLETIM_OCORRENCIA_DEV = 2"));
        Exec(QStringLiteral("UPDATE ORVEX_MAT.NOTA_ENTRADA SET ID_BOLETIM_OCORRENCIA_DEV = 2 WHERE SEQUENCIAL_NOTA_ENTRADA = :K"),
             {erptest::Param("K", c.chave)});
        auto* l = Abre();
        ASSERT_TRUE(l->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", c.chave)) << c.caso;
        desk.OnModal<TF_Nota_Entrada_Detalhe>([&](TF_Nota_Entrada_Detalhe& f) {
            f.MainTable->FieldByName("IMPRIME_NOTA")->AsInteger = c.imprimeNota;
            ui::Click(f.B_Grava);
        });
        ui::Click(l->B_Altera);
        EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV "
                                       "WHERE ID_BOLETIM_OCORRENCIA_DEV = 2")).toString(),
                  QString::fromLatin1(c.situacao))
            << c.caso;
        // The save leaves no transaction pending.
        EXPECT_FALSE(Data_Base->InTransaction());
        Fecha();
    }
}

TEST_F(NotaEntradaTest, DeleteOfAnInvoiceWithPurchaseOrdersIsRefused) {
    auto* l = Abre();
    ASSERT_TRUE(l->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", 9002));
    // Queues a Yes for the confirmation. The delete then stops at the purchase-order error,
    // keeping the row, the list record and no pending updates.
    desk.Answer(mrYes, "Deseja excluir registro?");
    ui::Click(l->B_Exclui);
    EXPECT_EQ(desk.LastMessage().Text,
              QStringLiteral("NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA "
                             "ANTES DE EXCLUIR A NOTA"));
    EXPECT_EQ(desk.LastMessage().Kind, "error");
    EXPECT_FALSE(Linha(9002).isEmpty());
    EXPECT_TRUE(l->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", 9002));
    EXPECT_FALSE(l->Q_Nota_Entrada->UpdatesPending());

    // Without order links the delete goes through.
    Exec(QStringLiteral("DELETE FROM ORVEX_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 9002"));
    // A fresh Yes is queued because the earlier answer was used up.
    desk.Answer(mrYes, "Deseja excluir registro?");
    ui::Click(l->B_Exclui);
    EXPECT_TRUE(Linha(9002).isEmpty());
    EXPECT_FALSE(l->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", 9002));
    // Fails if any queued answer was never asked for.
    desk.VerifyAllAnswered();
}

}  // namespace
