/*
 * Builds the "Distribuição de Custo" detail dialog, centered with a dialog border, and keeps its
 * header editor pointer.
 */
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Custo.h"

TF_Nota_Entrada_Detalhe_Custo* F_Nota_Entrada_Detalhe_Custo = nullptr;

TF_Nota_Entrada_Detalhe_Custo::TF_Nota_Entrada_Detalhe_Custo(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Custo"));
    Caption = QStringLiteral("Distribuição de Custo");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
