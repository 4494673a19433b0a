#pragma once
// The listing of the newer family: from a data grid (every column) or from
// the grid pack's table views; numbers line up on the right.
#include "framework/U_Listagem.h"
#include "framework/U_Relatorio_Default5.h"

class TcxGridTableView;
class TcxGridBandedTableView;

class TF_Listagem5 : public TF_Relatorio_Default5 {
    ORVEX_CLASS(TF_Listagem5, TF_Relatorio_Default5)
public:
    explicit TF_Listagem5(TComponent* owner = nullptr);
    ~TF_Listagem5() override;
    TReportBand* ColumnHeaderBand1;
    double ColumnHeaderTop;
    TReportBand* DetailBand1;
    TDataSet* DataSet = nullptr;
    // Every column of the grid, hidden ones too.
    void CriaRelatorio(TCustomDBGrid* Grid);
    // Every column in the view's list.
    void CriaRelatorio(TcxGridTableView* cxGridTV);
    // The visible columns of the banded view.
    void CriaRelatorio(TcxGridBandedTableView* cxGridBDTV);

private:
    void Usa(TDataSet* dataSet);
    std::unique_ptr<TDataSetPipeline> pipeline_;
    std::unique_ptr<TColunasListagem> colunas_;
};
