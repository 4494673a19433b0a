/*
 * Builds the "Anexos" detail dialog, centered with a fixed dialog border, and stores the header
 * editor pointer passed in.
 */
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Anexos.h"

TF_Nota_Entrada_Detalhe_Anexos* F_Nota_Entrada_Detalhe_Anexos = nullptr;

TF_Nota_Entrada_Detalhe_Anexos::TF_Nota_Entrada_Detalhe_Anexos(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Anexos"));
    Caption = QStringLiteral("Anexos");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
