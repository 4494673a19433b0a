/*
 * Writes a report pipeline's rows either to an .xlsx workbook through libxlsxwriter, keeping each
 * cell's type, or to a PDF through a listing report. Both paths start from ColumnsOrFields, which
 * fills in any columns, captions and formats left empty. Workbook owns the handle and caches
 * formats; Close writes the file, and the destructor closes only when Close was not reached. The
 * TDataSet overloads go through WithDataSet, which wraps the dataset in a pipeline and puts back
 * its current row.
 */
#include "platform/office/GridExport.h"

#include "platform/db/DataSet.h"
#include "platform/print/DataSetPipeline.h"
#include "platform/print/Report.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <memory>
#include <string>

namespace {

// Works on a copy of the caller's columns. With none given, every pipeline field becomes a column
// of width 0, which both exports treat as their default width. An empty caption or format is taken
// from the pipeline's label and display format for that field.
std::vector<ExportColumn> ColumnsOrFields(TReportPipeline& data, const std::vector<ExportColumn>& columns) {
    std::vector<ExportColumn> out = columns;
    if (out.empty())
        for (const QString& f : data.FieldNames()) out.push_back(ExportColumn{f, {}, 0, {}});
    for (ExportColumn& c : out) {
        if (c.Caption.isEmpty()) c.Caption = data.DisplayLabel(c.FieldName);
        if (c.DisplayFormat.isEmpty()) c.DisplayFormat = data.DisplayFormat(c.FieldName);
    }
    return out;
}

// Only integer and floating types count. Bool is absent, and ExportToXlsx tests it first, so
// Booleans keep their own cell type; text such as "0042" stays text.
bool IsNumber(const Variant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Constant-memory mode is off, so strings go to the shared-string table, which the tests read back
// as type "s".
class Workbook {
public:
    explicit Workbook(const QString& file) : path_(QFile::encodeName(file).toStdString()) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_FALSE;
        wb_ = workbook_new_opt(path_.c_str(), &options);
        if (!wb_) throw Exception(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(file));
    }
    ~Workbook() {
        if (wb_) workbook_close(wb_);  // only after a failure: Close() clears it
    }
    lxw_workbook* get() const { return wb_; }
    // One format per number format and weight: the key appends "\x01" for bold, so plain and bold
    // "#,##0.00" are two formats, and each later request reuses the first. An empty numFormat
    // leaves the number format unset.
    lxw_format* Format(const QString& numFormat, bool bold = false) {
        const QString key = numFormat + (bold ? QStringLiteral("\x01") : QString());
        auto it = formats_.find(key);
        if (it != formats_.end()) return it.value();
        lxw_format* f = workbook_add_format(wb_);
        if (!numFormat.isEmpty()) format_set_num_format(f, numFormat.toUtf8().constData());
        if (bold) format_set_bold(f);
        formats_.insert(key, f);
        return f;
    }
    void Close(const QString& file) {
        lxw_error err = workbook_close(wb_);
        // Cleared before the error check, so when the throw below unwinds, the destructor does not
        // close the same handle again.
        wb_ = nullptr;
        if (err != LXW_NO_ERROR)
            throw Exception(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2").arg(file, QString::fromUtf8(lxw_strerror(err))));
    }

private:
    std::string path_;
    lxw_workbook* wb_ = nullptr;
    QHash<QString, lxw_format*> formats_;
};

}  // namespace

// Copies the pattern one character at a time with four rewrites. Text in single or double quotes
// becomes a double-quoted literal, copied as is. "nn" in any case becomes "mm". A comma at the
// very start becomes "#,". "am/pm" in any case becomes "AM/PM". For example, "0.00 'kg'" gives
// 0.00 "kg", and "hh:nn" gives "hh:mm"; a single n stays n.
QString SpreadsheetNumberFormat(const QString& displayFormat) {
    QString out;
    bool quoted = false;
    QChar quote;
    for (qsizetype i = 0; i < displayFormat.size(); ++i) {
        const QChar c = displayFormat[i];
        if (quoted) {
            if (c == quote) {
                quoted = false;
                out += QLatin1Char('"');
            } else {
                out += c;
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = true;
            quote = c;
            out += QLatin1Char('"');
        } else if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && i + 1 < displayFormat.size() &&
                   displayFormat[i + 1].toLower() == QLatin1Char('n')) {
            out += QLatin1String("mm");
            ++i;
        } else if (c == QLatin1Char(',') && out.isEmpty()) {
            out += QLatin1String("#,");
        } else if (displayFormat.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("AM/PM");
            i += 4;
        } else {
            out += c;
        }
    }
    return out;
}

void ExportToXlsx(TReportPipeline& data, const std::vector<ExportColumn>& columns, const QString& fileName,
                  const QString& sheetName) {
    const std::vector<ExportColumn> cols = ColumnsOrFields(data, columns);
    Workbook wb(fileName);
    // Sheet names are cut to 31 characters; any other invalid name makes workbook_add_worksheet
    // return null, which throws below.
    const QByteArray name = sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.constData());
    if (!ws) throw Exception(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(sheetName));

    lxw_format* head = wb.Format({}, true);
    for (size_t c = 0; c < cols.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), cols[c].Caption.toUtf8().constData(), head);
        // Grid pixels to spreadsheet character widths (about seven pixels a character).
        if (cols[c].Width > 0) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), cols[c].Width / 7.0, nullptr);
    }
    // Converted once; a date cell whose column has no format of its own uses these patterns.
    const QString dateFormat = SpreadsheetNumberFormat(FormatSettings().ShortDateFormat);
    const QString timeFormat = SpreadsheetNumberFormat(FormatSettings().LongTimeFormat);
    lxw_row_t row = 1;
    // row advances with each pipeline row, so skipped Null or binary cells leave gaps without
    // shifting later rows.
    for (data.First(); !data.Eof(); data.Next(), ++row) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const Variant v = data.Value(cols[c].FieldName);
            const lxw_col_t col = lxw_col_t(c);
            if (VarIsNull(v)) continue;
            const QString fmt = SpreadsheetNumberFormat(cols[c].DisplayFormat);
            // Tested before IsNumber, so true and false are written as Boolean cells rather than
            // numbers.
            if (v.typeId() == QMetaType::Bool) {
                worksheet_write_boolean(ws, row, col, v.toBool() ? 1 : 0, nullptr);
            } else if (IsNumber(v)) {
                worksheet_write_number(ws, row, col, v.toDouble(), fmt.isEmpty() ? nullptr : wb.Format(fmt));
            } else if (VarIsDate(v)) {
                // A QDate becomes midnight of its day; a QTime alone is placed on the fixed date
                // 1899-12-31.
                QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                if (v.typeId() == QMetaType::QTime) dt = QDateTime(QDate(1899, 12, 31), v.toTime());
                lxw_datetime x{};
                x.year = dt.date().year();
                x.month = dt.date().month();
                x.day = dt.date().day();
                x.hour = dt.time().hour();
                x.min = dt.time().minute();
                x.sec = dt.time().second() + dt.time().msec() / 1000.0;
                QString f = fmt;
                // Without a column format, midnight gets the date pattern alone, and any other
                // time gets date and time. For example, 2024-03-16 06:00 becomes serial 45367.25
                // under "dd/mm/yyyy hh:mm:ss".
                if (f.isEmpty()) f = dt.time() == QTime(0, 0) ? dateFormat : dateFormat + QLatin1Char(' ') + timeFormat;
                worksheet_write_datetime(ws, row, col, &x, wb.Format(f));
            } else if (v.typeId() == QMetaType::QByteArray) {
                continue;  // binary contents have no cell form
            } else {
                worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    wb.Close(fileName);
}

void ExportToPdf(TReportPipeline& data, const std::vector<ExportColumn>& columns, const QString& fileName,
                 const QString& title) {
    // Alignment is decided from the first row only. A column is right-aligned when its value there
    // is a number, so an empty pipeline, or a Null in the first row, leaves that column
    // left-aligned.
    const std::vector<ExportColumn> cols = ColumnsOrFields(data, columns);
    // Numbers line up on the right, as the grid shows them.
    std::vector<bool> numeric(cols.size(), false);
    data.First();
    for (size_t c = 0; c < cols.size() && !data.Eof(); ++c) numeric[c] = IsNumber(data.Value(cols[c].FieldName));
    std::vector<TReportColumn> reportColumns;
    for (size_t c = 0; c < cols.size(); ++c)
        reportColumns.push_back(TReportColumn{cols[c].FieldName, cols[c].Caption, cols[c].Width > 0 ? cols[c].Width : 100,
                                              cols[c].DisplayFormat,
                                              numeric[c] ? TReportAlignment::Right : TReportAlignment::Left});
    std::unique_ptr<TReport> report(CreateListingReport(nullptr, &data, reportColumns, title));
    // Ensures a PDF with the title and headings is still printed when there are no rows.
    report->PrintIfEmpty = true;
    report->PrintToPdf(fileName);
}

namespace {

// Opens a closed dataset and leaves it open. The current row, kept as a bookmark, is restored and
// controls are re-enabled both on success and when run throws. The bookmark is used only when it
// is non-null and still valid.
template <class F> void WithDataSet(TDataSet& data, F&& run) {
    if (!data.GetActive()) data.Open();
    TBookmark where = data.GetBookmark();
    data.DisableControls();
    try {
        TDataSetPipeline pipeline(&data, data.Name());
        run(pipeline);
    } catch (...) {
        if (where && data.BookmarkValid(where)) data.GotoBookmark(where);
        data.EnableControls();
        throw;
    }
    if (where && data.BookmarkValid(where)) data.GotoBookmark(where);
    data.EnableControls();
}

}  // namespace

void ExportToXlsx(TDataSet& data, const std::vector<ExportColumn>& columns, const QString& fileName, const QString& sheetName) {
    WithDataSet(data, [&](TReportPipeline& p) { ExportToXlsx(p, columns, fileName, sheetName); });
}

void ExportToPdf(TDataSet& data, const std::vector<ExportColumn>& columns, const QString& fileName, const QString& title) {
    WithDataSet(data, [&](TReportPipeline& p) { ExportToPdf(p, columns, fileName, title); });
}
