/*
 * The newer family's listing. It places its columns through TColunasListagem like the classic one,
 * but its three CriaRelatorio overloads take the columns from a data grid or from the grid pack's
 * table and banded views. One alignment, taken from the field's type rather than the column's
 * settings, serves both title and data. Usa binds the dataset and the pipeline, and each overload
 * calls it first and stops when no dataset results.
 */
#include "framework/U_Listagem5.h"

#include "platform/db/DataSet.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"

namespace {

bool NumericoGrid(TFieldType t) {
    // Integer, floating, currency and BCD types count as numbers; every other type, texts
    // included, does not.
    switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftLargeint:
        return true;
    default:
        return false;
    }
}

// The views' rule also counts texts and date-times as numbers.
bool NumericoView(TFieldType t) { return NumericoGrid(t) || t == ftString || t == ftDateTime; }

// Numbers are aligned right and everything else left.
TReportAlignment Alinhamento(bool numerico) { return numerico ? TReportAlignment::Right : TReportAlignment::Left; }

}  // namespace

TF_Listagem5::TF_Listagem5(TComponent* owner) : TF_Relatorio_Default5(owner) {
    SetName(QStringLiteral("F_Listagem5"));
    ColumnHeaderBand1 = QRBand2;
    ColumnHeaderTop = QRBand2->Height;
    // The strip here is 20 high and the detail band 17, against 18 and 14 in the classic listing.
    // The detail font is not set here.
    QRBand2->Height += 20;
    DetailBand1 = AddBand(TBandKind::Detail, 17, QStringLiteral("DetailBand1"));
    colunas_ = std::make_unique<TColunasListagem>(this, ColumnHeaderBand1, ColumnHeaderTop, DetailBand1);
}

// Clears the base's pointer before the owned pipeline goes, as the classic listing does.
TF_Listagem5::~TF_Listagem5() { DataPipeline = nullptr; }

void TF_Listagem5::Usa(TDataSet* dataSet) {
    DataSet = dataSet;
    // A null dataset leaves DataSet null, which every caller checks before adding columns.
    if (!DataSet) return;
    pipeline_ = std::make_unique<TDataSetPipeline>(DataSet, DataSet->Name());
    DataPipeline = pipeline_.get();
}

void TF_Listagem5::CriaRelatorio(TCustomDBGrid* Grid) {
    Usa(Grid ? Grid->DataSet() : nullptr);
    if (!DataSet) return;
    // There is no Visible check, so hidden grid columns are listed too.
    for (int i = 0; i < Grid->Columns.Count(); ++i) {
        TColumn* c = Grid->Columns.Items(i);
        TField* f = DataSet->FindField(c->FieldName);
        QString titulo = c->Title.Caption;
        if (titulo.isEmpty()) titulo = f ? f->DisplayLabel() : c->FieldName;
        // A column whose field is not in the dataset aligns left.
        const TReportAlignment a = Alinhamento(f && NumericoGrid(f->DataType()));
        colunas_->Adiciona(titulo, c->FieldName, c->Width, a, a);
    }
}

void TF_Listagem5::CriaRelatorio(TcxGridTableView* cxGridTV) {
    Usa(cxGridTV ? cxGridTV->DataController.DataSet() : nullptr);
    if (!DataSet) return;
    // Every column of the view is listed, hidden ones included, under its caption as it stands.
    for (int i = 0; i < cxGridTV->ColumnCount(); ++i) {
        TcxGridColumn* c = cxGridTV->Columns(i);
        TField* f = DataSet->FindField(c->DataBinding.FieldName);
        // NumericoView also counts strings and date-times, so a text column here aligns right.
        const TReportAlignment a = Alinhamento(f && NumericoView(f->DataType()));
        colunas_->Adiciona(c->Caption, c->DataBinding.FieldName, c->Width, a, a);
    }
}

void TF_Listagem5::CriaRelatorio(TcxGridBandedTableView* cxGridBDTV) {
    Usa(cxGridBDTV ? cxGridBDTV->DataController.DataSet() : nullptr);
    if (!DataSet) return;
    for (int i = 0; i < cxGridBDTV->ColumnCount(); ++i) {
        TcxGridColumn* c = cxGridBDTV->Columns(i);
        // Only the banded view skips hidden columns.
        if (!c->Visible()) continue;
        TField* f = DataSet->FindField(c->DataBinding.FieldName);
        const TReportAlignment a = Alinhamento(f && NumericoView(f->DataType()));
        colunas_->Adiciona(c->Caption, c->DataBinding.FieldName, c->Width, a, a);
    }
}
