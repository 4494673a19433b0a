/*
 * Tests the run-once guard of both print forms and the newer form's exports against a test
 * database. TImpressaoTeste builds a print form as a subclass would, with an option edit and its
 * own preview and print handlers. VerificaGuarda clicks it to check three things: one click runs
 * at a time, the pending edit is written first, and a failure leaves the guard open. The export
 * tests answer the desktop's questions in advance, then read back the workbooks and PDF written
 * into a temporary directory.
 */
#include "framework/C_Print_Form.h"

#include "framework/C_Print_Form5.h"
#include "framework/U_RelatorioExportar.h"
#include "framework/testdata/BancoTeste.h"
#include "framework/testdata/ImpressaoTeste.h"
#include "platform/os/Shell.h"
#include "platform/print/DataSetPipeline.h"
#include "platform/ui/UserActions.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A print form as a subclass builds one: an option edit and its own handlers.
template <class Base> class TImpressaoTeste : public Base {
public:
    TImpressaoTeste() {
        Opcao = new TEdit(this);
        Opcao->SetName("Opcao");
        Opcao->Parent = this;
        Opcao->TabStop = true;
        // The edit's text is recorded when it loses focus, so the print handler can show that the
        // guard moved the focus before running.
        Opcao->OnExit = [this](TObject*) { TextoGravado = Opcao->Text(); };
        // The handlers are bound before DoCreate so that FormCreate captures them and puts the
        // guard in their place.
        this->B_Imprime->OnClick = [this](TObject*) { Imprime(); };
        this->B_Visualiza->OnClick = [this](TObject*) { ++Visualizacoes; };
        this->DoCreate();
    }
    void Imprime() {
        ++Impressoes;
        EXPECT_TRUE(this->BotaoClicado);
        EXPECT_EQ(TextoGravado, Opcao->Text());  // the pending edit was written first
        // A second click while the first runs does nothing.
        this->B_Imprime->Click();
        this->B_Visualiza->Click();
        // Throwing lets the test check that the guard clears its flag after a failure.
        if (Falha) throw Exception("falhou");
    }
    TEdit* Opcao;
    QString TextoGravado;
    int Impressoes = 0;
    int Visualizacoes = 0;
    bool Falha = false;
};

template <class F> void VerificaGuarda() {
    ScriptedDesktop desktop;
    F f;
    f.Show();
    ui::Type(f.Opcao, "abc");
    ui::Click(f.B_Imprime);
    EXPECT_EQ(f.Impressoes, 1);
    EXPECT_EQ(f.Visualizacoes, 0);
    EXPECT_FALSE(f.BotaoClicado);
    f.Falha = true;
    ui::Click(f.B_Imprime);
    // The exception escapes the click into the application's exception log, and the flag is
    // cleared anyway.
    EXPECT_EQ(Application->ExceptionLog.value(Application->ExceptionLog.size() - 1), "falhou");
    EXPECT_FALSE(f.BotaoClicado);
    f.Falha = false;
    ui::Click(f.B_Imprime);
    ui::Click(f.B_Visualiza);
    // The failed run counts as well, giving three prints, and the preview still works after the
    // failure.
    EXPECT_EQ(f.Impressoes, 3);
    EXPECT_EQ(f.Visualizacoes, 1);
}

class PrintFormTest : public coretest::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        impressaoteste::GarantePintura();
    }
    TQuery* Consulta(const QString& sql) {
        auto* q = new TQuery(&dono);
        q->DatabaseName = "Data_Base";
        q->SQL->Add(sql);
        q->Open();
        return q;
    }
    // A float, an integer, a date and a text of digits.
    TQuery* Registros(bool vazio = false) {
        // This gives one row of four fields. With `vazio`, the false condition keeps the same
        // columns and returns no rows.
        return Consulta(QString("SELECT 2.5 AS VALOR, 7 AS QTD, "
                                "TO_DATE('15/03/2024','DD/MM/YYYY') AS DATA, '00123' AS CODIGO FROM DUAL") +
                        (vazio ? " WHERE 1 = 0" : ""));
    }
    TComponent dono;
    QTemporaryDir dir;
};

TEST_F(PrintFormTest, ClassicGuardRunsOneClickAtATime) {
    VerificaGuarda<TImpressaoTeste<TF_Print_Form>>();
    TImpressaoTeste<TF_Print_Form> f;
    f.Show();
    EXPECT_TRUE(f.B_Imprime->Enabled());
    EXPECT_TRUE(f.B_Visualiza->Enabled());
    EXPECT_EQ(f.Caption(), "Relatorio");
}

TEST_F(PrintFormTest, NewerGuardRunsOneClickAtATime) {
    VerificaGuarda<TImpressaoTeste<TF_Print_Form5>>();
    TImpressaoTeste<TF_Print_Form5> f;
    EXPECT_FALSE(f.B_Exportar->Visible());
    EXPECT_FALSE(f.B_Envia->Visible());
}

TEST_F(PrintFormTest, Excel2WritesTypedCellsOnASheetNamedRelatorio) {
    os::RecordingShell shell;
    os::ScopedShell usa(shell);
    TF_Print_Form5 f;
    f.DoCreate();
    TQuery* q = Registros();
    const QString arquivo = dir.filePath("dados.xlsx");
    // The answer is queued before the question appears. Yes makes the form ask the recording shell
    // to open the file, exactly once.
    desktop.Answer(IDYES, "Deseja visualizar a planilha?");
    f.exportar_excel2(q, arquivo);
    ASSERT_EQ(shell.Requests().size(), 1u);
    EXPECT_EQ(shell.Requests()[0].target, arquivo);
    EXPECT_EQ(impressaoteste::Planilhas(arquivo).value(0), "Relatório");
    const auto cells = impressaoteste::LePlanilha(arquivo);
    EXPECT_EQ(cells.at("A1").valor, "VALOR");
    EXPECT_EQ(cells.at("D1").valor, "CODIGO");
    EXPECT_EQ(cells.at("A2").tipo, "");
    EXPECT_EQ(cells.at("A2").valor, "2.5");
    EXPECT_EQ(cells.at("C2").tipo, "");  // a date-time serial
    // The date 15/03/2024 is stored as the untyped serial number 45366.
    EXPECT_EQ(cells.at("C2").valor, "45366");
    EXPECT_EQ(cells.at("D2").tipo, "s");  // digits of a text stay text
    EXPECT_EQ(cells.at("D2").valor, "00123");

    // An empty query: the header row only.
    const QString vazio = dir.filePath("vazio.xlsx");
    desktop.Answer(IDNO, "Deseja visualizar a planilha?");
    f.exportar_excel2(Registros(true), vazio);
    const auto so = impressaoteste::LePlanilha(vazio);
    // Only the four header cells A1 to D1 are written, with no data row.
    EXPECT_EQ(so.size(), 4u);
    EXPECT_EQ(so.count("A2"), 0u);

    // The desktop could not open it: the warning follows the question.
    shell.openResult = false;
    desktop.Answer(IDYES, "Deseja visualizar a planilha?");
    f.exportar_excel2(q, arquivo);
    EXPECT_TRUE(desktop.LastMessage().Text.startsWith("Não foi possível iniciar o Microsoft Excel ou o OpenOffice."));
    EXPECT_EQ(desktop.LastMessage().Caption, ".:: Advertência ::.");

    // A file that cannot be written: the one message.
    f.exportar_excel2(q, dir.filePath("nao/existe/x.xlsx"));
    EXPECT_TRUE(desktop.LastMessage().Text.startsWith("Erro ao Gerar Arquivo!"));
}

TEST_F(PrintFormTest, ExcelTypesCellsByTheirTextAndAsksBeforeOverwriting) {
    TF_Print_Form5 f;
    f.DoCreate();
    const QString arquivo = dir.filePath("auto.xlsx");
    f.exportar_excel(Registros(), arquivo, 0);
    EXPECT_EQ(desktop.LastMessage().Text, "Relatório exportado com sucesso");
    auto cells = impressaoteste::LePlanilha(arquivo);
    EXPECT_EQ(cells.at("D1").valor, "CODIGO");
    // Because exportar_excel types by text, the digits become the number 123, where
    // exportar_excel2 kept "00123".
    EXPECT_EQ(cells.at("D2").tipo, "");  // the digits become a number
    EXPECT_EQ(cells.at("D2").valor, "123");
    EXPECT_EQ(cells.at("C2").valor, "45366");
    // Two columns only; No to the overwrite question keeps the file.
    desktop.Answer(IDNO, "Deseja sobrescrever o arquivo existente?");
    f.exportar_excel(Registros(), arquivo, 2);
    // Answering No keeps the earlier four-column file, so D1 is still there.
    EXPECT_EQ(impressaoteste::LePlanilha(arquivo).count("D1"), 1u);
    desktop.Answer(IDYES, "Deseja sobrescrever o arquivo existente?");
    f.exportar_excel(Registros(), arquivo, 2);
    cells = impressaoteste::LePlanilha(arquivo);
    // With 2 columns only A and B are written, so C1 is absent.
    EXPECT_EQ(cells.count("C1"), 0u);
    EXPECT_EQ(cells.at("B2").valor, "7");
    // An empty query: a workbook without any cell.
    const QString vazio = dir.filePath("vazio.xlsx");
    f.exportar_excel(Registros(true), vazio, 0);
    EXPECT_TRUE(QFileInfo::exists(vazio));
    // The empty query still creates the file, but with no cells, not even a header.
    EXPECT_TRUE(impressaoteste::LePlanilha(vazio).empty());
}

TEST_F(PrintFormTest, ExportDialogWritesThePdfOrTheWorkbook) {
    TQuery* q = Registros();
    TDataSetPipeline dados(q, "Q");
    TReport relatorio;
    relatorio.DataPipeline = &dados;
    TReportBand* b = relatorio.AddBand(TBandKind::Detail, 20);
    relatorio.AddItem<TReportDBText>(b)->DataField = "CODIGO";
    const QString base = dir.filePath("saida");
    int mostras = 0;
    // This runs each time the export dialog opens modally. The first opening picks choice 1, which
    // the later checks show writes the PDF. The second keeps the default Excel and answers No to
    // viewing.
    desktop.OnModal("TF_RelatorioExportar", [&](TCustomForm& form) {
        auto& f = dynamic_cast<TF_RelatorioExportar&>(form);
        ++mostras;
        EXPECT_EQ(f.cxComboFormaExportar->Text(), "Excel");
        EXPECT_EQ(f.Q_Registro, q);
        // Without a path: the message, and the focus goes to the path.
        ui::Click(f.B_Localiza);
        EXPECT_EQ(desktop.LastMessage().Text, "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
        EXPECT_EQ(f.ActiveControl(), f.caminho);
        ui::Type(f.caminho, base);
        if (mostras == 1) {
            ui::Choose(f.cxComboFormaExportar, 1);
        } else {
            desktop.Answer(IDNO, "Deseja visualizar a planilha?");
        }
        ui::Click(f.B_Localiza);
        ui::Click(f.B_Sair);
    });
    TF_Print_Form5 f;
    f.DoCreate();
    f.exportar_relatorio(q, &relatorio, 0);
    EXPECT_EQ(desktop.LastMessage().Text, "Relatório exportado com sucesso");
    EXPECT_TRUE(impressaoteste::TextoPdf(base + ".pdf").contains("00123"));
    f.exportar_relatorio(q, &relatorio, 0);
    // The test expects the workbook at exactly the typed path, with no extension added, and the
    // code kept as text.
    EXPECT_EQ(impressaoteste::LePlanilha(base).at("D2").valor, "00123");
}

}  // namespace
