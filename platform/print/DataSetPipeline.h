#pragma once
// A report pipeline over a dataset: the dataset's rows and fields, with the
// fields' display labels and formats.
#include "platform/print/Pipeline.h"

class TDataSet;

class TDataSetPipeline : public TReportPipeline {
public:
    explicit TDataSetPipeline(TDataSet* dataSet = nullptr, const QString& name = {});
    TDataSet* DataSet = nullptr;

    void First() override;  // opens a closed dataset
    void Next() override;
    bool Eof() const override;
    QStringList FieldNames() const override;
    Variant Value(const QString& field) const override;
    QString DisplayLabel(const QString& field) const override;
    QString DisplayFormat(const QString& field) const override;
};
