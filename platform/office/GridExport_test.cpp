/*
 * Exports small pipelines and a memory table, then reads the results back. ReadSheet opens the
 * .xlsx parts with the zip helpers and resolves each cell's shared string and number format, so
 * the checks see what a spreadsheet program would show. The PDF test checks the page count and the
 * extracted text.
 */
#include "platform/office/GridExport.h"

#include "platform/db/MemTable.h"
#include "platform/office/OfficeTestSupport.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

struct Cell {
    std::string type;     // "s" shared string, "b" Boolean, "" number
    std::string value;    // the text for strings, else the stored number
    std::string numFmt;   // format code of the cell's style ("" for none)
};

// Reads the first sheet back the way a spreadsheet program would.
std::map<std::string, Cell> ReadSheet(const QString& file) {
    // A missing part reads as empty text and loads as an empty document, which leaves the matching
    // table empty.
    pugi::xml_document sheet, strings, styles;
    sheet.load_string(officetest::ReadZipEntry(file, "xl/worksheets/sheet1.xml").c_str());
    strings.load_string(officetest::ReadZipEntry(file, "xl/sharedStrings.xml").c_str());
    styles.load_string(officetest::ReadZipEntry(file, "xl/styles.xml").c_str());
    std::vector<std::string> shared;
    for (auto si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().get());
    std::map<int, std::string> fmtCodes;
    // Only custom formats are listed under numFmts; built-in ones are known only by their ID.
    for (auto nf : styles.child("styleSheet").child("numFmts").children("numFmt"))
        fmtCodes[nf.attribute("numFmtId").as_int()] = nf.attribute("formatCode").value();
    std::vector<int> xfFormats;
    // A position in cellXfs is the style index that a cell's s attribute refers to.
    for (auto xf : styles.child("styleSheet").child("cellXfs").children("xf")) xfFormats.push_back(xf.attribute("numFmtId").as_int());
    std::map<std::string, Cell> out;
    for (auto row : sheet.child("worksheet").child("sheetData").children("row"))
        for (auto c : row.children("c")) {
            Cell cell;
            cell.type = c.attribute("t").value();
            cell.value = c.child("v").text().get();
            // A shared-string cell stores an index into the si list, not the text itself.
            if (cell.type == "s") cell.value = shared.at(size_t(std::stoi(cell.value)));
            const int s = c.attribute("s").as_int();
            // Style 0 is the default and counts as no format; a built-in format without a numFmts
            // entry shows as its numeric ID.
            if (s > 0 && size_t(s) < xfFormats.size()) {
                const int id = xfFormats[size_t(s)];
                cell.numFmt = fmtCodes.count(id) ? fmtCodes[id] : std::to_string(id);
            }
            out[c.attribute("r").value()] = cell;
        }
    return out;
}

TEST(GridExport, XlsxCellsKeepTheirTypes) {
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xlsx");
    // OCULTO is left out of the columns passed, so no sixth column should appear. The Nulls fall
    // in a number, a date and a Boolean column.
    TRowsPipeline data({"CODIGO", "NOME", "VALOR", "DATA", "ATIVO", "OCULTO"},
                       {{7, "Picanha", 1234.5, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), true, "x"},
                        {12, "Açúcar 1º", Variant(), QDateTime(QDate(2024, 3, 16), QTime(6, 0)), false, "y"},
                        {Variant(), "0042", -0.25, Variant(), Variant(), "z"}});
    ExportToXlsx(data,
                 {{"CODIGO", "Código", 60, ""}, {"NOME", "", 200, ""}, {"VALOR", "Valor", 80, "#,##0.00"},
                  {"DATA", "Data", 80, ""}, {"ATIVO", "Ativo", 40, ""}},
                 file);
    const auto cells = ReadSheet(file);

    // Header: captions, the field name where none was given; hidden columns left out.
    EXPECT_EQ(cells.at("A1").value, "Código");
    // NOME has no caption, so it takes the pipeline's label, which is expected here to be the
    // field name.
    EXPECT_EQ(cells.at("B1").value, "NOME");
    EXPECT_EQ(cells.at("E1").value, "Ativo");
    EXPECT_EQ(cells.count("F1"), 0u);

    // Dates are stored as serial day numbers: 2024-03-15 at midnight is 45366 with the date-only
    // pattern, and the next day at 06:00 adds a quarter day, giving 45367.25 with date and time.
    // "0042" stays text with its zeros, and Booleans are stored as 1 and 0.
    struct Expect {
        const char* ref;
        const char* type;
        const char* value;
        const char* numFmt;
    } expected[] = {
        {"A2", "", "7", ""},           {"B2", "s", "Picanha", ""},  {"C2", "", "1234.5", "#,##0.00"},
        {"D2", "", "45366", "dd/mm/yyyy"}, {"E2", "b", "1", ""},
        {"A3", "", "12", ""},          {"B3", "s", "Açúcar 1º", ""},
        {"D3", "", "45367.25", "dd/mm/yyyy hh:mm:ss"}, {"E3", "b", "0", ""},
        {"B4", "s", "0042", ""},       {"C4", "", "-0.25", "#,##0.00"},
    };
    for (const Expect& e : expected) {
        // Puts the cell reference in any failure message from this loop.
        SCOPED_TRACE(e.ref);
        ASSERT_EQ(cells.count(e.ref), 1u);
        const Cell& c = cells.at(e.ref);
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.value, e.value);
        EXPECT_EQ(c.numFmt, e.numFmt);
    }
    // Nulls leave their cells empty.
    for (const char* empty : {"C3", "A4", "D4", "E4"}) EXPECT_EQ(cells.count(empty), 0u) << empty;
}

TEST(GridExport, EmptyDataGivesTheHeaderOnlyAndBadPathsFail) {
    QTemporaryDir dir;
    const QString file = dir.filePath("empty.xlsx");
    TRowsPipeline data({"A", "B"}, {});
    // With no columns given, every field becomes a column, so the two header cells are the whole
    // sheet.
    ExportToXlsx(data, {}, file, "Relatório");
    const auto cells = ReadSheet(file);
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.at("A1").value, "A");
    bool found = false;
    const std::string book = officetest::ReadZipEntry(file, "xl/workbook.xml", &found);
    ASSERT_TRUE(found);
    // The sheet name keeps its accented character in workbook.xml.
    EXPECT_NE(book.find("name=\"Relatório\""), std::string::npos);

    // A path inside a folder that does not exist cannot be written, so the export must throw.
    EXPECT_THROW(ExportToXlsx(data, {}, dir.filePath("no/such/folder/x.xlsx")), Exception);
}

TEST(GridExport, DisplayFormatsBecomeSpreadsheetFormats) {
    EXPECT_EQ(SpreadsheetNumberFormat("dd/mm/yyyy hh:nn"), "dd/mm/yyyy hh:mm");
    EXPECT_EQ(SpreadsheetNumberFormat(",0.00"), "#,0.00");
    EXPECT_EQ(SpreadsheetNumberFormat("0.00 'kg'"), "0.00 \"kg\"");
    // An empty pattern gives an empty format, which ExportToXlsx treats as no format.
    EXPECT_EQ(SpreadsheetNumberFormat(""), "");
}

}  // namespace

namespace {

TEST(GridExport, PdfTableReadsBackWithTheRows) {
    printtest::EnsureGuiApp();
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.pdf");
    std::vector<std::vector<Variant>> rows;
    // Sixty rows are expected to need more than one page, so headings and page numbers are tested
    // across pages.
    for (int i = 1; i <= 60; ++i) rows.push_back({i, QStringLiteral("Fornecedor %1").arg(i), 10.5 * i});
    TRowsPipeline data({"CODIGO", "NOME", "VALOR"}, rows);
    ExportToPdf(data, {{"CODIGO", "Código", 60, ""}, {"NOME", "Nome", 250, ""}, {"VALOR", "Valor", 100, "#,##0.00"}}, file,
                "Fornecedores");
    const int pages = printtest::PdfPageCount(file);
    ASSERT_GE(pages, 2);
    const QString text = printtest::PdfText(file);
    EXPECT_TRUE(text.contains("Fornecedores"));
    EXPECT_TRUE(text.contains("Código"));
    EXPECT_TRUE(text.contains("Fornecedor 60"));
    // 10.5 × 60 = 630 under "#,##0.00", expected with a comma as the decimal separator.
    EXPECT_TRUE(text.contains("630,00"));
    // The footer on the last page reads "Página N de N", where N is the total page count.
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %1").arg(pages)));
}

}  // namespace

namespace {

TEST(GridExport, DataSetFieldsKeepTheirTypesAndItsRowStays) {
    TMemTable table;
    table.FieldDefs.Add("CODIGO", ftInteger);
    table.FieldDefs.Add("NOME", ftString, 30);
    table.FieldDefs.Add("PESO", ftFloat);
    table.FieldDefs.Add("EMISSAO", ftDate);
    table.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        table.Append();
        table.SetFieldValue("CODIGO", i);
        table.SetFieldValue("NOME", QStringLiteral("Lote %1").arg(i));
        table.SetFieldValue("PESO", 100.5 * i);
        table.SetFieldValue("EMISSAO", QDateTime(QDate(2026, 1, i), QTime(0, 0)));
        table.Post();
    }
    // Set after the rows are posted; with an empty column list, the export takes each field's
    // display format and label.
    table.FieldByName("PESO")->DisplayFormat = "#,##0.000";
    table.FieldByName("NOME")->DisplayLabel = "Lote";
    table.First();
    table.Next();  // the second row is current
    QTemporaryDir dir;
    const QString file = dir.filePath("lotes.xlsx");
    ExportToXlsx(table, {}, file);
    EXPECT_EQ(table.FieldValue("CODIGO").toInt(), 2);
    const auto cells = ReadSheet(file);
    EXPECT_EQ(cells.at("B1").value, "Lote");
    // Row 4 holds the third record, below the header; C4 is 100.5 × 3 = 301.5 under the field's
    // own format.
    EXPECT_EQ(cells.at("A4").value, "3");
    EXPECT_EQ(cells.at("A4").type, "");
    EXPECT_EQ(cells.at("B4").value, "Lote 3");
    EXPECT_EQ(cells.at("C4").value, "301.5");
    EXPECT_EQ(cells.at("C4").numFmt, "#,##0.000");
    // An ftDate value is a whole day, so its serial is an integer and the date-only pattern
    // applies.
    EXPECT_EQ(cells.at("D4").value, std::to_string(int(EncodeDate(2026, 1, 3))));
    EXPECT_EQ(cells.at("D4").numFmt, "dd/mm/yyyy");
}

}  // namespace
