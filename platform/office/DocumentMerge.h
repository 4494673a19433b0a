#pragma once
// Filling a document model: a .docx or .odt template whose merge fields are
// replaced by values, saved as a new file; and conversion to PDF through
// LibreOffice.
//
// Fields understood (names compare without regard to case):
// - .docx: MERGEFIELD fields, simple (w:fldSimple) and complex (w:fldChar
//   begin/separate/end with w:instrText, within one paragraph); the field is
//   replaced by its value as plain text in the field result's formatting.
// - .odt: text:database-display (by text:column-name) and text:user-field-get
//   (by text:name), replaced by the value as text.
// - both: the texts «NAME» and <<NAME>>, also when the word processor split
//   them over several runs or spans, in the body, headers and footers.
// A field whose name has no value stays as it was and is reported.
#include <QHash>
#include <QString>
#include <QStringList>

// Writes the filled copy of templateFile to outputFile (replacing it) and
// returns the names of the fields left unfilled, each once, in document
// order. Throws Exception for a missing or unreadable template or a file that
// is neither .docx nor .odt; outputFile is then not written.
QStringList MergeDocument(const QString& templateFile, const QString& outputFile, const QHash<QString, QString>& values);

// Converts a document to PDF with LibreOffice ("soffice --headless
// --convert-to pdf"), writing into outputFolder, and returns the PDF's path.
// Throws Exception when LibreOffice is not installed or the conversion fails.
QString ConvertToPdf(const QString& document, const QString& outputFolder);
