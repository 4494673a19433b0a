/*
 * Gives TDataSet a table whose rows exist only in memory. OpenCursor takes columns from FieldDefs,
 * or from the persistent data fields when there are none, and hands back a source with no rows, so
 * every open starts empty. Sorting goes through the base class's SortRows. IndexFieldNames is
 * reapplied after CreateDataSet and after every posted row, while SortOn applies once.
 */
#include "platform/db/MemTable.h"

namespace {
// Fetch never yields a row; the rows are added later by Append and Insert.
class NoRows : public TDataSet::RowSource {
public:
    bool Fetch(std::vector<Variant>&) override { return false; }
};

QStringList Names(const QString& text) {
    QStringList out;
    // Commas count as semicolons, and blanks are trimmed and dropped, so "Qtd, ProdutoPara;" gives
    // the two names.
    for (QString s : QString(text).replace(',', ';').split(';', Qt::SkipEmptyParts)) {
        s = s.trimmed();
        if (!s.isEmpty()) out << s;
    }
    return out;
}
}  // namespace

TMemTable::TMemTable(TComponent* owner) : TDataSet(owner) {}
TMemTable::~TMemTable() {
    if (GetActive()) CloseForRebuild();
}

std::unique_ptr<TDataSet::RowSource> TMemTable::OpenCursor(std::vector<TFieldDef>& columns) {
    // FieldDefs take precedence; persistent fields describe the columns only when no defs exist.
    if (FieldDefs.Count() > 0) {
        for (int i = 0; i < FieldDefs.Count(); ++i) {
            TFieldDef d = FieldDefs[i];
            // a text field without a stated width holds 20
            if ((d.DataType == ftString || d.DataType == ftWideString || d.DataType == ftFixedChar) && d.Size <= 0)
                d.Size = 20;
            columns.push_back(d);
        }
    } else {
        for (TField* f : Fields) {
            // Lookup and calculated fields hold no stored column, so only data fields become
            // columns. Their width is kept as given, with no default of 20.
            if (f->FieldKind != fkData) continue;
            TFieldDef d;
            d.Name = f->FieldName;
            d.DataType = f->DataType();
            d.Size = f->Size;
            d.Required = f->Required;
            columns.push_back(d);
        }
    }
    // Raises when neither source gave a data column.
    if (columns.empty()) throw EDatabaseError(QStringLiteral("Missing field definitions"));
    return std::make_unique<NoRows>();
}

void TMemTable::CreateDataSet() {
    Close();
    Open();
    // Close and Open discard all rows; the index sort is then reapplied.
    if (!indexFieldNames_.isEmpty()) SortRows(Names(indexFieldNames_));
}

void TMemTable::EmptyTable() {
    // Does nothing on a closed table; an open table stays open and keeps its fields.
    if (GetActive()) RemoveAllRows();
}

void TMemTable::SortOn(const QString& fieldNames, bool descending) {
    QStringList names = Names(fieldNames);
    // The one direction flag applies to every listed field.
    SortRows(names, std::vector<bool>(size_t(names.size()), descending));
}

void TMemTable::SetIndexFieldNames(const QString& names) {
    // The names are stored even while closed; they take effect at CreateDataSet and at each
    // RowPosted.
    indexFieldNames_ = names;
    if (GetActive()) SortRows(Names(names));
}

void TMemTable::RowPosted() {
    // Called after each Post, so with IndexFieldNames set the new row moves to its sorted place
    // right away.
    if (!indexFieldNames_.isEmpty()) SortRows(Names(indexFieldNames_));
}
