/*
 * Builds the "Ordem de Compra" detail dialog, centered with a fixed dialog border, and keeps the
 * header editor pointer.
 */
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Ordem.h"

TF_Nota_Entrada_Detalhe_Ordem* F_Nota_Entrada_Detalhe_Ordem = nullptr;

TF_Nota_Entrada_Detalhe_Ordem::TF_Nota_Entrada_Detalhe_Ordem(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Ordem"));
    Caption = QStringLiteral("Ordem de Compra");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
