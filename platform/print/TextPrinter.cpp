/*
 * Turns positioned print calls into character grids and sends them to an output. Each TRDprint
 * call goes through Place, which writes cells into the current TextPage. Current creates that page
 * only when the first print after Abrir or Novapagina arrives, by way of the pagePending_ flag.
 * Fechar closes the job, shows the preview when asked, and has Send emit the TextDocument as UTF-8
 * text, as Latin-1 bytes for lp, or as a PDF. WritePdf draws each run of adjacent same-call,
 * same-attribute cells with one drawText. Calls must come in the order Abrir, print calls, Fechar.
 */
#include "platform/print/TextPrinter.h"

#include "platform/os/Shell.h"
#include "platform/print/PrintUi.h"
#include "platform/print/PrintFonts.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace {

// Unknown enum values fall back to 10 characters per inch.
double PitchCpi(TTamanhoFonte t) {
    switch (t) {
    case TTamanhoFonte::S10cpp: return 10;
    case TTamanhoFonte::S12cpp: return 12;
    case TTamanhoFonte::S17cpp: return 17;
    case TTamanhoFonte::S20cpp: return 20;
    }
    return 10;
}

double Lpi(TLPP l) { return l == TLPP::Oito ? 8 : 6; }

// Characters per inch of a run: a condensed attribute sets the pitch, expansion halves it.
double RunCpi(TFontes f, double base) {
    // Later checks win, so comp12 together with comp20 gives 20. With expansion, base 10 gives 5
    // and comp17 gives 8.5.
    double cpi = base;
    if (f.Has(TFonte::comp12)) cpi = 12;
    if (f.Has(TFonte::comp17)) cpi = 17;
    if (f.Has(TFonte::comp20)) cpi = 20;
    if (f.Has(TFonte::expandido)) cpi /= 2;
    return cpi;
}

// NFD splits "ç" into "c" plus a combining cedilla and the marks are dropped, so "Açúcar" becomes
// "Acucar". Characters with no decomposition pass through unchanged.
QString FoldAccents(const QString& s) {
    QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out;
}

}  // namespace

// ---------------------------------------------------------------- TextPage

TextPage::TextPage(int lines, int columns)
    : lines_(std::max(lines, 0)), columns_(std::max(columns, 0)), cells_(size_t(lines_) * size_t(columns_)) {}

const TextCell& TextPage::Cell(int line, int column) const {
    // The grid is stored row-major and addressed 1-based; at() checks the computed index against
    // the cell vector.
    return cells_.at(size_t(line - 1) * size_t(columns_) + size_t(column - 1));
}

TextCell& TextPage::Cell(int line, int column) {
    return cells_.at(size_t(line - 1) * size_t(columns_) + size_t(column - 1));
}

// Each cell adds one character, so the result is always Columns() long.
QString TextPage::Line(int line) const {
    QString s;
    s.reserve(columns_);
    for (int c = 1; c <= columns_; ++c) s += Cell(line, c).ch;
    return s;
}

QString TextPage::Text() const {
    QString out;
    for (int l = 1; l <= lines_; ++l) {
        QString s = Line(l);
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
        out += QStringView(s).left(n);
        out += QLatin1Char('\n');
    }
    return out;
}

// ---------------------------------------------------------------- TextDocument

QString TextDocument::Text() const {
    QString out;
    for (size_t i = 0; i < Pages.size(); ++i) {
        // The form feed goes between pages only, never after the last one.
        if (i > 0) out += QLatin1Char('\f');
        out += Pages[i].Text();
    }
    return out;
}

QByteArray TextDocument::RawBytes() const {
    QByteArray out;
    for (const TextPage& p : Pages) {
        QString t = p.Text();
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        // toLatin1 turns characters outside ISO-8859-1 into '?'; Transliterate in Place avoids
        // that for accented letters.
        out += t.toLatin1();
        // Unlike Text(), every page here, including the last, ends with a form feed.
        out += '\f';
    }
    return out;
}

void TextDocument::WritePdf(const QString& fileName) const {
    RequireGuiForPrinting();
    const double cpi = PitchCpi(Pitch);
    const double lpi = Lpi(LinesPerInch);
    // Starting at 1 keeps the PDF page size nonzero when there are no pages.
    int columns = 1, lines = 1;
    for (const TextPage& p : Pages) {
        columns = std::max(columns, p.Columns());
        lines = std::max(lines, p.Lines());
    }
    // The page fits the largest grid. For example, 80 columns at 10 cpi is 8 in = 203.2 mm, and 66
    // lines at 6 lpi is 279.4 mm, plus margins.
    const double widthMm = MarginLeft + MarginRight + columns / cpi * 25.4;
    const double heightMm = MarginTop + MarginBottom + lines / lpi * 25.4;

    QPdfWriter writer(fileName);
    // Device units are 1/720 in: at 10 cpi a column is 72 units, and at 6 lpi a line is 120 units.
    const int dpi = 720;
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("orvex"));
    QPainter painter;
    if (!painter.begin(&writer)) throw Exception(QStringLiteral("Não foi possível criar o arquivo PDF \"%1\".").arg(fileName));

    const double x0 = MarginLeft / 25.4 * dpi;
    const double y0 = MarginTop / 25.4 * dpi;
    const double lineH = dpi / lpi;
    for (size_t pi = 0; pi < Pages.size(); ++pi) {
        if (pi > 0) writer.newPage();
        const TextPage& page = Pages[pi];
        for (int l = 1; l <= page.Lines(); ++l) {
            // The baseline sits 78% down the line's height.
            const double baseline = y0 + (l - 1) * lineH + lineH * 0.78;
            int c = 1;
            while (c <= page.Columns()) {
                const TextCell& first = page.Cell(l, c);
                // Cells never written (run 0) are skipped, so blanks produce no drawing.
                if (first.run == 0) {
                    ++c;
                    continue;
                }
                int e = c;
                QString text;
                // The run ends where another call overwrote a cell. The rest of the first call's
                // text is then drawn as its own piece at its own column.
                while (e <= page.Columns() && page.Cell(l, e).run == first.run && page.Cell(l, e).fontes == first.fontes) {
                    text += page.Cell(l, e).ch;
                    ++e;
                }
                const double runCpi = RunCpi(first.fontes, cpi);
                // Glyph height follows the pitch without expansion; expansion widens only.
                double heightCpi = first.fontes.Has(TFonte::expandido) ? runCpi * 2 : runCpi;
                QFont font = MonospaceFont(dpi / heightCpi, &writer, first.fontes.Has(TFonte::negrito),
                                           first.fontes.Has(TFonte::italico), first.fontes.Has(TFonte::sublinhado));
                if (first.fontes.Has(TFonte::expandido)) font.setStretch(200);
                painter.setFont(font);
                // The x position uses the base pitch, not runCpi, so each run starts at its grid
                // column. Condensed text is then narrower than its columns, and expanded text
                // wider.
                painter.drawText(QPointF(x0 + (c - 1) * (dpi / cpi), baseline), text);
                c = e;
            }
        }
    }
    // Ending the painter flushes the file; a failure there is reported separately from failing to
    // begin.
    if (!painter.end()) throw Exception(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(fileName));
}

// ---------------------------------------------------------------- TRDprint

TRDprint::TRDprint(TComponent* owner) : TComponent(owner) {}
TRDprint::~TRDprint() = default;

void TRDprint::Abrir() {
    // Resetting doc_ discards any job left open. Page lines and columns are read later, when each
    // page is created.
    doc_ = TextDocument();
    doc_.LinesPerInch = TamanhoQteLPP;
    doc_.Pitch = FonteTamanhoPadrao;
    doc_.MarginLeft = MargemEsquerda;
    doc_.MarginTop = MargemSuperior;
    doc_.MarginRight = MargemDireita;
    doc_.MarginBottom = MargemInferior;
    open_ = true;
    // The first print creates page 1, and PaginaAtual reports 1 before that.
    pagePending_ = true;
    abandoned_ = false;
    sent_ = false;
    // Run ids count up within the job, so each print call gets a distinct id.
    runs_ = 0;
}

void TRDprint::Abortar() {
    // doc_ is kept, so Documento still shows the abandoned pages.
    if (!open_) return;
    abandoned_ = true;
    open_ = false;
    pagePending_ = false;
}

bool TRDprint::Setup() {
    bool confirmed = CurrentPrintUi().SetupTextPrinter(*this);
    // A cancelled dialog with no open job just returns false.
    if (!confirmed && open_) Abortar();
    return confirmed;
}

void TRDprint::Novapagina() {
    if (!open_) return;
    // Two page breaks in a row leave a blank page between them.
    if (pagePending_) doc_.Pages.emplace_back(TamanhoQteLinhas, TamanhoQteColunas);
    pagePending_ = true;
}

// A pending page counts, so after Novapagina this is one more than NumeroPaginas.
int TRDprint::PaginaAtual() const { return int(doc_.Pages.size()) + (pagePending_ ? 1 : 0); }
int TRDprint::NumeroPaginas() const { return int(doc_.Pages.size()); }

TextPage& TRDprint::Current() {
    if (pagePending_) {
        doc_.Pages.emplace_back(TamanhoQteLinhas, TamanhoQteColunas);
        pagePending_ = false;
    }
    return doc_.Pages.back();
}

void TRDprint::Place(int linha, int coluna, const QString& texto, TFontes fontes) {
    if (!open_) return;
    // Outside the page nothing is placed; a text running past the last column is cut there.
    if (linha < 1 || coluna < 1 || linha > TamanhoQteLinhas || coluna > TamanhoQteColunas) return;
    TextPage& page = Current();
    // The page may have been created with other geometry than the properties now hold.
    if (linha > page.Lines() || coluna > page.Columns()) return;
    // Folding happens before placement, so the dropped combining marks take no columns.
    const QString text = Acentuacao == TAcentuacao::Transliterate ? FoldAccents(texto) : texto;
    // Each call gets a new id, so WritePdf draws separate calls separately even when their
    // attributes match.
    const int run = ++runs_;
    int col = coluna;
    for (QChar ch : text) {
        if (col > page.Columns()) break;
        // Line breaks become spaces so a call never leaves its line.
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QLatin1Char(' ');
        TextCell& cell = page.Cell(linha, col);
        cell.ch = ch;
        cell.fontes = fontes;
        cell.run = run;
        ++col;
    }
}

void TRDprint::Imp(int linha, int coluna, const QString& texto) { Place(linha, coluna, texto, TFontes()); }

void TRDprint::ImpF(int linha, int coluna, const QString& texto, TFontes fontes) { Place(linha, coluna, texto, fontes); }

void TRDprint::ImpC(int linha, int coluna, const QString& texto, TFontes fontes) {
    // Integer division centres "ab" at column 12 on columns 11–12, and "abc" at 5 on columns 4–6.
    Place(linha, coluna - int(texto.size()) / 2, texto, fontes);
}

void TRDprint::ImpD(int linha, int coluna, const QString& texto, TFontes fontes) {
    // "12345" ending at column 3 gives start -1, so right(3) places "345" in columns 1–3. A column
    // below 1 places nothing.
    const int start = coluna - int(texto.size()) + 1;
    if (start >= 1) {
        Place(linha, start, texto, fontes);
    } else if (coluna >= 1) {
        // What would fall left of the first column is lost, as on paper.
        Place(linha, 1, texto.right(coluna), fontes);
    }
}

void TRDprint::ImpVal(int linha, int coluna, const QString& mascara, double valor, TFontes fontes) {
    QString text = FormatFloat(mascara, valor);
    const int width = int(mascara.size());
    // Text wider than the mask is not cut: "-1,50" for mask "0.00" at column 5 fills columns 5–9.
    if (text.size() < width) text = QString(width - text.size(), QLatin1Char(' ')) + text;
    Place(linha, coluna, text, fontes);
}

void TRDprint::Fechar() {
    // The job is closed before sending, so an exception from Send still leaves Aberto false and
    // Enviado false.
    if (!open_) return;
    open_ = false;
    pagePending_ = false;
    if (abandoned_ || doc_.Pages.empty()) return;
    // A refused preview ends the job unsent.
    if (OpcoesPreview.Preview && !CurrentPrintUi().PreviewText(*this, doc_)) return;
    Send();
}

void TRDprint::Send() {
    switch (Destino) {
    case TDestinoImpressao::Texto: {
        if (ArquivoSaida.isEmpty()) throw Exception(QStringLiteral("Arquivo de saída da impressão não informado."));
        QFile f(ArquivoSaida);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(ArquivoSaida, f.errorString()));
        // Pages are written as Text(), separated by form feeds, in UTF-8.
        f.write(doc_.Text().toUtf8());
        break;
    }
    case TDestinoImpressao::Pdf:
        if (ArquivoSaida.isEmpty()) throw Exception(QStringLiteral("Arquivo de saída da impressão não informado."));
        doc_.WritePdf(ArquivoSaida);
        break;
    case TDestinoImpressao::Impressora: {
        QTemporaryFile file;
        // The temporary file is deleted when it goes out of scope, after lp has returned.
        file.setFileTemplate(QDir::tempPath() + QStringLiteral("/orvex-print-XXXXXX.txt"));
        if (!file.open()) throw Exception(QStringLiteral("Não foi possível preparar a impressão: %1").arg(file.errorString()));
        file.write(doc_.RawBytes());
        // Flushing makes the bytes readable by lp before it runs.
        file.flush();
        QStringList args;
        if (!Impressora.isEmpty()) args << QStringLiteral("-d") << Impressora;
        if (Copias > 1) args << QStringLiteral("-n") << QString::number(Copias);
        args << QStringLiteral("-o") << QStringLiteral("raw") << file.fileName();
        // lp receives an argument list, with a 60-second timeout.
        os::RunResult r = os::RunProgram(QStringLiteral("lp"), args, 60000);
        if (!r.started) throw Exception(QStringLiteral("Não foi possível imprimir: o programa \"lp\" não está disponível."));
        // A timeout, crash or nonzero exit is each reported as a refusal, with lp's exit code.
        if (r.timedOut || r.crashed || r.exitCode != 0)
            throw Exception(QStringLiteral("A impressora \"%1\" não aceitou a impressão (lp terminou com o código %2).")
                                .arg(Impressora.isEmpty() ? QStringLiteral("padrão") : Impressora)
                                .arg(r.exitCode));
        break;
    }
    }
    // Only reached when the chosen output succeeded.
    sent_ = true;
}
