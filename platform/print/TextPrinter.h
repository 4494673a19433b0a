#pragma once
// The dot-matrix text printer the client layouts print on: a job of pages,
// each a grid of lines and character columns, filled by print calls at
// (line, column). Closing the job sends it to the chosen output: a text file,
// a PDF in a monospace font, or the raw text to a printer queue.
#include "platform/rtl/Classes.h"
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <vector>

// Font attributes of a print call. Condensed pitches and expansion change the
// physical width of the characters on paper; in the character grid every
// character takes one column.
enum class TFonte : unsigned {
    normal = 0,
    expandido = 1u << 0,   // double width
    comp12 = 1u << 1,      // 12 characters per inch
    comp17 = 1u << 2,      // 17 characters per inch
    comp20 = 1u << 3,      // 20 characters per inch
    negrito = 1u << 4,
    italico = 1u << 5,
    sublinhado = 1u << 6,
};

class TFontes {
public:
    TFontes() = default;
    TFontes(TFonte f) : bits_(unsigned(f)) {}
    TFontes(std::initializer_list<TFonte> fs) {
        for (TFonte f : fs) bits_ |= unsigned(f);
    }
    bool Has(TFonte f) const { return (bits_ & unsigned(f)) != 0; }
    unsigned Bits() const { return bits_; }
    bool operator==(const TFontes& o) const { return bits_ == o.bits_; }

private:
    unsigned bits_ = 0;
};

enum class TLPP { Seis, Oito };                               // lines per inch
enum class TTamanhoFonte { S10cpp, S12cpp, S17cpp, S20cpp };  // default pitch
enum class TOrientacao { poPortrait, poLandscape };
enum class TAcentuacao { Normal, Transliterate };             // Transliterate folds accents to plain letters
enum class TDestinoImpressao { Impressora, Pdf, Texto };      // where a closed job goes

struct TOpcoesPreview {
    bool Preview = false;  // closing the job shows the preview, from which the person prints
};

struct TextCell {
    QChar ch = QLatin1Char(' ');
    TFontes fontes;
    int run = 0;  // which print call placed it (0 = blank); a run is drawn as one piece
};

class TextPage {
public:
    TextPage(int lines, int columns);
    int Lines() const { return lines_; }
    int Columns() const { return columns_; }
    const TextCell& Cell(int line, int column) const;  // 1-based
    TextCell& Cell(int line, int column);
    QString Line(int line) const;        // the whole line, blanks included
    // Every line without its trailing blanks, each followed by "\n" (blank
    // lines included, so a page always has Lines() lines).
    QString Text() const;
private:
    int lines_;
    int columns_;
    std::vector<TextCell> cells_;
};

class TextDocument {
public:
    std::vector<TextPage> Pages;
    TLPP LinesPerInch = TLPP::Seis;
    TTamanhoFonte Pitch = TTamanhoFonte::S10cpp;
    // Margins in millimetres around the grid, for the PDF page.
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    int PageCount() const { return int(Pages.size()); }
    // Every page's Text(), each page after the first preceded by "\f".
    QString Text() const;
    // What goes to a dot-matrix printer: lines without trailing blanks, CR LF
    // line ends, a form feed after each page, in ISO-8859-1.
    QByteArray RawBytes() const;
    // Writes the pages as PDF, one PDF page per text page, in DejaVu Sans Mono
    // at the document's pitch and line spacing. Throws Exception on failure.
    // Needs a QGuiApplication.
    void WritePdf(const QString& fileName) const;
};

class TRDprint : public TComponent {
    ORVEX_CLASS(TRDprint, TComponent)
public:
    explicit TRDprint(TComponent* owner = nullptr);
    ~TRDprint() override;

    // Page geometry; set before Abrir.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TLPP TamanhoQteLPP = TLPP::Seis;
    TTamanhoFonte FonteTamanhoPadrao = TTamanhoFonte::S10cpp;
    TOrientacao Orientacao = TOrientacao::poPortrait;  // for the set-up dialog; a PDF page takes the grid's size
    // Margins in millimetres (used where the output has a physical page: PDF).
    int MargemSuperior = 0, MargemInferior = 0, MargemEsquerda = 0, MargemDireita = 0;
    TAcentuacao Acentuacao = TAcentuacao::Normal;
    bool UsaGerenciadorImpr = true;  // printing always goes through the print queue here
    TOpcoesPreview OpcoesPreview;
    int Copias = 1;

    // The output of a closed job, chosen at run time.
    TDestinoImpressao Destino = TDestinoImpressao::Impressora;
    QString Impressora;     // print queue for Destino Impressora ("" = the system's default queue)
    QString ArquivoSaida;   // file for Destino Pdf and Texto

    // Opens a job. A job still open (never closed) is abandoned first.
    void Abrir();
    // Closes the job: shows the preview when asked, then sends the pages to the
    // output. A job without pages, or abandoned, sends nothing.
    void Fechar();
    // Abandons the open job: nothing of it is printed.
    void Abortar();
    // The printer set-up dialog; true when the person confirmed. A cancelled
    // set-up abandons the open job, so nothing prints.
    bool Setup();
    // Ends the current page; the next print call starts a new one.
    void Novapagina();

    // Text from (line, column) to the right, in the default font.
    void Imp(int linha, int coluna, const QString& texto);
    // The same with font attributes.
    void ImpF(int linha, int coluna, const QString& texto, TFontes fontes);
    // Text centred on the column.
    void ImpC(int linha, int coluna, const QString& texto, TFontes fontes = {});
    // Text ending at the column (aligned right).
    void ImpD(int linha, int coluna, const QString& texto, TFontes fontes = {});
    // A number formatted with the mask (FormatFloat), aligned right in a field
    // as wide as the mask that starts at the column.
    void ImpVal(int linha, int coluna, const QString& mascara, double valor, TFontes fontes = {});

    bool Aberto() const { return open_; }
    int PaginaAtual() const;      // the page being filled (1 after Abrir)
    int NumeroPaginas() const;    // pages started in the job so far
    // The pages of the open job, or of the last closed one.
    const TextDocument& Documento() const { return doc_; }
    // True when the last closed job was sent to its output.
    bool Enviado() const { return sent_; }

private:
    void Place(int linha, int coluna, const QString& texto, TFontes fontes);
    void Send();
    TextPage& Current();

    TextDocument doc_;
    bool open_ = false;
    bool pagePending_ = false;  // Novapagina was called; the page starts with the next print
    bool abandoned_ = false;
    bool sent_ = false;
    int runs_ = 0;
};
