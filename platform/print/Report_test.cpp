/*
 * Exercises TReport from end to end: a grouped sales report with its pagination, preview and PDF
 * output, band events, stretching memos, named pipelines, JSON templates, generated listings, a
 * dataset pipeline and the print UI hooks. SalesRows supplies 19 rows in three groups, and
 * BuildSalesReport lays out the shared report over any pipeline. ExpectedTotals recomputes the
 * sums separately, so the checks compare against the data rather than the report's own arithmetic.
 * FixedClock pins the current time so the printed date is a known string, and each test first
 * calls printtest::EnsureGuiApp.
 */
#include "platform/print/Report.h"

#include "platform/db/MemTable.h"
#include "platform/print/DataSetPipeline.h"
#include "platform/print/PrintTestSupport.h"
#include "platform/print/PrintUi.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// Clock used while a FixedClock exists. The footer's PrintDateTime value is formatted from it, so
// the expected "Emissão" text is a constant.
TDateTime FixedNow() { return EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 0, 0); }

// Scoped guard: installs FixedNow when constructed and passes nullptr to SetNowProvider when the
// test's scope ends.
struct FixedClock {
    FixedClock() { SetNowProvider(&FixedNow); }
    ~FixedClock() { SetNowProvider(nullptr); }
};

// Groups A (3 rows), B (2 rows) and C (14 rows); VALOR = 1.25 * row number.
TRowsPipeline SalesRows() {
    TRowsPipeline p;
    p.Name = "vendas";
    p.SetFields({"GRUPO", "ITEM", "VALOR"});
    int n = 0;
    // n runs across all three groups, so items are numbered 1 to 19. For example, the first C row
    // is item 6, with VALOR 1.25 * 6 = 7.5.
    for (auto [group, count] : {std::pair{"A", 3}, {"B", 2}, {"C", 14}})
        for (int i = 0; i < count; ++i, ++n) p.AddRow({group, QStringLiteral("item %1").arg(n + 1), 1.25 * (n + 1)});
    return p;
}

// A 400 x 300 page with 20-unit bands: the body holds eleven bands below the
// page header, so the sales rows take three pages.
void BuildSalesReport(TReport& r, TReportPipeline* data) {
    r.SetName("Vendas");
    // Custom paper makes PaperWidth and PaperHeight apply. With 20-unit margins the printable
    // height is 300 - 40 = 260. The 20-unit page header and footer leave 220 of that, room for
    // eleven 20-unit bands.
    r.PaperSize = TPaperSize::Custom;
    r.PaperWidth = 400;
    r.PaperHeight = 300;
    r.MarginLeft = r.MarginTop = r.MarginRight = r.MarginBottom = 20;
    r.DataPipeline = data;

    TReportBand* header = r.AddBand(TBandKind::PageHeader, 20, "Cabecalho");
    auto* title = r.AddItem<TReportLabel>(header, "Titulo");
    title->Caption = "Vendas por grupo";
    title->Width = 200;
    auto* pages = r.AddItem<TReportSystemValue>(header, "Paginas");
    pages->ValueKind = TSystemValueKind::PageNofM;
    pages->Left = 240;
    pages->Width = 120;
    pages->Alignment = TReportAlignment::Right;

    // Rows are grouped by GRUPO. The group's header and footer bands exist as soon as AddGroup
    // returns and get their heights below.
    TReportGroup* g = r.AddGroup("GRUPO", "GrupoVendas");
    g->Header()->Height = 20;
    auto* gname = r.AddItem<TReportDBText>(g->Header(), "NomeGrupo");
    gname->DataField = "GRUPO";
    gname->Width = 100;

    TReportBand* detail = r.AddBand(TBandKind::Detail, 20, "Detalhe");
    auto* item = r.AddItem<TReportDBText>(detail, "Item");
    item->DataField = "ITEM";
    item->Left = 20;
    item->Width = 150;
    auto* value = r.AddItem<TReportDBText>(detail, "Valor");
    value->DataField = "VALOR";
    value->DisplayFormat = "#,##0.00";
    value->Alignment = TReportAlignment::Right;
    value->Left = 200;
    value->Width = 100;

    g->Footer()->Height = 20;
    auto* glabel = r.AddItem<TReportDBText>(g->Footer(), "RotuloTotal");
    glabel->DataField = "GRUPO";
    // An empty DisplayFormat prints the GRUPO value as it is.
    glabel->DisplayFormat = "";
    glabel->Width = 40;
    // ResetGroup ties this sum to GrupoVendas, so it restarts for each group: A totals 1.25 + 2.5
    // + 3.75 = 7.5, B totals 11.25, and C totals 1.25 * (6 + ... + 19) = 218.75.
    auto* gsum = r.AddItem<TReportCalc>(g->Footer(), "TotalGrupo");
    gsum->DataField = "VALOR";
    gsum->ResetGroup = "GrupoVendas";
    // The quoted part of the format is printed literally before the formatted number.
    gsum->DisplayFormat = "'Total: '#,##0.00";
    gsum->Left = 50;
    gsum->Width = 150;
    auto* gcount = r.AddItem<TReportCalc>(g->Footer(), "ItensGrupo");
    gcount->CalcKind = TCalcKind::Count;
    gcount->ResetGroup = "GrupoVendas";
    gcount->DisplayFormat = "0' itens'";
    gcount->Left = 220;
    gcount->Width = 100;

    // Summary calcs have no ResetGroup, so they cover all 19 rows: 1.25 * 190 = 237.5 in all, and
    // a count of 19.
    TReportBand* summary = r.AddBand(TBandKind::Summary, 20, "Resumo");
    auto* total = r.AddItem<TReportCalc>(summary, "TotalGeral");
    total->DataField = "VALOR";
    total->DisplayFormat = "'Total geral: '#,##0.00";
    total->Width = 200;
    auto* count = r.AddItem<TReportCalc>(summary, "Itens");
    count->CalcKind = TCalcKind::Count;
    count->DisplayFormat = "0' itens'";
    count->Left = 220;
    count->Width = 100;

    TReportBand* footer = r.AddBand(TBandKind::PageFooter, 20, "Rodape");
    auto* printed = r.AddItem<TReportSystemValue>(footer, "Emissao");
    printed->ValueKind = TSystemValueKind::PrintDateTime;
    printed->DisplayFormat = "'Emissão: 'dd/mm/yyyy hh:nn";
    printed->Width = 200;
    auto* pageNo = r.AddItem<TReportSystemValue>(footer, "Pagina");
    pageNo->ValueKind = TSystemValueKind::PageNumber;
    pageNo->Left = 300;
    pageNo->Width = 60;
    pageNo->Alignment = TReportAlignment::Right;
}

// The sums the report must print, worked out from the rows themselves.
struct Totals {
    double a = 0, b = 0, c = 0, all = 0;
};
// Walks a fresh copy of the rows, adding each VALOR to the bucket for its GRUPO and to the overall
// total.
Totals ExpectedTotals() {
    Totals t;
    TRowsPipeline p = SalesRows();
    for (p.First(); !p.Eof(); p.Next()) {
        const double v = p.Value("VALOR").toDouble();
        const QString g = p.Value("GRUPO").toString();
        (g == "A" ? t.a : g == "B" ? t.b : t.c) += v;
        t.all += v;
    }
    return t;
}

TEST(Report, GroupsSummaryAndPageNumbersInPreviewAndPdf) {
    printtest::EnsureGuiApp();
    FixedClock clock;
    TRowsPipeline data = SalesRows();
    TReport r;
    BuildSalesReport(r, &data);
    const Totals t = ExpectedTotals();

    TReportPreview preview = r.Preview();
    // Three pages. Page 1 holds header A, three rows, footer A, header B, two rows, footer B,
    // header C and item 6, which is eleven bands. Page 2 holds items 7 to 17. Page 3 holds items
    // 18 and 19, footer C and the summary.
    ASSERT_EQ(preview.PageCount(), 3);
    const ReportDocument& doc = preview.Document();
    const QStringList p1 = doc.Pages[0].Texts(), p2 = doc.Pages[1].Texts(), p3 = doc.Pages[2].Texts();
    // Page 1: header, group A with its total, group B, the start of group C.
    EXPECT_EQ(p1.mid(0, 2), QStringList({"Vendas por grupo", "Página 1 de 3"}));
    EXPECT_TRUE(p1.contains("Total: " + FormatFloat("#,##0.00", t.a)));
    EXPECT_TRUE(p1.contains("3 itens"));
    EXPECT_TRUE(p1.contains("Total: " + FormatFloat("#,##0.00", t.b)));
    EXPECT_TRUE(p1.contains("item 6"));
    EXPECT_FALSE(p1.contains("item 7"));
    // The last two texts are the page footer's items in the order they were added: print
    // date-time, then page number.
    EXPECT_EQ(p1.mid(p1.size() - 2), QStringList({"Emissão: 15/12/2026 14:30", "1"}));
    EXPECT_EQ(p2.mid(0, 2), QStringList({"Vendas por grupo", "Página 2 de 3"}));
    EXPECT_EQ(p2.last(), "2");
    // Page 3: the end of group C, its footer with its last row's group name, the summary.
    EXPECT_EQ(p3[1], "Página 3 de 3");
    EXPECT_TRUE(p3.contains("item 19"));
    EXPECT_TRUE(p3.contains("Total: " + FormatFloat("#,##0.00", t.c)));
    EXPECT_TRUE(p3.contains("14 itens"));
    EXPECT_TRUE(p3.contains("C"));
    EXPECT_TRUE(p3.contains("Total geral: " + FormatFloat("#,##0.00", t.all)));
    EXPECT_TRUE(p3.contains("19 itens"));

    // Preview navigation and images.
    EXPECT_EQ(preview.CurrentPage(), 1);
    // Next on the last page leaves the preview there, and GoToPage(0) lands on page 1, as the
    // checks show.
    preview.Last();
    preview.Next();
    EXPECT_EQ(preview.CurrentPage(), 3);
    preview.GoToPage(0);
    EXPECT_EQ(preview.CurrentPage(), 1);
    // At 50% the 400 x 300 page renders as 200 x 150 pixels. The loop only checks that at least
    // one pixel is not white.
    preview.SetZoom(50);
    QImage img = preview.CurrentImage();
    EXPECT_EQ(img.size(), QSize(200, 150));
    bool inked = false;
    for (int y = 0; y < img.height() && !inked; ++y)
        for (int x = 0; x < img.width() && !inked; ++x) inked = img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);
    // Fitting the 400-unit page into 800 pixels of width gives zoom 200.
    preview.ZoomToPageWidth(800);
    EXPECT_DOUBLE_EQ(preview.Zoom(), 200);

    // The PDF reads back with the same pages, totals and page numbers.
    QTemporaryDir dir;
    r.DeviceType = "PDFFile";
    r.FileName = dir.filePath("vendas.pdf");
    r.Print();
    EXPECT_EQ(printtest::PdfPageCount(r.FileName), 3);
    // The extracted text is split on form feeds, and each chunk is checked as one page.
    const QStringList pdf = printtest::PdfText(r.FileName).split(QLatin1Char('\f'));
    ASSERT_GE(pdf.size(), 3);
    EXPECT_TRUE(pdf[0].contains("Página 1 de 3")) << pdf[0].toStdString();
    EXPECT_TRUE(pdf[0].contains("Total: " + FormatFloat("#,##0.00", t.a))) << pdf[0].toStdString();
    EXPECT_TRUE(pdf[1].contains("Página 2 de 3"));
    EXPECT_TRUE(pdf[2].contains("Página 3 de 3"));
    EXPECT_TRUE(pdf[2].contains("Total geral: " + FormatFloat("#,##0.00", t.all))) << pdf[2].toStdString();
    EXPECT_TRUE(pdf[2].contains("Emissão: 15/12/2026 14:30"));

    // A path in a directory that does not exist, and an empty FileName, must each make Print
    // throw.
    r.FileName = dir.filePath("no/such/dir/vendas.pdf");
    EXPECT_THROW(r.Print(), Exception);
    r.FileName.clear();
    EXPECT_THROW(r.Print(), Exception);
}

TEST(Report, BandEventsHideOneAndCountDetailsOnThePage) {
    printtest::EnsureGuiApp();
    TRowsPipeline data = SalesRows();
    TReport r;
    BuildSalesReport(r, &data);
    std::vector<int> countsSeen;
    int afterPrints = 0;
    TReportBand* detail = r.Band(TBandKind::Detail);
    // Records the page's detail count before each detail band and hides the band on the item 2
    // row. The later check that Visible is true shows the report restores the band's visibility
    // afterwards.
    detail->BeforePrint = [&](TObject* sender) {
        auto* band = static_cast<TReportBand*>(sender);
        countsSeen.push_back(r.DetailCountOnPage());
        if (data.Value("ITEM").toString() == "item 2") band->Visible = false;
    };
    detail->AfterPrint = [&](TObject*) { ++afterPrints; };
    const ReportDocument doc = r.Generate();
    const QStringList p1 = doc.Pages[0].Texts();
    EXPECT_FALSE(p1.contains("item 2"));
    EXPECT_TRUE(p1.contains("item 3"));
    EXPECT_TRUE(detail->Visible);
    // The hidden row still counts in the group's sums.
    EXPECT_TRUE(p1.contains("3 itens"));
    // Second pass: 18 printed details; the counter restarts on each page.
    EXPECT_EQ(afterPrints, 36);
    // 38 is 19 rows in each of two passes. AfterPrint's 36 leaves out the hidden row in both
    // passes.
    ASSERT_EQ(countsSeen.size(), 38u);
    // Entries 19 to 23 are the first five rows of the second pass. The count is 0 before item 1
    // and 1 before item 2. It is still 1 before item 3, because hidden item 2 was not counted. It
    // is 2 and 3 before items 4 and 5.
    EXPECT_EQ(std::vector<int>(countsSeen.begin() + 19, countsSeen.begin() + 24), (std::vector<int>{0, 1, 1, 2, 3}));
}

TEST(Report, MemoStretchesItsBandAndNamedPipelinesAreFound) {
    printtest::EnsureGuiApp();
    // Two rows: a short text that fits on one line of the 120-wide memo, and a long one that needs
    // several lines.
    TRowsPipeline rows({"OBS"}, {{QString("curta")}, {QString("uma observação bem mais longa que precisa de várias linhas "
                                                                  "para caber na largura estreita do memo deste relatório")}});
    TRowsPipeline company({"NOME"}, {{QString("Frigorífico Quorvale")}});
    company.Name = "empresa";
    TReport r;
    r.DataPipeline = &rows;
    // A second pipeline is registered by name, so an item can read from it instead of the report's
    // main DataPipeline.
    r.AddPipeline(&company);
    TReportBand* title = r.AddBand(TBandKind::Title, 20);
    auto* name = r.AddItem<TReportDBText>(title, "NomeEmpresa");
    // The pipeline and field names are given in a different case from their definitions, and are
    // still found.
    name->DataPipeline = "EMPRESA";
    name->DataField = "nome";
    name->Width = 300;
    TReportBand* detail = r.AddBand(TBandKind::Detail, 20);
    auto* memo = r.AddItem<TReportMemo>(detail, "Obs");
    memo->DataField = "OBS";
    memo->Width = 120;
    auto* mark = r.AddItem<TReportLabel>(detail, "Marca");
    mark->Caption = "#";
    mark->Left = 200;
    const ReportDocument doc = r.Generate();
    ASSERT_EQ(doc.PageCount(), 1);
    const auto& items = doc.Pages[0].items;
    // Five items: the title's name text, then for each row the memo followed by the "#" label.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, "Frigorífico Quorvale");
    const double shortTop = items[1].rect.top(), longTop = items[3].rect.top();
    EXPECT_DOUBLE_EQ(longTop - shortTop, 20);        // the short memo keeps the band's height
    EXPECT_GT(items[3].rect.height(), 40);            // the long one grows over several lines
    EXPECT_EQ(items[4].rect.top(), longTop);          // its band's other items stay in place
    // An unknown pipeline or field is a clear error.
    name->DataPipeline = "clientes";
    EXPECT_THROW(r.Generate(), Exception);
    name->DataPipeline = "empresa";
    memo->DataField = "NADA";
    EXPECT_THROW(r.Generate(), Exception);
}

TEST(Report, JsonTemplateRoundTripsAndBadTemplatesChangeNothing) {
    printtest::EnsureGuiApp();
    FixedClock clock;
    TRowsPipeline data = SalesRows();
    TReport original;
    BuildSalesReport(original, &data);
    // An image and a shape are added so that their own keys, the Base64 picture and the shape
    // fields, take part in the round trip.
    auto* logo = original.AddItem<TReportImage>(original.Band(TBandKind::PageHeader), "Logo");
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::red);
    logo->Picture = pic;
    auto* box = original.AddItem<TReportShape>(original.Band(TBandKind::Summary), "Caixa");
    box->Shape = TShapeKind::RoundRect;
    box->BrushColor = QColor(200, 200, 255);
    const QByteArray json = original.SaveToJson();

    TReport loaded;
    loaded.SetName("Vendas");  // the component's name is its own; a template does not rename it
    // The data source is not part of the template, so it is set on the loading report.
    loaded.DataPipeline = &data;
    loaded.LoadFromJson(json);
    // Saving the loaded report must reproduce the original bytes exactly. This also shows that no
    // key is lost or given a different default on load.
    EXPECT_EQ(loaded.SaveToJson(), json);
    ASSERT_NE(loaded.Find<TReportCalc>("TotalGrupo"), nullptr);
    EXPECT_EQ(loaded.Find<TReportCalc>("TotalGrupo")->Band()->Group()->FieldName, "GRUPO");
    EXPECT_EQ(loaded.Find<TReportImage>("Logo")->Picture.pixel(1, 1), qRgb(255, 0, 0));
    // Both reports print the same texts page by page.
    const ReportDocument a = original.Generate(), b = loaded.Generate();
    ASSERT_EQ(b.PageCount(), a.PageCount());
    for (int i = 0; i < a.PageCount(); ++i) EXPECT_EQ(b.Pages[size_t(i)].Texts(), a.Pages[size_t(i)].Texts());

    // Each bad template fails at a different stage: parsing, the format tag, the version, an
    // unknown item type after its band was already created, and an unknown band kind.
    for (const char* bad : {"{not json", R"({"format":"other","version":1})", R"({"format":"orvex-report","version":9})",
                            R"({"format":"orvex-report","version":1,"bands":[{"kind":"detail","items":[{"type":"chart"}]}]})",
                            R"({"format":"orvex-report","version":1,"bands":[{"kind":"sideways"}]})"}) {
        EXPECT_THROW(loaded.LoadFromJson(bad), Exception) << bad;
        // The saved JSON is still equal after each failure, because LoadFromJson builds into a
        // separate report and replaces nothing unless loading completes.
        EXPECT_EQ(loaded.SaveToJson(), json) << bad;
    }
}

TEST(Report, ListingTurnsLandscapeDropsWhatCannotFitAndSkipsEmptyData) {
    printtest::EnsureGuiApp();
    TRowsPipeline data({"A", "B", "C", "D"}, {{1, "x", "y", 2.5}});
    // Column widths add up to 1300. The test expects a landscape page and expects the 400-wide
    // third column to be dropped, while the last column still prints.
    std::vector<TReportColumn> cols = {{"A", "Código", 300, "", TReportAlignment::Right},
                                       {"B", "Nome", 500, "", TReportAlignment::Left},
                                       {"C", "Largo demais", 400, "", TReportAlignment::Left},
                                       {"D", "Valor", 100, "#,##0.00", TReportAlignment::Right}};
    // owner is passed as the owner of each listing report, and the test does not delete the
    // returned pointers.
    TComponent owner;
    TReport* r = CreateListingReport(&owner, &data, cols, "Listagem");
    EXPECT_EQ(r->Orientation, TPageOrientation::Landscape);
    const ReportDocument doc = r->Generate();
    ASSERT_EQ(doc.PageCount(), 1);
    const QStringList texts = doc.Pages[0].Texts();
    EXPECT_TRUE(texts.contains("Listagem"));
    EXPECT_TRUE(texts.contains("Código"));
    EXPECT_FALSE(texts.contains("Largo demais"));
    EXPECT_TRUE(texts.contains("Valor"));
    // The D value 2.5 with format #,##0.00 is expected as "2,50", with a comma as the decimal
    // separator.
    EXPECT_TRUE(texts.contains("2,50"));
    EXPECT_TRUE(texts.contains("Página 1 de 1"));

    // With no rows, the listing generates no pages at all.
    TRowsPipeline empty({"A"}, {});
    TReport* none = CreateListingReport(&owner, &empty, {{"A", "A", 50, "", TReportAlignment::Left}}, "Vazio");
    EXPECT_EQ(none->Generate().PageCount(), 0);
}

TEST(Report, ReadsADataSetThroughItsPipeline) {
    printtest::EnsureGuiApp();
    TMemTable table;
    table.FieldDefs.Add("GRUPO", ftString, 10);
    table.FieldDefs.Add("ITEM", ftString, 20);
    table.FieldDefs.Add("VALOR", ftFloat);
    // An in-memory table with the same three fields is filled from SalesRows, so the expected
    // totals do not change.
    table.CreateDataSet();
    TRowsPipeline rows = SalesRows();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        table.Append();
        for (const char* f : {"GRUPO", "ITEM", "VALOR"}) table.SetFieldValue(f, rows.Value(f));
        table.Post();
    }
    // The field's own display format and label are what TDataSetPipeline exposes, as the
    // DisplayLabel check below shows.
    table.FieldByName("VALOR")->DisplayFormat = "0.000";
    table.FieldByName("ITEM")->DisplayLabel = "Produto";
    TDataSetPipeline data(&table, "vendas");
    EXPECT_EQ(data.DisplayLabel("ITEM"), "Produto");
    TReport r;
    BuildSalesReport(r, &data);
    // With the item's own format cleared, VALOR uses the field's 0.000 format, so the first row's
    // 1.25 prints as "1,250".
    r.Find<TReportDBText>("Valor")->DisplayFormat.clear();  // the field's own format applies
    const Totals t = ExpectedTotals();
    const ReportDocument doc = r.Generate();
    ASSERT_EQ(doc.PageCount(), 3);
    EXPECT_TRUE(doc.Pages[0].Texts().contains("Total: " + FormatFloat("#,##0.00", t.a)));
    EXPECT_TRUE(doc.Pages[0].Texts().contains("1,250"));
    EXPECT_TRUE(doc.Pages[2].Texts().contains("Total geral: " + FormatFloat("#,##0.00", t.all)));
    EXPECT_TRUE(doc.Pages[2].Texts().contains("Página 3 de 3"));
}

// Fake PrintUi: counts calls and returns preset answers. When printTo is set, confirmed print jobs
// go to a PDF, so pages can be checked without a real printer.
class RecordingReportUi : public PrintUi {
public:
    bool previewAnswer = false;
    bool dialogAnswer = false;
    QString printTo;  // when set, a confirmed dialog sends the printer's output to this PDF file
    int previews = 0, dialogs = 0, pagesSeen = 0;
    // Returning true asks the report to print from the preview, which then goes through
    // PrintDialog.
    bool PreviewReport(TReportPreview& p) override {
        ++previews;
        pagesSeen = p.PageCount();
        return previewAnswer;
    }
    bool PrintDialog(QPrinter& printer) override {
        ++dialogs;
        if (dialogAnswer && !printTo.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printTo);
        }
        return dialogAnswer;
    }
};

TEST(Report, ScreenAndPrinterDevicesAskThePerson) {
    printtest::EnsureGuiApp();
    RecordingReportUi ui;
    // Installs ui as the print UI for the lifetime of scoped.
    ScopedPrintUi scoped(ui);
    QTemporaryDir dir;
    TRowsPipeline data = SalesRows();
    TReport r;
    BuildSalesReport(r, &data);

    // Screen shows only the preview. A previewAnswer of false means the preview is closed without
    // printing.
    r.DeviceType = "Screen";
    r.Print();
    EXPECT_EQ(ui.previews, 1);
    EXPECT_EQ(ui.pagesSeen, 3);
    EXPECT_EQ(ui.dialogs, 0);  // closed without printing

    r.DeviceType = "Printer";
    r.Print();                 // the dialog is cancelled: nothing prints
    EXPECT_EQ(ui.dialogs, 1);

    // Confirmed: the pages go to the printer (here a PDF printer).
    ui.dialogAnswer = true;
    ui.printTo = dir.filePath("printer.pdf");
    // The dialog is confirmed with printTo set, so the printer writes the three pages to that PDF.
    r.Print();
    EXPECT_EQ(printtest::PdfPageCount(ui.printTo), 3);
    EXPECT_TRUE(printtest::PdfText(ui.printTo).contains("Página 2 de 3"));

    // Printing from the preview goes through the print dialog as well.
    ui.previewAnswer = true;
    ui.printTo = dir.filePath("from-preview.pdf");
    r.DeviceType = "Screen";
    // Screen again, now answering print in the preview. This adds one preview and one dialog,
    // giving 2 and 3, and the PDF again has three pages.
    r.Print();
    EXPECT_EQ(ui.previews, 2);
    EXPECT_EQ(ui.dialogs, 3);
    EXPECT_EQ(printtest::PdfPageCount(ui.printTo), 3);
}

}  // namespace
