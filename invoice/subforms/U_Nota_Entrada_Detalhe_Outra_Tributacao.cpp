/*
 * Builds the "Outros Impostos" detail dialog, centered on screen with a fixed dialog border. It
 * stores the header editor pointer and calls DoCreate after setting its properties.
 */
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Outra_Tributacao.h"

TF_Nota_Entrada_Detalhe_Outra_Tributacao* F_Nota_Entrada_Detalhe_Outra_Tributacao = nullptr;

TF_Nota_Entrada_Detalhe_Outra_Tributacao::TF_Nota_Entrada_Detalhe_Outra_Tributacao(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Outra_Tributacao"));
    Caption = QStringLiteral("Outros Impostos");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
