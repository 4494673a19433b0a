#pragma once
// Joins PDF files into one, pages in the order of the inputs.
#include <QString>
#include <QStringList>

// Writes the pages of every input, in list order, to output (replacing it).
// Throws Exception when an input is missing or unreadable, or the output
// cannot be written; the output file is then left as it was (not created).
void MergePdfFiles(const QStringList& inputs, const QString& output);
