#pragma once
// What the print and export tests share: painting, reading PDFs and
// workbooks back, and a print seam that keeps what the preview was given.
#include "platform/print/PrintUi.h"
#include "platform/print/Report.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <zip.h>

namespace impressaoteste {

// Painting text needs a GUI application; tests run on the offscreen platform.
inline void GarantePintura() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "framework_tests";
    static char* argv[] = {nome, nullptr};
    new QGuiApplication(argc, argv);
}

inline QString Ferramenta(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF's pages as pdftotext lays it out, pages split by form feeds.
inline QString TextoPdf(const QString& arquivo) {
    return Ferramenta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
}

inline int PaginasPdf(const QString& arquivo) {
    for (const QString& l : Ferramenta(QStringLiteral("pdfinfo"), {arquivo}).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}

// The page size line of pdfinfo ("... pts (A4)"), to tell portrait from landscape.
inline QString TamanhoPaginaPdf(const QString& arquivo) {
    for (const QString& l : Ferramenta(QStringLiteral("pdfinfo"), {arquivo}).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Page size:"))) return l.mid(10).trimmed();
    return {};
}

inline std::string EntradaZip(const QString& arquivo, const std::string& entrada) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    std::string out;
    zip_stat_t st;
    if (zip_stat(z, entrada.c_str(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, entrada.c_str(), 0)) {
            out.resize(size_t(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return out;
}

struct Celula {
    std::string tipo;   // "s" text, "" number
    std::string valor;  // the text, or the stored number
};

// The first sheet's cells by reference ("A1"), as a spreadsheet program reads them.
inline std::map<std::string, Celula> LePlanilha(const QString& arquivo) {
    pugi::xml_document sheet, strings;
    sheet.load_string(EntradaZip(arquivo, "xl/worksheets/sheet1.xml").c_str());
    strings.load_string(EntradaZip(arquivo, "xl/sharedStrings.xml").c_str());
    std::vector<std::string> shared;
    for (auto si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().get());
    std::map<std::string, Celula> out;
    for (auto row : sheet.child("worksheet").child("sheetData").children("row"))
        for (auto c : row.children("c")) {
            Celula cell{c.attribute("t").value(), c.child("v").text().get()};
            if (cell.tipo == "s") cell.valor = shared.at(size_t(std::stoi(cell.valor)));
            out[c.attribute("r").value()] = cell;
        }
    return out;
}

// The sheet names of a workbook, in order.
inline QStringList Planilhas(const QString& arquivo) {
    pugi::xml_document wb;
    wb.load_string(EntradaZip(arquivo, "xl/workbook.xml").c_str());
    QStringList out;
    for (auto s : wb.child("workbook").child("sheets").children("sheet")) out << QString::fromUtf8(s.attribute("name").value());
    return out;
}

// Keeps the document of every preview (answering "do not print"), and prints
// into a PDF file when a print dialog is confirmed.
class ImpressaoGravada : public PrintUi {
public:
    bool PreviewReport(TReportPreview& preview) override {
        Previews.push_back(preview.Document());
        return false;
    }
    bool PrintDialog(QPrinter& printer) override {
        ++Dialogos;
        if (ArquivoImpressao.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ArquivoImpressao);
        return true;
    }
    std::vector<ReportDocument> Previews;
    int Dialogos = 0;
    QString ArquivoImpressao;  // empty: the dialog is cancelled
};

}  // namespace impressaoteste
