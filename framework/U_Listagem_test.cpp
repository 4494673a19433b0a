/*
 * End-to-end tests of the listings. A list screen's print button and short cut lead to a recorded
 * preview, and the classic and newer listings are built from data grids and grid pack views.
 * Further tests cover the landscape switch and dropped columns, empty datasets, the company logo,
 * and the preview form's paging, zoom and printing. ImpressaoGravada records previews and
 * printing, and each document is written to a PDF in a temporary folder so its text and page size
 * can be read back.
 */
#include "framework/U_Listagem.h"

#include "framework/C_EntryGrid2.h"
#include "framework/C_EntryGrid5.h"
#include "framework/ImprimeListagem.h"
#include "framework/U_Listagem5.h"
#include "framework/U_Preview.h"
#include "framework/testdata/BancoTeste.h"
#include "framework/testdata/ImpressaoTeste.h"
#include "platform/ui/UserActions.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

namespace {

using impressaoteste::ImpressaoGravada;

// Rows 0..n-1 of a query on the database, with a name and an amount each.
QString Numeros(int dezenas) {
    // The digits 0..9 are crossed with the tens 0..dezenas-1. Numeros(10) gives codes 0..99,
    // Numeros(1) gives 0..9 and Numeros(40) gives 0..399. NOME is "Item " plus the code, and VALOR
    // is code × 1.5.
    QString digitos = "SELECT 0 N FROM DUAL";
    for (int i = 1; i < 10; ++i) digitos += QStringLiteral(" UNION ALL SELECT %1 FROM DUAL").arg(i);
    QString dez = "SELECT 0 N FROM DUAL";
    for (int i = 1; i < dezenas; ++i) dez += QStringLiteral(" UNION ALL SELECT %1 FROM DUAL").arg(i);
    return QStringLiteral("SELECT D.N * 10 + U.N AS CODIGO, 'Item ' || TO_CHAR(D.N * 10 + U.N) AS NOME, "
                          "(D.N * 10 + U.N) * 1.5 AS VALOR FROM (%1) U, (%2) D ORDER BY 1")
        .arg(digitos, dez);
}

// A classic list screen of suppliers, as a subclass builds one.
class TListaFornecedores : public TF_EntryGrid2 {
    ORVEX_CLASS(TListaFornecedores, TF_EntryGrid2)
public:
    // Sets MainTable and Grid and enables B_Print before DoCreate, so the list prints this grid
    // under the caption "Fornecedores".
    explicit TListaFornecedores(const QString& sql) {
        Caption = "Fornecedores";
        Q = new TQuery(this);
        Q->DatabaseName = "Data_Base";
        Q->SQL->Add(sql);
        DS = new TDataSource(this);
        DS->DataSet = Q;
        Grade = new TDBGrid(this);
        Grade->Parent = this;
        Grade->DataSource = DS;
        auto coluna = [this](const QString& campo, const QString& titulo, int largura) {
            TColumn* c = Grade->Columns.Add();
            c->FieldName = campo;
            c->Title.Caption = titulo;
            c->Width = largura;
            return c;
        };
        // The Código column is right-aligned, and the rest keep the default alignment.
        coluna("CODIGO", "Código", 60)->Alignment = taRightJustify;
        coluna("NOME", "Nome", 200);
        MainTable = Q;
        Grid = Grade;
        B_Print->Enabled = true;
        DoCreate();
    }
    TQuery* Q;
    TDataSource* DS;
    TDBGrid* Grade;
};

class ListagemTest : public coretest::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        impressaoteste::GarantePintura();
        // Runs before each test, so a list's print button ends in a preview recorded by impressao.
        InstalaImprimeListagem();
    }
    // Writes a previewed document to a PDF and reads its text back.
    QString Texto(const ReportDocument& doc, const QString& nome = "listagem.pdf") {
        // pdf keeps the last path written so that TamanhoPaginaPdf can inspect it.
        pdf = dir.filePath(nome);
        doc.WritePdf(pdf);
        return impressaoteste::TextoPdf(pdf);
    }
    TQuery* Consulta(const QString& sql) {
        // The queries are owned by dono and opened at once, so the grids see their fields.
        auto* q = new TQuery(&dono);
        q->DatabaseName = "Data_Base";
        q->SQL->Add(sql);
        q->Open();
        return q;
    }
    ImpressaoGravada impressao;
    // usa is declared after impressao, so it is built after it and destroyed before it.
    ScopedPrintUi usa{impressao};
    QTemporaryDir dir;
    QString pdf;
    TComponent dono;
};

TEST_F(ListagemTest, ListPrintButtonPreviewsItsGridWithTheListsTitle) {
    TListaFornecedores lista(Numeros(10));
    lista.Show();
    ui::Click(lista.B_Print);
    ASSERT_EQ(impressao.Previews.size(), 1u);
    const ReportDocument& doc = impressao.Previews[0];
    ASSERT_GE(doc.PageCount(), 2);  // 100 rows
    const QString texto = Texto(doc);
    // The listing's title is "Listagem " followed by the list's caption.
    EXPECT_TRUE(texto.contains("Listagem Fornecedores"));
    EXPECT_TRUE(texto.contains("Código"));
    EXPECT_TRUE(texto.contains("Item 0"));
    EXPECT_TRUE(texto.contains("Item 99"));
    EXPECT_TRUE(texto.contains("Emissão:"));
    EXPECT_TRUE(texto.contains("Página:"));
    // Column heads and footer on every page.
    const QStringList paginas = texto.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), doc.PageCount());
    for (const QString& p : paginas) {
        EXPECT_TRUE(p.contains("Nome"));
        EXPECT_TRUE(p.contains("Listagem Fornecedores"));
    }
    EXPECT_TRUE(impressaoteste::TamanhoPaginaPdf(pdf).contains("595"));  // A4 portrait, 595 points wide
    // The row order and the current row of the list are the list's.
    EXPECT_LT(texto.indexOf("Item 10\n"), texto.indexOf("Item 11\n"));
    // The same through the pop-up menu's short cut.
    ui::PressShortCut(&lista, "Ctrl+P");
    // The short cut produces a second preview of the same list.
    EXPECT_EQ(impressao.Previews.size(), 2u);
}

// A list of the newer family prints its data grid through the newer listing:
// every column, the hidden one too.
class TListaNova : public TF_EntryGrid5 {
    ORVEX_CLASS(TListaNova, TF_EntryGrid5)
public:
    TListaNova() {
        Caption = "Categorias";
        // The newer list uses its inherited MainTable and DS_MainTable instead of its own query.
        MainTable->SQL->Add(Numeros(1));
        Grade = new TDBGrid(this);
        Grade->Parent = this;
        Grade->DataSource = DS_MainTable;
        for (const char* f : {"CODIGO", "NOME"}) Grade->Columns.Add()->FieldName = f;
        // The hidden NOME column is still printed, as the "Item 9" check below shows.
        Grade->Columns[1]->Visible = false;
        Grid = Grade;
        DoCreate();
    }
    TDBGrid* Grade;
};

TEST_F(ListagemTest, NewerListPrintsEveryColumnOfItsGrid) {
    TListaNova lista;
    lista.Show();
    // The print button is enabled without the subclass doing it, unlike in TListaFornecedores.
    ASSERT_TRUE(lista.B_Print->Enabled());
    ui::Click(lista.B_Print);
    ASSERT_EQ(impressao.Previews.size(), 1u);
    const QString texto = Texto(impressao.Previews[0]);
    EXPECT_TRUE(texto.contains("Listagem Categorias"));
    EXPECT_TRUE(texto.contains("Item 9"));
}

TEST_F(ListagemTest, WideGridTurnsLandscapeAndLeavesOutColumnsThatStillDoNotFit) {
    TQuery* q = Consulta(Numeros(1));
    TDataSource ds;
    ds.DataSet = q;
    TForm form;
    TDBGrid grid(&form);
    grid.DataSource = &ds;
    struct Col {
        const char* campo;
        const char* titulo;
        int largura;
    };
    // The lefts are 1, 311, 621 and 931. One of the first three columns makes portrait too wide,
    // and Larga's 931 + 400 still exceeds the landscape band. Estreita fits at 931.
    for (Col c : {Col{"CODIGO", "Um", 300}, Col{"NOME", "Dois", 300}, Col{"VALOR", "Tres", 300},
                  Col{"NOME", "Larga", 400}, Col{"CODIGO", "Estreita", 100}}) {
        TColumn* col = grid.Columns.Add();
        col->FieldName = c.campo;
        col->Title.Caption = c.titulo;
        col->Width = c.largura;
    }
    TF_Listagem listagem;
    // The footer positions are read before the build so the 328 shift can be checked.
    const double rodape = listagem.QRLabel5->Left;
    const double pagina = listagem.QRSysData2->Left;
    listagem.CriaRelatorio(&grid);
    EXPECT_EQ(listagem.Orientation, TPageOrientation::Landscape);
    EXPECT_EQ(listagem.QRLabel5->Left, rodape + 328);
    EXPECT_EQ(listagem.QRSysData2->Left, pagina + 328);
    // Um, Dois and Tres fit landscape; Larga does not; Estreita still does, after Tres.
    QStringList titulos;
    for (TReportItem* i : listagem.ColumnHeaderBand1->Items())
        if (auto* l = dynamic_cast<TReportLabel*>(i); l && l->Top >= listagem.ColumnHeaderTop) titulos << l->Caption;
    EXPECT_EQ(titulos, QStringList({"Um", "Dois", "Tres", "Estreita"}));
    // Estreita is column 4 because the numbering counts kept columns, and Larga got no name.
    const auto* estreita = listagem.Find<TReportDBText>("QRDBTextColuna4");
    ASSERT_NE(estreita, nullptr);
    // 1 + 3 × (300 + 10).
    EXPECT_EQ(estreita->Left, 1 + 310 + 310 + 310);
    listagem.QRLabel1->Caption = "Listagem larga";
    const QString texto = Texto(listagem.Generate());
    EXPECT_TRUE(impressaoteste::TamanhoPaginaPdf(pdf).startsWith("842"));  // landscape
    EXPECT_TRUE(texto.contains("Estreita"));
    EXPECT_FALSE(texto.contains("Larga\n") || texto.contains("Larga "));
}

TEST_F(ListagemTest, EmptyDatasetPrintsNothing) {
    TQuery* q = Consulta("SELECT 1 AS CODIGO FROM DUAL WHERE 1 = 0");
    TDataSource ds;
    ds.DataSet = q;
    TForm form;
    TDBGrid grid(&form);
    grid.DataSource = &ds;
    TF_Listagem listagem;
    listagem.CriaRelatorio(&grid);
    // An empty dataset generates no pages at all.
    EXPECT_EQ(listagem.Generate().PageCount(), 0);
    // A grid without a dataset builds nothing.
    TDBGrid solto(&form);
    TF_Listagem5 vazia;
    // A grid without a dataset builds nothing, and DataSet stays null.
    vazia.CriaRelatorio(&solto);
    EXPECT_EQ(vazia.DataSet, nullptr);
    EXPECT_EQ(vazia.DetailBand1->Items().size(), 0u);
}

TEST_F(ListagemTest, HiddenColumnsAndAlignmentByFamily) {
    TQuery* q = Consulta(Numeros(1));
    TDataSource ds;
    ds.DataSet = q;
    TForm form;
    TDBGrid grid(&form);
    grid.DataSource = &ds;
    for (const char* f : {"CODIGO", "NOME", "VALOR"}) grid.Columns.Add()->FieldName = f;
    grid.Columns[1]->Visible = false;
    grid.Columns[0]->Title.Alignment = taCenter;
    TF_Listagem classica;
    // The classic listing skips the hidden NOME column, so VALOR becomes its second text, set in
    // the size-9 detail font.
    classica.CriaRelatorio(&grid);
    ASSERT_EQ(classica.DetailBand1->Items().size(), 2u);
    EXPECT_EQ(classica.DetailBand1->Items()[0]->Font.Size, 9);
    auto campo = [](TReportBand* b, size_t i) { return dynamic_cast<TReportDBText*>(b->Items().at(i))->DataField; };
    EXPECT_EQ(campo(classica.DetailBand1, 1), "VALOR");
    TF_Listagem5 nova;
    // The newer listing keeps all three columns.
    nova.CriaRelatorio(&grid);
    ASSERT_EQ(nova.DetailBand1->Items().size(), 3u);
    EXPECT_EQ(campo(nova.DetailBand1, 1), "NOME");
    // Numbers line up on the right in the newer listing, texts on the left.
    EXPECT_EQ(nova.DetailBand1->Items()[1]->Alignment, TReportAlignment::Left);
    // VALOR's type comes from the query's driver. A string or unknown type aligns left, and any
    // numeric type aligns right.
    const TFieldType valor = q->FieldByName("VALOR")->DataType();
    EXPECT_EQ(nova.DetailBand1->Items()[2]->Alignment,
              valor == ftString || valor == ftUnknown ? TReportAlignment::Left : TReportAlignment::Right);
}

TEST_F(ListagemTest, GridPackViewsListAllOrVisibleColumns) {
    TQuery* q = Consulta(Numeros(1));
    TDataSource ds;
    ds.DataSet = q;
    TForm form;
    auto* tv = new TcxGridDBTableView(&form);
    tv->DataController.DataSource = &ds;
    auto* bv = new TcxGridDBBandedTableView(&form);
    bv->DataController.DataSource = &ds;
    for (TcxCustomGridTableView* v : {static_cast<TcxCustomGridTableView*>(tv), static_cast<TcxCustomGridTableView*>(bv)})
        for (const char* f : {"CODIGO", "NOME"}) {
            TcxGridColumn* c = v->CreateColumn();
            c->DataBinding.FieldName = f;
            c->Caption = QString("Col ") + f;
            c->Width = 120;
        }
    tv->Columns(0)->Visible = false;
    bv->Columns(0)->Visible = false;
    TF_Listagem5 tabela;
    // The table view lists both columns even with the first one hidden.
    tabela.CriaRelatorio(tv);
    EXPECT_EQ(tabela.DetailBand1->Items().size(), 2u);
    // The views count texts as numbers too.
    EXPECT_EQ(tabela.DetailBand1->Items()[1]->Alignment, TReportAlignment::Right);
    TF_Listagem5 bandas;
    // The banded view drops the hidden CODIGO and keeps only NOME.
    bandas.CriaRelatorio(bv);
    ASSERT_EQ(bandas.DetailBand1->Items().size(), 1u);
    EXPECT_EQ(dynamic_cast<TReportDBText*>(bandas.DetailBand1->Items()[0])->DataField, "NOME");
}

TEST_F(ListagemTest, LogoComesFromTheCurrentCompanyOncePerReport) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // Stores a 40×20 PNG as company 1's LOGOTIPO.
    Exec("UPDATE ORVEX_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1",
         {erptest::Param("logo", png, db::FieldType::Blob)});
    TQuery* q = Consulta(Numeros(1));
    TDataSource ds;
    ds.DataSet = q;
    TForm form;
    TDBGrid grid(&form);
    grid.DataSource = &ds;
    TF_Listagem listagem;
    listagem.CriaRelatorio(&grid);
    const ReportDocument doc = listagem.Generate();
    // After generation, QRImage1 has Tag 1 and holds the logo at its own size, and the first page
    // draws an image.
    EXPECT_EQ(listagem.QRImage1->Tag, 1);
    EXPECT_EQ(listagem.QRImage1->Picture.size(), QSize(40, 20));
    bool desenhou = false;
    for (const ReportPrimitive& p : doc.Pages.at(0).items) desenhou |= p.type == ReportPrimitive::Image && !p.image.isNull();
    EXPECT_TRUE(desenhou);
}

// The 400 rows give at least four pages. END scrolls to the bottom, and NEXT there opens the next
// page at its top. A second NEXT scrolls by 10 increments, and PRIOR at the top goes back to the
// bottom of the previous page. Ctrl+END goes to the last page, SpeedButton3 to the first and
// SpeedButton5 one page on. After the zoom is chosen, the focus returns to NumEdit1. Printing
// writes as many pages as the viewer shows.
TEST_F(ListagemTest, PreviewPagesZoomsAndPrints) {
    TQuery* q = Consulta(Numeros(40));
    TDataSource ds;
    ds.DataSet = q;
    TForm form;
    TDBGrid grid(&form);
    grid.DataSource = &ds;
    TF_Listagem listagem;
    listagem.CriaRelatorio(&grid);
    // Printing goes to this PDF, so its page count can be checked against the preview's.
    impressao.ArquivoImpressao = dir.filePath("impresso.pdf");
    int paginas = 0;
    desktop.OnModal("TF_Preview", [&](TCustomForm& f) {
        auto& p = dynamic_cast<TF_Preview&>(f);
        // The page box has the focus at the show, which generates the pages.
        EXPECT_TRUE(p.Executed);
        paginas = p.ppViewer1->PageCount();
        ASSERT_GE(paginas, 4);
        EXPECT_EQ(p.NumEdit1->Text(), "1");
        EXPECT_EQ(p.AdrockComboBox1->Text(), "Largura da Página");
        EXPECT_EQ(p.L_Status->Caption(), QStringLiteral("Página 1 de %1").arg(paginas));
        ui::Retype(p.NumEdit1, "3\r");
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        // Paging down at the bottom of a page shows the top of the next one.
        ui::PressKey(&p, VK_END);
        ASSERT_GT(p.ppViewer1->VertRange(), 0);
        EXPECT_EQ(p.ppViewer1->VertPosition(), p.ppViewer1->VertRange());
        ui::PressKey(&p, VK_NEXT);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 4);
        EXPECT_EQ(p.ppViewer1->VertPosition(), 0);
        EXPECT_EQ(p.NumEdit1->Text(), "4");
        ui::PressKey(&p, VK_NEXT);
        EXPECT_EQ(p.ppViewer1->VertPosition(), 10 * p.ppViewer1->ScrollIncrement);
        ui::PressKey(&p, VK_HOME);
        ui::PressKey(&p, VK_PRIOR);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        EXPECT_EQ(p.ppViewer1->VertPosition(), p.ppViewer1->VertRange());
        ui::PressKey(&p, VK_END, ssCtrl);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), paginas);
        ui::Click(p.SpeedButton3);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 1);
        ui::Click(p.SpeedButton5);
        EXPECT_EQ(p.NumEdit1->Text(), "2");
        ui::Choose(p.AdrockComboBox1, "50%");
        EXPECT_EQ(p.ppViewer1->Zoom(), 50);
        EXPECT_EQ(p.ActiveControl(), p.NumEdit1);
        ui::Choose(p.AdrockComboBox1, "Página Inteira");
        EXPECT_LE(p.ppViewer1->CurrentPageImage().height(), p.ppViewer1->Height);
        ui::Click(p.B_Imprime);
        ui::Click(p.B_Sair);
    });
    TF_Preview preview;
    preview.Execute(&listagem);
    EXPECT_EQ(desktop.ModalShows, QStringList({"TF_Preview"}));
    EXPECT_EQ(impressao.Dialogos, 1);
    EXPECT_EQ(impressaoteste::PaginasPdf(impressao.ArquivoImpressao), paginas);
}

}  // namespace
