#pragma once
// The report frame of the newer family: the same bands as the classic one;
// the logo is loaded before the report and before each page header.
#include "framework/U_Relatorio_Default.h"

class TF_Relatorio_Default5 : public TRelatorioPadrao {
    ORVEX_CLASS(TF_Relatorio_Default5, TRelatorioPadrao)
public:
    explicit TF_Relatorio_Default5(TComponent* owner = nullptr);
    TReportShape* ShapeRodape;
    void QuickRepBeforePrint(TObject* Sender);
    void QRBand2BeforePrint(TObject* Sender);
};
