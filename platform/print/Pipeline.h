#pragma once
// Where a report and an export read their rows: a cursor over named fields.
// A report has one main pipeline and may find others by name at run time.
// TRowsPipeline holds its rows itself; TDataSetPipeline (DataSetPipeline.h)
// reads a TDataSet.
#include "platform/rtl/Variant.h"
#include <QString>
#include <QStringList>
#include <vector>

class TReportPipeline {
public:
    virtual ~TReportPipeline();
    QString Name;  // the name a report finds it by (case-insensitive)

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual QStringList FieldNames() const = 0;
    virtual bool HasField(const QString& field) const;
    // The current row's value; throws Exception naming an unknown field.
    virtual Variant Value(const QString& field) const = 0;
    // The field's caption and display format, when the source knows them.
    virtual QString DisplayLabel(const QString& field) const { return field; }
    virtual QString DisplayFormat(const QString& field) const { return {}; }
};

class TRowsPipeline : public TReportPipeline {
public:
    TRowsPipeline() = default;
    TRowsPipeline(QStringList fields, std::vector<std::vector<Variant>> rows);
    void SetFields(const QStringList& fields) { fields_ = fields; }
    void AddRow(std::vector<Variant> row) { rows_.push_back(std::move(row)); }
    int RowCount() const { return int(rows_.size()); }

    void First() override { pos_ = 0; }
    void Next() override {
        if (pos_ < rows_.size()) ++pos_;
    }
    bool Eof() const override { return pos_ >= rows_.size(); }
    QStringList FieldNames() const override { return fields_; }
    Variant Value(const QString& field) const override;

private:
    QStringList fields_;
    std::vector<std::vector<Variant>> rows_;
    size_t pos_ = 0;
};
