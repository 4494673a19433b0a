/*
 * Builds the "Histórico do Bem" detail dialog, centered on screen with a fixed dialog border. It
 * keeps the header editor pointer it receives and calls DoCreate last.
 */
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Historico_Equipamento.h"

TF_Nota_Entrada_Detalhe_Historico_Equipamento* F_Nota_Entrada_Detalhe_Historico_Equipamento = nullptr;

TF_Nota_Entrada_Detalhe_Historico_Equipamento::TF_Nota_Entrada_Detalhe_Historico_Equipamento(TComponent* owner, INota_Entrada_Detalhe* cabecalho) : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Historico_Equipamento"));
    Caption = QStringLiteral("Histórico do Bem");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    DoCreate();
}
