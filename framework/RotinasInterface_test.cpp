/*
 * Tests for the shared screen routines. Each test builds a small form, or files in a temporary
 * folder, and checks what a routine leaves behind. ScriptedDesktop answers the dialogs and records
 * the messages shown. RecordingShell, installed by ScopedShell for one test's scope, records every
 * open, print and run request. ExportaGridTest adds the test database and a grid bound to a
 * two-row query.
 */
#include "framework/RotinasInterface.h"

#include "framework/testdata/BancoTeste.h"
#include "framework/testdata/ImpressaoTeste.h"
#include "platform/os/Shell.h"
#include "platform/os/System.h"
#include "platform/print/Report.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/cxEdits.h"
#include "platform/ui/cxGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Creates a T owned by owner, named, and placed in parent. A null parent leaves it unplaced, which
// the tab sheets need before they join their page control.
template <class T> T* Cria(TComponent* owner, TWinControl* parent, const QString& name) {
    T* c = new T(owner);
    c->SetName(name);
    c->Parent = parent;
    return c;
}

// Each case sets TabStop, locks with the int overload and unlocks with the bool one. tabStopLocked
// is the tab stop expected after locking: the two memos keep theirs and the other classes lose it.
// Every class gets it back on unlocking.
TEST(HabilitaEdicaoCampo, LocksAndUnlocksByExactClass) {
    ScriptedDesktop desktop;
    TForm form;
    struct Caso {
        TControl* control;
        bool tabStopLocked;
    };
    auto* edit = Cria<TEdit>(&form, &form, "E");
    auto* memo = Cria<TMemo>(&form, &form, "M");
    auto* dbMemo = Cria<TDBMemo>(&form, &form, "DM");
    auto* date = Cria<TcxDBDateEdit>(&form, &form, "D");
    auto* lookup = Cria<TDBLookupComboBox>(&form, &form, "L");
    for (Caso c : {Caso{edit, false}, Caso{memo, true}, Caso{dbMemo, true}, Caso{date, false}, Caso{lookup, false}}) {
        auto* w = dynamic_cast<TWinControl*>(c.control);
        w->TabStop = true;
        HabilitaEdicaoCampo(c.control, 0);
        EXPECT_EQ(w->TabStop, c.tabStopLocked) << c.control->ClassName().toStdString();
        EXPECT_TRUE(c.control->Enabled());  // locking leaves the enabled state alone
        HabilitaEdicaoCampo(c.control, true);
        EXPECT_TRUE(w->TabStop);
    }
    // A locked edit is read-only and painted clMenu; the date edit gets the same through its
    // Properties and Style.
    HabilitaEdicaoCampo(edit, 0);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_EQ(edit->Color, clMenu);
    HabilitaEdicaoCampo(date, 0);
    EXPECT_TRUE(date->Properties().ReadOnly);
    EXPECT_EQ(date->Style.Color, clMenu);
    // The edit is disabled first to show that unlocking with 1 also re-enables it and paints it
    // clWhite.
    edit->Enabled = false;
    HabilitaEdicaoCampo(edit, 1);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_EQ(edit->Color, clWhite);

    // A grid-pack memo is made writable but its enabled state and tab stop stay.
    auto* cxMemo = Cria<TcxDBMemo>(&form, &form, "CM");
    cxMemo->Enabled = false;
    cxMemo->TabStop = false;
    cxMemo->Properties().ReadOnly = true;
    HabilitaEdicaoCampo(cxMemo, 1);
    EXPECT_FALSE(cxMemo->Properties().ReadOnly);
    EXPECT_FALSE(cxMemo->Enabled());
    EXPECT_FALSE(cxMemo->TabStop);

    // Only the exact classes count: a mask edit is left alone.
    auto* mask = Cria<TMaskEdit>(&form, &form, "ME");
    // TMaskEdit is left alone, so class matching is exact and does not follow inheritance.
    HabilitaEdicaoCampo(mask, 0);
    EXPECT_FALSE(mask->ReadOnly());
}

// A panel with a single child is treated as a leaf, so its edit is never made read-only. The panel
// with two children is descended into. Buttons and check boxes are disabled rather than made
// read-only.
TEST(HabilitaEdicaoControles, PanelsWithOneChildAreLeaves) {
    ScriptedDesktop desktop;
    TForm form;
    auto* um = Cria<TPanel>(&form, &form, "Um");
    auto* sozinho = Cria<TEdit>(&form, um, "Sozinho");
    auto* dois = Cria<TPanel>(&form, &form, "Dois");
    auto* a = Cria<TEdit>(&form, dois, "A");
    auto* b = Cria<TDBEdit>(&form, dois, "B");
    auto* botao = Cria<TButton>(&form, &form, "Botao");
    auto* check = Cria<TCheckBox>(&form, &form, "Check");
    HabilitaEdicaoControles(&form, 0);
    EXPECT_FALSE(sozinho->ReadOnly());
    EXPECT_TRUE(a->ReadOnly());
    EXPECT_TRUE(b->ReadOnly());
    EXPECT_FALSE(botao->Enabled());
    EXPECT_FALSE(check->Enabled());
    HabilitaEdicaoControles(&form, 1);
    EXPECT_FALSE(a->ReadOnly());
    EXPECT_TRUE(botao->Enabled());
    // Only 1 unlocks buttons.
    HabilitaEdicaoControles(&form, 2);
    EXPECT_FALSE(botao->Enabled());
    EXPECT_FALSE(a->ReadOnly());
}

// Text edits become read-only but stay enabled. Memos, check boxes and grids are disabled. Labels
// are left as they are, and so are containers, which are only descended into.
TEST(HabilitaControles, ReadOnlyForTextEditsDisabledForTheRest) {
    ScriptedDesktop desktop;
    TForm form;
    auto* painel = Cria<TPanel>(&form, &form, "P");
    auto* edit = Cria<TEdit>(&form, painel, "E");
    auto* memo = Cria<TMemo>(&form, painel, "M");
    auto* check = Cria<TCheckBox>(&form, &form, "C");
    auto* grid = Cria<TcxGrid>(&form, &form, "G");
    auto* label = Cria<TLabel>(&form, &form, "L");
    HabilitaControles(&form, false);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(memo->Enabled());
    EXPECT_FALSE(check->Enabled());
    EXPECT_FALSE(grid->Enabled());
    EXPECT_TRUE(label->Enabled());
    EXPECT_TRUE(painel->Enabled());
    HabilitaControles(&form, true);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(memo->Enabled());
}

// The target sits in a panel on the second tab while the first tab is active, so the routine must
// switch pages before giving focus.
TEST(FocaControle, OpensTheTabPagesOnTheWay) {
    ScriptedDesktop desktop;
    TForm form;
    auto* pc = Cria<TPageControl>(&form, &form, "PC");
    auto* aba1 = Cria<TTabSheet>(&form, nullptr, "Aba1");
    aba1->PageControl = pc;
    auto* aba2 = Cria<TTabSheet>(&form, nullptr, "Aba2");
    aba2->PageControl = pc;
    auto* primeiro = Cria<TEdit>(&form, aba1, "Primeiro");
    primeiro->TabStop = true;
    auto* painel = Cria<TPanel>(&form, aba2, "Painel");
    auto* alvo = Cria<TEdit>(&form, painel, "Alvo");
    alvo->TabStop = true;
    pc->ActivePage = aba1;
    // The form is shown before focusing, and the test reads its ActiveControl afterwards.
    form.Show();
    FocaControle(alvo);
    EXPECT_EQ(pc->ActivePage(), aba2);
    EXPECT_EQ(form.ActiveControl(), alvo);
}

// Buttons are 50 wide and start at Left 300, 10 and 200 with tags 0, 5 and 2.
TEST(OrganizaBotoesBarra, PlacesTaggedVisibleButtonsFromTheLeft) {
    ScriptedDesktop desktop;
    TForm form;
    auto* bar = Cria<TToolBar>(&form, &form, "Bar");
    auto botao = [&](const QString& name, int tag, int left) {
        auto* b = Cria<TSpeedButton>(&form, bar, name);
        b->Tag = tag;
        b->Left = left;
        b->Width = 50;
        return b;
    };
    auto* zero = botao("Zero", 0, 300);
    auto* cinco = botao("Cinco", 5, 10);
    auto* dois = botao("Dois", 2, 200);
    // Traced: tag 0 goes to 0 and tag 2 to 50, while the tag-5 button keeps its Left of 10.
    OrganizaBotoesBarra(bar);
    EXPECT_EQ(zero->Left, 0);
    EXPECT_EQ(dois->Left, 50);
    EXPECT_EQ(cinco->Left, 10);
    zero->Visible = false;
    // With the tag-0 button hidden, the tag-2 button moves to 0 and the hidden one is not moved.
    OrganizaBotoesBarra(bar);
    EXPECT_EQ(dois->Left, 0);
    EXPECT_EQ(zero->Left, 0);
}

TEST(NomeArquivoValido, ReplacesTheReservedCharacters) {
    // Each reserved character becomes one "-", so the length is kept; spaces and dots pass
    // through.
    EXPECT_EQ(NomeArquivoValido("NF 12/2024: \"x\" <a>|b?*\\c"), "NF 12-2024- -x- -a--b---c");
    EXPECT_EQ(NomeArquivoValido("Nota fiscal.pdf"), "Nota fiscal.pdf");
    // Without separators a name cannot leave its folder.
    EXPECT_EQ(NomeArquivoValido("../../etc/passwd"), "..-..-etc-passwd");
}

TEST(RetornaNomeEstacao, UsesTheRemoteClientUnlessItIsNotAName) {
    // ClientName is saved and restored at the end so later tests see the process's real
    // environment.
    const QByteArray antes = qgetenv("ClientName");
    // The fallback: the computer's name cut to 16 characters and upper-cased.
    const QString computador = os::ComputerName().left(16).toUpper();
    struct Caso {
        const char* cliente;
        QString esperado;
    };
    // Only "estacao-07" is taken, and it comes back upper-cased. "Console", a three-letter name,
    // blanks, a name with spaces, one with "?" and an empty value all fall back to the computer's
    // name.
    for (const Caso& c : {Caso{"estacao-07", "ESTACAO-07"}, Caso{"Console", computador}, Caso{"abc", computador},
                          Caso{"   ", computador}, Caso{"MS Sans Serif", computador}, Caso{"ws?01", computador},
                          Caso{"", computador}}) {
        qputenv("ClientName", c.cliente);
        EXPECT_EQ(RetornaNomeEstacao(), c.esperado) << c.cliente;
    }
    qputenv("ClientName", antes);
}

// Missing files return false before reaching the shell, so exactly two requests are recorded:
// open, then print.
TEST(AbreArquivo, HandsExistingFilesToTheDesktop) {
    os::RecordingShell shell;
    os::ScopedShell usa(shell);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("a.txt");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(AbreArquivo(arquivo));
    EXPECT_TRUE(ImprimeArquivo(arquivo));
    EXPECT_FALSE(AbreArquivo(dir.filePath("nada.txt")));
    EXPECT_FALSE(ImprimeArquivo(dir.filePath("nada.txt")));
    ASSERT_EQ(shell.Requests().size(), 2u);
    EXPECT_EQ(shell.Requests()[0].verb, "open");
    EXPECT_EQ(shell.Requests()[1].verb, "print");
    // A shell that fails is not reported.
    shell.openResult = false;
    // A failing shell still yields true, because only the file's existence decides the result.
    EXPECT_TRUE(AbreArquivo(arquivo));
}

TEST(ExecutaComoAdministrador, RunsAsTheCurrentUserWithItsArguments) {
    os::RecordingShell shell;
    os::ScopedShell usa(shell);
    // The parameter text is split into arguments with quotes grouping, so the path with spaces
    // arrives as one argument.
    EXPECT_TRUE(ExecutaComoAdministrador("programa", "/s \"C:/pasta com espaço/x.dll\""));
    ASSERT_EQ(shell.Requests().size(), 1u);
    EXPECT_EQ(shell.Requests()[0].verb, "run");
    EXPECT_EQ(shell.Requests()[0].arguments, QStringList({"/s", "C:/pasta com espaço/x.dll"}));
    shell.runResult.started = false;
    EXPECT_FALSE(ExecutaComoAdministrador("programa", ""));
}

// A library that cannot be loaded shows nothing even when a message is asked for. The test
// module's own file is loadable and gets the success text with its path. With showMessage false no
// message is added.
TEST(RegistraDll, ReportsOnlyForALoadableLibrary) {
    ScriptedDesktop desktop;
    RegistraDll({}, "/nao/existe.so", true, true);
    EXPECT_TRUE(desktop.Messages().empty());
    const QString modulo = NomeModulo();
    ASSERT_TRUE(QFileInfo::exists(modulo));
    EXPECT_TRUE(DllCarregavel(modulo));
    EXPECT_FALSE(DllCarregavel("/nao/existe.so"));
    RegistraDll({}, modulo, true, true);
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.LastMessage().Text, QStringLiteral("DLL %1 registrada com sucesso!").arg(modulo));
    RegistraDll({}, modulo, false, false);
    EXPECT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(LocalizaRegsvr32(), "");
}

// An id with no folder (0x7777) gives an empty string. The common data folder equals the platform
// folder with its path cleaned.
TEST(Pastas, SpecialFoldersAndTheCommonDataFolder) {
    EXPECT_EQ(RetornaPastaDadosComuns(), QDir::cleanPath(os::CommonDataFolder()));
    EXPECT_EQ(RetornaPastaEspecial(0x7777), "");
    EXPECT_FALSE(RetornaPastaEspecial(CSIDL_PERSONAL).isEmpty());
}

// Two small PDFs, each with one line of text.
QString PdfCom(const QString& pasta, const QString& nome, const QString& texto) {
    // Each file is a one-band report with one label, and the merge test expects their union to
    // have two pages.
    impressaoteste::GarantePintura();
    TReport r;
    TReportBand* b = r.AddBand(TBandKind::Title, 30);
    r.AddItem<TReportLabel>(b)->Caption = texto;
    const QString arquivo = pasta + "/" + nome;
    r.PrintToPdf(arquivo);
    return arquivo;
}

// The merge keeps list order, so the first document's text comes before the second's. A missing
// input raises Exception.
TEST(UneArquivosPdf, MergesIntoTheTemporaryFolderAndKeepsTheNameThere) {
    QTemporaryDir dir;
    const QString a = PdfCom(dir.path(), "a.pdf", "Primeiro documento");
    const QString b = PdfCom(dir.path(), "b.pdf", "Segundo documento");
    const QString unido = UneArquivosPdf({a, b}, "unido_teste_listing.pdf");
    const QString temp = QDir(os::TempFolder()).absolutePath();
    EXPECT_EQ(QFileInfo(unido).absolutePath(), temp);
    EXPECT_EQ(impressaoteste::PaginasPdf(unido), 2);
    const QString texto = impressaoteste::TextoPdf(unido);
    EXPECT_LT(texto.indexOf("Primeiro documento"), texto.indexOf("Segundo documento"));
    QFile::remove(unido);

    // A name from outside data stays a file of the temporary folder.
    const QString fora = UneArquivosPdf({a}, "../../fora_listing.pdf");
    EXPECT_EQ(QFileInfo(fora).absolutePath(), temp);
    EXPECT_TRUE(QFileInfo::exists(fora));
    EXPECT_FALSE(QFileInfo::exists(QDir(temp).absoluteFilePath("../../fora_listing.pdf")));
    QFile::remove(fora);

    EXPECT_THROW(UneArquivosPdf({dir.filePath("nao_existe.pdf")}, "x_listing.pdf"), Exception);
}

// The fixture binds a two-row, three-column query to a one-level table view. Column captions are
// the field names lower-cased, except the second, which is renamed to check that captions, not
// field names, head the sheet.
class ExportaGridTest : public coretest::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        q = new TQuery(&form);
        q->DatabaseName = "Data_Base";
        q->SQL->Add("SELECT 1 AS CODIGO, 'Alfa' AS NOME, 10.5 AS VALOR FROM DUAL");
        q->SQL->Add("UNION ALL SELECT 2, 'Beta', 20.25 FROM DUAL");
        ds = new TDataSource(&form);
        ds->DataSet = q;
        grid = new TcxGrid(&form);
        grid->Parent = &form;
        auto* view = new TcxGridDBTableView(&form);
        view->DataController.DataSource = ds;
        grid->Levels()->Add()->GridView = view;
        for (const char* f : {"CODIGO", "NOME", "VALOR"}) {
            TcxGridColumn* c = view->CreateColumn();
            c->DataBinding.FieldName = f;
            c->Caption = QString(f).toLower();
        }
        view->Columns(1)->Caption = "Nome do item";
        // Opened last, after the columns are bound.
        q->Open();
    }
    TForm form;
    TQuery* q = nullptr;
    TDataSource* ds = nullptr;
    TcxGrid* grid = nullptr;
    QTemporaryDir dir;
};

// AnswerFile answers the save dialog. Row 1 holds captions; rows 2 and 3 hold the two records.
// A2's empty type and the missing A4 show that only the header and the two rows are written.
TEST_F(ExportaGridTest, WritesTheViewsCellsToTheChosenWorkbook) {
    const QString arquivo = dir.filePath("grid.xlsx");
    desktop.AnswerFile(arquivo);
    ExportaGridExcel(grid);
    EXPECT_EQ(desktop.LastMessage().Text, "Exportação do grid concluída.");
    const auto cells = impressaoteste::LePlanilha(arquivo);
    EXPECT_EQ(cells.at("A1").valor, "codigo");
    EXPECT_EQ(cells.at("B1").valor, "Nome do item");
    EXPECT_EQ(cells.at("A2").valor, "1");
    EXPECT_EQ(cells.at("A2").tipo, "");
    EXPECT_EQ(cells.at("B3").valor, "Beta");
    EXPECT_EQ(cells.at("C3").valor, "20.25");
    EXPECT_EQ(cells.count("A4"), 0u);
}

TEST_F(ExportaGridTest, RefusedOverwriteEndsSilentlyAndOtherExtensionsRaise) {
    const QString arquivo = dir.filePath("existe.xlsx");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    desktop.AnswerFile(arquivo);
    // Answering no to the overwrite prompt leaves the prompt as the only message and the old
    // file's bytes unchanged.
    desktop.Answer(IDNO, "Arquivo já existe. Deseja substituí-lo?");
    ExportaGridExcel(grid);
    EXPECT_EQ(desktop.Messages().size(), 1u);
    QFile g(arquivo);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "antigo");

    // A cancelled dialog gives an empty name.
    desktop.CancelFile();
    EXPECT_EQ(SelecionaArquivoExportacao(), "");

    // A name typed without extension gets the dialog's "Null" and is refused.
    desktop.AnswerFile(dir.filePath("semextensao"));
    EXPECT_EQ(coretest::ErroDe([&] { ExportaGridExcel(grid); }), "Extensão de arquivo não suportada!");
    desktop.AnswerFile(dir.filePath("dados.csv"));
    // Only the spreadsheet extension is accepted; ".csv" raises the same error as no extension.
    EXPECT_EQ(coretest::ErroDe([&] { ExportaGridExcel(grid); }), "Extensão de arquivo não suportada!");
}

}  // namespace
