/*
 * Builds the "Divergências" detail dialog, centered with a fixed dialog border, and keeps the
 * header editor pointer it is given.
 */
#include "invoice/subforms/U_Consulta_Divergencia_Detalhe.h"

TF_Consulta_Divergencia_Detalhe* F_Consulta_Divergencia_Detalhe = nullptr;

TF_Consulta_Divergencia_Detalhe::TF_Consulta_Divergencia_Detalhe(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Consulta_Divergencia_Detalhe"));
    Caption = QStringLiteral("Divergências");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
