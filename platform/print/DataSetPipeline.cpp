/*
 * Adapts a TDataSet to the report pipeline. A pipeline with no dataset reads as empty: Eof is
 * true, FieldNames is empty and labels fall back to the field name. Value, however, throws when
 * there is no dataset.
 */
#include "platform/print/DataSetPipeline.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Exception.h"

TDataSetPipeline::TDataSetPipeline(TDataSet* dataSet, const QString& name) : DataSet(dataSet) { Name = name; }

void TDataSetPipeline::First() {
    if (!DataSet) return;
    // First opens a closed dataset, while Eof reports true for a closed one, so any iteration must
    // begin with First.
    if (!DataSet->GetActive()) DataSet->Open();
    DataSet->First();
}

void TDataSetPipeline::Next() {
    if (DataSet) DataSet->Next();
}

bool TDataSetPipeline::Eof() const { return !DataSet || !DataSet->GetActive() || DataSet->Eof(); }

QStringList TDataSetPipeline::FieldNames() const {
    QStringList out;
    if (DataSet)
        for (TField* f : DataSet->Fields) out << f->FieldName;
    return out;
}

Variant TDataSetPipeline::Value(const QString& field) const {
    if (!DataSet) throw Exception(QStringLiteral("Fonte de dados \"%1\" sem dataset.").arg(Name));
    return DataSet->FieldByName(field)->GetAsVariant();
}

QString TDataSetPipeline::DisplayLabel(const QString& field) const {
    TField* f = DataSet ? DataSet->FindField(field) : nullptr;
    // A field the dataset does not know shows its own name as its caption.
    return f ? f->GetDisplayLabel() : field;
}

QString TDataSetPipeline::DisplayFormat(const QString& field) const {
    TField* f = DataSet ? DataSet->FindField(field) : nullptr;
    return f ? f->DisplayFormat : QString();
}
