// The header editor's item lines and the equipment history of its items.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

void TF_Nota_Entrada_Detalhe::CriaConjuntosItens() {
    Q_Item_Entrada = Consulta(this, QStringLiteral("Q_Item_Entrada"),
                              QStringLiteral("SELECT /*PRG #1754*/ I.* FROM ORVEX_MAT.ITEM_ENTRADA I "
                                             "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                             "ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"));
    Upd_Item_Entrada = detalhe::Atualizacao(this, QStringLiteral("Upd_Item_Entrada"), Q_Item_Entrada);
    Upd_Item_Entrada->DeleteSQL->SetText(QStringLiteral(
        "DELETE FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA"));
    DS_Item_Entrada = detalhe::Fonte(this, QStringLiteral("DS_Item_Entrada"), Q_Item_Entrada);
}

void TF_Nota_Entrada_Detalhe::TrocaAbaEquipamento() {}
bool TF_Nota_Entrada_Detalhe::existemItensCompostos() { return false; }
