/*
 * Builds printed listings from grids at run time. TColunasListagem places each column left to
 * right, as a bold title label in the header strip and a data text on the detail band.
 * TF_Listagem's constructor grows the page header by that strip and adds the detail band.
 * CriaRelatorio then binds the grid's dataset through a pipeline it owns and adds one column for
 * each visible grid column. The footer items and the title moved by the landscape switch belong to
 * the TRelatorioPadrao report.
 */
#include "framework/U_Listagem.h"

#include "platform/db/DataSet.h"
#include "platform/ui/DBGrids.h"

#include <algorithm>

namespace {

// The distance the footer labels and system data move right when the page turns landscape.
constexpr double kFooterShift = 328;

}  // namespace

// taLeftJustify, and any other value not listed, maps to Left.
TReportAlignment AlinhamentoRelatorio(int alignment) {
    switch (alignment) {
    case taRightJustify: return TReportAlignment::Right;
    case taCenter: return TReportAlignment::Center;
    default: return TReportAlignment::Left;
    }
}

TColunasListagem::TColunasListagem(TRelatorioPadrao* report, TReportBand* header, double headerTop, TReportBand* detail)
    : report_(report), header_(header), headerTop_(headerTop), detail_(detail) {}

void TColunasListagem::Adiciona(const QString& titulo, const QString& campo, double largura,
                                TReportAlignment alinhamentoTitulo, TReportAlignment alinhamentoDado) {
    // The next column starts 10 past the right edge of the rightmost kept label, or at 1 for the
    // first. For widths 300, 300 and 300 that gives lefts 1, 311 and 621. Dropped columns are not
    // in labels_, so they leave no gap.
    double left = 1;
    for (TReportLabel* l : labels_) left = std::max(left, l->Left + l->Width + 10);
    // Numbers the names by the count of kept columns, so the names stay consecutive after a
    // dropped column.
    const int n = int(labels_.size()) + 1;
    auto* label = report_->AddItem<TReportLabel>(header_);
    label->Caption = titulo;
    label->Font.Bold = true;
    label->Transparent = true;
    label->Alignment = alinhamentoTitulo;
    label->Left = left;
    label->Top = headerTop_ + 2;
    label->Width = largura;
    label->Height = 15;
    auto* text = report_->AddItem<TReportDBText>(detail_);
    text->DataField = campo;
    text->Font = FonteDetalhe;
    text->Alignment = alinhamentoDado;
    text->Left = label->Left;
    text->Width = label->Width;
    text->Top = 1;
    text->Height = detail_->Height - 1;
    // The switch happens at most once, because it only runs while the page is still portrait. The
    // column is then measured again against the wider band below.
    if (text->Left + text->Width > report_->BandWidth() && report_->Orientation == TPageOrientation::Portrait) {
        report_->Orientation = TPageOrientation::Landscape;
        for (TReportItem* i : std::initializer_list<TReportItem*>{report_->QRLabel5, report_->QRSysData1,
                                                                  report_->QRLabel6, report_->QRSysData2})
            i->Left += kFooterShift;
        // The title stays aligned to the band's right edge.
        report_->QRLabel1->Width = report_->BandWidth() - report_->QRLabel1->Left;
    }
    // The column is still too wide after the switch. Both items are taken off their bands and
    // deleted, and labels_ is left unchanged, so the next column tries the same left.
    if (text->Left + text->Width > report_->BandWidth()) {
        header_->Remove(label);
        detail_->Remove(text);
        delete label;
        delete text;
        return;
    }
    label->SetName(QStringLiteral("QRLabelColuna%1").arg(n));
    text->SetName(QStringLiteral("QRDBTextColuna%1").arg(n));
    labels_.push_back(label);
}

TF_Listagem::TF_Listagem(TComponent* owner) : TF_Relatorio_Default(owner) {
    SetName(QStringLiteral("F_Listagem"));
    // The column-header strip is the bottom part of QRBand2. It starts at the band's old height,
    // and the band grows by 18 to hold it.
    ColumnHeaderBand1 = QRBand2;
    ColumnHeaderTop = QRBand2->Height;
    QRBand2->Height += 18;
    // The detail band is 14 high, so each data text is 13 high starting at 1.
    DetailBand1 = AddBand(TBandKind::Detail, 14, QStringLiteral("DetailBand1"));
    colunas_ = std::make_unique<TColunasListagem>(this, ColumnHeaderBand1, ColumnHeaderTop, DetailBand1);
    colunas_->FonteDetalhe.Name = QStringLiteral("Arial");
    colunas_->FonteDetalhe.Size = 9;
}

// Clears the base report's pointer before pipeline_ is destroyed with the members, so the base
// never holds the freed pipeline.
TF_Listagem::~TF_Listagem() { DataPipeline = nullptr; }

void TF_Listagem::CriaRelatorio(TCustomDBGrid* Grid) {
    // With a null grid, or a grid with no dataset, nothing is built and DataSet stays null.
    DataSet = Grid ? Grid->DataSet() : nullptr;
    if (!DataSet) return;
    pipeline_ = std::make_unique<TDataSetPipeline>(DataSet, DataSet->Name());
    DataPipeline = pipeline_.get();
    for (int i = 0; i < Grid->Columns.Count(); ++i) {
        TColumn* c = Grid->Columns.Items(i);
        if (!c->Visible) continue;
        QString titulo = c->Title.Caption;
        // The title is the column's caption, or else the field's DisplayLabel, or else the bare
        // field name when the column has no field.
        if (titulo.isEmpty()) titulo = c->Field() ? c->Field()->DisplayLabel() : c->FieldName;
        colunas_->Adiciona(titulo, c->FieldName, c->Width, AlinhamentoRelatorio(c->Title.Alignment),
                           AlinhamentoRelatorio(c->Alignment));
    }
}
