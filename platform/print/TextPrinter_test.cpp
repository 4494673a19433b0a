#include "platform/print/TextPrinter.h"

#include "platform/os/Shell.h"
#include "platform/print/PrintTestSupport.h"
#include "platform/print/PrintUi.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Item {
    const char* code;
    const char* name;
    double value;
};

// A three-page listing on a 5 x 30 grid: centred title, page number at the
// right edge, columns of code, name and value, one overwrite and two texts
// that fall off the page.
void PrintListing(TRDprint& rd) {
    const Item items[] = {{"001", "Picanha", 1234.5}, {"002", "Alcatra", 12.3}, {"003", "Fraldinha extra fina", 0.5},
                          {"004", "Maminha", 100}, {"005", "Cupim", 7}};
    rd.TamanhoQteLinhas = 5;
    rd.TamanhoQteColunas = 30;
    rd.Abrir();
    int line = 3, page = 1;
    rd.ImpC(1, 15, "LISTAGEM");
    rd.ImpD(1, 30, QStringLiteral("Pag. %1").arg(page));
    for (const Item& it : items) {
        if (line > 4) {
            rd.Novapagina();
            ++page;
            line = 3;
            rd.ImpC(1, 15, "LISTAGEM");
            rd.ImpD(1, 30, QStringLiteral("Pag. %1").arg(page));
        }
        rd.Imp(line, 1, it.code);
        rd.Imp(line, 6, it.name);
        rd.ImpVal(line, 21, "#,##0.00", it.value);
        if (page == 1 && line == 4) {
            rd.Imp(5, 1, "XXXXXXXXXX");
            rd.Imp(5, 4, "ab");          // replaces what it covers
            rd.Imp(5, 26, "123456789");  // cut at the last column
            rd.Imp(5, 31, "lost");       // beyond the columns: dropped
            rd.Imp(0, 1, "lost");        // above the first line: dropped
            rd.Imp(6, 1, "lost");        // below the last line: dropped
        }
        ++line;
    }
    rd.ImpF(5, 1, "TOTAL", TFonte::expandido);
    rd.Novapagina();  // a page break with nothing after it adds no page
}

const QString kExpected = QStringLiteral(
    "          LISTAGEM      Pag. 1\n"
    "\n"
    "001  Picanha        1.234,50\n"
    "002  Alcatra           12,30\n"
    "XXXabXXXXX               12345\n"
    "\f"
    "          LISTAGEM      Pag. 2\n"
    "\n"
    "003  Fraldinha extra    0,50\n"
    "004  Maminha          100,00\n"
    "\n"
    "\f"
    "          LISTAGEM      Pag. 3\n"
    "\n"
    "005  Cupim              7,00\n"
    "\n"
    "TOTAL\n");

class RecordingUi : public PrintUi {
public:
    bool setupAnswer = true;
    bool previewAnswer = true;
    int setups = 0, previews = 0;
    QString previewed;
    bool SetupTextPrinter(TRDprint&) override {
        ++setups;
        return setupAnswer;
    }
    bool PreviewText(TRDprint&, const TextDocument& doc) override {
        ++previews;
        previewed = doc.Text();
        return previewAnswer;
    }
};

// Records lp calls and keeps the bytes of the file handed to it.
class LpRecorder : public os::RecordingShell {
public:
    QByteArray sent;
    os::RunResult Run(const QString& program, const QStringList& arguments, int timeoutMs) override {
        if (!arguments.isEmpty()) {
            QFile f(arguments.last());
            if (f.open(QIODevice::ReadOnly)) sent = f.readAll();
        }
        return os::RecordingShell::Run(program, arguments, timeoutMs);
    }
};

TEST(TextPrinter, ThreePageListingMatchesTextAndPdf) {
    printtest::EnsureGuiApp();
    QTemporaryDir dir;
    TRDprint rd;
    EXPECT_EQ(rd.ClassName(), "TRDprint");
    rd.Destino = TDestinoImpressao::Texto;
    rd.ArquivoSaida = dir.filePath("listing.txt");
    PrintListing(rd);
    EXPECT_EQ(rd.NumeroPaginas(), 3);
    rd.Fechar();
    ASSERT_TRUE(rd.Enviado());
    EXPECT_EQ(rd.Documento().Text(), kExpected);
    QFile f(rd.ArquivoSaida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), kExpected);

    // The same job to PDF: three pages whose text reads back in its columns.
    rd.Destino = TDestinoImpressao::Pdf;
    rd.ArquivoSaida = dir.filePath("listing.pdf");
    PrintListing(rd);
    rd.Fechar();
    EXPECT_EQ(printtest::PdfPageCount(rd.ArquivoSaida), 3);
    // pdftotext spaces words by its own measure: compare the words of each page.
    const QStringList pages = printtest::PdfText(rd.ArquivoSaida).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 3);
    const QStringList expectedPages = kExpected.split(QLatin1Char('\f'));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages[i].simplified(), expectedPages[i].simplified()) << "page " << i + 1;
}

TEST(TextPrinter, RawTextGoesToTheChosenQueueWithoutAShell) {
    LpRecorder shell;
    os::ScopedShell scoped(shell);
    TRDprint rd;
    rd.TamanhoQteLinhas = 2;
    rd.TamanhoQteColunas = 10;
    rd.Impressora = "matricial";
    rd.Copias = 2;
    rd.Acentuacao = TAcentuacao::Transliterate;
    rd.Abrir();
    rd.Imp(1, 1, "Açúcar");
    rd.Novapagina();
    rd.Imp(2, 3, "fim");
    rd.Fechar();
    ASSERT_EQ(shell.Requests().size(), 1u);
    const auto& req = shell.Requests()[0];
    EXPECT_EQ(req.verb, "run");
    EXPECT_EQ(req.target, "lp");
    ASSERT_EQ(req.arguments.size(), 7);
    EXPECT_EQ(req.arguments.mid(0, 6), QStringList({"-d", "matricial", "-n", "2", "-o", "raw"}));
    EXPECT_EQ(shell.sent, QByteArray("Acucar\r\n\r\n\f\r\n  fim\r\n\f"));
    EXPECT_TRUE(rd.Enviado());

    // A queue that refuses the job is an error, not a silent success.
    shell.runResult.exitCode = 1;
    rd.Abrir();
    rd.Imp(1, 1, "x");
    EXPECT_THROW(rd.Fechar(), Exception);
    EXPECT_FALSE(rd.Enviado());
}

TEST(TextPrinter, AbandonedJobsPrintNothing) {
    os::RecordingShell shell;
    os::ScopedShell scoped(shell);
    RecordingUi ui;
    ScopedPrintUi scopedUi(ui);
    TRDprint rd;

    rd.Abrir();
    rd.Imp(1, 1, "abandoned");
    rd.Abortar();
    rd.Fechar();
    EXPECT_TRUE(shell.Requests().empty());

    // A job left open (a layout that stopped) is dropped by the next Abrir.
    rd.Abrir();
    rd.Imp(1, 1, "left open");
    rd.Abrir();
    rd.Imp(1, 1, "second");
    rd.Fechar();
    ASSERT_EQ(shell.Requests().size(), 1u);
    EXPECT_EQ(rd.Documento().PageCount(), 1);
    EXPECT_TRUE(rd.Documento().Text().startsWith("second\n"));

    // A cancelled set-up dialog abandons the job.
    shell.Clear();
    ui.setupAnswer = false;
    rd.Abrir();
    rd.Imp(1, 1, "x");
    EXPECT_FALSE(rd.Setup());
    rd.Fechar();
    EXPECT_TRUE(shell.Requests().empty());
    EXPECT_EQ(ui.setups, 1);

    // A job with no page at all sends nothing.
    rd.Abrir();
    rd.Fechar();
    EXPECT_TRUE(shell.Requests().empty());
}

TEST(TextPrinter, PreviewDecidesWhetherToPrint) {
    os::RecordingShell shell;
    os::ScopedShell scoped(shell);
    RecordingUi ui;
    ScopedPrintUi scopedUi(ui);
    TRDprint rd;
    rd.TamanhoQteLinhas = 1;
    rd.TamanhoQteColunas = 5;
    rd.OpcoesPreview.Preview = true;

    ui.previewAnswer = false;
    rd.Abrir();
    rd.Imp(1, 1, "abc");
    rd.Fechar();
    EXPECT_EQ(ui.previews, 1);
    EXPECT_EQ(ui.previewed, "abc\n");
    EXPECT_TRUE(shell.Requests().empty());

    ui.previewAnswer = true;
    rd.Abrir();
    rd.Imp(1, 1, "abc");
    rd.Fechar();
    EXPECT_EQ(shell.Requests().size(), 1u);
}

TEST(TextPrinter, FileOutputsThatCannotBeWrittenAreErrors) {
    printtest::EnsureGuiApp();
    QTemporaryDir dir;
    TRDprint rd;
    for (auto [destino, file] : {std::pair{TDestinoImpressao::Pdf, dir.filePath("no/such/dir/x.pdf")},
                                 {TDestinoImpressao::Texto, dir.filePath("no/such/dir/x.txt")},
                                 {TDestinoImpressao::Texto, QString()}}) {
        rd.Destino = destino;
        rd.ArquivoSaida = file;
        rd.Abrir();
        rd.Imp(1, 1, "x");
        EXPECT_THROW(rd.Fechar(), Exception) << file.toStdString();
        EXPECT_FALSE(rd.Enviado());
        EXPECT_FALSE(rd.Aberto());
    }
}

TEST(TextPrinter, AlignedCallsAtTheEdges) {
    TRDprint rd;
    rd.TamanhoQteLinhas = 1;
    rd.TamanhoQteColunas = 12;
    rd.Abrir();
    rd.ImpD(1, 3, "12345");            // would start left of column 1: keeps what fits
    rd.ImpVal(1, 5, "0.00", -1.5);     // "-1,50" is wider than the mask: not cut
    rd.ImpC(1, 12, "ab");              // centred on the last column
    EXPECT_EQ(rd.Documento().Pages.at(0).Line(1), "345 -1,50 ab");
    EXPECT_EQ(rd.PaginaAtual(), 1);
    rd.Abortar();
}

}  // namespace
