/*
 * Sets up the newer frame on TRelatorioPadrao's bands. It calls CarregaLogotipo before the report
 * and before each page header, and the Tag guard makes every call after the first return at once.
 */
#include "framework/U_Relatorio_Default5.h"

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent* owner) : TRelatorioPadrao(owner) {
    SetName(QStringLiteral("F_Relatorio_Default5"));
    ShapeRodape = footerLine_;
    ShapeRodape->SetName(QStringLiteral("ShapeRodape"));
    BeforePrint = [this](TObject* s) { QuickRepBeforePrint(s); };
    QRBand2->BeforePrint = [this](TObject* s) { QRBand2BeforePrint(s); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TObject*) { CarregaLogotipo(); }

void TF_Relatorio_Default5::QRBand2BeforePrint(TObject*) { CarregaLogotipo(); }
