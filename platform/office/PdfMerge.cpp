#include "platform/office/PdfMerge.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The shared-pointer API of qpdf 11, without its transition warning.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

void MergePdfFiles(const QStringList& inputs, const QString& output) {
    if (inputs.isEmpty()) throw Exception(QStringLiteral("Nenhum arquivo PDF informado para unir."));
    // Every input is checked before anything is written.
    for (const QString& in : inputs) {
        QFileInfo fi(in);
        if (!fi.exists() || !fi.isFile())
            throw Exception(QStringLiteral("Arquivo PDF não encontrado: \"%1\".").arg(in));
    }
    const QString temp = output + QStringLiteral(".part");
    try {
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper target(merged);
        // The sources must live until the merged file is written: their pages are copied lazily.
        std::vector<std::unique_ptr<QPDF>> sources;
        for (const QString& in : inputs) {
            auto src = std::make_unique<QPDF>();
            src->setSuppressWarnings(true);
            try {
                const QByteArray name = QFile::encodeName(in);
                src->processFile(name.constData());
            } catch (const std::exception& e) {
                throw Exception(QStringLiteral("Arquivo PDF inválido: \"%1\" (%2).").arg(in, QString::fromLocal8Bit(e.what())));
            }
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*src).getAllPages()) target.addPage(page, false);
            sources.push_back(std::move(src));
        }
        // QPDFWriter keeps the name's pointer until it has written: the bytes must outlive it.
        const QByteArray tempName = QFile::encodeName(temp);
        QPDFWriter writer(merged, tempName.constData());
        writer.setStaticID(false);
        writer.write();
    } catch (const Exception&) {
        QFile::remove(temp);
        throw;
    } catch (const std::exception& e) {
        QFile::remove(temp);
        throw Exception(QStringLiteral("Não foi possível unir os arquivos PDF: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    QFile::remove(output);
    if (!QFile::rename(temp, output)) {
        QFile::remove(temp);
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(output));
    }
}
