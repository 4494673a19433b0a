#pragma once
// In-memory tables: fields from FieldDefs (or persistent fields), rows that
// live only here. Post writes the row, nothing else; sorting by fields,
// filters and locating work as on any dataset.
#include "platform/db/DataSet.h"

class TMemTable : public TDataSet {
    ORVEX_CLASS(TMemTable, TDataSet)
public:
    explicit TMemTable(TComponent* owner = nullptr);
    ~TMemTable() override;

    void CreateDataSet();          // opens an empty table from FieldDefs
    void EmptyTable();             // removes every row, stays open
    // Sorts the rows once by the fields (";" or "," separated); rows posted
    // later keep their place until the next sort. Empty: the order of arrival.
    void SortOn(const QString& fieldNames, bool descending = false);
    // Keeps the rows sorted by these fields: now, at Open and after every Post.
    QString GetIndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& names);
    db::Prop<TMemTable, QString, &TMemTable::GetIndexFieldNames, &TMemTable::SetIndexFieldNames> IndexFieldNames{this};
    bool CanModify() const override { return true; }
    void Refresh() override {}     // the rows are only here

protected:
    std::unique_ptr<RowSource> OpenCursor(std::vector<TFieldDef>& columns) override;
    void RowPosted() override;

private:
    QString indexFieldNames_;
};

// The memory table classes the screens declare.
class TRxMemoryData : public TMemTable {
    ORVEX_CLASS(TRxMemoryData, TMemTable)
public:
    using TMemTable::TMemTable;
};

class TFDMemTable : public TMemTable {
    ORVEX_CLASS(TFDMemTable, TMemTable)
public:
    using TMemTable::TMemTable;
};
