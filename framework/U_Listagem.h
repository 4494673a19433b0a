#pragma once
// Listings built at run time from a list's grid: one printed column per grid
// column under the frame's title, one detail line per row.
#include "framework/U_Relatorio_Default.h"
#include "platform/print/DataSetPipeline.h"
#include <memory>

class TCustomDBGrid;
class TDataSet;

// Places the columns of a listing. The report engine prints one page-header
// band per page, so the column-header band is the strip under the frame's
// title inside it; the detail band is a band of its own.
class TColunasListagem {
public:
    TColunasListagem(TRelatorioPadrao* report, TReportBand* header, double headerTop, TReportBand* detail);
    // A printed column: its title label in the header strip and its data text
    // on the detail band, right of the last one kept. A column that makes the
    // page too wide turns it landscape once; one that still does not fit is
    // left out.
    void Adiciona(const QString& titulo, const QString& campo, double largura, TReportAlignment alinhamentoTitulo,
                  TReportAlignment alinhamentoDado);
    int Quantidade() const { return int(labels_.size()); }
    TReportFont FonteDetalhe;  // of the data texts

private:
    TRelatorioPadrao* report_;
    TReportBand* header_;
    double headerTop_;
    TReportBand* detail_;
    std::vector<TReportLabel*> labels_;
};

class TF_Listagem : public TF_Relatorio_Default {
    ORVEX_CLASS(TF_Listagem, TF_Relatorio_Default)
public:
    explicit TF_Listagem(TComponent* owner = nullptr);
    ~TF_Listagem() override;
    // The column-header band: the strip of the page header from ColumnHeaderTop.
    TReportBand* ColumnHeaderBand1;
    double ColumnHeaderTop;
    TReportBand* DetailBand1;
    TDataSet* DataSet = nullptr;
    // From the grid's visible columns.
    void CriaRelatorio(TCustomDBGrid* Grid);

private:
    std::unique_ptr<TDataSetPipeline> pipeline_;
    std::unique_ptr<TColunasListagem> colunas_;
};

// The alignment a report item takes for a control's.
TReportAlignment AlinhamentoRelatorio(int alignment);
