// What the header editor links to the invoice: purchase orders, cattle orders,
// return bulletins, fuel orders and the freight letter.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"

using detalhe::Consulta;

void TF_Nota_Entrada_Detalhe::CriaConjuntosVinculos() {
    Q_Ordem_Compra_Entregue = Consulta(this, QStringLiteral("Q_Ordem_Compra_Entregue"),
                                       QStringLiteral("SELECT /*PRG #1754*/ * FROM ORVEX_MAT.V_ORDEM_COMPRA_ENTREGUE "
                                                      "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    Q_Ordem_Compra_Entregue->CachedUpdates = true;
}

void TF_Nota_Entrada_Detalhe::MostraOrdens() {
    detalhe::Reabre(Q_Ordem_Compra_Entregue, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}

void TF_Nota_Entrada_Detalhe::MostraVinculos() {}

void TF_Nota_Entrada_Detalhe::MostraCartaFrete() {
    gbCartaFrete->Visible = !Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE"))->IsNull();
}
