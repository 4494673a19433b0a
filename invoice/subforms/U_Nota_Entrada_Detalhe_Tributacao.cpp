/*
 * Builds the "Tributação" detail dialog, centered on screen with a fixed dialog border, and keeps
 * the header editor pointer it gets.
 */
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Tributacao.h"

TF_Nota_Entrada_Detalhe_Tributacao* F_Nota_Entrada_Detalhe_Tributacao = nullptr;

TF_Nota_Entrada_Detalhe_Tributacao::TF_Nota_Entrada_Detalhe_Tributacao(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Tributacao"));
    Caption = QStringLiteral("Tributação");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
