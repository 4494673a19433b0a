#pragma once
// Export of a dataset's rows, in the columns a grid shows, to a spreadsheet
// (.xlsx) or to a PDF table.
#include "platform/print/Pipeline.h"
#include <QString>
#include <vector>

struct ExportColumn {
    QString FieldName;
    QString Caption;        // the column's title; the field's label when empty
    double Width = 0;       // in screen pixels, as the grid has it (0: the default width)
    QString DisplayFormat;  // FormatFloat / FormatDateTime pattern; empty: the field's own
};

// Writes a header row of captions and one row per pipeline row, from the
// first. Numbers stay numbers, dates stay dates (with a date format), Booleans
// stay Booleans, texts are texts and Nulls leave the cell empty. Without
// columns every field is exported. Throws Exception when the file cannot be
// written. The pipeline is left after its last row.
void ExportToXlsx(TReportPipeline& data, const std::vector<ExportColumn>& columns, const QString& fileName,
                  const QString& sheetName = QStringLiteral("Relatório"));

// The same rows as a table report in a PDF file: the title at the top of the
// first page, column heads on every page, page numbers at the foot.
void ExportToPdf(TReportPipeline& data, const std::vector<ExportColumn>& columns, const QString& fileName,
                 const QString& title);

// The same over a dataset (opened when closed); its current row is kept and
// its controls are not refreshed while the rows are read.
class TDataSet;
void ExportToXlsx(TDataSet& data, const std::vector<ExportColumn>& columns, const QString& fileName,
                  const QString& sheetName = QStringLiteral("Relatório"));
void ExportToPdf(TDataSet& data, const std::vector<ExportColumn>& columns, const QString& fileName, const QString& title);

// A Delphi display format as a spreadsheet number format ("nn" minutes become
// "mm", a leading "," grouping becomes "#,").
QString SpreadsheetNumberFormat(const QString& displayFormat);
