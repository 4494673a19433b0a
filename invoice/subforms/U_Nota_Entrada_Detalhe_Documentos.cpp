/*
 * Builds the "Documentos" detail dialog, centered on screen with a fixed dialog border, and stores
 * the given header editor pointer.
 */
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Documentos.h"

TF_Nota_Entrada_Detalhe_Documentos* F_Nota_Entrada_Detalhe_Documentos = nullptr;

TF_Nota_Entrada_Detalhe_Documentos::TF_Nota_Entrada_Detalhe_Documentos(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Documentos"));
    Caption = QStringLiteral("Documentos");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
