/*
 * Holds the shared field check and TRowsPipeline's value read. In both, field names match without
 * regard to case.
 */
#include "platform/print/Pipeline.h"

#include "platform/rtl/Exception.h"

TReportPipeline::~TReportPipeline() = default;

bool TReportPipeline::HasField(const QString& field) const {
    return FieldNames().contains(field, Qt::CaseInsensitive);
}

TRowsPipeline::TRowsPipeline(QStringList fields, std::vector<std::vector<Variant>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

Variant TRowsPipeline::Value(const QString& field) const {
    qsizetype i = 0;
    while (i < fields_.size() && fields_[i].compare(field, Qt::CaseInsensitive) != 0) ++i;
    if (i >= fields_.size()) throw Exception(QStringLiteral("Campo \"%1\" não encontrado em \"%2\".").arg(field, Name));
    // A known field reads as an empty Variant past the last row, and also in a row shorter than
    // the field list.
    if (pos_ >= rows_.size()) return Variant();
    const auto& row = rows_[pos_];
    return size_t(i) < row.size() ? row[size_t(i)] : Variant();
}
