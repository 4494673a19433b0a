/*
 * Builds the "Rateio de Frete" detail dialog, centered with a fixed dialog border, and stores its
 * header editor pointer.
 */
#include "invoice/subforms/U_Nota_Entrada_Frete.h"

TF_Nota_Entrada_Frete* F_Nota_Entrada_Frete = nullptr;

TF_Nota_Entrada_Frete::TF_Nota_Entrada_Frete(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Frete"));
    Caption = QStringLiteral("Rateio de Frete");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
