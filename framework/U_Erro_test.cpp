/*
 * Tests of Translate's two paths. desktop.OnModal runs a handler in place of the user whenever a
 * form of the given type is shown modally, and desktop.ModalShows records the class names shown.
 * Pendente adds pending inconsistencies to the SQLite session under InconsistenciasPendentes, and
 * the accounting path then lists them. A fresh TF_Erro is made for each test.
 */
#include "framework/U_Erro.h"

#include "erpdb/packages/SessionKeys.h"
#include "framework/Modulo.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "framework/testdata/BancoTeste.h"
#include "platform/ui/UserActions.h"
#include <QGuiApplication>

using namespace coretest;

namespace {

class ErroTest : public BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        erro = std::make_unique<TF_Erro>();
    }
    // The form is destroyed before the database fixture whose connection its queries used.
    void TearDown() override {
        erro.reset();
        BancoTeste::TearDown();
    }
    // Each call appends one row and keeps the earlier ones. Every row has the same company, date
    // and document fields, plus the given key and a message that names it.
    void Pendente(const QString& chave) {
        db::sqlite::Session* s = db::sqlite::SessionOf(erp->Conn());
        QVariantList lista = s->Get(erpdb::keys::InconsistenciasPendentes()).toList();
        lista << QVariant(QVariantList{1, VarFromDateTime(EncodeDate(2026, 12, 1)), chave, "NFE", "1234",
                                       "Conta contábil não informada para o evento " + chave});
        s->Set(erpdb::keys::InconsistenciasPendentes(), lista);
    }
    std::unique_ptr<TF_Erro> erro;
};

TEST_F(ErroTest, ShowsTheDatabaseWordingAndCopiesBothTexts) {
    QString memo;
    // The handler reads the memo, chooses the copy item and clicks OK, which ends the modal show.
    desktop.OnModal<TF_Erro>([&](TF_Erro& f) {
        memo = f.Memo1->Text;
        ui::ChooseMenuItem(f.Copiarinformaestcnicas1);
        ui::Click(f.SpeedButton1);
    });
    const QString tecnica = "ORA-00001: unique constraint (ORVEX_MAT.PK_NOTA_ENTRADA) violated";
    // The database maps this ORA-00001 text to its user wording, while sMensagemTecnica keeps the
    // raw text.
    erro->Translate(nullptr, EDatabaseError(tecnica, 1));
    EXPECT_EQ(desktop.ModalShows, QStringList{"TF_Erro"});
    EXPECT_EQ(memo, "Registro já cadastrado! Verifique os dados informados.");
    EXPECT_EQ(erro->sMensagemTecnica, tecnica);
    // Three CRLFs follow the shown text: the memo's own line end, the one the copy adds, and the
    // line of the blank item.
    EXPECT_EQ(desktop.Clipboard, "****** Mensagem Exibida ******\r\n"
                                 "Registro já cadastrado! Verifique os dados informados.\r\n\r\n\r\n"
                                 "****** Mensagem Técnica ******\r\n" +
                                     tecnica + "\r\n");

    // An empty wording still shows the form, and the copy keeps both headers.
    erro->Translate(nullptr, Exception(""));
    // The same form is shown again, so the count rises to 2.
    EXPECT_EQ(desktop.ModalShows.size(), 2);
    EXPECT_EQ(memo, "");
    // With both texts empty, each empty part still gets its line breaks.
    EXPECT_EQ(desktop.Clipboard, "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n\r\n");

    // The marker counts only in capitals.
    erro->Translate(nullptr, Exception("falha ctb_online"));
    EXPECT_EQ(desktop.ModalShows.size(), 3);
    // The wording function gives back this message unchanged, and that is what the memo shows.
    EXPECT_EQ(memo, "falha ctb_online");
}

// Two pending rows give a list with 2 records, the footer "Total:2" and the company's name. The
// table is empty afterwards, and sMensagemTecnica is never set on this path.
TEST_F(ErroTest, AccountingFailureListsTheInconsistenciesAndEmptiesTheTable) {
    Pendente("EV-2");
    Pendente("EV-1");
    int linhas = -1;
    QString rodape, empresa;
    desktop.OnModal<TF_ProcessarContabilizacaoInconsistencia>([&](TF_ProcessarContabilizacaoInconsistencia& f) {
        EXPECT_EQ(f.Caption(), "Inconsistências Contábeis");
        linhas = f.cxGrid1DBTableView1->DataController.RecordCount();
        rodape = f.cxGrid1DBTableView1->DataController.Summary.FooterSummaryTexts(0);
        empresa = f.sEmpresaContabil;
        // Closing the list lets Translate go on to empty the table.
        ui::CloseWindow(&f);
    });
    erro->Translate(nullptr, EDatabaseError("ORA-20100: CTB_ONLINE: evento sem conta"));
    EXPECT_EQ(desktop.ModalShows, QStringList{"TF_ProcessarContabilizacaoInconsistencia"});
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(rodape, "Total:2");
    EXPECT_EQ(empresa, "FRIGORÍFICO VALE VERDE LTDA");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_TRUE(erro->sMensagemTecnica.isEmpty());
}

TEST_F(ErroTest, AccountingFailureWithoutRowsShowsNothingAndStillEmptiesTheTable) {
    // The table is filled and then emptied here, so grava_inconsistencia finds nothing left over
    // from earlier rows.
    Exec("INSERT INTO ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE) VALUES (1, 'VELHA')");
    Exec("DELETE FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO");
    erro->Translate(nullptr, Exception("CTB_ONLINE"));
    // With no rows, no form is shown, yet zera_inconsistencia still runs and the table stays
    // empty.
    EXPECT_TRUE(desktop.ModalShows.isEmpty());
    EXPECT_TRUE(conn->Executou("zera_inconsistencia"));
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(ErroTest, InconsistencyReportShowsCompanyAndPeriod) {
    // Generating the report needs a QGuiApplication, so one is created if no application exists.
    // argc and argv are static because Qt requires them to stay valid for as long as the
    // application lives.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char nome[] = "framework_tests";
        static char* argv[] = {nome, nullptr};
        new QGuiApplication(argc, argv);
    }
    Pendente("EV-9");
    // Records the pending row the same way Translate does, before the list's query is opened.
    Exec("BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    TF_ProcessarContabilizacaoInconsistencia f;
    f.Q_Inconsistencia->Open();
    const ReportDocument doc = f.Relatorio->Generate();
    ASSERT_GE(doc.PageCount(), 1);
    const QStringList textos = doc.Pages[0].Texts();
    EXPECT_TRUE(textos.contains("Relação Inconsistências Contabilização"));
    EXPECT_TRUE(textos.contains("FRIGORÍFICO VALE VERDE LTDA"));
    EXPECT_TRUE(textos.contains(f.sPeriodoContabil));
    EXPECT_TRUE(textos.contains("EV-9"));
}

}  // namespace
